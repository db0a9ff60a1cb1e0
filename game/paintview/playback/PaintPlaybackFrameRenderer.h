#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/media/Image.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "framework/runtime/util/TextureHelper.h"
#include "game/paintview/playback/PaintPlaybackHelper.h"

namespace pv {

/// Records a replay as numbered JPEG frames for the native video recorder: each frame in which the replay picture
/// changed is drawn at the recording's size (with the watermark when asked), read back at the end of the next frame,
/// and written as "00000.jpg", "00001.jpg", ... into the video frame folder, each file replaced whole. Owned by the
/// playback controller, which says which frames are drawn. Main thread only.
class PaintPlaybackFrameRenderer {
public:
    ENGINE_NESTED_ENUM(State, std::int32_t, None = 0, Start = 1, StopByError = 2, WaitForFlush = 3);

    /// The render targets a frame is drawn into: one, or two that take turns.
    class FrameRenderBuffer {
    public:
        FrameRenderBuffer(int width, int height, bool useDoubleBuffer)
            : m_Width(width), m_Height(height), m_IsDoubleBuffer(useDoubleBuffer) {}
        void Create();
        void Release();
        void ResetDirtyFlags();
        void SwapBuffer();
        engine::RenderTarget* frontBuffer() const { return m_Buffers.empty() ? nullptr : m_Buffers[0].get(); }
        engine::RenderTarget* backBuffer() const { return m_Buffers.size() > 1 ? m_Buffers[1].get() : nullptr; }
        bool frontBufferDirty() const { return !m_DirtyFlags.empty() && m_DirtyFlags[0]; }
        bool backBufferDirty() const { return m_DirtyFlags.size() > 1 && m_DirtyFlags[1]; }
        void SetFrontDirty(bool dirty) {
            if (!m_DirtyFlags.empty()) m_DirtyFlags[0] = dirty;
        }
        void SetBackDirty(bool dirty) {
            if (m_DirtyFlags.size() > 1) m_DirtyFlags[1] = dirty;
        }
        int bufferWidth() const { return m_Width; }
        int bufferHeight() const { return m_Height; }
        bool isDoubleBuffer() const { return m_IsDoubleBuffer; }

    private:
        std::vector<std::unique_ptr<engine::RenderTarget>> m_Buffers;
        std::vector<bool> m_DirtyFlags;
        int m_Width = 0;
        int m_Height = 0;
        bool m_IsDoubleBuffer = false;
    };

    /// The watermark material (its main texture the watermark image) and where it goes in a frame.
    class WaterMarker {
    public:
        void Init(std::unique_ptr<engine::Material> waterMarkMat) { m_WaterMarkerMat = std::move(waterMarkMat); }
        /// 5 pixels from the right edge, 2 above the bottom, the image scaled by width / 1024; only the width counts.
        TextureRect CalcMarkPosRect(int targetWidth, int targetHeight) const;
        void CalcData(int targetWidth, int targetHeight) { m_RenderRect = CalcMarkPosRect(targetWidth, targetHeight); }
        static float GetSizeScale(int targetWidth) { return static_cast<float>(targetWidth) / 1024.0f; }
        engine::Material* GetMaterial() const { return m_WaterMarkerMat.get(); }
        const TextureRect& GetRenderRect() const { return m_RenderRect; }
        void Release() { m_WaterMarkerMat.reset(); }

    private:
        std::unique_ptr<engine::Material> m_WaterMarkerMat;
        TextureRect m_RenderRect;
    };

    static constexpr bool kUseDoubleBuffer = false;
    static constexpr int kJpegQuality = 75;

    /// "00042.jpg": the index as at least five digits.
    static std::string FrameFileName(int frame);

    void Init(std::unique_ptr<engine::Material> waterMarkMat) { m_WaterMarker.Init(std::move(waterMarkMat)); }
    /// The recording to come and its planned frame count, the progress denominator.
    void SetContext(std::shared_ptr<PaintPlaybackRecordContextData> context, int totalFrameCount);
    /// Empties the frame folder, trims the video cache, readies texture and buffer for the size, enters Start.
    void Begin();
    /// End of each frame: reads back and writes the frame drawn in the previous one, and finishes a flush.
    void Tick();
    /// Draws this frame's picture into the frame buffer.
    void Render(const engine::Material* playbackMat);
    /// The replay has ended: the next Tick writes the last frame and calls onAllFinish.
    void End(bool isFinishCall);
    /// Leaves the recording without onAllFinish.
    void Cancel() { m_State = State::None; }
    void Destroy();

    State state() const { return m_State; }
    int frame() const { return m_Frame; }
    int totalFrameCount() const { return m_TotalFrameCount; }
    const std::shared_ptr<PaintPlaybackRecordContextData>& recordContextData() const { return m_Context; }
    WaterMarker& waterMarker() { return m_WaterMarker; }
    /// The folder frames go to; the video frame folder unless a test names another.
    void SetSaveFolderPath(std::string path) { m_SaveFolderPath = std::move(path); }
    const std::string& saveFolderPath() const { return m_SaveFolderPath; }

private:
    void CheckFiles();
    /// Keeps the frame image when it has that size, else makes a new one.
    void CheckTex(int width, int height);
    void CheckBuffer(int width, int height);
    void ReleaseTex();
    void ReleaseBuffer();
    void CreateFrame();
    void WriteFrame();
    void _Draw(const engine::RenderTarget& target, const engine::Material* playbackMat, bool useWaterMark);
    void Finish();

    std::unique_ptr<FrameRenderBuffer> m_RenderBuffer;
    /// The frame read back, row 0 at the bottom.
    engine::Image m_FrameImage;
    WaterMarker m_WaterMarker;
    int m_Frame = 0;
    std::string m_SaveFolderPath;
    bool m_ShouldWriteFile = true;
    State m_State = State::None;
    std::shared_ptr<PaintPlaybackRecordContextData> m_Context;
    int m_TotalFrameCount = 0;
    bool m_WriteFailed = false;
};

} // namespace pv
