/*
 * Builds one small archive in memory and reads it back, then checks what the reader refuses. The
 * writer collects entries and turns them into bytes at the end; the reader works from those bytes
 * and takes a size limit with each read.
 */
#include "engine/core/Zip.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A name already taken or an empty name is refused, and the three entries added before stay as
// they were.
Bytes Archive() {
    ZipWriter writer;
    EXPECT_TRUE(writer.Add("meta.json", AsBytes(R"({"id":"p1"})")));
    EXPECT_TRUE(writer.Add("images/line.png", Bytes(50'000, 0xAB)));
    EXPECT_TRUE(writer.Add("raw.bin", AsBytes("stored as is"), true));
    EXPECT_FALSE(writer.Add("meta.json", AsBytes("again")));
    EXPECT_FALSE(writer.Add("", AsBytes("nameless")));
    return writer.ToBytes().value();
}

TEST(Zip, WritesAndReadsEntriesInOrder) {
    const Bytes bytes = Archive();
    EXPECT_LT(bytes.size(), 5000u); // the repeated bytes were deflated
    auto reader = ZipReader::FromBytes(bytes);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Names(), (std::vector<std::string>{"meta.json", "images/line.png", "raw.bin"}));
    EXPECT_EQ(AsText(reader->Read("meta.json", 100).value()), R"({"id":"p1"})");
    EXPECT_EQ(reader->Read("images/line.png", 50'000), Bytes(50'000, 0xAB));
    EXPECT_EQ(AsText(reader->Read("raw.bin", 100).value()), "stored as is");
    EXPECT_EQ(reader->Size("images/line.png"), 50'000u);
    EXPECT_TRUE(reader->Contains("raw.bin"));
    EXPECT_FALSE(reader->Contains("absent"));
    EXPECT_FALSE(reader->Read("absent", 100));
}

TEST(Zip, RefusesOversizedEntriesAndBrokenArchives) {
    Log::SetConsole(false);
    const Bytes bytes = Archive();
    auto reader = ZipReader::FromBytes(bytes);
    ASSERT_TRUE(reader);
    // The limit is one byte under the entry's size, and the read fails instead of returning a
    // shortened entry.
    EXPECT_FALSE(reader->Read("images/line.png", 49'999));

    EXPECT_FALSE(ZipReader::FromBytes(AsBytes("not an archive at all")));
    EXPECT_FALSE(ZipReader::FromBytes(ByteSpan(bytes).first(bytes.size() / 2)));
    // Damage the deflated data of the large entry: its checksum no longer matches.
    Bytes damaged = bytes;
    // The sum skips the first entry (a 30-byte local header, 9 of name, 11 of data) and the second
    // one's header and 15 of name, then goes 20 bytes in: offset 115.
    const std::size_t at = 30 + 9 + 11 + 30 + 15 + 20; // well inside the second entry's data
    damaged[at] ^= 0xFF;
    auto broken = ZipReader::FromBytes(damaged);
    // The archive still opens; the damage shows when the entry is read.
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->Read("images/line.png", 100'000));
    Log::SetConsole(true);
}

} // namespace
} // namespace engine
