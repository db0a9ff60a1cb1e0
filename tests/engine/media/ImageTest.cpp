/*
 * Checks that the image decoder and the PNG and JPEG encoders agree on one pixel layout, four
 * channels with row zero at the bottom. Small files held in memory are decoded and probed at
 * chosen pixels, and images built in code go through an encoder and back. The failing cases start
 * from the same byte arrays, cut short or given another size, and look for the file name in the
 * error text. The helpers at the top exist to give a changed header a valid checksum.
 */
#include "engine/media/Image.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// 2 x 2, file order top-down: an opaque red row over a blue row whose second pixel is half transparent.
constexpr std::uint8_t kRedOverBluePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x12, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x19, 0xa0, 0x74, 0x03, 0x00, 0x43, 0x4f,
    0x07, 0x7a, 0x9a, 0x31, 0xce, 0x98, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// 8 x 16 grey JPEG, file order top-down: white upper half, black lower half.
constexpr std::uint8_t kWhiteOverBlackJpeg[] = {
    0xff, 0xd8, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x08, 0x04, 0x04, 0x04, 0x04, 0x04, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05,
    0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x07, 0x07, 0x07, 0x08, 0x08, 0x08,
    0x07, 0x07, 0x07, 0x06, 0x06, 0x07, 0x07, 0x08, 0x08, 0x08, 0x08, 0x09, 0x09, 0x09, 0x08, 0x08, 0x08, 0x08, 0x09,
    0x09, 0x0a, 0x0a, 0x0a, 0x0c, 0x0c, 0x0b, 0x0b, 0x0e, 0x0e, 0x0e, 0x11, 0x11, 0x14, 0xff, 0xc4, 0x00, 0x4b, 0x00,
    0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x08, 0x01,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc0, 0x00, 0x11,
    0x08, 0x00, 0x10, 0x00, 0x08, 0x03, 0x01, 0x12, 0x00, 0x02, 0x12, 0x00, 0x03, 0x12, 0x00, 0xff, 0xda, 0x00, 0x0c,
    0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x7f, 0x40, 0x00, 0x0f, 0xff, 0xd9};

// Bitwise form of the CRC-32 that PNG chunks carry: start with all bits set, fold in one byte at a
// time, invert at the end. A size of zero gives 0.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied just when a 1 is shifted out, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the highest byte first, the order PNG uses for its numbers: 0x00000102 becomes 0, 0, 1,
// 2. The caller provides four writable bytes.
void PutBig(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The fixture with its header claiming another size (checksum fixed up), so only the size check can refuse it.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    // By the PNG layout the signature takes 8 bytes and the header chunk's length 4, so its type
    // starts at 12, width at 16 and height at 20. The checksum covers type and data, 4 + 13 = 17
    // bytes, and so sits at 12 + 17 = 29. It has to be computed after both sizes are written.
    Bytes bytes(std::begin(kRedOverBluePng), std::end(kRedOverBluePng));
    PutBig(&bytes[16], width);
    PutBig(&bytes[20], height);
    PutBig(&bytes[29], Crc32(&bytes[12], 17));
    return bytes;
}

class ImageTest : public ::testing::Test {
protected:
    // Some tests provoke errors on purpose, so the console stays quiet until TearDown.
    void SetUp() override { Log::SetConsole(false); }
    void TearDown() override { Log::SetConsole(true); }
};

TEST_F(ImageTest, PngDecodesWithRowZeroAtTheBottom) {
    auto image = DecodeImage(kRedOverBluePng, "fixture.png");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 2);
    ASSERT_EQ(image->height, 2);
    // Row 0 is the last row of the file, so blue is expected here and red in row 1.
    EXPECT_EQ((std::array{image->Pixel(0, 0)[0], image->Pixel(0, 0)[2]}), (std::array<std::uint8_t, 2>{0, 255}));
    EXPECT_EQ(image->Pixel(1, 0)[3], 128);
    EXPECT_EQ((std::array{image->Pixel(0, 1)[0], image->Pixel(0, 1)[2]}), (std::array<std::uint8_t, 2>{255, 0}));
}

TEST_F(ImageTest, JpegDecodesWithRowZeroAtTheBottom) {
    auto image = DecodeImage(kWhiteOverBlackJpeg, "fixture.jpg");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 8);
    ASSERT_EQ(image->height, 16);
    // JPEG is lossy, so grey levels are compared with bounds. Row 14 of 16 lies in the upper half.
    EXPECT_LT(image->Pixel(3, 1)[0], 20);
    EXPECT_GT(image->Pixel(3, 14)[0], 235);
    // JPEG has no alpha channel; the decoder has to fill in opaque.
    EXPECT_EQ(image->Pixel(3, 14)[3], 255);
}

TEST_F(ImageTest, EncodersKeepOrientationAndPixels) {
    // Unequal sides and a different ramp per axis make a flip or a swap of x and y show up. The
    // largest values, 2 * 120 = 240 and 4 * 50 = 200, still fit a byte.
    Image image(5, 3);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* pixel = image.Pixel(x, y);
            pixel[0] = static_cast<std::uint8_t>(y * 120);
            pixel[1] = static_cast<std::uint8_t>(x * 50);
            pixel[2] = 40;
            pixel[3] = static_cast<std::uint8_t>(255 - x * 30);
        }
    auto png = DecodeImage(EncodePng(image), "round.png");
    ASSERT_TRUE(png);
    // PNG is lossless, so every byte must return unchanged, partly transparent pixels included.
    EXPECT_EQ(png->pixels, image.pixels);

    // The edge at row 8 falls between JPEG's 8 x 8 blocks, which leaves each block flat and the
    // coding error small.
    Image flat(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t value = y < 8 ? 10 : 240;
            std::fill_n(flat.Pixel(x, y), 3, value);
            flat.Pixel(x, y)[3] = 255;
        }
    auto jpeg = DecodeImage(EncodeJpeg(flat, 95), "round.jpg");
    ASSERT_TRUE(jpeg);
    EXPECT_NEAR(jpeg->Pixel(4, 2)[0], 10, 6);
    EXPECT_NEAR(jpeg->Pixel(4, 13)[0], 240, 6);
}

TEST_F(ImageTest, BrokenOrOversizedImagesFailNamingTheFile) {
    // A PNG's signature and header chunk end at byte 33, so this cut keeps the header whole and
    // the failure must come from what follows.
    Bytes truncatedPng(std::begin(kRedOverBluePng), std::begin(kRedOverBluePng) + 50);
    Bytes truncatedJpeg(std::begin(kWhiteOverBlackJpeg), std::begin(kWhiteOverBlackJpeg) + 120);
    Bytes text = {'G', 'I', 'F', '8'};
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The last two cases separate the limits: one side too long with few pixels, then both sides
    // allowed but their product too large.
    const Case cases[] = {
        {"truncated png", truncatedPng},
        {"truncated jpeg", truncatedJpeg},
        {"unknown format", text},
        {"no bytes", {}},
        {"wider than the side limit", PngClaiming(kMaxImageSide + 1, 1)},
        {"more pixels than the limit", PngClaiming(kMaxImageSide, kMaxImageSide)},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeImage(c.bytes, "pics/broken_7.png", &error)) << c.what;
        // The name is only a label for the message, as the bytes come from memory.
        EXPECT_NE(error.find("pics/broken_7.png"), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(ImageTest, EncodersRefuseImagesWhosePixelsDoNotMatchTheirSize) {
    Image image(4, 4);
    // A 4 x 4 image needs 4 * 4 * 4 = 64 bytes; with 10 the encoder must return nothing instead of
    // reading past the end.
    image.pixels.resize(10);
    EXPECT_TRUE(EncodePng(image).empty());
    EXPECT_TRUE(EncodeJpeg(Image()).empty());
}

} // namespace
} // namespace engine
