/*
 * Checks GzipDecompress against byte arrays made elsewhere, then against data packed by
 * GzipCompress and ZlibCompress. The second argument of GzipDecompress caps the size of the plain
 * output, and a refused input yields an empty result instead of a shortened one. The fixed arrays
 * keep an error shared by compressor and decompressor from hiding in a round trip.
 */
#include "engine/core/Compression.h"

#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace engine {
namespace {

constexpr std::string_view Hello = "hello hello hello hello";
// Made with gzip -n and zlib outside the project.
const Bytes GzipHello = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xcb, 0x48, 0xcd, 0xc9,
                         0xc9, 0x57, 0xc8, 0x40, 0x27, 0x01, 0xe3, 0x51, 0x3d, 0x8d, 0x17, 0x00, 0x00, 0x00};
const Bytes ZlibHello = {0x78, 0x9c, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x57,
                         0xc8, 0x40, 0x27, 0x01, 0x68, 0x03, 0x08, 0xb1};
// The same ten bytes sit in the middle of both arrays above; only the wrapping differs.
const Bytes RawHello = {0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x57, 0xc8, 0x40, 0x27, 0x01};

TEST(Compression, InflatesGzipZlibAndRawDeflate) {
    for (const Bytes* data : {&GzipHello, &ZlibHello, &RawHello}) {
        const auto plain = GzipDecompress(*data, 1024);
        ASSERT_TRUE(plain);
        EXPECT_EQ(AsText(*plain), Hello);
    }
}

TEST(Compression, RoundTripsAndJoinsMembers) {
    Random random(7);
    Bytes data(200'000);
    for (auto& byte : data)
        byte = static_cast<std::uint8_t>(random.Range(0, 16)); // compressible but not trivial
    const Bytes packed = GzipCompress(data);
    EXPECT_LT(packed.size(), data.size());
    EXPECT_EQ(GzipDecompress(packed, data.size()), data);
    EXPECT_EQ(GzipDecompress(ZlibCompress(data), data.size()), data);

    // Two gzip members back to back count as one input, so the 23 characters come out twice, 46 in
    // all.
    Bytes twice = GzipHello;
    twice.insert(twice.end(), GzipHello.begin(), GzipHello.end());
    EXPECT_EQ(AsText(GzipDecompress(twice, 1024).value()), std::string(Hello) + std::string(Hello));
}

TEST(Compression, RefusesCorruptTruncatedAndOversizedData) {
    const Bytes bomb = GzipCompress(Bytes(10'000'000, 0)); // about 10 kB that inflate to 10 MB
    EXPECT_FALSE(GzipDecompress(bomb, 1'000'000));
    // The cap is inclusive: output of exactly 10,000,000 bytes passes.
    EXPECT_TRUE(GzipDecompress(bomb, 10'000'000));
    EXPECT_FALSE(GzipDecompress(ByteSpan(GzipHello).first(GzipHello.size() - 4), 1024)); // no trailer
    // Twelve bytes cover the ten-byte gzip header and two bytes of the stream.
    EXPECT_FALSE(GzipDecompress(ByteSpan(GzipHello).first(12), 1024));
    Bytes flipped = GzipHello;
    flipped[12] ^= 0x40; // the stream or its CRC no longer agree
    EXPECT_FALSE(GzipDecompress(flipped, 1024));
    Bytes junk = GzipHello;
    // After a complete member only another member may follow, so even one zero byte spoils the
    // input.
    junk.push_back(0x00);
    EXPECT_FALSE(GzipDecompress(junk, 1024));
    EXPECT_FALSE(GzipDecompress({}, 1024));
    EXPECT_FALSE(GzipDecompress(AsBytes("plain text, not compressed"), 1024));
}

} // namespace
} // namespace engine
