/*
 * Edits scene transforms and UI elements one component at a time, and adds small helpers for
 * colours, encrypted text and integer lists. The scene functions check for a null or destroyed
 * object first, then read the whole vector, replace one component and write it back, since the
 * engine's setters take whole values. The list helpers change the caller's vector in place, except
 * the slice, which returns a new one. Nothing is remembered between calls, so a shuffle depends
 * only on the list and seed passed in.
 */
#include "framework/runtime/util/BaseExtensions.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/io/CipherKeys.h"
#include "framework/runtime/io/StringEncrypt.h"

namespace pv {
namespace {

// The null test comes first so that IsAlive is not called through a null pointer; a pointer that
// is not null can still name a destroyed object.
bool Present(const engine::Transform* transform) {
    return transform && transform->IsAlive();
}

// The axis indexes the glm vector directly: 0 is x, 1 is y, 2 is z. There is no range check, so
// callers must keep to these three.
void SetWorld(engine::Transform* transform, int axis, float value) {
    if (!Present(transform)) return;
    glm::vec3 position = transform->position();
    position[axis] = value;
    transform->SetPosition(position);
}

void SetLocal(engine::Transform* transform, int axis, float value) {
    if (!Present(transform)) return;
    glm::vec3 position = transform->localPosition();
    position[axis] = value;
    transform->SetLocalPosition(position);
}

} // namespace

void BaseExtensions::ChangePositionX(engine::Transform* transform, float value) {
    SetWorld(transform, 0, value);
}
void BaseExtensions::ChangePositionY(engine::Transform* transform, float value) {
    SetWorld(transform, 1, value);
}
void BaseExtensions::ChangePositionZ(engine::Transform* transform, float value) {
    SetWorld(transform, 2, value);
}
void BaseExtensions::ChangeLocalPositionX(engine::Transform* transform, float value) {
    SetLocal(transform, 0, value);
}
void BaseExtensions::ChangeLocalPositionY(engine::Transform* transform, float value) {
    SetLocal(transform, 1, value);
}
void BaseExtensions::ChangeLocalPositionZ(engine::Transform* transform, float value) {
    SetLocal(transform, 2, value);
}

void BaseExtensions::SetParentIdentity(engine::Transform* transform, engine::Transform* parent) {
    if (!Present(transform)) return;
    // The parent is set first because the local position and scale that follow are measured
    // against it.
    transform->SetParent(parent);
    transform->SetLocalPosition({0, 0, 0});
    transform->SetLocalScale({1, 1, 1});
    // glm's quaternion constructor takes w first, so this is the identity.
    transform->SetRotation(glm::quat(1, 0, 0, 0));
}

void BaseExtensions::ChangeAnchorPositionX(engine::ui::RectTransform* rect, float x) {
    if (!rect || !rect->IsAlive()) return;
    rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}

void BaseExtensions::ChangeAnchorPositionY(engine::ui::RectTransform* rect, float y) {
    if (!rect || !rect->IsAlive()) return;
    rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
}

void BaseExtensions::ChangeScaleY(engine::ui::RectTransform* rect, float value) {
    if (!rect || !rect->IsAlive()) return;
    glm::vec3 scale = rect->localScale();
    scale.y = value;
    rect->SetLocalScale(scale);
}

void BaseExtensions::ChangeColorAlpha(engine::ui::Graphic* graphic, float value) {
    if (!graphic || !graphic->IsAlive()) return;
    graphic->color.a = value;
    // The colour is a plain field, so writing it notifies nobody; this call is what tells the
    // graphic that it changed.
    graphic->SetVerticesDirty();
}

void BaseExtensions::SetAlpha(engine::ui::Graphic* graphic, float alpha) {
    // A value of 1.5 is stored as 1 and -0.2 as 0.
    ChangeColorAlpha(graphic, std::clamp(alpha, 0.0f, 1.0f));
}

float BaseExtensions::GetAlpha(const engine::ui::Graphic* graphic) {
    return graphic && graphic->IsAlive() ? graphic->color.a : 0.0f;
}

std::string BaseExtensions::ConfigKey() {
    return CipherKeys::Get().ConfigKey;
}

std::string BaseExtensions::Encrypt(std::string_view text, std::string_view key) {
    return StringEncrypt::Encrypt(text, key);
}

std::optional<std::string> BaseExtensions::Decrypt(std::string_view text, std::string_view key) {
    return StringEncrypt::Decrypt(text, key);
}

Color32 BaseExtensions::ToColor32(glm::vec4 color) {
    const auto byte = [](float channel) {
        // Clamping comes before the cast because converting an out-of-range float to a byte is
        // undefined. Flooring means 0.5 gives 127 (from 127.5), where ColorTools rounds the same
        // channel to 128.
        return static_cast<std::uint8_t>(std::floor(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

glm::vec4 BaseExtensions::ToColor(Color32 color) {
    return glm::vec4(color.r, color.g, color.b, color.a) / 255.0f;
}

std::string BaseExtensions::Format(std::string_view text, std::span<const std::string> args) {
    return engine::FormatIndexed(text, args);
}

std::vector<int> BaseExtensions::SubList(const std::vector<int>& list, int start, int end) {
    // Signed 64-bit arithmetic lets size - 1 be -1 for an empty list instead of wrapping, and last
    // + 1 cannot overflow even for the largest int. With five elements, -2..9 is cut to 0..4, and
    // a start of 5 exceeds the last index 4 and gives an empty list.
    const auto size = static_cast<long long>(list.size());
    const long long first = std::max(start, 0);
    const long long last = std::min<long long>(end, size - 1);
    if (first > last) return {};
    return {list.begin() + first, list.begin() + last + 1};
}

void BaseExtensions::ListSwap(std::vector<int>& list, int a, int b) {
    const auto size = static_cast<long long>(list.size());
    // Negative indices are rejected here, before the casts below could turn them into huge
    // unsigned ones.
    if (a == b || a < 0 || b < 0 || a >= size || b >= size) return;
    std::swap(list[static_cast<std::size_t>(a)], list[static_cast<std::size_t>(b)]);
}

void BaseExtensions::DisruptList(std::vector<int>& list, int seed) {
    // Going through 32 bits first stops sign extension: a seed of -1 becomes 4294967295, not the
    // largest 64-bit value.
    engine::Random random(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
    random.Shuffle(list);
}

void BaseExtensions::DisruptList_Special(std::vector<int>& list, int seed) {
    if (list.empty()) return;
    const int last = list.back();
    DisruptList(list, seed);
    // The search finds the value because a shuffle only reorders the list. If {1, 2, 3} becomes
    // {3, 1, 2}, the swap yields {2, 1, 3}. With duplicates the first equal element is moved,
    // which leaves the same value at the end.
    std::swap(*std::find(list.begin(), list.end(), last), list.back());
}

} // namespace pv
