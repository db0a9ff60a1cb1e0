/*
 * Drives one recording through a small state machine: Begin enters Start, Render draws a picture
 * and marks its buffer dirty, and Tick reads a dirty buffer back and hands it to WriteFrame. The
 * dirty flag is the hand-over between Render and CreateFrame, so a Tick with no new picture writes
 * no file and leaves the frame number alone. End(true) moves to WaitForFlush, where one more Tick
 * collects the last picture before Finish reports the result. A failed write parks the recording
 * in StopByError until End is called. SetContext has to come before Begin, which does nothing
 * without a context.
 */
#include "game/paintview/playback/PaintPlaybackFrameRenderer.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "framework/runtime/io/FileUtil.h"
#include "game/core/storage/FileHelper.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/paintview/playback/PaintPlaybackProcessor.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {

// The width is a minimum, not a limit: 7 gives "00007.jpg" and 123456 gives "123456.jpg". Names
// sort in frame order up to 99999.
std::string PaintPlaybackFrameRenderer::FrameFileName(int frame) {
    return fmt::format("{:05}.jpg", frame);
}

void PaintPlaybackFrameRenderer::FrameRenderBuffer::Create() {
    // Empties the list first, so a second Create replaces the targets instead of appending to
    // them.
    Release();
    const int count = m_IsDoubleBuffer ? 2 : 1;
    for (int i = 0; i < count; ++i)
        m_Buffers.push_back(
            engine::RenderTarget::Create(m_Width, m_Height, fmt::format("PlaybackFrameRenderRT_{}", i)));
    m_DirtyFlags.assign(static_cast<std::size_t>(count), false);
}

void PaintPlaybackFrameRenderer::FrameRenderBuffer::Release() {
    m_Buffers.clear();
    // The flags are lowered but keep their count, whereas the target list becomes empty; the
    // buffer getters then return null.
    m_DirtyFlags.assign(m_DirtyFlags.size(), false);
}

void PaintPlaybackFrameRenderer::FrameRenderBuffer::ResetDirtyFlags() {
    std::fill(m_DirtyFlags.begin(), m_DirtyFlags.end(), false);
}

void PaintPlaybackFrameRenderer::FrameRenderBuffer::SwapBuffer() {
    if (!m_IsDoubleBuffer || m_Buffers.size() < 2) return;
    // The flags travel with their targets, so a picture drawn into the front is still marked dirty
    // once it is the back buffer. They are exchanged through a temporary because vector<bool>
    // yields proxy objects, not bool references.
    std::swap(m_Buffers[0], m_Buffers[1]);
    const bool front = m_DirtyFlags[0];
    m_DirtyFlags[0] = m_DirtyFlags[1];
    m_DirtyFlags[1] = front;
}

TextureRect PaintPlaybackFrameRenderer::WaterMarker::CalcMarkPosRect(int targetWidth, int) const {
    const engine::Texture* image = nullptr;
    if (m_WaterMarkerMat) image = m_WaterMarkerMat->GetTexture("_MainTex").Get();
    // An empty rectangle is the signal for "no watermark": _Draw skips the mark when width or
    // height is not positive.
    if (!image) return {};
    const float scale = GetSizeScale(targetWidth);
    const float width = scale * static_cast<float>(image->Width());
    const float height = scale * static_cast<float>(image->Height());
    // For a 768 wide frame and a 200 x 40 image the scale is 0.75, the mark 150 x 30 and its
    // centre (688, 17). The rectangle returned starts at (613, 2) and ends at x = 763, 5 pixels
    // from the right edge.
    const float centerX = static_cast<float>(targetWidth) - 5.0f - width / 2.0f;
    const float centerY = height / 2.0f + 2.0f;
    return {centerX - width / 2.0f, centerY - height / 2.0f, width, height};
}

void PaintPlaybackFrameRenderer::SetContext(std::shared_ptr<PaintPlaybackRecordContextData> context,
                                            int totalFrameCount) {
    m_Context = std::move(context);
    m_TotalFrameCount = totalFrameCount;
}

void PaintPlaybackFrameRenderer::Begin() {
    if (!m_Context) return;
    CheckFiles();
    const int width = m_Context->width, height = m_Context->height;
    CheckTex(width, height);
    CheckBuffer(width, height);
    // Placement depends on the material's texture, so the watermark has to be handed over through
    // Init before Begin.
    m_WaterMarker.CalcData(width, height);
    // Comes after CheckFiles, which resolves an empty path to the same default folder by itself.
    // From here on WriteFrame has a path to use.
    if (m_SaveFolderPath.empty()) m_SaveFolderPath = GamePathDefine::GetVideoRecordFrameCacheFolderPath();
    m_ShouldWriteFile = true;
    m_WriteFailed = false;
    m_State = State::Start;
    m_Frame = 0;
}

void PaintPlaybackFrameRenderer::CheckFiles() {
    const std::string folder =
        m_SaveFolderPath.empty() ? GamePathDefine::GetVideoRecordFrameCacheFolderPath() : m_SaveFolderPath;
    // A folder that cannot be emptied is logged and does not stop the recording; the cache
    // trimming below runs in either case.
    try {
        FileUtil::DeleteFolderContentRecursive(folder);
    } catch (const std::exception& e) {
        engine::Log::Error("PaintPlaybackFrameRenderer: cannot empty {}: {}", folder, e.what());
    }
    FileHelper::CheckVideoCacheFileAndDeleteSomeIfNeed();
}

void PaintPlaybackFrameRenderer::CheckTex(int width, int height) {
    if (m_FrameImage.width == width && m_FrameImage.height == height && !m_FrameImage.Empty()) return;
    ReleaseTex();
    m_FrameImage = engine::Image(width, height);
}

void PaintPlaybackFrameRenderer::ReleaseTex() {
    m_FrameImage = {};
}

void PaintPlaybackFrameRenderer::ReleaseBuffer() {
    // The targets go through Release before the owner is dropped; calling this without a buffer is
    // harmless.
    if (m_RenderBuffer) m_RenderBuffer->Release();
    m_RenderBuffer.reset();
}

void PaintPlaybackFrameRenderer::CheckBuffer(int width, int height) {
    // A buffer of the same size is reused, but a picture left unread by an earlier recording must
    // not become the first frame of this one, hence the flag reset.
    if (m_RenderBuffer && m_RenderBuffer->bufferWidth() == width && m_RenderBuffer->bufferHeight() == height &&
        m_RenderBuffer->frontBuffer()) {
        m_RenderBuffer->ResetDirtyFlags();
        return;
    }
    ReleaseBuffer();
    m_RenderBuffer = std::make_unique<FrameRenderBuffer>(width, height, kUseDoubleBuffer);
    m_RenderBuffer->Create();
}

// In None and StopByError nothing is read or written; after a failed write the recording waits
// there for End.
void PaintPlaybackFrameRenderer::Tick() {
    switch (m_State) {
    case State::Start:
        CreateFrame();
        break;
    case State::WaitForFlush:
        // Render is already closed in this state, so this collects the picture drawn before End.
        // Finish follows even when there was nothing to read.
        CreateFrame();
        Finish();
        break;
    default:
        break;
    }
}

void PaintPlaybackFrameRenderer::Finish() {
    // Set before the callback, so that a state entered from inside onAllFinish, for example by a
    // new Begin, is not overwritten afterwards. A failed write reports 0 instead of the planned
    // count, whatever number of files was written before it.
    m_State = State::None;
    if (m_Context && m_Context->onAllFinish) m_Context->onAllFinish(m_WriteFailed ? 0 : m_TotalFrameCount);
}

void PaintPlaybackFrameRenderer::Render(const engine::Material* playbackMat) {
    // Drawing is accepted only in Start, which keeps later pictures out of the buffer while a
    // flush or an error is pending.
    if (m_State != State::Start || !m_RenderBuffer || !m_Context || !playbackMat) return;
    engine::RenderTarget* front = m_RenderBuffer->frontBuffer();
    if (!front) return;
    front->Clear({0, 0, 0, 0});
    _Draw(*front, playbackMat, m_Context->useWaterMark);
    // Must precede the swap: SwapBuffer then carries the flag to index 1, where CreateFrame looks
    // in double-buffer mode. With a single buffer the picture stays in front and is read from
    // there.
    m_RenderBuffer->SetFrontDirty(true);
    if (m_RenderBuffer->isDoubleBuffer()) m_RenderBuffer->SwapBuffer();
}

void PaintPlaybackFrameRenderer::_Draw(const engine::RenderTarget& target, const engine::Material* playbackMat,
                                       bool useWaterMark) {
    PaintPlaybackRenderTex::DrawQuad(target, *playbackMat, {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
    const engine::Material* mark = m_WaterMarker.GetMaterial();
    const TextureRect& rect = m_WaterMarker.GetRenderRect();
    if (!useWaterMark || !mark || rect.width <= 0 || rect.height <= 0) return;
    const float w = static_cast<float>(target.Width()), h = static_cast<float>(target.Height());
    // DrawQuad takes fractions of the target, so the pixel rectangle is divided by the size: x
    // from 613 to 763 in a 768 wide frame becomes about 0.798 to 0.993. The mark is drawn second
    // and so lies over the picture.
    const float x0 = rect.xMin() / w, y0 = rect.yMin() / h, x1 = rect.xMax() / w, y1 = rect.yMax() / h;
    PaintPlaybackRenderTex::DrawQuad(target, *mark, {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}});
}

void PaintPlaybackFrameRenderer::CreateFrame() {
    if (!m_RenderBuffer || !m_Context) return;
    // The buffer read here has to be the one Render left its picture in: the back one after a
    // swap, otherwise the front one.
    const bool dirty =
        m_RenderBuffer->isDoubleBuffer() ? m_RenderBuffer->backBufferDirty() : m_RenderBuffer->frontBufferDirty();
    engine::RenderTarget* source =
        m_RenderBuffer->isDoubleBuffer() ? m_RenderBuffer->backBuffer() : m_RenderBuffer->frontBuffer();
    if (!dirty || !source || m_FrameImage.Empty()) return;
    engine::Bytes pixels = source->ReadPixels();
    // A read-back whose byte count does not match the image is dropped before the flag is lowered,
    // so the picture stays pending and the number is not used up.
    if (pixels.size() != m_FrameImage.pixels.size()) return;
    m_FrameImage.pixels = std::move(pixels);
    if (m_RenderBuffer->isDoubleBuffer())
        m_RenderBuffer->SetBackDirty(false);
    else
        m_RenderBuffer->SetFrontDirty(false);
    WriteFrame();
    // Raised after WriteFrame, which uses the current value for both the file name and the
    // progress.
    ++m_Frame;
}

void PaintPlaybackFrameRenderer::WriteFrame() {
    if (m_ShouldWriteFile && !m_FrameImage.Empty() && !m_SaveFolderPath.empty() &&
        FileUtil::DirExit(m_SaveFolderPath)) {
        // The codec writes rows top-down: the bottom row of the read-back becomes the last row of the file.
        const engine::Bytes bytes = engine::EncodeJpeg(m_FrameImage, kJpegQuality);
        const std::string path = (std::filesystem::path(m_SaveFolderPath) / FrameFileName(m_Frame)).string();
        if (!bytes.empty() && FileUtil::WriteAllBytes(path, bytes, false)) {
            // The recorder is told of the path only once the file has been written.
            if (auto* sdk = SDKManager::Instance()) sdk->UpdateRecordFrame(path);
        } else {
            engine::Log::Error("PaintPlaybackFrameRenderer: frame {} could not be written, the recording stops",
                               m_Frame);
            // Two marks are needed: the state stops further drawing and reading, while the flag
            // outlives the state change in Finish and turns the reported count into 0.
            m_WriteFailed = true;
            m_State = State::StopByError;
        }
    }
    if (m_Context && m_Context->onFrame) {
        const float progress =
            m_TotalFrameCount == 0
                ? 0.0f
                : std::clamp(static_cast<float>(m_Frame + 1) / static_cast<float>(m_TotalFrameCount), 0.0f, 1.0f);
        m_Context->onFrame(progress);
    }
}

void PaintPlaybackFrameRenderer::End(bool isFinishCall) {
    if (m_State == State::None) return;
    // After an error there is no frame left to flush, so the end is reported at once instead of
    // through another Tick. End(false) goes straight to None and onAllFinish is not called.
    if (isFinishCall && m_State == State::StopByError) {
        Finish();
        return;
    }
    m_State = isFinishCall ? State::WaitForFlush : State::None;
}

void PaintPlaybackFrameRenderer::Destroy() {
    ReleaseTex();
    ReleaseBuffer();
    // Begin rebuilds the image and the buffer by itself, but the watermark material is gone until
    // Init supplies another.
    m_WaterMarker.Release();
    m_State = State::None;
}

} // namespace pv
