/*
 * Writes a picture's start pixels in layers, where a later layer overwrites an earlier one: a
 * transparent base everywhere, then the visible lines, then the rooms. The alpha variant follows
 * the same order without colours.
 */
#include "game/paint/canvas/PaintStartFill.h"

#include <algorithm>
#include <vector>

namespace pv {
namespace {

constexpr std::uint8_t kShown = 255;

Color32 WithAlpha(Color32 color, std::uint8_t alpha) {
    color.a = alpha;
    return color;
}

std::size_t PixelCount(const PaintTextureData& data) {
    // Widened before multiplying, so a large picture cannot overflow int.
    return static_cast<std::size_t>(data.width) * static_cast<std::size_t>(data.height);
}

template <class Callback>
void ForEachLine(const PaintTextureData& data, std::size_t length, Callback&& callback) {
    if (!data.gridData || !data.lineLayer) return;
    const auto& factors = data.gridData->lineFactors;
    // Bounded by the pixel count too, so a longer factor list never leads the callback past the
    // pixels.
    for (std::size_t i = 0; i < factors.size() && i < length; ++i)
        if (data.lineLayer->IsLine(factors[i])) callback(static_cast<int>(i));
}

} // namespace

void FillStartPaintColors(const PaintTextureData& data, Color32* pixels, Color32 lineColor) {
    const std::size_t length = PixelCount(data);
    // A line image with fewer colours than pixels is ignored as a whole, and lineColor is used
    // instead.
    const std::vector<Color32>* lineColors =
        data.useOriginalLineTexColors && data.lineTextureColors && data.lineTextureColors->size() >= length
            ? &*data.lineTextureColors
            : nullptr;
    const Color32 base = WithAlpha(lineColor, 0);
    if (lineColors)
        for (std::size_t i = 0; i < length; ++i)
            pixels[i] = WithAlpha((*lineColors)[i], 0);
    else
        std::fill_n(pixels, length, base);
    // Only the alpha changes, so each line pixel keeps the colour that the base gave it.
    if (!data.isExtrudeRoomOutline) ForEachLine(data, length, [&](int i) { pixels[i].a = kShown; });
    // A valid room that cannot be painted matches neither branch and keeps the base and lines.
    for (const auto& room : data.rooms) {
        if (!room->isValid) {
            room->ForEachGrid(false, [&](int i) {
                pixels[i] = WithAlpha(lineColors ? (*lineColors)[static_cast<std::size_t>(i)] : base, kShown);
            });
        } else if (room->CanPaint()) {
            const Color32 color = WithAlpha(room->color, 0);
            room->ForEachGrid(false, [&](int i) { pixels[i] = color; });
            for (const auto& sub : room->subRooms) {
                const Color32 subColor = WithAlpha(sub->color, 0);
                sub->ForEachGrid(true, [&](int i) { pixels[i] = subColor; });
            }
        }
    }
}

// Paintable rooms need no step here, since the zero base already hides them.
void FillStartPaintAlpha(const PaintTextureData& data, std::uint8_t* alpha) {
    const std::size_t length = PixelCount(data);
    std::fill_n(alpha, length, std::uint8_t{0});
    if (!data.isExtrudeRoomOutline) ForEachLine(data, length, [&](int i) { alpha[i] = kShown; });
    for (const auto& room : data.rooms)
        if (!room->isValid) room->ForEachGrid(false, [&](int i) { alpha[i] = kShown; });
}

} // namespace pv
