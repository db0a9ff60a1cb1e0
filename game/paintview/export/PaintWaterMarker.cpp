/*
 * Draws the built-in mark over a picture by way of a temporary render target. OnInit turns the
 * image from the shared resources into a texture, and CalcMarkPosRect places it by the width of
 * the target. PaintFromRT leaves its source alone and returns a new texture, while
 * PaintOnTexture2D copies the stamped result back into the texture it was given.
 * SetBuiltinResources has to come before OnInit, which reads the resources once.
 */
#include "game/paintview/export/PaintWaterMarker.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLoad.h"

namespace pv {
namespace {

std::shared_ptr<const engine::Resources> s_Resources;

// The mark is drawn at full size on pictures 1024 pixels wide, and never below half or above full size.
constexpr float kReferenceWidth = 1024.0f, kMinScale = 0.5f, kMaxScale = 1.0f;
constexpr float kRightMargin = 5.0f, kBottomMargin = 2.0f;

} // namespace

void PaintWaterMarker::SetBuiltinResources(std::shared_ptr<const engine::Resources> resources) {
    s_Resources = std::move(resources);
}

void PaintWaterMarker::OnInit() {
    const auto image = s_Resources ? s_Resources->LoadImage(kWaterMarkResource) : std::nullopt;
    if (!image) {
        engine::Log::Error("PaintWaterMarker: the watermark image \"{}\" is missing", kWaterMarkResource);
        return;
    }
    m_WaterMarkTex = engine::TextureFromImage(*image, {}, kWaterMarkResource);
}

float PaintWaterMarker::GetSizeScale(float targetWidth) {
    // For example, 800 pixels give 800 / 1024 = 0.78125, 300 pixels are held at 0.5 and 2048
    // pixels at 1.
    return std::clamp(targetWidth / kReferenceWidth, kMinScale, kMaxScale);
}

TextureRect PaintWaterMarker::CalcMarkPosRect(float targetWidth, float) const {
    if (!m_WaterMarkTex) return {};
    const float scale = GetSizeScale(targetWidth);
    const float width = scale * static_cast<float>(m_WaterMarkTex->Width());
    const float height = scale * static_cast<float>(m_WaterMarkTex->Height());
    // The centre is worked out first and half the size taken off again below. A mark 200 by 60 on
    // a width of 800 becomes 156.25 by 46.875, with its left edge at 638.75 and its bottom at 2.
    const float centreX = targetWidth - kRightMargin - width / 2.0f;
    const float centreY = height / 2.0f + kBottomMargin;
    return {centreX - width / 2.0f, centreY - height / 2.0f, width, height};
}

std::unique_ptr<engine::Texture> PaintWaterMarker::PaintFromRT(const engine::RenderTarget* rt) const {
    if (!rt || !rt->ColorTexture()) return nullptr;
    if (!m_WaterMarkTex) return TextureHelper::CreateFromRT(rt, rt->Width(), rt->Height());
    engine::RenderTarget* temporary = engine::RenderTarget::GetTemporary(rt->Width(), rt->Height());
    if (!temporary) return nullptr;
    TextureHelper::RenderPattern(temporary, rt->ColorTexture(), m_WaterMarkTex.get(),
                                 CalcMarkPosRect(static_cast<float>(rt->Width()), static_cast<float>(rt->Height())));
    // The pixels must be copied out before the temporary target is given back.
    auto result = TextureHelper::CreateFromRT(temporary, rt->Width(), rt->Height(), engine::TextureFormat::RGBA8);
    engine::RenderTarget::ReleaseTemporary(temporary);
    return result;
}

void PaintWaterMarker::PaintOnTexture2D(engine::Texture* tex) const {
    if (!tex || !m_WaterMarkTex) return;
    // The texture is read by the draw, so it has to hold its current pixels on the GPU first.
    if (tex->IsDirty()) tex->Apply(false);
    engine::RenderTarget* temporary = engine::RenderTarget::GetTemporary(tex->Width(), tex->Height());
    if (!temporary) return;
    TextureHelper::RenderPattern(temporary, tex, m_WaterMarkTex.get(),
                                 CalcMarkPosRect(static_cast<float>(tex->Width()), static_cast<float>(tex->Height())));
    // The draw reads tex, so it goes to the temporary target and is copied back only afterwards.
    TextureHelper::LoadFromRT(tex, temporary, true);
    engine::RenderTarget::ReleaseTemporary(temporary);
}

} // namespace pv
