// The pack of video ending frames that the build makes for the server, read the way the game unpacks it.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/media/Image.h"

namespace {

namespace fs = std::filesystem;

fs::path PackPath() {
    // The tests run from build/<preset>/bin; the build packs the content into build/<preset>/share/prismvale.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "prismvale" / "content" / "cdn" /
           "hva" / "1.0" / "ending_frames" / "endingFrames3";
}

std::int32_t Int32At(const engine::Bytes& bytes, std::size_t at) {
    return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

TEST(EndingFramesPackTest, FortyFramesOfEachShapeBringTheLogoIn) {
    if (!fs::exists(PackPath())) GTEST_SKIP() << "the content is not packed in this build";
    const auto pack = engine::ReadFile(PackPath(), 64u << 20);
    ASSERT_TRUE(pack);
    ASSERT_EQ(Int32At(*pack, 0), 40);
    std::size_t at = 4;
    for (const auto [width, height] : {std::pair{768, 768}, std::pair{640, 1280}}) {
        std::vector<engine::Image> frames;
        for (int k = 0; k < 40; ++k) {
            ASSERT_LE(at + 4, pack->size());
            const auto length = static_cast<std::size_t>(Int32At(*pack, at));
            ASSERT_LE(at + 4 + length, pack->size());
            const engine::ByteSpan jpeg(pack->data() + at + 4, length);
            ASSERT_EQ(engine::DetectImageFormat(jpeg), engine::ImageFormat::Jpeg) << k;
            at += 4 + length;
            if (k == 0 || k == 39) {
                auto image = engine::DecodeImage(jpeg, "ending frame");
                ASSERT_TRUE(image);
                EXPECT_EQ(image->width, width);
                EXPECT_EQ(image->height, height);
                frames.push_back(std::move(*image));
            }
        }
        // The logo's paper circle stands in the upper middle at the end, where the first frame shows only sky.
        const auto brightness = [&](const engine::Image& image) {
            const std::uint8_t* p = image.Pixel(width / 2, height - 1 - static_cast<int>(height * 0.42));
            return p[0] + p[1] + p[2];
        };
        EXPECT_GT(brightness(frames[1]), 3 * 230);
        EXPECT_LT(brightness(frames[0]), 3 * 200);
    }
    EXPECT_EQ(at, pack->size()) << "nothing follows the wallpaper set";
}

} // namespace
