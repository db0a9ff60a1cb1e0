/*
 * Keeps each object's place in the scene tree and converts between local and world space. Only
 * local values are stored; world values are worked out by walking up the parents on each call, and
 * the world setters convert back to local before storing. A transform without a parent is listed
 * in its scene's roots, so moving it depends on both the parent and the scene being right at each
 * step.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Assert.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Redraw.h"
#include "engine/scene/SceneWorld.h"

namespace engine {
namespace {

// Read from right to left: a point is scaled first, then rotated, then moved.
glm::mat4 Compose(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
    return glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1), scale);
}

// Setting what a transform has already is no change: layouts and followers set their values every frame.
template <class T>
void Change(Transform& self, T& member, const T& value) {
    // The comparison is exact, so even a rounding difference counts as a change and marks a
    // redraw.
    if (member == value) return;
    member = value;
    Redraw::Mark(self);
}

} // namespace

void Transform::SetLocalPosition(const glm::vec3& position) {
    Change(*this, m_LocalPosition, position);
}
void Transform::SetLocalRotation(const glm::quat& rotation) {
    // Kept at unit length, which the conversion to a matrix relies on.
    Change(*this, m_LocalRotation, glm::normalize(rotation));
}
void Transform::SetLocalScale(const glm::vec3& scale) {
    Change(*this, m_LocalScale, scale);
}

glm::vec3 Transform::localEulerAngles() const {
    // Worked out from the quaternion, so the angles can differ from those that were set while
    // describing the same rotation.
    return glm::degrees(glm::eulerAngles(m_LocalRotation));
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    Change(*this, m_LocalRotation, glm::quat(glm::radians(degrees)));
}

// With the parent at x = 10 and scale 2, a local x of 3 ends at 10 + 2 * 3 = 16.
glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = Compose(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_Parent ? m_Parent->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

// An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
glm::vec3 Transform::position() const {
    return m_Parent ? m_Parent->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

void Transform::SetPosition(const glm::vec3& position) {
    Change(*this, m_LocalPosition, m_Parent ? m_Parent->InverseTransformPoint(position) : position);
}

glm::quat Transform::rotation() const {
    return m_Parent ? m_Parent->rotation() * m_LocalRotation : m_LocalRotation;
}

void Transform::SetRotation(const glm::quat& rotation) {
    // Takes the parent's rotation off from the left: under a parent turned 90 degrees about z, a
    // world turn of 120 about z is stored as 30.
    Change(*this, m_LocalRotation, glm::normalize(m_Parent ? glm::inverse(m_Parent->rotation()) * rotation : rotation));
}

glm::vec3 Transform::lossyScale() const {
    return m_Parent ? m_Parent->lossyScale() * m_LocalScale : m_LocalScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1));
}

// Applies rotation alone, so position and scale play no part and the length is kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const {
    return rotation() * direction;
}

// The answer follows the current parent, or the object's current scene for a root, so callers must
// not change either before they are done with the old list.
std::vector<Transform*>& Transform::Siblings() const {
    return m_Parent ? m_Parent->m_Children : gameObject().scene()->m_Roots;
}

void Transform::Detach() {
    auto& siblings = Siblings();
    std::erase(siblings, this);
    m_Parent = nullptr;
}

// Expects a transform that is in no list, as Detach leaves it. A negative index means last, and
// one past the end is cut back: 5 among 3 siblings becomes 3.
void Transform::Attach(Transform* parent, int index) {
    m_Parent = parent;
    auto& siblings = Siblings();
    index = index < 0 ? static_cast<int>(siblings.size()) : std::min(index, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    Redraw::Mark();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (parent == m_Parent) return;
    // A loop of parents would make every walk up the tree endless.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error("cannot put {} under its own descendant {}", name(), parent->name());
        return;
    }
    // World values have to be read before Detach, which cuts the old parent off.
    glm::vec3 worldPosition = position();
    glm::quat worldRotation = rotation();
    glm::vec3 worldScale = lossyScale();
    Detach();
    Object& object = gameObject();
    Scene* scene = parent ? parent->gameObject().scene() : object.scene();
    std::vector<Object*> tree;
    object.CollectTree(tree, true);
    // Comes after Detach and before Attach: a root must leave the old scene's list and enter the
    // new one's.
    for (Object* member : tree)
        member->m_Scene = scene;
    Attach(parent, -1);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        glm::vec3 parentScale = parent ? parent->lossyScale() : glm::vec3(1);
        // Divides by the size of the parent's scale and puts its sign back: world 2 under parent
        // -4 gives -0.5. The lower limit prevents division by zero, and a parent axis of 0 gives a
        // local 0.
        m_LocalScale = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale);
    }
    if (!World().building) SceneHooks::Refresh(object);
    for (auto& component : object.components()) {
        // Refresh may have run hooks that destroyed a component, so each is checked before it is
        // told.
        if (SceneHooks::Live(*component)) SceneHooks::ParentChanged(*component);
    }
}

Transform* Transform::root() {
    Transform* at = this;
    while (at->m_Parent)
        at = at->m_Parent;
    return at;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* at = this; at; at = at->m_Parent) {
        if (at == &ancestor) return true;
    }
    return false;
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? m_Children[index] : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        auto found = std::ranges::find_if(at->m_Children, [name](Transform* child) { return child->name() == name; });
        at = found == at->m_Children.end() ? nullptr : *found;
    }
    // An empty path takes no step and gives null, not this transform.
    return const_cast<Transform*>(at == this ? nullptr : at);
}

int Transform::GetSiblingIndex() const {
    auto& siblings = Siblings();
    return static_cast<int>(std::ranges::find(siblings, this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = Siblings();
    const auto at = std::ranges::find(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (at != siblings.end() && at - siblings.begin() == index) return;
    // The index is the place in the final list: moving A to 2 in A B C D leaves B C D, then gives
    // B C A D.
    std::erase(siblings, this);
    siblings.insert(siblings.begin() + std::min(index, static_cast<int>(siblings.size())), this);
    Redraw::Mark();
}

void Transform::SetAsLastSibling() {
    // One past the last place on purpose; SetSiblingIndex cuts it back.
    SetSiblingIndex(static_cast<int>(Siblings().size()));
}

// These names are the keys that a template's "transform" accepts.
void Transform::Describe(Fields& fields) {
    fields("localPosition", m_LocalPosition);
    fields("localRotation", m_LocalRotation);
    fields("localScale", m_LocalScale);
}

} // namespace engine
