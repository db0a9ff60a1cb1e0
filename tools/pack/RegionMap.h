#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/pack/SvgRenderer.h"

namespace tools {

/// How a picture's rooms are cut from its rasterised passes. Distances are in pixels of the packed picture.
struct RegionOptions {
    /// A pixel is a line pixel when its line alpha is at least 255 - lineFactorDiff, as the game reads it.
    int lineFactorDiff = 127;
    /// A room whose largest inscribed circle is smaller than this cannot be tapped at the deepest zoom and is merged
    /// into a neighbour.
    int minTapRadius = 4;
    /// How far across a line a merged region looks for the room it joins.
    int mergeReach = 12;
    /// Sub-colour areas smaller than this many pixels are left to their parent's colour.
    int minSubPixels = 24;
    /// Room colours are the mean of the colour pass (for pictures painted from their own colour image) instead of
    /// its most frequent flat colour.
    bool averageColours = false;
    /// Room colours closer than this in each channel fall into one colour group.
    int colourTolerance = 6;
    /// A picture with fewer or more top-level rooms than these is not written.
    int minRooms = 1;
    int maxRooms = 65534;
};

/// One room as the package stores it. Coordinates count rows from the top here; the writer flips them.
struct AnalysedRoom {
    int id = 0;
    int parent = -1;
    int seedX = 0;
    int seedY = 0;
    int radius = 0;
    std::uint32_t colour = 0; // 0xRRGGBB
    int pixelCount = 0;
    /// Stored runs (first pixel index counted from the bottom-left, length), for rooms that a flood fill from the
    /// seed would not cover: rooms that took merged regions, and sub-colour rooms.
    std::vector<std::pair<int, int>> runs;
};

struct AnalysedGroup {
    std::uint32_t colour = 0;
    std::optional<std::uint32_t> subColour;
    std::vector<int> roomIds;
};

struct PictureAnalysis {
    std::vector<AnalysedRoom> rooms; // top-level rooms first, then sub-colour rooms
    std::vector<AnalysedGroup> groups;
    /// The room that owns each pixel (row 0 at the top), -1 for line pixels.
    std::vector<std::int32_t> roomOf;
    int topLevelRooms = 0;
    int mergedRegions = 0;
    int regionsMadeLine = 0;
};

/// Cuts the rooms of a picture. `lineAlpha` holds one line strength a pixel (row 0 at the top); regions that no
/// room can take are drawn into the line there. `colours` gives each region its colour; `subColours` marks, with
/// opaque pixels, the flat areas inside a region that are painted with a second colour. Both match its size.
PictureAnalysis AnalyseRegions(int width, int height, std::vector<std::uint8_t>& lineAlpha, const Raster& colours,
                               const Raster* subColours, const RegionOptions& options);

/// Labels the 4-connected areas of equal key; pixels whose key is `excluded` get -1. Returns the number of areas,
/// numbered in the order of their first pixel.
int LabelAreas(int width, int height, const std::uint32_t* keys, std::uint32_t excluded, std::int32_t* labels);

/// Squared Euclidean distance of every pixel to the nearest feature pixel or to the outside of the picture.
void DistanceTransform(int width, int height, const std::uint8_t* feature, std::int32_t* squaredDistance);

} // namespace tools
