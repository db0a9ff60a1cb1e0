#pragma once

// The base of the effects that give a UI graphic a look of their own through a shader: it makes the material, hands
// it to the graphic on the same object and writes its parameters. Setters only mark the effect dirty; the writing
// happens once, in the UI camera's pre-render hook, so that many changes in a frame cost one write. The shaders draw
// with the vertex colour, so group alpha fades them, and the canvas cuts their triangles, so masks clip them.
// Main thread only.

#include <memory>
#include <string_view>

#include "engine/core/EnumNames.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Redraw.h"
#include "engine/ui/Graphic.h"

namespace pv {

class UICamera;

/// How a texture of another shape is fitted into a graphic.
ENGINE_ENUM(TextureSizeAdaptStyle, int, Center = 0, Top = 1, Bottom = 2)

/// Fits a texture of this pixel size into the graphic without distorting it, by cropping.
class ITextureSizeAdaptor {
public:
    virtual ~ITextureSizeAdaptor() = default;
    virtual void AdaptTextureSize(int texWidth, int texHeight, TextureSizeAdaptStyle adaptStyle) = 0;
};

class BaseUIShaderEffect : public engine::Component {
public:
    /// Makes sure the effect is set up, then writes what changed now rather than before the next draw.
    void ApplyImmediate();
    /// The values go to the material just before the next frame draws, which this makes sure of.
    void MarkDirty() {
        m_IsDirty = true;
        engine::Redraw::Mark();
    }
    /// The effect's material; null when it has none (no shader, or another component does its work).
    engine::Material* material() const { return m_Material.Get(); }
    engine::ui::Graphic* graphic() const { return m_Graphic.Get(); }

    /// Writes the parameters when they changed; called before the UI camera draws.
    void OnUIPreRenderCallback(UICamera& uiCamera);

protected:
    void Awake() override { CheckInit(); }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void CheckInit();
    /// Once per instance: takes the graphic, makes the material and gives it to the graphic.
    virtual void Init();
    virtual bool CanCreateNewMaterial() const { return true; }
    /// The effect's own material, or null when it shares one (see UseSharedMaterial).
    virtual std::unique_ptr<engine::Material> CreateMaterial() = 0;
    /// Writes every parameter into the material.
    virtual void OnApply(engine::Material& material) = 0;
    /// Writes when dirty; effects with more than one kind of change override it.
    virtual void CheckApply();
    /// Writes now, if there is both a material and a graphic.
    void Apply();
    /// Gives the graphic (and any other graphic an effect lists) the material; called at Init.
    virtual void AssignMaterial();
    /// Puts the graphics that still draw with this effect's material back on their default.
    virtual void RestoreMaterials();

    /// Makes a material over the named shader and names it; null (with the shader's error logged) when it is missing.
    static std::unique_ptr<engine::Material> MakeMaterial(std::string_view shader, std::string_view name);
    /// Uses a material that the effect does not own.
    void UseSharedMaterial(engine::Material* shared) { m_Material = engine::Handle<engine::Material>(shared); }
    /// A graphic draws with the material only when nothing replaced it since.
    void GiveMaterial(engine::ui::Graphic* target) const;
    void TakeBackMaterial(engine::ui::Graphic* target) const;

    engine::Handle<engine::Material> m_Material;
    engine::Handle<engine::ui::Graphic> m_Graphic;
    bool m_IsInit = false;
    bool m_IsDirty = true;

private:
    void Register();
    void Unregister();

    std::unique_ptr<engine::Material> m_OwnedMaterial;
    engine::Handle<UICamera> m_Registered;
};

/// A material shared by every instance of an effect, kept in `slot`: made on first use, and again when the renderer
/// (and with it the shader) is new. Null without a renderer or shader.
engine::Material* SharedEffectMaterial(std::unique_ptr<engine::Material>& slot, std::string_view shader);

/// The aspect of the object's rectangle on screen (width over height, world scale included): 1 without a rectangle
/// or with a zero height. Shaders get it as (aspect, 1 / aspect, 1, 1), with 0 for 1 / aspect when it is 0.
glm::vec4 ShaderAspect(const engine::Component& component);

/// Swaps a graphic's colours for those of a lookup texture (the texture is indexed by the brightness).
class UIColorReplacement : public BaseUIShaderEffect {
public:
    /// What a component does that can take over colour replacement on its own material.
    class IOtherColorReplacement {
    public:
        virtual ~IOtherColorReplacement() = default;
        virtual bool replacementEnable() const = 0;
        virtual void SetReplacementEnable(bool value) = 0;
        virtual engine::Texture* colorReplacementTex() const = 0;
        virtual void SetColorReplacementTex(engine::Texture* texture) = 0;
        virtual void ApplyImmediate() = 0;
    };

    bool _Enable = true;
    engine::Handle<engine::Texture> _ColorReplacementTex;

    bool replacementEnable() const;
    void SetReplacementEnable(bool value);
    engine::Texture* colorReplacementTex() const;
    void SetColorReplacementTex(engine::Texture* texture);

    void Describe(engine::Fields& fields) override;

protected:
    void Init() override;
    bool CanCreateNewMaterial() const override { return Other() == nullptr; }
    std::unique_ptr<engine::Material> CreateMaterial() override;
    void OnApply(engine::Material& material) override;

private:
    IOtherColorReplacement* Other() const;
    int m_ShaderID_ColorReplacementTex = 0;
};

} // namespace pv
