/*
 * Checks the JSON tree of an animated scene against fixed lists of node keys and component kinds
 * and against size limits, without building anything. Check starts one Walk at the root; CheckNode
 * recurses through the children, passes each component to CheckComponent, and leaves nested values
 * to CheckValue. The first failure stores its text in the Walk, and every caller returns false
 * straight away, so the error tells of the first problem met.
 */
#include "game/paintview/animated/APSceneTemplate.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "engine/core/Json.h"

namespace pv {

namespace {

// Any other key refuses the whole scene instead of being skipped, so a new node feature has to be
// listed here before scenes can use it.
constexpr std::array<std::string_view, 6> kNodeKeys = {"name",      "active",     "layer",
                                                       "transform", "components", "children"};
// Names are compared exactly. A component added here becomes available to scenes with whatever
// fields it describes; of the kinds listed, only ParticleSystem has a field limit of its own
// below.
constexpr std::array<std::string_view, 14> kComponents = {"APRoot",
                                                          "APAreaMark",
                                                          "PolygonCollider2D",
                                                          "APSprite",
                                                          "ParticleSystem",
                                                          "SkeletonAnimation",
                                                          "ClipPlayer",
                                                          "Animator",
                                                          "APAnimPlayer_Active",
                                                          "APAnimPlayer_Animation",
                                                          "APAnimPlayer_Animator",
                                                          "APAnimPlayer_Material",
                                                          "APAnimPlayer_Particle",
                                                          "APAnimPlayer_Skeleton"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// State of one check. The node count runs over the whole tree, not per branch, so a Walk serves a
// single Check.
struct Walk {
    int nodes = 0;
    std::string error;

    bool Fail(std::string text) {
        error = std::move(text);
        return false;
    }

    // Lists inside a component (clips, keys, points) are bounded, and so is their nesting.
    bool CheckValue(const engine::Json& value, std::string_view where, int depth) {
        // Tested before going deeper, which also bounds the recursion: the fields object is depth
        // 0, and a value at depth 13 is refused.
        if (depth > kMaxValueDepth) return Fail(fmt::format("{}: nested too deeply", where));
        if (value.is_array()) {
            // The length is compared before any item is visited: 512 items pass, 513 fail.
            if (value.size() > APSceneTemplate::kMaxPolygonPoints)
                return Fail(fmt::format("{}: a list of {} items", where, value.size()));
        }
        if (value.is_array() || value.is_object()) {
            for (const auto& item : value)
                if (!CheckValue(item, where, depth + 1)) return false;
        }
        return true;
    }

    bool CheckComponent(const engine::Json& component, std::string_view node) {
        std::string_view name;
        const engine::Json* fields = nullptr;
        // Two spellings are accepted: a plain name such as "APAreaMark", or an object with exactly
        // one key, the class, whose value holds its fields.
        if (component.is_string()) {
            name = component.get_ref<const std::string&>();
        } else if (component.is_object() && component.size() == 1) {
            name = component.begin().key();
            fields = &component.begin().value();
            if (!fields->is_object()) return Fail(fmt::format("{}: the fields of {} are not an object", node, name));
        } else {
            return Fail(fmt::format("{}: a component is neither a name nor one class with its fields", node));
        }
        if (!OneOf(kComponents, name)) return Fail(fmt::format("{}: no scene may hold a {}", node, name));
        // A bare name carries no fields, so there is nothing further to bound.
        if (!fields) return true;
        if (name == "ParticleSystem") {
            // A missing maxParticles passes and leaves the default in force. A given one must be
            // an integer from 0 to 1000, so 1001, -1 and 10.5 are all refused. The type is tested
            // first because the number is read only after that.
            const auto most = fields->find("maxParticles");
            if (most != fields->end() && (!most->is_number_integer() || most->get<long long>() < 0 ||
                                          most->get<long long>() > APSceneTemplate::kMaxParticles))
                return Fail(fmt::format("{}: a particle system may keep at most {} particles", node,
                                        APSceneTemplate::kMaxParticles));
        }
        return CheckValue(*fields, node, 0);
    }

    bool CheckNode(const engine::Json& node, int depth, const std::string& path) {
        if (!node.is_object()) return Fail(fmt::format("{}: a node is not an object", path));
        // Counted on entry, before the children are visited, so node 513 ends the walk however the
        // tree is shaped. This is also what bounds the children lists, which have no length limit
        // of their own.
        if (++nodes > APSceneTemplate::kMaxNodes)
            return Fail(fmt::format("more than {} nodes", APSceneTemplate::kMaxNodes));
        // The root is depth 0, so a chain of 17 nodes passes and an eighteenth fails.
        if (depth > APSceneTemplate::kMaxDepth) return Fail(fmt::format("{}: nested too deeply", path));
        for (const auto& [key, value] : node.items())
            if (!OneOf(kNodeKeys, key)) return Fail(fmt::format("{}: no scene node may have the key '{}'", path, key));
        // Builds the place shown in errors, such as "/root/tree"; a node without a string name
        // appears as "?".
        const std::string here =
            path + "/" + (node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "?");
        if (const auto components = node.find("components"); components != node.end()) {
            if (!components->is_array() || components->size() > APSceneTemplate::kMaxListItems)
                return Fail(fmt::format("{}: components are not a short list", here));
            for (const auto& component : *components)
                if (!CheckComponent(component, here)) return false;
        }
        if (const auto transform = node.find("transform"); transform != node.end())
            if (!CheckValue(*transform, here, 0)) return false;
        if (const auto children = node.find("children"); children != node.end()) {
            if (!children->is_array()) return Fail(fmt::format("{}: children are not a list", here));
            for (const auto& child : *children)
                if (!CheckNode(child, depth + 1, here)) return false;
        }
        return true;
    }

    static constexpr int kMaxValueDepth = 12;
};

} // namespace

// `error` is written only on failure; on success the caller's text stays as it was.
bool APSceneTemplate::Check(const engine::Json& node, std::string& error) {
    Walk walk;
    if (walk.CheckNode(node, 0, "")) return true;
    error = std::move(walk.error);
    return false;
}

} // namespace pv
