/*
 * Keeps a process-wide list of names in which a name's index is its value. Names are appended and
 * never moved, so a value stays good until Reset.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<std::string> s_Names = {"Default"};

} // namespace

int SortingLayers::Add(std::string_view name) {
    const auto found = std::find(s_Names.begin(), s_Names.end(), name);
    if (found != s_Names.end()) return static_cast<int>(found - s_Names.begin());
    s_Names.emplace_back(name);
    return static_cast<int>(s_Names.size()) - 1;
}

int SortingLayers::ValueOf(std::string_view name) {
    auto found = std::find(s_Names.begin(), s_Names.end(), name);
    // With "Default" and "UI" added, "UI" gives 1 and an unknown name gives 0.
    if (found == s_Names.end()) found = std::find(s_Names.begin(), s_Names.end(), "Default");
    return found == s_Names.end() ? 0 : static_cast<int>(found - s_Names.begin());
}

const std::vector<std::string>& SortingLayers::Names() {
    return s_Names;
}

void SortingLayers::Reset() {
    s_Names = {"Default"};
}

} // namespace engine
