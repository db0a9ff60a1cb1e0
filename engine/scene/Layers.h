#pragma once

// Names of the 32 object layers, for templates and culling masks. "Default" is 0 and "UI" is 5.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    /// -1 when no layer has this name.
    static int NameToLayer(std::string_view name);
    /// Empty for an unnamed layer.
    static std::string_view LayerToName(int layer);
    static void Define(int layer, std::string name);
};

} // namespace engine
