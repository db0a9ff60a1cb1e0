/*
 * Keeps one table of layer names, shared by the lookups in both directions and by Define, and
 * fills it with the defaults on first use.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace engine {
namespace {

constexpr int LayerCount = 32;

std::array<std::string, LayerCount>& Names() {
    static std::array<std::string, LayerCount> names = [] {
        std::array<std::string, LayerCount> defaults;
        defaults[0] = "Default";
        defaults[1] = "TransparentFX";
        defaults[2] = "Ignore Raycast";
        defaults[4] = "Water";
        defaults[5] = "UI";
        return defaults;
    }();
    return names;
}

} // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& names = Names();
    for (int layer = 0; layer < LayerCount; ++layer) {
        // Unnamed layers are passed over, so an empty name gives -1 and not 3. Of two equal names
        // the lower layer wins.
        if (!names[layer].empty() && names[layer] == name) return layer;
    }
    return -1;
}

// The view points into the table and is good only until that layer is redefined.
std::string_view Layers::LayerToName(int layer) {
    return layer >= 0 && layer < LayerCount ? std::string_view(Names()[layer]) : std::string_view();
}

void Layers::Define(int layer, std::string name) {
    if (layer >= 0 && layer < LayerCount) Names()[layer] = std::move(name);
}

} // namespace engine
