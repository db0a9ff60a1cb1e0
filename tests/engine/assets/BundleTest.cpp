/*
 * Writes a small bundle and checks that it reads back the same from a file, from memory and
 * through a deciphering stream, then that misuse and damage are refused. SampleBundle and
 * ExpectSampleContents change as a pair, since one looks up what the other adds. The corruption
 * test overwrites bytes at fixed positions in the finished bundle, so it depends on the file
 * layout and on "raw" being the first entry.
 */
#include "engine/assets/Bundle.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A stored byte depends on where it sits, so a hook that is handed the wrong offset deciphers garbage.
std::uint8_t Mask(std::uint64_t offset) {
    // The cast keeps the low byte: 0x5c at offset 0, 0x5b at 1 and 0x52 at 2.
    return static_cast<std::uint8_t>(0x5c ^ (offset * 7));
}

// XOR undoes itself, so this one function both scrambles the file and serves as the hook that
// deciphers it. offset is the position of the span's first byte, which lets a read start anywhere
// in the file.
void Scramble(std::span<std::uint8_t> bytes, std::uint64_t offset) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= Mask(offset + i);
}

Bytes SampleBundle() {
    Image image(3, 2);
    image.Pixel(2, 1)[0] = 200;
    image.Pixel(2, 1)[3] = 255;
    BundleWriter writer;
    EXPECT_TRUE(writer.Add("raw", AssetKind::Bytes, {1, 2, 3}));
    EXPECT_TRUE(writer.Add("Sound/click", AssetKind::Bytes, {}, {"sound"}));
    EXPECT_TRUE(writer.Add("icon", AssetKind::Texture, EncodePng(image), {"ui", "sound"}));
    EXPECT_TRUE(writer.Add("quote", AssetKind::Text, Bytes{'h', 'i'}));
    Bytes json(std::string_view(R"({"name":"Panel_Loading","children":[1,2]})").begin(),
               std::string_view(R"({"name":"Panel_Loading","children":[1,2]})").end());
    EXPECT_TRUE(writer.Add("Panel_Loading", AssetKind::Template, json));
    // A name can be used once, whatever the kind, and can't be empty. The count of 5 entries
    // checked later shows that refused assets leave nothing behind.
    EXPECT_FALSE(writer.Add("raw", AssetKind::Text, {}));
    EXPECT_FALSE(writer.Add("", AssetKind::Text, {}));
    return writer.Finish();
}

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        // mkdtemp replaces the X's in place, so it needs a writable buffer.
        std::string pattern = (fs::temp_directory_path() / "pv-bundle-XXXXXX").string();
        folder = mkdtemp(pattern.data());
    }
    void TearDown() override {
        fs::remove_all(folder);
        Log::SetConsole(true);
    }

    static void ExpectSampleContents(const Bundle& bundle) {
        EXPECT_EQ(bundle.Entries().size(), 5u);
        EXPECT_EQ(bundle.LoadBytes("raw"), (Bytes{1, 2, 3}));
        // An empty asset loads as an empty value, whereas a missing one yields no value.
        EXPECT_EQ(bundle.LoadBytes("Sound/click"), Bytes{});
        EXPECT_EQ(bundle.LoadText("quote"), "hi");
        auto icon = bundle.LoadImage("icon");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->Pixel(2, 1)[0], 200);
        Json json;
        ASSERT_TRUE(bundle.LoadJson("Panel_Loading", json));
        EXPECT_EQ(json["name"], "Panel_Loading");
        EXPECT_EQ(bundle.NamesWithTag("sound"), (std::vector<std::string>{"Sound/click", "icon"}));
    }

    fs::path folder;
};

TEST_F(BundleTest, OpensFromFileMemoryAndDecipheringStream) {
    const Bytes bytes = SampleBundle();
    const fs::path plain = folder / "plain.bundle";
    ASSERT_TRUE(WriteFileAtomic(plain, bytes, false));
    Bytes stored = bytes;
    Scramble(stored, 0);
    const fs::path scrambled = folder / "scrambled.bundle";
    ASSERT_TRUE(WriteFileAtomic(scrambled, stored, false));

    auto fromFile = Bundle::OpenFile(plain.string());
    auto fromMemory = Bundle::OpenMemory(bytes, "memory");
    auto fromStream =
        Bundle::OpenStream(MakeDecipheringStream(ByteStream::OpenFile(scrambled.string()), Scramble), "scrambled");
    for (const Bundle* bundle : {fromFile.get(), fromMemory.get(), fromStream.get()}) {
        ASSERT_TRUE(bundle);
        ExpectSampleContents(*bundle);
    }
    EXPECT_FALSE(Bundle::OpenFile(scrambled.string()));
}

TEST_F(BundleTest, WrongKindsMissingAssetsAndUnloadingFailLoads) {
    auto bundle = Bundle::OpenMemory(SampleBundle(), "sample");
    ASSERT_TRUE(bundle);
    Json json;
    EXPECT_FALSE(bundle->LoadImage("quote"));
    EXPECT_FALSE(bundle->LoadJson("quote", json));
    EXPECT_FALSE(bundle->LoadText("raw"));
    EXPECT_FALSE(bundle->LoadBytes("nothing"));

    // Unload clears the handle although the object itself is still owned here, so the call after
    // it is valid and just finds nothing.
    Handle<Bundle> handle(bundle.get());
    bundle->Unload();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(bundle->LoadBytes("raw"));
}

TEST_F(BundleTest, CorruptFilesAreRefusedBeforeAllocating) {
    const Bytes good = SampleBundle();
    auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        Bytes copy = good;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<std::ptrdiff_t>(at));
        return copy;
    };
    // Header: magic 0-7, version 8-11, count 12-15, index size 16-23; the first entry follows: name length 24-25
    // ("raw"), kind 26-28 .. then kind, tag count, offset and size.
    const std::size_t firstOffset = 24 + 2 + 3 + 1 + 1;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Numbers are little-endian. {200} raises the entry count from 5 to 200, and the offset case
    // sets the top byte to 0x40, which gives 2 to the power 62.
    const Case cases[] = {
        {"empty", {}},
        {"truncated header", Bytes(good.begin(), good.begin() + 10)},
        {"bad magic", patched(0, {'X'})},
        {"unknown version", patched(8, {9})},
        {"huge entry count", patched(12, {0xff, 0xff, 0xff, 0x7f})},
        {"more entries than the index holds", patched(12, {200})},
        {"index past the end", patched(16, {0xff, 0xff, 0xff, 0xff})},
        {"name past the index", patched(24, {0xff, 0x7f})},
        {"unknown kind", patched(29, {77})},
        {"asset offset past the end", patched(firstOffset, {0, 0, 0, 0, 0, 0, 0, 0x40})},
        {"asset size past the end", patched(firstOffset + 8, {0xff, 0xff, 0, 0, 0, 0, 0, 0})},
        {"duplicate names",
         [] {
             BundleWriter twins;
             twins.Add("aaa", AssetKind::Bytes, {1});
             twins.Add("aab", AssetKind::Bytes, {2});
             Bytes bytes = twins.Finish();
             // The first entry takes 23 bytes, so the second starts at 47, with its name length at
             // 47 and 48 and its letters at 49 to 51. Changing byte 51 turns "aab" into "aaa", a
             // duplicate that Add would have refused.
             bytes[24 + 23 + 2 + 2] = 'a';
             return bytes;
         }()},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Bundle::OpenMemory(c.bytes, "packs/broken.bundle", &error)) << c.what;
        EXPECT_NE(error.find("packs/broken.bundle"), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(Bundle::OpenFile((folder / "absent").string(), &error));
    EXPECT_NE(error.find("absent"), std::string::npos);
}

} // namespace
} // namespace engine
