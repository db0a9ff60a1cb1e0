#pragma once

#include <string>

#include "engine/core/JsonFwd.h"

namespace pv {

/// What the scene of an animated picture may hold. The scene comes from the server inside a bundle, so it is data
/// and nothing else: a tree of plain nodes (no other template used, no parameters, no UI) whose components are only
/// the kinds a scene needs, and every list is bounded before anything is built.
class APSceneTemplate {
public:
    static constexpr int kMaxNodes = 512;
    static constexpr int kMaxDepth = 16;
    static constexpr std::size_t kMaxTextBytes = 2u << 20;
    static constexpr std::size_t kMaxPolygonPoints = 512;
    /// The engine's own default, so that a system that names no bound is bounded too.
    static constexpr int kMaxParticles = 1000;
    static constexpr std::size_t kMaxListItems = 256;

    /// True when the node may be built; otherwise `error` says why.
    static bool Check(const engine::Json& node, std::string& error);
};

} // namespace pv
