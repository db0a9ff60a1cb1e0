#pragma once

// The animation kinds. Tweens apply one curve value v a frame to one property (lerp(from, to, v); "clamped" kinds
// limit v to [0, 1] first, the others overshoot with the curve). Flip-books show frame after frame of a list.
// ShakeAnimation jumps around its rest position until stopped; ClipAnimation reports the end of a clip that a
// template binds to it. Kinds that animate a material work on a copy of their graphic's material, which they give to
// the graphic and own. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "framework/ui/animation/TrunkAnimation.h"

namespace pv {

class AlphaAnimation : public TTweenAnimation {
public:
    float from = 1;
    float to = 0;
    void Describe(engine::Fields& fields) override;

protected:
    void TweenPlayIntervarl(float v) override;

private:
    engine::Handle<engine::ui::CanvasGroup> _canvasGroup;
};

class ColorAnimation : public TTweenAnimation {
public:
    glm::vec4 from{1.0f};
    glm::vec4 to{1.0f};
    /// The graphics it colours: every active graphic of the object and its children, collected on first use.
    const std::vector<engine::Handle<engine::ui::Graphic>>& sprite();
    void SetSprite(std::vector<engine::Handle<engine::ui::Graphic>> graphics);
    void ClearCache();
    void Describe(engine::Fields& fields) override;

protected:
    void TweenPlayIntervarl(float v) override;

private:
    std::vector<engine::Handle<engine::ui::Graphic>> mSprite;
    bool m_Collected = false;
};

class RotateAnimation : public TTweenAnimation {
public:
    glm::vec3 from{0.0f};
    glm::vec3 to{180.0f};
    void Describe(engine::Fields& fields) override;

protected:
    void TweenPlayIntervarl(float v) override;
};

class ScaleAnimation : public TTweenAnimation {
public:
    glm::vec3 from{0.5f};
    glm::vec3 to{1.0f};
    /// After each change: the elapsed whole seconds and the value.
    engine::Delegate<void(int, float)> callback;
    void Describe(engine::Fields& fields) override;

protected:
    void TweenPlayIntervarl(float v) override;
};

/// Moves nothing: other code reads `cur`.
class ValueAnimation : public TTweenAnimation {
public:
    float from = 0;
    float to = 0;
    float cur = 0;
    void Describe(engine::Fields& fields) override;

protected:
    void TweenPlayIntervarl(float v) override;
};

/// A straight move of the local position; an axis whose lock is exactly 1 keeps the object's own value.
class LineAnimation : public TTweenAnimation {
public:
    glm::vec3 isLockAxes{0, 0, 1};
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    void Describe(engine::Fields& fields) override;

protected:
    void TweenPlayIntervarl(float v) override;
    void LockAxes(const glm::vec3& current, int axes);
};

/// The same on a rectangle's anchored position (x and y).
class RTLineAnimation : public LineAnimation {
protected:
    void TweenPlayIntervarl(float v) override;
};

/// Along the quadratic Bezier curve from `from` over `cross` to `to`; with angleFollow, the object's up axis points
/// where it moves.
class BezierLineAnimation : public TTweenAnimation {
public:
    glm::vec3 from{0.0f}, cross{0.0f}, to{0.0f};
    bool angleFollow = false;
    void Describe(engine::Fields& fields) override;

protected:
    void TweenPlayIntervarl(float v) override;
};

/// A straight line with a sideways swing: fantasyCurve(v) times fantasyCurveRange times the line's length, to the
/// left of the line; with IsLineDirection the object turns with the swing's slope.
class FantasyLineAnimation : public TTweenAnimation {
public:
    engine::Curve fantasyCurve = engine::Curve::Constant(0);
    float fantasyCurveRange = 1;
    glm::vec3 isLockAxes{0, 0, 1};
    glm::vec3 from{0.0f}, to{0.0f};
    bool IsLineDirection = false;
    float sinResult = 0, cosResult = 0;
    void Describe(engine::Fields& fields) override;

protected:
    void TweenLoadFrame() override;
    void TweenPlayIntervarl(float v) override;
};

/// Gives a graphic a material of its own (a copy of what it draws with) for kinds that animate material values.
class OwnGraphicMaterial {
public:
    /// The copy, made on first use; null without a graphic or a renderer.
    engine::Material* Get(engine::Component& owner);
    void Set(engine::Handle<engine::ui::Graphic> graphic, engine::Material* material);
    engine::ui::Graphic* graphic() const { return m_Graphic.Get(); }
    void Release();

private:
    engine::Handle<engine::ui::Graphic> m_Graphic;
    std::unique_ptr<engine::Material> m_Own;
    engine::Handle<engine::Material> m_Material;
};

/// The material's "_Color", clamped.
class MatColorAnimation : public TTweenAnimation {
public:
    glm::vec4 from{1.0f}, to{1.0f};
    engine::ui::Graphic* render();
    void SetRender(engine::ui::Graphic* graphic);
    void Describe(engine::Fields& fields) override;

protected:
    void TweenPlayIntervarl(float v) override;
    void OnDestroy() override;

private:
    OwnGraphicMaterial m_Material;
};

/// A texture's offset ("<propertyName>_ST" z and w) moved by (uSpeed, vSpeed) times the value.
class MatUVAnimation : public TTweenAnimation {
public:
    float uSpeed = 1, vSpeed = 0;
    std::string propertyName = "_MainTex";
    engine::ui::Graphic* render();
    void SetRender(engine::ui::Graphic* graphic);
    void Describe(engine::Fields& fields) override;

protected:
    void TweenPlayIntervarl(float v) override;
    void OnDestroy() override;
    OwnGraphicMaterial m_Material;
};

/// The same on a UI image, through a copy of the image's material.
class ImageTileUVAnimation : public MatUVAnimation {
public:
    engine::Material* material();
    void SetMaterial(engine::Material* material);
};

ENGINE_ENUM(ShaderAnimationType, int, Float = 0, Vector = 1, Color = 2)

/// One value of a material: the image's own material when the object has an image, else the template's.
class ShaderAnimation : public TTweenAnimation {
public:
    engine::Handle<engine::Material> mat;
    ShaderAnimationType animationType = ShaderAnimationType::Float;
    std::string shaderName;
    float fromF = 0, toF = 1;
    glm::vec3 fromV{0.0f}, toV{1.0f};
    glm::vec4 fromC{1.0f}, toC{0, 0, 0, 1};
    void Describe(engine::Fields& fields) override;

protected:
    void Start() override;
    void TweenPlayIntervarl(float v) override;
};

/// Flip-book of sprites on a UI image, each at its own size and pivot.
class ImageAnimation : public FrameAnimation {
public:
    engine::Handle<engine::ui::Image> image;
    std::vector<engine::Sprite> sprites;

protected:
    void LoadFrame() override { SetLength(static_cast<float>(sprites.size())); }
    void PlayIntervarl() override;
};

/// Flip-book of sprites on a UI image, at the image's own size.
class SpriteAnimation : public FrameAnimation {
public:
    engine::Handle<engine::ui::Image> image;
    std::vector<engine::Sprite> sprites;

protected:
    void LoadFrame() override { SetLength(static_cast<float>(sprites.size())); }
    void PlayIntervarl() override;
};

/// Flip-book of texts; with clockAlign every such text shows the same frame at the same moment.
class TextAnimation : public FrameAnimation {
public:
    engine::Handle<engine::ui::Label> text;
    bool clockAlign = false;
    std::vector<std::string> texts;
    void Describe(engine::Fields& fields) override;

protected:
    void OnEnable() override;
    void LoadFrame() override { SetLength(static_cast<float>(texts.size())); }
    void PlayIntervarl() override;
};

/// Jumps to a random point `shakeRange` from its rest position every `shakeRate` seconds of unscaled time until
/// stopped, which puts it back exactly.
class ShakeAnimation : public TrunkAnimation {
public:
    float shakeRange = 0;
    float shakeRate = 0;
    bool lookX = false, lookY = false;
    void Play() override;
    void Stop() override;
    void Describe(engine::Fields& fields) override;

protected:
    void OnUpdate(float deltaTime) override;

private:
    float t = 0;
    bool isCache = false;
    glm::vec3 cachePos{0.0f};
};

/// Reports the end of an animation clip through a binding made on a template.
class ClipAnimation : public engine::Component {
public:
    engine::Delegate<void(ClipAnimation&)> finishedCallBack;
    void FinishCallback() { finishedCallBack(*this); }
};

} // namespace pv
