#pragma once

// The tab panels of the home window. Each answers one navigation type, and the home window calls its hooks as the
// player changes tabs: init once, then show and hide in pairs. Main thread only.

#include "engine/scene/Component.h"
#include "game/core/events/GameEventArgs.h"

namespace engine {
class Object;
}

namespace pv {

class IGameMainPanel {
public:
    virtual ~IGameMainPanel() = default;
    virtual void OnPanelInit() = 0;
    virtual void OnPanelInitEnd() = 0;
    virtual void OnBeforeShow() = 0;
    virtual void OnAfterShow() = 0;
    virtual void OnBeforeHide() = 0;
    virtual void OnAfterHide() = 0;
    /// The player tapped the tab that is already shown: the panel scrolls back to its top.
    virtual void SetToTop() = 0;
    virtual GameMainWindowNavigateType GetGameMainPanelType() const = 0;
    virtual engine::Object* GetSceneObject() = 0;
};

/// The base of the gallery, daily and my-work panels: empty hooks, and the panel's own object.
class BaseHomeWindow : public engine::Component, public IGameMainPanel {
public:
    void OnPanelInit() override {}
    void OnPanelInitEnd() override {}
    void OnBeforeShow() override {}
    void OnAfterShow() override {}
    void OnBeforeHide() override {}
    void OnAfterHide() override {}
    void SetToTop() override;
    engine::Object* GetSceneObject() override { return &gameObject(); }
};

} // namespace pv
