/*
 * Maps family names to drawing functions through one static table. The lookup and the list of
 * names both read it, so a family added there appears in both.
 */
#include "tools/pack/art/Generators.h"

#include <utility>

#include "tools/pack/art/Patterns.h"

namespace tools {
namespace {

const std::vector<std::pair<std::string, PatternGenerator>>& Table() {
    static const std::vector<std::pair<std::string, PatternGenerator>> table = {
        {"mosaic", art::Mosaic},       {"rings", art::Rings},     {"sky", art::Sky},
        {"mandala", art::Mandala},     {"rosette", art::Rosette}, {"glass", art::StainedGlass},
        {"landscape", art::Landscape}, {"quilt", art::Quilt},     {"tiling", art::Tiling},
    };
    return table;
}

} // namespace

const PatternGenerator* FindGenerator(std::string_view family) {
    for (const auto& [name, generator] : Table()) {
        // The table is built once and not changed afterwards, so the returned pointer stays valid
        // after the call.
        if (name == family) return &generator;
    }
    return nullptr;
}

std::vector<std::string> GeneratorNames() {
    std::vector<std::string> names;
    for (const auto& entry : Table())
        names.push_back(entry.first);
    return names;
}

} // namespace tools
