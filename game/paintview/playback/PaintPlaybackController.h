#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/EnumNames.h"
#include "engine/core/RequestToken.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "framework/runtime/core/Singleton.h"
#include "game/core/storage/FileHelper.h"
#include "game/paint/model/PaintTextureData.h"
#include "game/paint/package/ImageData.h"
#include "game/paintview/playback/PaintPlaybackFrameRenderer.h"
#include "game/paintview/playback/PaintPlaybackHelper.h"
#include "game/paintview/playback/PaintPlaybackProcessor.h"

namespace pv {

class AssetbundleCache;
class CoroutineInfo;
class IImageDataCache;
class TextureProcessTask;

/// Owns the one time-lapse replay: has the picture processed (or takes the paint engine's over), repaints its rooms
/// in the order of its step record at a pace set by the number of steps, draws the result into the render target,
/// and drives the frame recorder when recording. Windows reach it through PaintPlaybackHelper. A component of the
/// paint scene (made on its own object when the scene has none); main thread only.
///
/// None -> ProcessTex (StartPreprocess) -> Ready (processed) -> Playing (Play) -> FinishPlaying; BreakAndResetPlayback
/// brings any state back to None. A finished replay is not played again: the next takes a reset and a preparation.
///
/// The picture's grid data is the one current instance that every picture processing waits for. A Normal replay
/// holds it from processing until its reset, which gives it back; a finish replay borrows the paint engine's picture
/// and never touches its grid data.
class PaintPlaybackController : public ComponentSingleton<PaintPlaybackController> {
public:
    ENGINE_NESTED_ENUM(State, std::int32_t, None = 0, ProcessTex = 1, Ready = 2, Playing = 3, FinishPlaying = 4);

    /// Shaders of the replay material and the watermark material; set by the paint scene.
    std::string _playbackShader = "Paint/Save";
    std::string _playbackWaterMarkShader = "UI/Default";

    void Describe(engine::Fields& fields) override;

    /// `onFinish(false)` in any state but None, for an empty id or no package, and when the picture cannot be
    /// processed (or, for a finish replay, the paint engine has no picture); the caller resets after a failure.
    /// `imageDataRef` keeps the package cached until the reset; `apSceneBundle` is handed to the animated scene or
    /// released.
    void StartPreprocess(const std::string& picNameID, std::shared_ptr<ImageData> imageData,
                         std::shared_ptr<AssetbundleCache> apSceneBundle, PaintPlaybackType playbackType,
                         std::function<void(bool)> onFinish, std::shared_ptr<IImageDataCache> imageDataRef = nullptr);
    /// Only in Ready. Records while recording is switched on.
    void Play(std::function<void()> onFinish);
    /// Only in Playing: the rest at once, and the end callback before returning.
    void PlayToEnd();
    void BreakAndResetPlayback();
    /// In Ready the material is filled first.
    engine::RenderTarget* GetPlaybackTexture();
    /// In Ready, Playing and FinishPlaying, else none.
    std::shared_ptr<PaintTextureData> GetCurrentPaintTextureData() const;
    void PaintRoom(const StepInfo& step);
    void PaintRoom(const Room* room, bool updateAPSceneIfExist);
    void ClearAllRooms();
    /// Recording on for the next Play (a missing context changes nothing), or off.
    void EnableFrameRenderer(std::shared_ptr<PaintPlaybackRecordContextData> recordContextData);
    void DisableFrameRenderer() { m_IsRecordFrameEnable = false; }
    /// The player stops the recording: the native recorder is told and onAllFinish never comes.
    void StopFrameRender();
    void EndRecordVideoFrame(bool isFinishCall) { m_PaintPlaybackFrameRenderer.End(isFinishCall); }
    bool AllowPlay() const { return true; }

    /// Seconds between two steps of a plain replay of that many steps; 0 for one frame.
    static float StepPause(int stepCount);
    struct RecordFrameCount {
        int paintFrameCount = 0;
        int finishStayFrameCount = 0;
    };
    static RecordFrameCount CalcRecordFrameCount(int stepCount, const PaintPlaybackRecordContextData& context,
                                                 bool useAPScene);

    State CurrentState() const { return m_State; }
    const std::string& CurrentPicNameID() const { return m_PicNameID; }
    PaintPlaybackType playbackType() const { return m_PaintPlaybackType; }
    bool isUseAPScene() const { return m_UseAPScene; }
    bool isRecordFrameEnable() const { return m_IsRecordFrameEnable; }
    engine::Material* playbackMaterial() const { return m_PlaybackMat.get(); }
    PaintPlaybackProcessor& processor() { return m_PlaybackProcessor; }
    PaintPlaybackFrameRenderer& frameRenderer() { return m_PaintPlaybackFrameRenderer; }
    /// The image the recorder stamps into frames.
    void SetWaterMarkTexture(engine::TextureRef texture);

protected:
    void OnInit() override;
    void OnDestroy() override;
    bool ShouldAutoMarkPersistent() const override { return false; }

private:
    static engine::Routine EndOfFrameLoop(engine::Handle<PaintPlaybackController> self);
    static engine::Routine _Playback(engine::Handle<PaintPlaybackController> self, RecordInfo record);
    static engine::Routine _PlaybackWithRecordFrame(engine::Handle<PaintPlaybackController> self, RecordInfo record,
                                                    int paintFrameCount, int finishStayFrameCount,
                                                    bool firstFrameIsFinishedPic);
    static engine::Routine HoldFinishedPicture(engine::Handle<PaintPlaybackController> self, int finishStayFrameCount);
    void _TickProcessorAndRender();
    void ProcessTex(std::function<void(std::shared_ptr<PaintTextureData>)> onFinish);
    void OnProcessed(std::shared_ptr<PaintTextureData> data, const std::shared_ptr<AssetbundleCache>& apSceneBundle,
                     std::function<void(bool)> onFinish);
    void LoadAPScene(const std::shared_ptr<AssetbundleCache>& apSceneBundle, std::function<void()> then);
    void FinishPreprocess(const std::function<void(bool)>& onFinish);
    void InitPlaybackMaterialDataIfNeed();
    /// Draws the replay picture into the target: all of it, or only the pixels that read `painted` (pixels of the
    /// paint texture).
    void RenderToRT(std::optional<engine::IntRect> painted = std::nullopt);
    void BeginRecordVideoFrame(const PaintPlaybackRecordContextData& context);
    void OnPlaybackEnd(const std::function<void()>& onFinish);
    void ReleaseAPSceneIfNeed();
    void ResetData(bool clearGridCoreDataIfNeed);

    std::unique_ptr<engine::Material> m_PlaybackMat;
    engine::TextureRef m_WaterMarkTexture;
    std::shared_ptr<ImageData> m_SrcImageData;
    std::shared_ptr<IImageDataCache> m_ImageDataRef;
    std::string m_PicNameID;
    bool m_UseAPScene = false;
    bool m_OneshotOnVideoRecord = false;
    /// A scene load of this replay runs.
    bool m_LoadingAPScene = false;
    PaintPlaybackType m_PaintPlaybackType = PaintPlaybackType::Normal;
    PaintPlaybackProcessor m_PlaybackProcessor;
    std::shared_ptr<PaintTextureData> m_PaintTextureData;
    bool m_IsInitPlaybackMaterialData = false;
    std::shared_ptr<TextureProcessTask> m_TexProcessTask;
    std::shared_ptr<CoroutineInfo> m_PlaybackCoroutine;
    PaintPlaybackRenderTex m_PlaybackRenderTex;
    PaintPlaybackFrameRenderer m_PaintPlaybackFrameRenderer;
    std::shared_ptr<PaintPlaybackRecordContextData> m_RecordContext;
    bool m_FrameRenderFlag = false;
    bool m_IsRecordFrameEnable = false;
    bool m_IsFinishStaying = false;
    State m_State = State::None;
    /// Renewed by each preparation and by a reset, so that a callback that arrives after them is dropped.
    engine::RequestToken m_Generation;
};

} // namespace pv
