#pragma once

#include <string>

#include "tools/pack/art/Generators.h"

namespace tools::art {

// Backgrounds to draw behind a subject.
std::string Mosaic(const PatternInput& input);
std::string Rings(const PatternInput& input);
std::string Sky(const PatternInput& input);

// Pattern families: every seed gives a picture of its own shape.
std::string Mandala(const PatternInput& input);
std::string Rosette(const PatternInput& input);
std::string StainedGlass(const PatternInput& input);
/// A landscape in the record's `layout`: peaks, lake, coast, hills, forest, village or dunes.
std::string Landscape(const PatternInput& input);
std::string Peaks(const PatternInput& input);
std::string Quilt(const PatternInput& input);
std::string Tiling(const PatternInput& input);

} // namespace tools::art
