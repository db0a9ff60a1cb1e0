// The "rect" key of template nodes: the node gets a RectTransform, placed by a short form.
//
//     rect: stretch                                   anchors on the parent's corners, no inset
//     rect: {anchor: top-left, at: [100, -110], size: [96, 96], pivot: [0.5, 0.5]}
//     rect: {anchor: top-stretch, inset: [0, 0, 0, 0], size: [0, 200]}
//     rect: {anchor: [0, 0, 1, 0.5]}                   anchorMin x, y, anchorMax x, y
//
// Named anchors: center, top-left, top, top-right, left, right, bottom-left, bottom, bottom-right, stretch,
// top-stretch, middle-stretch, bottom-stretch (stretched across), left-stretch, center-stretch, right-stretch
// (stretched down). `inset` is left, bottom, right, top from the anchors; `at` the anchored position; `pivot` a pair
// or a named point. `rect: {}` keeps the defaults (centred, 100 x 100).

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Json.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

struct NamedAnchor {
    std::string_view name;
    glm::vec2 min, max;
};

constexpr std::array<NamedAnchor, 16> kAnchors{{
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"top-left", {0, 1}, {0, 1}},
    {"top", {0.5f, 1}, {0.5f, 1}},
    {"top-right", {1, 1}, {1, 1}},
    {"left", {0, 0.5f}, {0, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}},
    {"bottom-left", {0, 0}, {0, 0}},
    {"bottom", {0.5f, 0}, {0.5f, 0}},
    {"bottom-right", {1, 0}, {1, 0}},
    {"stretch", {0, 0}, {1, 1}},
    {"top-stretch", {0, 1}, {1, 1}},
    {"middle-stretch", {0, 0.5f}, {1, 0.5f}},
    {"bottom-stretch", {0, 0}, {1, 0}},
    {"left-stretch", {0, 0}, {0, 1}},
    {"center-stretch", {0.5f, 0}, {0.5f, 1}},
    {"right-stretch", {1, 0}, {1, 1}},
}};

const NamedAnchor* FindAnchor(std::string_view name) {
    for (const NamedAnchor& anchor : kAnchors)
        if (anchor.name == name) return &anchor;
    return nullptr;
}

bool ReadNumbers(const Json& value, std::size_t count, float* out) {
    if (!value.is_array() || value.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) return false;
        out[i] = ToFloat(value[i]);
    }
    return true;
}

bool ReadAnchor(const Json& value, glm::vec2& min, glm::vec2& max, std::string& error) {
    if (value.is_string()) {
        const NamedAnchor* anchor = FindAnchor(value.get<std::string>());
        if (!anchor) {
            error = "no anchor named " + value.get<std::string>();
            return false;
        }
        min = anchor->min;
        max = anchor->max;
        return true;
    }
    float numbers[4];
    if (!ReadNumbers(value, 4, numbers)) {
        error = "an anchor is a name or [minX, minY, maxX, maxY]";
        return false;
    }
    min = {numbers[0], numbers[1]};
    max = {numbers[2], numbers[3]};
    return true;
}

bool Apply(Object& object, const Json& value, std::string& error) {
    auto* rect = dynamic_cast<RectTransform*>(&object.transform());
    if (!rect) {
        error = "the node has no RectTransform";
        return false;
    }
    if (value.is_string()) {
        glm::vec2 min, max;
        if (!ReadAnchor(value, min, max, error)) return false;
        rect->SetAnchors(min, max);
        if (min != max) rect->SetSizeDelta(glm::vec2(0.0f));
        return true;
    }
    if (!value.is_object()) {
        error = "rect is an anchor name or an object";
        return false;
    }
    for (const auto& [key, item] : value.items()) {
        if (key != "anchor" && key != "at" && key != "size" && key != "pivot" && key != "inset") {
            error = "unknown rect key " + key;
            return false;
        }
    }
    glm::vec2 min = rect->anchorMin(), max = rect->anchorMax();
    if (auto anchor = value.find("anchor"); anchor != value.end()) {
        if (!ReadAnchor(*anchor, min, max, error)) return false;
        rect->SetAnchors(min, max);
        // A stretched axis spans its anchors unless a size says otherwise.
        glm::vec2 delta = rect->sizeDelta();
        for (int axis = 0; axis < 2; ++axis)
            if (min[axis] != max[axis]) delta[axis] = 0;
        rect->SetSizeDelta(delta);
    }
    if (auto pivot = value.find("pivot"); pivot != value.end()) {
        glm::vec2 point, unused;
        float numbers[2];
        if (pivot->is_string() && ReadAnchor(*pivot, point, unused, error))
            rect->SetPivot(point);
        else if (ReadNumbers(*pivot, 2, numbers))
            rect->SetPivot({numbers[0], numbers[1]});
        else {
            error = "a pivot is a point name or [x, y]";
            return false;
        }
    }
    float numbers[4];
    if (auto size = value.find("size"); size != value.end()) {
        if (!ReadNumbers(*size, 2, numbers)) {
            error = "size is [width, height]";
            return false;
        }
        rect->SetSizeDelta({numbers[0], numbers[1]});
    }
    if (auto at = value.find("at"); at != value.end()) {
        if (!ReadNumbers(*at, 2, numbers)) {
            error = "at is [x, y]";
            return false;
        }
        rect->SetAnchoredPosition({numbers[0], numbers[1]});
    }
    if (auto inset = value.find("inset"); inset != value.end()) {
        if (!ReadNumbers(*inset, 4, numbers)) {
            error = "inset is [left, bottom, right, top]";
            return false;
        }
        rect->SetOffsetMin({numbers[0], numbers[1]});
        rect->SetOffsetMax({-numbers[2], -numbers[3]});
    }
    return true;
}

[[maybe_unused]] const bool s_Registered = [] {
    Templates::AddNodeKey(
        "rect", {.makeTransform = []() -> std::unique_ptr<Transform> { return std::make_unique<RectTransform>(); },
                 .apply = &Apply});
    return true;
}();

} // namespace

} // namespace engine::ui
