/*
 * Applies one step of an animation to its object: a tween turns the curve value it is handed into
 * a property value, and a flip-book turns the current frame index into a sprite or text. Objects
 * to work on are looked up on first use and kept as handles, so a step does nothing to a target
 * that is absent. The material tweens for colour and texture offset go through OwnGraphicMaterial,
 * which copies the graphic's material once, and they release that copy in OnDestroy. The shake
 * runs on its own timer instead, and needs Play to record the rest position before its updates and
 * Stop can use it.
 */
#include "framework/ui/animation/AnimationKinds.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, AlphaAnimation);
ENGINE_REGISTER_CLASS(engine::Component, ColorAnimation);
ENGINE_REGISTER_CLASS(engine::Component, RotateAnimation);
ENGINE_REGISTER_CLASS(engine::Component, ScaleAnimation);
ENGINE_REGISTER_CLASS(engine::Component, ValueAnimation);
ENGINE_REGISTER_CLASS(engine::Component, LineAnimation);
ENGINE_REGISTER_CLASS(engine::Component, RTLineAnimation);
ENGINE_REGISTER_CLASS(engine::Component, BezierLineAnimation);
ENGINE_REGISTER_CLASS(engine::Component, FantasyLineAnimation);
ENGINE_REGISTER_CLASS(engine::Component, MatColorAnimation);
ENGINE_REGISTER_CLASS(engine::Component, MatUVAnimation);
ENGINE_REGISTER_CLASS(engine::Component, ImageTileUVAnimation);
ENGINE_REGISTER_CLASS(engine::Component, ShaderAnimation);
ENGINE_REGISTER_CLASS(engine::Component, ImageAnimation);
ENGINE_REGISTER_CLASS(engine::Component, SpriteAnimation);
ENGINE_REGISTER_CLASS(engine::Component, TextAnimation);
ENGINE_REGISTER_CLASS(engine::Component, ShakeAnimation);
ENGINE_REGISTER_CLASS(engine::Component, ClipAnimation);

namespace {

// Does not limit v, so a curve that overshoots carries the result past the end: from 0 to 10 with
// v = 1.2 gives 12. Kinds that must stay between the ends pass v through Clamp01 first.
template <class T>
T Lerp(const T& a, const T& b, float v) {
    return a + (b - a) * v;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

// Tween kinds ---------------------------------------------------------------------------------------------------

void AlphaAnimation::TweenPlayIntervarl(float v) {
    // The object's own group wins over one further down. While none is found the handle stays
    // empty, so the search runs again on the next step.
    if (!_canvasGroup) {
        engine::ui::CanvasGroup* group = GetComponent<engine::ui::CanvasGroup>();
        if (!group) group = gameObject().GetComponentInChildren<engine::ui::CanvasGroup>();
        _canvasGroup = engine::Handle<engine::ui::CanvasGroup>(group);
    }
    // Without a group there is nothing to fade.
    if (engine::ui::CanvasGroup* group = _canvasGroup.Get()) group->alpha = Lerp(from, to, v);
}

void AlphaAnimation::Describe(engine::Fields& fields) {
    TTweenAnimation::Describe(fields);
    fields("from", from)("to", to);
}

// The flag, not an empty list, marks the search as done, so an object without graphics is not
// searched again every frame. Graphics added later stay uncoloured until ClearCache.
const std::vector<engine::Handle<engine::ui::Graphic>>& ColorAnimation::sprite() {
    if (!m_Collected) {
        m_Collected = true;
        mSprite.clear();
        for (engine::ui::Graphic* graphic : gameObject().GetComponentsInChildren<engine::ui::Graphic>())
            mSprite.emplace_back(graphic);
    }
    return mSprite;
}

void ColorAnimation::SetSprite(std::vector<engine::Handle<engine::ui::Graphic>> graphics) {
    // Setting the flag as well keeps the given list, even an empty one, from being replaced by a
    // search.
    mSprite = std::move(graphics);
    m_Collected = true;
}

void ColorAnimation::ClearCache() {
    mSprite.clear();
    m_Collected = false;
}

void ColorAnimation::TweenPlayIntervarl(float v) {
    const glm::vec4 color = Lerp(from, to, Clamp01(v));
    for (const auto& graphic : sprite())
        if (engine::ui::Graphic* g = graphic.Get()) g->color = color;
}

void ColorAnimation::Describe(engine::Fields& fields) {
    TTweenAnimation::Describe(fields);
    fields("from", from)("to", to);
}

// Each Euler angle is interpolated on its own, not along the shortest turn: from 0 to 360 passes
// 180 at v = 0.5 and makes a full revolution.
void RotateAnimation::TweenPlayIntervarl(float v) {
    tv3 = Lerp(from, to, v);
    transform().SetLocalEulerAngles(tv3);
}

void RotateAnimation::Describe(engine::Fields& fields) {
    TTweenAnimation::Describe(fields);
    fields("from", from)("to", to);
}

void ScaleAnimation::TweenPlayIntervarl(float v) {
    tv3 = Lerp(from, to, v);
    transform().SetLocalScale(tv3);
    // Runs after the scale is set, so a listener sees the new one. The cast cuts the fraction off,
    // so 1.9 seconds are reported as 1, while v is passed on unclamped.
    callback(static_cast<int>(elapsed()), v);
}

void ScaleAnimation::Describe(engine::Fields& fields) {
    TTweenAnimation::Describe(fields);
    fields("from", from)("to", to);
}

void ValueAnimation::TweenPlayIntervarl(float v) {
    cur = Lerp(from, to, Clamp01(v));
}

void ValueAnimation::Describe(engine::Fields& fields) {
    TTweenAnimation::Describe(fields);
    fields("from", from)("to", to);
}

// Writing the current value into both ends makes the interpolation return it whatever v is. The
// configured from and to of a locked axis are overwritten by this.
void LineAnimation::LockAxes(const glm::vec3& current, int axes) {
    for (int axis = 0; axis < axes; ++axis)
        if (isLockAxes[axis] == 1) from[axis] = to[axis] = current[axis];
}

void LineAnimation::TweenPlayIntervarl(float v) {
    // Read again on every step, so a locked axis follows whatever else moves the object along it.
    LockAxes(transform().localPosition(), 3);
    tv3 = Lerp(from, to, v);
    transform().SetLocalPosition(tv3);
}

void LineAnimation::Describe(engine::Fields& fields) {
    TTweenAnimation::Describe(fields);
    fields("isLockAxes", isLockAxes)("from", from)("to", to);
}

void RTLineAnimation::TweenPlayIntervarl(float v) {
    auto* rect = dynamic_cast<engine::ui::RectTransform*>(&transform());
    if (!rect) return;
    // Only x and y exist in an anchored position, so the lock on z is left out and the z of tv3 is
    // not applied.
    LockAxes(glm::vec3(rect->anchoredPosition(), 0), 2);
    tv3 = Lerp(from, to, v);
    rect->SetAnchoredPosition({tv3.x, tv3.y});
}

void BezierLineAnimation::TweenPlayIntervarl(float v) {
    // Must be read before the move below, as the direction of travel is the difference between the
    // two positions.
    const glm::vec3 before = transform().localPosition();
    const float u = 1 - v;
    // The weights add up to 1; at v = 0.5 they are 0.25, 0.5 and 0.25. With from and to at 0 and
    // cross at 10 the middle lies at 5, so the curve bends towards cross without reaching it.
    tv3 = u * u * from + 2 * v * u * cross + v * v * to;
    transform().SetLocalPosition(tv3);
    if (!angleFollow) return;
    const glm::vec3 d = tv3 - before;
    // Standing still leaves the orientation as it was.
    if (glm::length(d) <= 0.00001f) return;
    const glm::vec3 up = d / glm::length(d);
    // The angle that turns the up axis (0, 1) onto the direction: moving right, (1, 0), gives
    // atan2(-1, 0), which is -90 degrees.
    transform().SetLocalEulerAngles({0, 0, glm::degrees(std::atan2(-up.x, up.y))});
}

void BezierLineAnimation::Describe(engine::Fields& fields) {
    TTweenAnimation::Describe(fields);
    fields("from", from)("cross", cross)("to", to)("angleFollow", angleFollow);
}

// Prepares the sideways vector (-sinResult, cosResult), at right angles to the line in the xy
// plane. From (0, 0) to (100, 0) with a range of 0.5 gives (0, 50), so a curve value of 1 lifts
// the object by 50. Later changes to from, to or the range reach the swing only when this runs
// again.
void FantasyLineAnimation::TweenLoadFrame() {
    TTweenAnimation::TweenLoadFrame();
    const float angle = std::atan2(to.y - from.y, to.x - from.x);
    const float dist = glm::distance(from, to);
    sinResult = std::sin(angle) * dist * fantasyCurveRange;
    cosResult = std::cos(angle) * dist * fantasyCurveRange;
}

void FantasyLineAnimation::TweenPlayIntervarl(float v) {
    const glm::vec3 current = transform().localPosition();
    for (int axis = 0; axis < 3; ++axis)
        if (isLockAxes[axis] == 1) from[axis] = to[axis] = current[axis];
    const float a = fantasyCurve.Evaluate(v);
    const glm::vec3 p = Lerp(from, to, v);
    tv3 = {p.x - sinResult * a, p.y + cosResult * a, p.z};
    transform().SetLocalPosition(tv3);
    if (!IsLineDirection) return;
    // The slope is the curve's rise over a step of one frame's delta time: a rise of 0.02 over
    // 0.02 gives 45 degrees. With a delta of 0 the slope is taken as 0 instead of dividing by it.
    const float dt = engine::Time::deltaTime();
    const float slope =
        dt > 0 ? glm::degrees(std::atan((fantasyCurve.Evaluate(v + dt) - fantasyCurve.Evaluate(v)) / dt)) : 0.0f;
    transform().SetLocalEulerAngles({0, 0, playingForward() ? slope : slope - 180});
}

void FantasyLineAnimation::Describe(engine::Fields& fields) {
    TTweenAnimation::Describe(fields);
    fields("fantasyCurve", fantasyCurve)("fantasyCurveRange", fantasyCurveRange)("isLockAxes", isLockAxes)(
        "from", from)("to", to)("IsLineDirection", IsLineDirection);
}

// Material kinds ------------------------------------------------------------------------------------------------

engine::Material* OwnGraphicMaterial::Get(engine::Component& owner) {
    // A material handed in through Set is returned here too, without a copy being made. Otherwise
    // the graphic's material is copied, so that animating it leaves other users of the original
    // alone. After a null result the next call tries again.
    if (engine::Material* material = m_Material.Get()) return material;
    if (!m_Graphic) m_Graphic = engine::Handle<engine::ui::Graphic>(owner.GetComponent<engine::ui::Graphic>());
    engine::ui::Graphic* graphic = m_Graphic.Get();
    if (!graphic || !engine::Renderer::Exists()) return nullptr;
    // A graphic on the shared default gets the tinting shader, which reads the colour and texture offset.
    m_Own = graphic->material ? graphic->material->Copy() : engine::Material::Create("UI/Tinted", "UI/Tinted");
    if (!m_Own) return nullptr;
    if (!m_Own->Has("_Color")) m_Own->SetColor("_Color", glm::vec4(1.0f));
    // Only m_Own keeps the copy alive; this member and the graphic merely hold handles to it.
    m_Material = engine::Handle<engine::Material>(m_Own.get());
    graphic->material = m_Material;
    return m_Own.get();
}

void OwnGraphicMaterial::Set(engine::Handle<engine::ui::Graphic> graphic, engine::Material* material) {
    // Has to come before m_Graphic changes, since Release takes the copy away from the graphic
    // stored there.
    Release();
    m_Graphic = std::move(graphic);
    // The given material is not owned and must be kept alive by the caller. With null, the next
    // Get makes a copy from the new graphic.
    m_Material = engine::Handle<engine::Material>(material);
    if (engine::ui::Graphic* g = m_Graphic.Get(); g && material) g->material = m_Material;
}

void OwnGraphicMaterial::Release() {
    // The graphic is cleared only if it still shows our copy, so a material assigned by other code
    // in the meantime stays. This must precede the reset, which destroys the copy.
    if (engine::ui::Graphic* graphic = m_Graphic.Get(); graphic && m_Own && graphic->material.Get() == m_Own.get())
        graphic->material = {};
    m_Own.reset();
    m_Material = {};
}

engine::ui::Graphic* MatColorAnimation::render() {
    // Called for its side effect: it looks up the graphic, which would otherwise be null before
    // the first step.
    m_Material.Get(*this);
    return m_Material.graphic();
}

void MatColorAnimation::SetRender(engine::ui::Graphic* graphic) {
    m_Material.Release();
    m_Material.Set(engine::Handle<engine::ui::Graphic>(graphic), nullptr);
}

void MatColorAnimation::TweenPlayIntervarl(float v) {
    if (engine::Material* material = m_Material.Get(*this)) material->SetColor("_Color", Lerp(from, to, Clamp01(v)));
}

void MatColorAnimation::OnDestroy() {
    TTweenAnimation::OnDestroy();
    // The graphic may sit on another object, through SetRender, and outlive this component, so it
    // must not keep showing the copy.
    m_Material.Release();
}

void MatColorAnimation::Describe(engine::Fields& fields) {
    TTweenAnimation::Describe(fields);
    fields("from", from)("to", to);
}

engine::ui::Graphic* MatUVAnimation::render() {
    m_Material.Get(*this);
    return m_Material.graphic();
}

void MatUVAnimation::SetRender(engine::ui::Graphic* graphic) {
    m_Material.Release();
    m_Material.Set(engine::Handle<engine::ui::Graphic>(graphic), nullptr);
}

void MatUVAnimation::TweenPlayIntervarl(float v) {
    engine::Material* material = m_Material.Get(*this);
    if (!material) return;
    const std::string name = propertyName + "_ST";
    // Tiling in x and y is kept. The offset is set, not added up: uSpeed 2 at v = 0.25 gives 0.5,
    // and a replay starts from the same place.
    glm::vec4 st = material->Has(name) ? material->GetVector(name) : glm::vec4(1, 1, 0, 0);
    st.z = uSpeed * v;
    st.w = vSpeed * v;
    material->SetVector(name, st);
}

void MatUVAnimation::OnDestroy() {
    TTweenAnimation::OnDestroy();
    m_Material.Release();
}

void MatUVAnimation::Describe(engine::Fields& fields) {
    TTweenAnimation::Describe(fields);
    fields("uSpeed", uSpeed)("vSpeed", vSpeed)("propertyName", propertyName);
}

engine::Material* ImageTileUVAnimation::material() {
    return m_Material.Get(*this);
}

void ImageTileUVAnimation::SetMaterial(engine::Material* material) {
    m_Material.Set(engine::Handle<engine::ui::Graphic>(GetComponent<engine::ui::Graphic>()), material);
}

void ShaderAnimation::Start() {
    OnStart();
    // Replaces the configured material. No copy is made, so the tween writes into the image's
    // material itself.
    if (auto* image = GetComponent<engine::ui::Image>(); image && image->material) mat = image->material;
}

void ShaderAnimation::TweenPlayIntervarl(float v) {
    engine::Material* material = mat.Get();
    if (!material) return;
    // Only Float follows a curve past its ends: from 0 to 1 with v = 1.2 it sets 1.2, where Vector
    // and Color stop at their end value.
    switch (animationType) {
    case ShaderAnimationType::Float:
        material->SetFloat(shaderName, Lerp(fromF, toF, v));
        break;
    case ShaderAnimationType::Color:
        material->SetColor(shaderName, Lerp(fromC, toC, Clamp01(v)));
        break;
    case ShaderAnimationType::Vector: {
        const glm::vec3 value = Lerp(fromV, toV, Clamp01(v));
        material->SetVector(shaderName, glm::vec4(value, 0));
        break;
    }
    }
}

void ShaderAnimation::Describe(engine::Fields& fields) {
    TTweenAnimation::Describe(fields);
    fields("mat", mat)("animationType", animationType)("shaderName", shaderName)("fromF", fromF)("toF", toF)(
        "fromV", fromV)("toV", toV)("fromC", fromC)("toC", toC);
}

// Flip-books ----------------------------------------------------------------------------------------------------

void ImageAnimation::PlayIntervarl() {
    const int index = currentFrame();
    // An empty list ends here as well, since no index is valid for it.
    if (index < 0 || index >= static_cast<int>(sprites.size())) {
        engine::Log::Error("sprites out of size {} {}", index, sprites.size());
        return;
    }
    engine::ui::Image* target = image.Get();
    if (!target) return;
    const engine::Sprite& shown = sprites[static_cast<std::size_t>(index)];
    // The sprite goes in first, so that the native size is that of the new frame.
    target->SetSprite(shown);
    target->SetNativeSize();
    // Our sprites keep their pivot as a fraction of their size already.
    target->rectTransform().SetPivot(shown.pivot);
}

void SpriteAnimation::PlayIntervarl() {
    const int index = currentFrame();
    engine::ui::Image* target = image.Get();
    // Unlike ImageAnimation, a bad index is passed over without a log entry, and the rectangle
    // keeps its size and pivot.
    if (!target || index < 0 || index >= static_cast<int>(sprites.size())) return;
    target->SetSprite(sprites[static_cast<std::size_t>(index)]);
}

void TextAnimation::OnEnable() {
    FrameAnimation::OnEnable();
    if (!clockAlign) return;
    const float l = length();
    // Derives the start from the shared clock, not from the moment of enabling: 10.3 seconds at 4
    // fps with 3 texts is 41.2 frames, which leaves 2.2. Texts agree only if their fps and length
    // are equal. The check on l avoids a remainder by 0.
    if (l > 0) fframe = std::fmod(engine::Time::realtimeSinceStartup() * fps, l);
}

void TextAnimation::PlayIntervarl() {
    const int index = currentFrame();
    engine::ui::Label* label = text.Get();
    if (!label || index < 0 || index >= static_cast<int>(texts.size())) return;
    label->SetText(texts[static_cast<std::size_t>(index)]);
}

void TextAnimation::Describe(engine::Fields& fields) {
    FrameAnimation::Describe(fields);
    fields("text", text)("clockAlign", clockAlign)("texts", texts);
}

// Shake ---------------------------------------------------------------------------------------------------------

void ShakeAnimation::Play() {
    t = 0;
    _isPlaying = true;
    isCache = true;
    cachePos = transform().localPosition();
}

void ShakeAnimation::Stop() {
    _isPlaying = false;
    // Without a preceding Play there is no recorded position, and the object must not be sent to
    // the default (0, 0, 0). A second Stop moves nothing either.
    if (isCache) transform().SetLocalPosition(cachePos);
    isCache = false;
}

void ShakeAnimation::OnUpdate(float) {
    if (!_isPlaying) return;
    // Unscaled time keeps the shake going while the game's time scale is 0. The first jump comes
    // one shakeRate after Play, and a rate of 0 jumps on every update.
    t += engine::Time::unscaledDeltaTime();
    if (t < shakeRate) return;
    t = 0;
    // A direction anywhere on the full circle, so with both axes free the distance is always
    // shakeRange. With lookX set, x stays at rest and y falls anywhere between -shakeRange and
    // shakeRange.
    const float angle = engine::SharedRandom().Range(0.0f, 6.2831855f);
    const float x = lookX ? 0.0f : std::sin(angle) * shakeRange;
    const float y = lookY ? 0.0f : std::cos(angle) * shakeRange;
    // Measured from the rest position, not the current one, so jumps do not add up into a drift.
    transform().SetLocalPosition(cachePos + glm::vec3(x, y, 0));
}

void ShakeAnimation::Describe(engine::Fields& fields) {
    TrunkAnimation::Describe(fields);
    fields("shakeRange", shakeRange)("shakeRate", shakeRate)("lookX", lookX)("lookY", lookY);
}

} // namespace pv
