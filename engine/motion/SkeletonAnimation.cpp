/*
 * Drives one skeleton and its animation state from shared data. Awake loads the data by name and
 * passes it to SetData, which builds both and poses them; after that Update advances them through
 * UpdateBy, and BuildMesh draws the latest pose. The tint is also kept on the component, so it
 * carries over when the skeleton is replaced.
 */
#include "engine/motion/SkeletonAnimation.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"

namespace engine {

ENGINE_REGISTER_CLASS(Component, SkeletonAnimation);

void SkeletonAnimation::Describe(Fields& fields) {
    Component::Describe(fields);
    fields("dataName", dataName)("animationName", animationName)("loop", loop)("initialSkin", initialSkin);
    fields("timeScale", timeScale)("unscaledTime", unscaledTime)("color", m_Color);
    fields("sortingLayer", sort.layer)("sortingOrder", sort.order);
}

void SkeletonAnimation::Awake() {
    // Data set before waking takes precedence over the name.
    if (m_Data || dataName.empty()) return;
    if (!Loader) {
        Log::Error("skeleton {} on {}: nothing loads skeleton data", dataName, gameObject().name());
        return;
    }
    auto data = Loader(dataName);
    if (!data) {
        Log::Error("skeleton {} on {}: no such skeleton data", dataName, gameObject().name());
        return;
    }
    SetData(std::move(data));
}

void SkeletonAnimation::SetData(std::shared_ptr<const SkeletonData> data) {
    m_Data = std::move(data);
    // Both go before the null test, so null data leaves neither behind.
    m_State.reset();
    m_Skeleton.reset();
    if (!m_Data) return;
    m_Skeleton = std::make_unique<Skeleton>(m_Data);
    m_State = std::make_unique<AnimationState>(m_Data);
    m_Skeleton->color = m_Color;
    // An unknown skin is logged and the default one stays.
    if (!initialSkin.empty() && !m_Skeleton->SetSkin(initialSkin)) {
        Log::Error("skeleton on {}: no skin '{}'", gameObject().name(), initialSkin);
    }
    if (!animationName.empty() && !m_State->SetAnimation(0, animationName, loop)) {
        Log::Error("skeleton on {}: no animation '{}'", gameObject().name(), animationName);
    }
    // Poses at once, so the first mesh does not wait for an Update.
    UpdateBy(0);
}

void SkeletonAnimation::UpdateBy(float seconds) {
    if (!m_Skeleton) return;
    m_State->Update(seconds * timeScale);
    // A callback may have changed the data.
    if (!m_Skeleton) return;
    m_State->Apply(*m_Skeleton);
    // Must follow the posing, as BuildMesh reads world transforms.
    m_Skeleton->UpdateWorldTransform();
}

// Leaves the state's playback untouched. Having data implies having a skeleton, since SetData sets
// both.
bool SkeletonAnimation::PoseAt(std::string_view animation, float seconds) {
    const Animation* found = m_Data ? m_Data->FindAnimation(animation) : nullptr;
    if (!found) return false;
    m_Skeleton->SetToSetupPose();
    found->Apply(*m_Skeleton, seconds, false);
    m_Skeleton->UpdateWorldTransform();
    return true;
}

void SkeletonAnimation::SetColor(glm::vec4 color) {
    m_Color = color;
    if (m_Skeleton) m_Skeleton->color = color;
}

void SkeletonAnimation::Update() {
    UpdateBy(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void SkeletonAnimation::BuildMesh(Mesh& mesh) const {
    if (!m_Skeleton) return;
    // The object's transform, flattened to the x-y plane.
    glm::mat4 world = transform().localToWorldMatrix();
    // glm indexes by column, then row, so the x axis is world[0] and the translation world[3].
    Affine2 root{world[0][0], world[1][0], world[0][1], world[1][1], world[3][0], world[3][1]};
    m_Skeleton->Build(mesh, root);
}

} // namespace engine
