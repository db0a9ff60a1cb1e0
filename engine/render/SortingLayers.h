#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Named sorting layers, drawn in the order they were added ("Default" first until others are added before it).
/// A layer's value is its place in that order, for SortKey::layer. Main thread.
class SortingLayers {
public:
    /// Adds a layer after the others (nothing when it exists); returns its value.
    static int Add(std::string_view name);
    /// The value of a layer; that of "Default" for a name that was never added.
    static int ValueOf(std::string_view name);
    static const std::vector<std::string>& Names();
    /// Back to "Default" alone.
    static void Reset();
};

} // namespace engine
