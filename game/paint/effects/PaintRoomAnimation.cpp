#include "game/paint/effects/PaintRoomAnimation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeName.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "game/paint/canvas/PaintSetting.h"
#include "game/paint/effects/VariantWarmUp.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PaintRoomAnimation);

namespace {

// The bounding rectangle's area (in pixels) at which fills start to take longer, and at which they take longest.
constexpr long long kShortFillArea = 256 * 256;
constexpr long long kLongFillArea = 1024 * 1024;
// Up to this area the disc starts at a fifth of its end radius; above it at a tenth, and from kLongFillArea at zero.
constexpr long long kSmallFillArea = 512 * 512;
constexpr int kRampWidth = 128;

glm::vec4 MaskChannelColor(ColorChannel channel) {
    glm::vec4 color(0.0f);
    color[static_cast<int>(channel)] = 1.0f;
    return color;
}

} // namespace

// ---- RenderBufferInfo --------------------------------------------------------------------------------------------

void RenderBufferInfo::Create(int width, int height, bool doubleBuffer) {
    m_BufferWidth = width;
    m_BufferHeight = height;
    m_DoubleBuffer = doubleBuffer;
    m_FrontBuffer = engine::RenderTarget::Create(width, height, "tweenMask");
    if (doubleBuffer) m_BackBuffer = engine::RenderTarget::Create(width, height, "tweenMaskBack");
}

void RenderBufferInfo::Destroy() {
    m_FrontBuffer.reset();
    m_BackBuffer.reset();
}

void RenderBufferInfo::SwapBuffer() {
    if (m_DoubleBuffer) std::swap(m_FrontBuffer, m_BackBuffer);
}

void RenderBufferInfo::ClearBuffer(const glm::vec4& color) {
    // Clearing binds the target; the drawing that follows binds its own, so nothing needs restoring.
    for (const auto* buffer : {m_FrontBuffer.get(), m_BackBuffer.get()})
        if (buffer) buffer->Clear(color);
}

// ---- PaintRoomAnimBlurPass ---------------------------------------------------------------------------------------

void PaintRoomAnimBlurPass::Init() {
    if (!m_BlurMat && engine::Renderer::Exists()) m_BlurMat = engine::Material::Create("Paint/Blur", "roomAnimBlur");
}

engine::RenderTarget* PaintRoomAnimBlurPass::GetTemporaryRT(int width, int height) {
    return engine::RenderTarget::GetTemporary(std::max(width, 1), std::max(height, 1));
}

void PaintRoomAnimBlurPass::ReleaseTemporaryRT(engine::RenderTarget* target) {
    engine::RenderTarget::ReleaseTemporary(target);
}

void PaintRoomAnimBlurPass::DoBlur(engine::RenderTarget* target) {
    if (!target || !target->ColorTexture() || !m_BlurMat) return;
    const int divide = std::max(downSample, 1);
    const int width = target->Width() / divide;
    const int height = target->Height() / divide;
    engine::RenderTarget* current = GetTemporaryRT(width, height);
    engine::Graphics::Blit(*target->ColorTexture(), *current);
    m_BlurMat->SetFloat("_BlurSize", blurSize);
    for (int i = 0; i < iteration; ++i) {
        engine::RenderTarget* next = GetTemporaryRT(width, height);
        engine::Graphics::Blit(*current->ColorTexture(), *next, m_BlurMat.get(), 2);
        ReleaseTemporaryRT(current);
        current = next;
    }
    engine::Graphics::Blit(*current->ColorTexture(), *target, m_BlurMat.get(), 3);
    ReleaseTemporaryRT(current);
}

// ---- PaintRoomAnimRenderer ---------------------------------------------------------------------------------------

void PaintRoomAnimRenderer::Prepare(const PaintProcessor& processor, const std::vector<std::shared_ptr<Room>>& rooms,
                                    int gx, int gy, ColorChannel channel, float maxDuration, float minDuration) {
    const auto& data = processor.GetPaintTextureData();
    const float pictureWidth = data ? static_cast<float>(std::max(data->width, 1)) : 1.0f;
    const float pictureHeight = data ? static_cast<float>(std::max(data->height, 1)) : 1.0f;

    RoomBounds bounds = rooms.front()->bounds;
    for (const auto& room : rooms)
        bounds.EncapsulateBounds(room->bounds);
    // Bounds are inclusive: the quad reaches the far side of the last column and row, so that no pixel of the room
    // waits for the end of the fill to show.
    const float left = static_cast<float>(bounds.left) / pictureWidth;
    const float right = static_cast<float>(bounds.right + 1) / pictureWidth;
    const float down = static_cast<float>(bounds.down) / pictureHeight;
    const float up = static_cast<float>(bounds.up + 1) / pictureHeight;
    m_BottomLeft = {left, down};
    m_TopLeft = {left, up};
    m_TopRight = {right, up};
    m_BottomRight = {right, down};

    // The disc is measured across the quad just laid out: its centre is the middle of the tapped pixel and its aspect
    // that of the quad, whose width and height count every column and row of the bounds (so never zero).
    const float quadWidth = static_cast<float>(bounds.width() + 1);
    const float quadHeight = static_cast<float>(bounds.height() + 1);
    m_Center = {(static_cast<float>(gx - bounds.left) + 0.5f) / quadWidth,
                (static_cast<float>(gy - bounds.down) + 0.5f) / quadHeight};
    const float aspect = quadWidth / quadHeight;
    m_Aspect = aspect;
    // How long the fill takes goes by the bounds' extent; a room one pixel wide or high counts as one pixel.
    const int w = std::max(bounds.width(), 1);
    const int h = std::max(bounds.height(), 1);

    const float ex = 0.5f * aspect + std::abs((m_Center.x - 0.5f) * aspect);
    const float ey = std::abs(m_Center.y - 0.5f) + 0.5f;
    m_EndRadius = std::sqrt(ex * ex + ey * ey);

    const long long area = static_cast<long long>(w) * h;
    if (area > kLongFillArea)
        m_StartRadius = 0;
    else if (area > kSmallFillArea)
        m_StartRadius = 0.1f * m_EndRadius;
    else
        m_StartRadius = 0.2f * m_EndRadius;

    if (area > kLongFillArea) {
        m_Duration = maxDuration;
    } else if (area <= kShortFillArea) {
        m_Duration = minDuration;
    } else {
        const float t = static_cast<float>(area - kShortFillArea) / static_cast<float>(kLongFillArea - kShortFillArea);
        m_Duration = minDuration + (maxDuration - minDuration) * std::clamp(t, 0.0f, 1.0f);
    }

    m_CurRadius = 0;
    m_TimerFactor = 0;
    m_IsFinish = false;
    maskChannel = channel;
}

void PaintRoomAnimRenderer::Tick(float deltaTime) {
    if (m_IsFinish) return;
    // A zero duration finishes at once rather than dividing by zero.
    m_TimerFactor = m_Duration > 0 ? m_TimerFactor + deltaTime / m_Duration : 1.0f;
    m_CurRadius = m_StartRadius + (m_EndRadius - m_StartRadius) * std::clamp(m_TimerFactor, 0.0f, 1.0f);
    if (m_TimerFactor >= 1) m_IsFinish = true;
}

void PaintRoomAnimRenderer::Render(engine::Drawer& drawer) {
    if (!m_Mat) return;
    const glm::u8vec4 channel = engine::ToVertexColor(MaskChannelColor(maskChannel));
    const glm::vec4 disc{m_Center.x, m_Center.y, m_CurRadius, m_Aspect};
    const std::array<engine::Vertex, 4> corners{{
        {.position = {m_BottomLeft, 0}, .color = channel, .uv = {0, 0}, .extra = disc},
        {.position = {m_TopLeft, 0}, .color = channel, .uv = {0, 1}, .extra = disc},
        {.position = {m_TopRight, 0}, .color = channel, .uv = {1, 1}, .extra = disc},
        {.position = {m_BottomRight, 0}, .color = channel, .uv = {1, 0}, .extra = disc},
    }};
    drawer.AddQuad({.material = m_Mat}, corners);
}

engine::IntRect PaintRoomAnimRenderer::MaskArea(int width, int height) const {
    // A texel of margin round the quad: the picture reads the mask between texels.
    const int left = static_cast<int>(std::floor(m_BottomLeft.x * static_cast<float>(width))) - 1;
    const int bottom = static_cast<int>(std::floor(m_BottomLeft.y * static_cast<float>(height))) - 1;
    const int right = static_cast<int>(std::ceil(m_TopRight.x * static_cast<float>(width))) + 1;
    const int top = static_cast<int>(std::ceil(m_TopRight.y * static_cast<float>(height))) + 1;
    return engine::IntRect{left, bottom, right - left, top - bottom}.Intersect({0, 0, width, height});
}

void PaintRoomAnimRenderer::Clear() {
    m_Mat = nullptr;
    targetRooms.clear();
}

void PaintRoomAnimRenderer::OnPop() {
    m_IsFinish = false;
    m_TimerFactor = 0;
    m_CurRadius = 0;
}

void PaintRoomAnimRenderer::OnPush() {
    Clear();
}

// ---- PaintRoomAnimation ------------------------------------------------------------------------------------------

PaintRoomAnimation::PaintRoomAnimation()
    : m_RoomAnimRendererPool([](PaintRoomAnimRenderer& renderer) { renderer.OnPop(); },
                             [](PaintRoomAnimRenderer& renderer) { renderer.OnPush(); }) {
    ResetChannelStack();
}

PaintRoomAnimation::~PaintRoomAnimation() = default;

void PaintRoomAnimation::Describe(engine::Fields& fields) {
    Component::Describe(fields);
    fields("allowAnim", allowAnim)("maxDuration", maxDuration)("minDuration", minDuration)("useNoise", useNoise);
    fields("gradient", gradient)("bufferSizeDivide", bufferSizeDivide);
}

void PaintRoomAnimation::Init() {
    // Without a renderer (a scene built for its data alone) fills still run and retire, and draw nothing.
    if (!PaintSetting::AllowPaintTween || !allowAnim || !engine::Renderer::Exists()) return;
    if (!m_AnimRendererMat) m_AnimRendererMat = engine::Material::Create("Paint/Fill", "roomAnim");
    // The ramp is uploaded once and read only by the fill shader: it keeps no copy on the CPU.
    if (!m_RampTex)
        m_RampTex = engine::Texture::Create(
            kRampWidth, 1, engine::TextureFormat::RGBA8,
            {.filter = engine::FilterMode::Bilinear, .wrap = engine::WrapMode::Clamp, .keepPixels = false},
            "roomAnimRamp");
    if (m_RampTex) {
        std::array<std::uint8_t, kRampWidth * 4> texels{};
        for (int i = 0; i < kRampWidth; ++i) {
            const glm::u8vec4 texel =
                engine::ToVertexColor(gradient.Evaluate(static_cast<float>(i) / static_cast<float>(kRampWidth)));
            std::copy_n(&texel.x, 4, texels.begin() + static_cast<std::ptrdiff_t>(i) * 4);
        }
        m_RampTex->SetPixels(texels);
    }
    ResetChannelStack();
    if (!blurPass) blurPass = std::make_unique<PaintRoomAnimBlurPass>();
    blurPass->Init();
}

void PaintRoomAnimation::InitRenderBuffer(int paintWidth, int paintHeight) {
    if (!engine::Renderer::Exists()) return;
    const int divide = std::max(bufferSizeDivide, 1);
    const int width = paintWidth / divide;
    const int height = paintHeight / divide;
    if (m_TweenRenderBuffer && m_TweenRenderBuffer->bufferWidth() == width &&
        m_TweenRenderBuffer->bufferHeight() == height)
        return;
    if (m_TweenRenderBuffer) m_TweenRenderBuffer->Destroy();
    m_TweenRenderBuffer = std::make_unique<RenderBufferInfo>();
    m_TweenRenderBuffer->Create(width, height, false);
}

engine::Texture* PaintRoomAnimation::GetTweenMaskTexture() const {
    if (!m_TweenRenderBuffer || !m_TweenRenderBuffer->frontBuffer()) return nullptr;
    return m_TweenRenderBuffer->frontBuffer()->ColorTexture();
}

void PaintRoomAnimation::ClearTweenRT() {
    engine::Texture* mask = GetTweenMaskTexture();
    const std::uint64_t before = mask ? mask->Changes() : 0;
    if (m_TweenRenderBuffer) m_TweenRenderBuffer->ClearBuffer({0, 0, 0, 0});
    // Only what the fills last drew was not clear.
    if (mask && m_TweenDrawnArea) mask->NoteChangedArea(before, *m_TweenDrawnArea);
    m_TweenDrawnArea = engine::IntRect{};
    m_TweenMaskUsed = false;
}

void PaintRoomAnimation::SetPictureMaterial(engine::Material* material) {
    m_PictureMaterial = engine::Handle<engine::Material>(material);
    if (!material) return;
    // The tween's variant is made now, while the picture opens.
    material->EnableKeyword("PAINT_TWEEN");
    WarmUpVariant(*material);
    material->SetKeyword("PAINT_TWEEN", !m_CurrentRoomAnimRendererList.empty());
}

void PaintRoomAnimation::ResetData() {
    if (!PaintSetting::AllowPaintTween || !allowAnim) return;
    ClearTweenRT();
    ResetChannelStack();
}

void PaintRoomAnimation::ResetChannelStack() {
    // Taken from the back: G first, then B, then A.
    m_RemainChannelStack = {ColorChannel::A, ColorChannel::B, ColorChannel::G};
}

void PaintRoomAnimation::ReturnChannel(ColorChannel channel) {
    if (std::find(m_RemainChannelStack.begin(), m_RemainChannelStack.end(), channel) == m_RemainChannelStack.end())
        m_RemainChannelStack.push_back(channel);
}

void PaintRoomAnimation::PlayPaintRoom(PaintProcessor& processor, std::shared_ptr<Room> room, int gx, int gy) {
    if (!room) return;
    PlayPaintRooms(processor, {std::move(room)}, gx, gy);
}

void PaintRoomAnimation::PlayPaintRooms(PaintProcessor& processor, const std::vector<std::shared_ptr<Room>>& rooms,
                                        int gx, int gy) {
    if (rooms.empty() || std::any_of(rooms.begin(), rooms.end(), [](const auto& room) { return !room; })) return;
    if (m_RemainChannelStack.empty()) {
        engine::Log::Info("当前动画通道已满，暂不能使用PaintTween，自动换成普通Paint");
        for (const auto& room : rooms)
            processor.PaintRoom(*room);
        return;
    }
    const ColorChannel channel = m_RemainChannelStack.back();
    m_RemainChannelStack.pop_back();

    for (const auto& room : rooms) {
        processor.PaintRoomAndPaintMaskWithChannel(*room, 255, channel);
        for (const auto& sub : room->subRooms)
            if (sub) processor.PaintRoomAndPaintMaskWithChannel(*sub, 255, channel);
    }

    std::unique_ptr<PaintRoomAnimRenderer> renderer = m_RoomAnimRendererPool.Pop();
    renderer->SetMaterial(FillMaterial(processor));
    renderer->Prepare(processor, rooms, gx, gy, channel, maxDuration, minDuration);
    renderer->targetRooms = rooms;
    m_CurrentRoomAnimRendererList.push_back(std::move(renderer));
    m_TweenMaskUsed = true;
    if (auto* picture = m_PictureMaterial.Get()) picture->EnableKeyword("PAINT_TWEEN");
}

const engine::Material* PaintRoomAnimation::FillMaterial(const PaintProcessor& processor) {
    if (!m_AnimRendererMat) return nullptr;
    engine::Material* material = m_AnimRendererMat.get();
    if (!m_NoiseTexs.empty()) {
        const auto pick =
            static_cast<std::size_t>(engine::SharedRandom().Range(0, static_cast<int>(m_NoiseTexs.size())));
        m_NoiseFillMats.resize(m_NoiseTexs.size());
        if (!m_NoiseFillMats[pick]) m_NoiseFillMats[pick] = m_AnimRendererMat->Copy();
        material = m_NoiseFillMats[pick].get();
        material->SetTexture("_NoiseTex", m_NoiseTexs[pick]);
    }
    material->SetTexture("_RampTex", engine::TextureRef(m_RampTex.get()));
    material->SetTexture("_MaskTex", engine::TextureRef(processor.GetSpecialMaskTexture()));
    material->SetKeyword("USE_NOISE", useNoise);
    return material;
}

void PaintRoomAnimation::PreTick(PaintProcessor& processor) {
    if (!PaintSetting::AllowPaintTween || !allowAnim) return;
    for (auto it = m_CurrentRoomAnimRendererList.end(); it != m_CurrentRoomAnimRendererList.begin();) {
        --it;
        if (!(*it)->isFinish()) continue;
        const ColorChannel channel = (*it)->maskChannel;
        for (const auto& room : (*it)->targetRooms) {
            processor.ClearRoomMaskWithChannel(*room, channel);
            for (const auto& sub : room->subRooms)
                if (sub) processor.ClearRoomMaskWithChannel(*sub, channel);
        }
        ReturnChannel(channel);
        m_RoomAnimRendererPool.Push(std::move(*it));
        it = m_CurrentRoomAnimRendererList.erase(it);
    }
    if (!m_CurrentRoomAnimRendererList.empty()) return;
    // Every tag is cleared by now: the picture shows its paint as it is.
    if (auto* picture = m_PictureMaterial.Get()) picture->DisableKeyword("PAINT_TWEEN");
    if (m_TweenMaskUsed && GetTweenMaskTexture()) ClearTweenRT();
}

void PaintRoomAnimation::Tick(float deltaTime) {
    if (!PaintSetting::AllowPaintTween || !allowAnim) return;
    for (const auto& renderer : m_CurrentRoomAnimRendererList)
        renderer->Tick(deltaTime);
    if (m_CurrentRoomAnimRendererList.empty() || !m_TweenRenderBuffer || !m_TweenRenderBuffer->frontBuffer()) return;

    engine::RenderTarget& target = *m_TweenRenderBuffer->frontBuffer();
    engine::Texture* mask = target.ColorTexture();
    const std::uint64_t before = mask ? mask->Changes() : 0;
    target.Clear({0, 0, 0, 0});
    m_Drawer.Begin(target, glm::ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f));
    // The fills blend premultiplied: G and B fills write no alpha and so add to what is there, while the A fill,
    // which does, goes first onto the cleared mask, so that no fill dims another's channel where their quads meet.
    for (const auto& renderer : m_CurrentRoomAnimRendererList)
        if (renderer->maskChannel == ColorChannel::A) renderer->Render(m_Drawer);
    for (const auto& renderer : m_CurrentRoomAnimRendererList)
        if (renderer->maskChannel != ColorChannel::A) renderer->Render(m_Drawer);
    m_Drawer.End();
    if (blurPass && blurPass->enable) {
        // The blur reaches beyond the quads: where the mask changed is not told.
        blurPass->DoBlur(&target);
        m_TweenDrawnArea.reset();
        return;
    }
    // The mask changed only where the fills were drawn in the last frame and are now: the picture's baked pixels
    // are drawn again there alone.
    engine::IntRect drawn;
    for (const auto& renderer : m_CurrentRoomAnimRendererList)
        drawn = drawn.Union(renderer->MaskArea(target.Width(), target.Height()));
    if (mask && m_TweenDrawnArea) mask->NoteChangedArea(before, drawn.Union(*m_TweenDrawnArea));
    m_TweenDrawnArea = drawn;
}

std::optional<engine::IntRect> PaintRoomAnimation::RunningArea(int width, int height) const {
    if (blurPass && blurPass->enable) return std::nullopt;
    engine::IntRect area;
    for (const auto& renderer : m_CurrentRoomAnimRendererList)
        area = area.Union(renderer->MaskArea(width, height));
    return area;
}

void PaintRoomAnimation::StopAll() {
    for (auto& renderer : m_CurrentRoomAnimRendererList) {
        ReturnChannel(renderer->maskChannel);
        m_RoomAnimRendererPool.Push(std::move(renderer));
    }
    m_CurrentRoomAnimRendererList.clear();
    if (auto* picture = m_PictureMaterial.Get()) picture->DisableKeyword("PAINT_TWEEN");
}

void PaintRoomAnimation::ReleaseRenderBuffer() {
    if (m_TweenRenderBuffer) m_TweenRenderBuffer->Destroy();
    m_TweenRenderBuffer.reset();
}

void PaintRoomAnimation::OnDestroy() {
    StopAll();
    ReleaseRenderBuffer();
    m_RampTex.reset();
    m_NoiseFillMats.clear();
    blurPass.reset();
}

} // namespace pv
