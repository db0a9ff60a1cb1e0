/*
 * Builds the three bundles of an animated picture from its drawing and YAML scene: a scene bundle
 * encoded with a key made from the picture's id, and two plain frame bundles, one of line art and
 * one in colour. The scene is read and checked first, then the drawing is rendered once without
 * its moving layers and once for each layer alone. Those full-size renders feed both halves:
 * scaled down they become the scene's textures, and cut out and shifted they make the frames. The
 * first failure ends the work with false and a message, and bundles already written by then stay
 * on disk.
 */
#include "tools/pack/AnimationPacker.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/assets/Bundle.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/media/Image.h"
#include "framework/runtime/io/EorEcrypt.h"
#include "game/paintview/animated/APSceneTemplate.h"
#include "tools/pack/PicturePacker.h"
#include "tools/pack/YamlToJson.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// The finished look, as the game draws a painted room of a picture with plain lines: the fill, and every outline in
// black.
constexpr std::string_view kSceneSheet = "* { stroke: #000000 !important; stroke-opacity: 1 !important; } "
                                         ".sub, .noline { stroke: none !important; } .ln { fill: none !important; }";

// The frame animations: a few frames that bounce back and forth, the moving layers rising and falling a little.
constexpr int kFrameCount = 6;
constexpr int kFrameSide = 256;
constexpr int kFramesPerSecond = 8;
constexpr int kPingPong = 1;
// A share of the picture's height, so the movement looks alike at every size.
constexpr double kFrameLift = 0.012;

// Returns false whatever happens, so that a caller can report and leave in one statement; `error`
// may be null.
bool Fail(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
    return false;
}

std::optional<engine::Json> ReadYaml(const fs::path& path, std::string* error) {
    const auto text = engine::ReadText(path);
    if (!text) {
        Fail(error, fmt::format("cannot read {}", path.string()));
        return std::nullopt;
    }
    std::string why;
    auto json = YamlToJson(*text, &why);
    if (!json) Fail(error, fmt::format("{}: {}", path.string(), why));
    return json;
}

engine::Bytes TextBytes(const std::string& text) {
    return engine::Bytes(text.begin(), text.end());
}

// Looks at the alpha bytes alone, hence the start at 3: a fully transparent raster counts as empty
// whatever its colours.
bool HasPixels(const Raster& raster) {
    for (std::size_t i = 3; i < raster.rgba.size(); i += 4)
        if (raster.rgba[i] != 0) return true;
    return false;
}

// `over` drawn on `under` (straight alpha), shifted down by `dy` rows (negative: up).
void Composite(Raster& under, const Raster& over, int dy) {
    for (int y = 0; y < under.height; ++y) {
        // With dy = -12, row 0 takes row 12 of `over`; what is pushed past the edge is lost, and
        // rows with no source keep what `under` had. `over` must be at least as wide as `under`.
        const int from = y - dy;
        if (from < 0 || from >= over.height) continue;
        for (int x = 0; x < under.width; ++x) {
            const std::uint8_t* s = over.At(x, from);
            std::uint8_t* d = under.At(x, y);
            const int a = s[3];
            // Adding 127 rounds to the nearest value: colour 1 at alpha 128 over 0 gives (128 +
            // 127) / 255 = 1, where plain division would give 0.
            for (int c = 0; c < 3; ++c)
                d[c] = std::uint8_t((s[c] * a + d[c] * (255 - a) + 127) / 255);
            d[3] = std::uint8_t(a + d[3] * (255 - a) / 255);
        }
    }
}

// Lifts the layers' pixels out of a flat image: where a layer covers it, the image shows the base, and the layer is
// drawn again shifted.
Raster Frame(const Raster& flat, const Raster& base, const std::vector<Raster>& layers, int lift) {
    Raster frame = flat;
    if (lift == 0) return frame;
    // All the layers are cut out before any is drawn again. In a single loop, cutting out the
    // second layer would erase the parts of the first that had moved under it.
    for (const Raster& layer : layers)
        for (std::size_t i = 0; i < frame.rgba.size(); i += 4)
            if (layer.rgba[i + 3] != 0)
                for (int c = 0; c < 4; ++c)
                    frame.rgba[i + c] = base.rgba[i + c];
    // Lift counts upwards and Composite's shift downwards, hence the minus. Later layers cover
    // earlier ones.
    for (const Raster& layer : layers)
        Composite(frame, layer, -lift);
    return frame;
}

// A soft round dot, white, for the scene's particles.
Raster ParticleDot() {
    constexpr int kSide = 64;
    Raster dot(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double dx = (x + 0.5) / kSide * 2 - 1, dy = (y + 0.5) / kSide * 2 - 1;
            // Opaque out to two thirds of the radius, then fading to nothing at the rim. Squaring
            // softens the fade: at five sixths of the radius, edge is 0.5 and alpha 64.
            const double edge = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * 3, 0.0, 1.0);
            std::uint8_t* p = dot.At(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = std::uint8_t(std::lround(edge * edge * 255));
        }
    return dot;
}

bool WriteBundle(const fs::path& path, engine::ByteSpan bytes, std::string* error) {
    std::error_code code;
    fs::create_directories(path.parent_path(), code);
    if (!engine::WriteFileAtomic(path, bytes, false)) return Fail(error, fmt::format("cannot write {}", path.string()));
    return true;
}

bool AddImage(engine::BundleWriter& writer, const std::string& name, const Raster& raster) {
    return writer.Add(name, engine::AssetKind::Texture, engine::EncodePng(ToImage(raster)));
}

} // namespace

// `lineArt` and `finished` must be spec.width by spec.height, like the renders made here, because
// their pixels are matched by index.
bool PackAnimation(const PictureSpec& spec, const Raster& lineArt, const Raster& finished, const fs::path& dir,
                   std::string* error) {
    if (!spec.animation) return Fail(error, "the picture has no animation to pack");
    const AnimationSpec& animation = *spec.animation;
    // Only an exact one-to-two shape is tall; anything else is packed at the square size.
    const bool tall = spec.height == 2 * spec.width;
    const int width = tall ? kSceneTallWidth : kSceneSquareSide;
    const int height = tall ? kSceneTallHeight : kSceneSquareSide;

    auto scene = ReadYaml(animation.scene, error);
    if (!scene) return false;
    std::string why;
    if (!pv::APSceneTemplate::Check(*scene, why))
        return Fail(error, fmt::format("{}: the game would not build this scene: {}", animation.scene.string(), why));
    if (!scene->contains("name")) (*scene)["name"] = spec.id;

    // The drawing without its moving layers, and each layer alone, all in the finished look.
    std::string hidden;
    for (const std::string& layer : animation.layers)
        hidden += fmt::format("#{} {{ display: none !important; }} ", layer);
    auto base = RenderSvg(spec.svg, spec.width, spec.height, std::string(kSceneSheet) + hidden, 0xFFFFFF, &why);
    if (!base) return Fail(error, "the drawing cannot be drawn: " + why);
    std::vector<Raster> layers;
    for (const std::string& layer : animation.layers) {
        // Hides every top-level element but the layer, and spares defs, whose contents the layer
        // may refer to. A group nested in another one vanishes with its parent, so the check below
        // reports it just like a misspelt name.
        const std::string only = fmt::format("svg > :not(#{}):not(defs) {{ display: none !important; }}", layer);
        auto raster = RenderSvg(spec.svg, spec.width, spec.height, std::string(kSceneSheet) + only, std::nullopt, &why);
        if (!raster) return Fail(error, "the drawing cannot be drawn: " + why);
        if (!HasPixels(*raster))
            return Fail(error, fmt::format("the drawing has no top-level group '{}' that draws", layer));
        layers.push_back(std::move(*raster));
    }

    engine::BundleWriter writer;
    // After the first refusal `added` stays false and nothing more is added, so one check at the
    // end covers all. A layer called "base" or "particle", for instance, would clash with the
    // images added here.
    bool added = writer.Add(spec.id, engine::AssetKind::Template, TextBytes(scene->dump()));
    added = added && AddImage(writer, "base", Downscale(*base, width, height));
    added = added && AddImage(writer, "particle", ParticleDot());
    for (std::size_t i = 0; i < layers.size(); ++i)
        added = added && AddImage(writer, animation.layers[i], Downscale(layers[i], width, height));
    for (const auto& [name, path] : animation.skeletons) {
        auto skeleton = ReadYaml(path, error);
        if (!skeleton) return false;
        added = added && writer.Add(name, engine::AssetKind::Text, TextBytes(skeleton->dump()));
    }
    if (!added) return Fail(error, "two assets of the scene have one name");
    const engine::Bytes sceneBundle = pv::EorEcrypt::EncodeBundleBytes(writer.Finish(), ScrambleKey(spec.id));
    if (!WriteBundle(dir / (spec.id + ".aba"), sceneBundle, error)) return false;

    // The frame bundles are plain: the frames of the line art and of the finished picture, and their timing.
    const int frameWidth = tall ? kFrameSide / 2 : kFrameSide;
    // What a line frame shows where a layer has moved away: white, with the line art's own alpha.
    const Raster lineBase = [&] {
        Raster white = lineArt;
        for (std::size_t i = 0; i < white.rgba.size(); i += 4)
            white.rgba[i] = white.rgba[i + 1] = white.rgba[i + 2] = 255;
        return white;
    }();
    for (const bool colour : {false, true}) {
        engine::BundleWriter frames;
        engine::Json data = {{"fps", kFramesPerSecond}, {"animType", kPingPong}, {"textures", engine::Json::array()}};
        std::vector<Raster> shown;
        for (const Raster& layer : layers) {
            // A line frame lifts the line art under the layer; a colour frame lifts the layer as it is painted.
            Raster look = layer;
            // Only the colours are swapped; the alpha stays the layer's, so its shape still
            // decides what moves.
            if (!colour)
                for (std::size_t i = 0; i < look.rgba.size(); i += 4)
                    for (int c = 0; c < 3; ++c)
                        look.rgba[i + c] = lineArt.rgba[i + c];
            shown.push_back(std::move(look));
        }
        std::vector<Raster> images;
        for (int f = 0; f < kFrameCount; ++f) {
            // Half a sine wave over the frames: at height 1024 the lifts are 0, 7, 12, 12, 7 and 0
            // rows.
            const int lift = int(std::lround(std::sin(f * 3.14159265 / (kFrameCount - 1)) * kFrameLift * spec.height));
            // Shifting comes before scaling, which keeps the motion fine: 7 rows of 1024 become
            // 1.75 rows of 256.
            images.push_back(Downscale(Frame(colour ? finished : lineArt, colour ? *base : lineBase, shown, lift),
                                       frameWidth, kFrameSide));
            data["textures"].push_back(fmt::format("frame_{}", f));
        }
        // The timing comes first: a player reads the bundle's first asset.
        frames.Add("frames", engine::AssetKind::Template, TextBytes(data.dump()));
        // These names must match those listed in `textures` above.
        for (int f = 0; f < kFrameCount; ++f)
            AddImage(frames, fmt::format("frame_{}", f), images[std::size_t(f)]);
        const std::string file = (colour ? "fa_color_" : "fa_line_") + spec.id + ".aba";
        if (!WriteBundle(dir / file, frames.Finish(), error)) return false;
    }
    return true;
}

} // namespace tools
