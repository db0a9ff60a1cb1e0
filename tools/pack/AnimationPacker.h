#pragma once

#include <filesystem>
#include <string>

#include "tools/pack/PictureSpec.h"
#include "tools/pack/SvgRenderer.h"

namespace tools {

/// The side of a square scene's images, and the size of a tall one's: those of the target the game draws it into.
inline constexpr int kSceneSquareSide = 1024;
inline constexpr int kSceneTallWidth = 750;
inline constexpr int kSceneTallHeight = 1500;

/// Writes the bundles of an animated picture into `dir`: "<id>.aba", the scene (its template, the images "base" and
/// one per moving layer, drawn in the finished picture's look, the particles' image "particle", and its skeletons) in
/// the scrambled container, and
/// the plain frame bundles "fa_line_<id>.aba" and "fa_color_<id>.aba". False, with `error` set, when the scene does
/// not read, is not one the game would build, or names a layer the drawing does not draw.
bool PackAnimation(const PictureSpec& spec, const Raster& lineArt, const Raster& finished,
                   const std::filesystem::path& dir, std::string* error);

} // namespace tools
