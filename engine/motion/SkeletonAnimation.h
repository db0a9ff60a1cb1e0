#pragma once

// A skeleton on a scene object, posed every frame by its animation state and drawn as triangles in the object's
// space (MeshSource). Advances in Update by unscaled time unless told otherwise, times its own time scale.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/motion/AnimationState.h"
#include "engine/motion/MeshSource.h"
#include "engine/motion/Skeleton.h"
#include "engine/scene/Component.h"

namespace engine {

class SkeletonAnimation : public Component, public MeshSource {
public:
    /// Finds skeleton data by the name a template gives; filled at start-up by the layer that owns the assets.
    static inline std::function<std::shared_ptr<const SkeletonData>(std::string_view name)> Loader;

    /// Read through Loader when the component wakes without data.
    std::string dataName;
    /// Played on track 0 whenever data is set; empty: none.
    std::string animationName;
    bool loop = true;
    std::string initialSkin;
    float timeScale = 1;
    bool unscaledTime = true;

    /// A fresh skeleton (setup pose, initial skin, tint) and state for this data; null removes both.
    void SetData(std::shared_ptr<const SkeletonData> data);
    bool HasData() const { return m_Skeleton != nullptr; }
    const std::shared_ptr<const SkeletonData>& Data() const { return m_Data; }
    /// Null without data.
    Skeleton* skeleton() const { return m_Skeleton.get(); }
    AnimationState* state() const { return m_State.get(); }

    /// Advances the state by `seconds` times the time scale, then poses the skeleton; 0 shows a change at once.
    void UpdateBy(float seconds);
    /// Poses at `seconds` of the named animation, not looping, from the setup pose; false for an unknown name.
    bool PoseAt(std::string_view animation, float seconds);
    /// Multiplies every slot's colour.
    void SetColor(glm::vec4 color);
    glm::vec4 Color() const { return m_Color; }

    void BuildMesh(Mesh& mesh) const override;
    void Describe(Fields& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<const SkeletonData> m_Data;
    std::unique_ptr<Skeleton> m_Skeleton;
    std::unique_ptr<AnimationState> m_State;
    glm::vec4 m_Color{1};
};

} // namespace engine
