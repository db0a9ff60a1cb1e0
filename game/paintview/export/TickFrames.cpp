/*
 * Paints an animation in memory, one image per step, and hands it to the FrameAnimationPlayer on
 * the same object. Awake turns each frame index into a progress from 0 to 1, DrawFrame computes
 * every pixel from its distance to the disc and to the tick, and the image becomes a texture. The
 * player receives sprites made from those textures, while the textures themselves are owned here.
 * Without a player on the object nothing is drawn.
 */
#include "game/paintview/export/TickFrames.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/media/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLoad.h"
#include "engine/scene/Object.h"
#include "game/paintview/export/FrameAnimationPlayer.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, TickFrames);

namespace {

// The disc grows over the first part of the animation, the tick is stroked over the rest.
constexpr float kDiscShare = 0.4f;
constexpr float kDiscRadius = 0.46f, kStrokeHalfWidth = 0.045f;
// The tick's three points, in units of the side, from the bottom-left corner.
constexpr glm::vec2 kTickA{0.29f, 0.52f}, kTickB{0.44f, 0.36f}, kTickC{0.72f, 0.66f};

// Takes a signed distance in pixels, negative inside the shape, and returns a one-pixel soft edge:
// -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Clamping t keeps the nearest point on the segment, which gives the strokes round ends. The
// points a and b must differ, since the squared length is a divisor.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Runs from 0 at t = 0 to 1 at t = 1, passing 1 on the way: it peaks near 1.10 at about t = 0.58,
// which is the disc's swell.
float OutBack(float t) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
    return 1.0f + c3 * std::pow(t - 1.0f, 3.0f) + c1 * std::pow(t - 1.0f, 2.0f);
}

engine::Image DrawFrame(int side, glm::vec4 colour, float progress) {
    engine::Image image(side, side);
    const float s = static_cast<float>(side);
    const float discScale = OutBack(std::clamp(progress / kDiscShare, 0.0f, 1.0f));
    const float radius = kDiscRadius * s * discScale;
    // How far along the tick's two strokes the pen has come, as a length in units of the side.
    const float first = glm::length(kTickB - kTickA), second = glm::length(kTickC - kTickB);
    // Progress 0.7 is half of the stroking part, so the pen has covered about 0.315 of 0.630. The
    // first stroke is about 0.219 long, so the tip is already on the second.
    const float pen = std::clamp((progress - kDiscShare) / (1.0f - kDiscShare), 0.0f, 1.0f) * (first + second);
    const glm::vec2 tip = pen <= first ? kTickA + (kTickB - kTickA) * (pen / first)
                                       : kTickB + (kTickC - kTickB) * ((pen - first) / second);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const glm::vec2 p{(static_cast<float>(x) + 0.5f), (static_cast<float>(y) + 0.5f)};
            const float disc = Coverage(glm::length(p - glm::vec2(s / 2.0f)) - radius);
            float tick = 0.0f;
            if (pen > 0.0f) {
                const glm::vec2 q = p / s;
                float distance = SegmentDistance(q, kTickA, pen <= first ? tip : kTickB);
                if (pen > first) distance = std::min(distance, SegmentDistance(q, kTickB, tip));
                // The distance is in units of the side and goes back to pixels for Coverage.
                // Multiplying by disc keeps the tick from showing outside the disc.
                tick = Coverage((distance - kStrokeHalfWidth) * s) * disc;
            }
            std::uint8_t* pixel = image.Pixel(x, y);
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<std::uint8_t>(std::lround((colour[c] * (1.0f - tick) + tick) * 255.0f));
            // Only alpha carries the disc's soft edge; the colour channels are not scaled by it.
            pixel[3] = static_cast<std::uint8_t>(std::lround(disc * colour.a * 255.0f));
        }
    return image;
}

} // namespace

void TickFrames::Describe(engine::Fields& fields) {
    fields("colour", colour)("size", size)("frameCount", frameCount);
}

void TickFrames::Awake() {
    FrameAnimationPlayer* player = gameObject().GetComponent<FrameAnimationPlayer>();
    // Values out of range return before anything is cleared, so the player keeps the frames it
    // had.
    if (!player || size <= 0 || size > 1024 || frameCount <= 0 || frameCount > 240) return;
    m_Frames.clear();
    player->imgFrames.clear();
    for (int i = 0; i < frameCount; ++i) {
        // A single frame shows the finished tick and avoids dividing by zero. With 30 frames,
        // index 29 gives exactly 1.
        const float progress = frameCount == 1 ? 1.0f : static_cast<float>(i) / static_cast<float>(frameCount - 1);
        auto frame = engine::TextureFromImage(DrawFrame(size, colour, progress), {}, "tick");
        if (!frame) continue;
        player->imgFrames.push_back(engine::Sprite::Of(*frame));
        // The push gives the texture away, so the sprite has to be made from it first.
        m_Frames.push_back(std::move(frame));
    }
}

} // namespace pv
