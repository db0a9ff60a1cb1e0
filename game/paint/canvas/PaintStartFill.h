#pragma once

#include <cstdint>

#include "framework/runtime/util/Color32.h"
#include "game/paint/model/PaintTextureData.h"

namespace pv {

/// The paint texture of a picture before any room is painted, shared by the painting and its time-lapse. Both write
/// width x height pixels; they run on whichever thread owns the pixels.
///
/// Lines (unless the picture extrudes its room outlines) and invalid rooms are shown from the start, in the line
/// image's own colour where the picture keeps it, else in `lineColor`'s; every paintable room and sub-room holds its
/// colour, transparent, until painted.
void FillStartPaintColors(const PaintTextureData& data, Color32* pixels, Color32 lineColor);
/// The same for a picture painted over its own colours: the alpha alone, shown or not.
void FillStartPaintAlpha(const PaintTextureData& data, std::uint8_t* alpha);

} // namespace pv
