#pragma once

// Transform: where an object is: local position, rotation and scale relative to its parent, the parent and the
// ordered children. World values are computed from the chain of parents when asked. Every object has exactly one,
// made with it; a UI rectangle derives from it. Main thread only.

#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Transform : public Component {
public:
    const glm::vec3& localPosition() const { return m_LocalPosition; }
    const glm::quat& localRotation() const { return m_LocalRotation; }
    const glm::vec3& localScale() const { return m_LocalScale; }
    void SetLocalPosition(const glm::vec3& position);
    void SetLocalRotation(const glm::quat& rotation);
    void SetLocalScale(const glm::vec3& scale);
    /// Degrees.
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& rotation);
    /// The world scale, exact as long as no ancestor is both rotated and scaled unevenly.
    glm::vec3 lossyScale() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 TransformDirection(const glm::vec3& direction) const;

    Transform* parent() const { return m_Parent; }
    /// Moves under `parent` (null: to the root of this object's scene), last among its siblings; nothing when it is
    /// there already. With `worldPositionStays` the world position, rotation and scale are kept, else the local ones.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    bool IsChildOf(const Transform& ancestor) const;

    int childCount() const { return static_cast<int>(m_Children.size()); }
    /// Null outside 0 .. childCount() - 1.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_Children; }
    /// A direct child by name, or a path of names ("Content/Bar"); inactive children count. Null when none.
    Transform* Find(std::string_view path) const;

    int GetSiblingIndex() const;
    /// Clamped to the siblings; roots are ordered within their scene.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    void Describe(Fields& fields) override;

private:
    friend class Object;
    friend struct SceneHooks;

    void Detach();
    void Attach(Transform* parent, int index);
    std::vector<Transform*>& Siblings() const;

    glm::vec3 m_LocalPosition{0};
    glm::quat m_LocalRotation{1, 0, 0, 0};
    glm::vec3 m_LocalScale{1};
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
};

} // namespace engine
