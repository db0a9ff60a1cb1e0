#pragma once

// Component: behaviour attached to an Object. The scene owns it; others hold a Handle<T>. Hooks, in the order a
// component meets them:
//   Awake              once, when its object is first active in the hierarchy: inside AddComponent on an active
//                      object, later for an inactive one (templates and clones: once the whole tree is built)
//   OnEnable           each time it becomes active and enabled (right after Awake the first time)
//   Start              once, before its first Update, in the first-frame step of the frame loop
//   Update, LateUpdate each frame while active and enabled
//   OnDisable          each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy          once, when destroyed, if it was ever awake
// and OnApplicationPause, OnApplicationQuit and OnRectTransformDimensionsChange when the host or the layout sends
// them. A component hosts routines (StartRoutine); they stop when its object becomes inactive or it is destroyed.
// Main thread only.

#include <string>
#include <string_view>

#include "engine/core/Routine.h"

namespace engine {

class Fields;
class Object;
class Transform;

class Component : public Tracked, public RoutineHost {
public:
    Object& gameObject() const { return *m_Object; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    /// Its object is active in the hierarchy and it is enabled: it receives Update and may start routines.
    bool isActiveAndEnabled() const { return m_EnableSent; }

    template <class T>
    T* GetComponent() const;

    /// The class name, as templates and saves write it.
    std::string_view ClassName() const;
    /// Lists the fields that templates set, clones copy and the driver reads. Derived classes call their base's.
    virtual void Describe(Fields& fields) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnTransformParentChanged() {}

    bool CanStartRoutines() const override;

private:
    friend class Object;
    friend struct SceneHooks;

    Object* m_Object = nullptr;
    bool m_Enabled = true;
    bool m_Awake = false;
    bool m_EnableSent = false;
    bool m_Started = false;
    bool m_Destroying = false;
};

} // namespace engine
