#pragma once

// Components that let other renderers take part in a window's sorting order: the window manager numbers a window's
// canvas and these upward from the window's MinPanelDepth, in the order they were authored with. Each drives the
// renderer on its own object: a nested canvas, a particle system, a mesh (skeletons and other mesh sources) or a
// trail. Without a renderer the order reads 0 and writes are ignored. Main thread only.

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class MeshSource;
class ParticleSystem;
namespace ui {
class Canvas;
}
} // namespace engine

namespace pv {

class IRenderOrder {
public:
    virtual ~IRenderOrder() = default;
    virtual int sortingOrder() = 0;
    virtual void SetSortingOrder(int order) = 0;
    /// The renderer's order when this component first found it.
    virtual int originalValue() = 0;
};

/// The shared part: finds the renderer once, and again when it went missing (the authored order is not retaken).
class RenderOrderBase : public engine::Component, public IRenderOrder {
public:
    int sortingOrder() override;
    void SetSortingOrder(int order) override;
    int originalValue() override;
    void CheckInit();

protected:
    void Awake() override { CheckInit(); }
    /// Looks the renderer up on the object; false when there is none.
    virtual bool FindRenderer() = 0;
    virtual bool HasRenderer() const = 0;
    virtual int ReadOrder() const = 0;
    virtual void WriteOrder(int order) = 0;

    int _originalValue = 0;
    bool m_IsInit = false;
};

class UICanvasRenderOrder : public RenderOrderBase {
public:
    void ChangeOriginalValue(int value) { _originalValue = value; }

protected:
    bool FindRenderer() override;
    bool HasRenderer() const override { return static_cast<bool>(_canvas); }
    int ReadOrder() const override;
    void WriteOrder(int order) override;

private:
    engine::Handle<engine::ui::Canvas> _canvas;
};

/// The order of a mesh source: a particle system (UIEffectRenderOrder), or any other (UIModelRenderOrder,
/// UITrailRenderOrder).
class MeshSourceRenderOrder : public RenderOrderBase {
protected:
    bool FindRenderer() override;
    bool HasRenderer() const override { return static_cast<bool>(m_Renderer); }
    int ReadOrder() const override;
    void WriteOrder(int order) override;
    /// Whether this family member drives that component.
    virtual bool Drives(engine::Component& component) const = 0;

private:
    engine::Handle<engine::Component> m_Renderer;
};

class UIEffectRenderOrder : public MeshSourceRenderOrder {
protected:
    bool Drives(engine::Component& component) const override;
};
class UIModelRenderOrder : public MeshSourceRenderOrder {
protected:
    bool Drives(engine::Component& component) const override;
};
class UITrailRenderOrder : public MeshSourceRenderOrder {
protected:
    bool Drives(engine::Component& component) const override;
};

} // namespace pv
