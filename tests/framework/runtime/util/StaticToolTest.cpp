/*
 * Checks text, number, colour, codec, enum and resource helpers against fixed inputs and results,
 * with empty, null and malformed input among them. Failures are expected to come back as values
 * (false, an empty string, nullopt, a fallback or null), and where an error is logged as well, a
 * LogCapture opened beforehand counts it. Two tests write to the temporary folder under names
 * holding the process id, so that parallel runs do not collide, and remove what they wrote. The
 * resource test also changes the process-wide ResourceManager and has to clear it again.
 */
#include "framework/runtime/util/StaticTool.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/assets/Resources.h"
#include "engine/core/Files.h"
#include "engine/core/Regex.h"
#include "engine/core/Routine.h"
#include "engine/core/Singletons.h"
#include "framework/runtime/assets/ResourceManager.h"
#include "framework/runtime/util/BaseExtensions.h"
#include "tests/support/LogCapture.h"

namespace pv {
namespace {

// Values are out of declaration order and Apple and Quince share 1, so the enum test can tell
// order by value from order by declaration, and a count of names (4) from a count of distinct
// values (3).
ENGINE_ENUM(Fruit, int, Pear = 3, Apple = 1, Fig = 2, Quince = 1);
ENGINE_ENUM(Flags, unsigned, None = 0, Red = 1, Green = 2, Blue = 4);

// The expected numbers pin the hash itself. A hash over the UTF-8 bytes would agree on plain ASCII
// such as "a" and differ on the two lines with notes.
TEST(StaticTool, HashStringRunsOverUtf16Units) {
    EXPECT_EQ(StaticTool::HashString(""), 2166136261u);
    EXPECT_EQ(StaticTool::HashString("a"), 3826002220u);
    EXPECT_EQ(StaticTool::HashString("\xC3\xA9"), 1812687940u);         // one unit, not two bytes
    EXPECT_EQ(StaticTool::HashString("\xF0\x9F\x98\x80"), 3409036472u); // a surrogate pair
    EXPECT_EQ(StaticTool::HashString("Paint_FinishRoom"), 1413444132u);
}

TEST(StaticTool, TextPathsAndPatterns) {
    EXPECT_EQ(StaticTool::StrAppend({"Player", "DataProxy", "_ProxyVer"}), "PlayerDataProxy_ProxyVer");
    EXPECT_EQ(StaticTool::StrAppendFormat("{1}-{0}-{2}", "a", "b", "c"), "b-a-c");
    // The folder is cut first and then just the last extension: pic.tar.gz keeps pic.tar, the dot
    // in dir.d is not taken for an extension, and .hidden, whose single dot comes first, leaves
    // nothing.
    const std::pair<std::string_view, std::string_view> names[] = {{"a/b/pic.npic", "pic"}, {"pic.tar.gz", "pic.tar"},
                                                                   {"noext", "noext"},      {".hidden", ""},
                                                                   {"dir.d/file", "file"},  {"", ""}};
    for (const auto& [path, name] : names)
        EXPECT_EQ(StaticTool::GetFileNameWithoutExtension(path), name) << path;
    // One leading slash or backslash of the second part is dropped before joining. What remains of
    // //abs is still absolute, so it replaces the first part.
    const std::tuple<std::string_view, std::string_view, std::string_view> joins[] = {
        {"/data", "/PicSave", "/data/PicSave"},
        {"/data/", "x", "/data/x"},
        {"/data", "\\x", "/data/x"},
        {"/data", "//abs", "/abs"},
        {"", "x", "x"},
        {"/data", "", "/data"}};
    for (const auto& [dir0, dir1, joined] : joins)
        EXPECT_EQ(StaticTool::Combine(dir0, dir1), joined) << dir0 << " + " << dir1;

    test::LogCapture log;
    EXPECT_TRUE(StaticTool::RegexMatchTest("pic_0012", "[0-9]+"));
    // Empty text counts as no match even for .*, which by itself accepts an empty string.
    EXPECT_FALSE(StaticTool::RegexMatchTest("", ".*"));
    EXPECT_FALSE(StaticTool::RegexMatchTest("abc", std::string_view("(")));
    EXPECT_EQ(log.errors.size(), 1u); // the invalid pattern
    EXPECT_FALSE(StaticTool::RegexMatchTest("abc", static_cast<const engine::Regex*>(nullptr)));
    EXPECT_EQ(StaticTool::RegexCatchTest("v=1.2.3;", "[0-9.]+"), "1.2.3");
    EXPECT_EQ(StaticTool::RegexCatchTest("none", "[0-9]+"), "");
    EXPECT_TRUE(StaticTool::IsStringInclude("abab", "ab"));
    EXPECT_FALSE(StaticTool::IsStringInclude("abab", "ba$"));
}

TEST(StaticTool, NumbersColoursAndDays) {
    EXPECT_FLOAT_EQ(StaticTool::Remap(0, 10, 0, 1, 15), 1.5f);
    EXPECT_FLOAT_EQ(StaticTool::Remap_Clamp(0, 10, 0, 1, 15), 1);
    EXPECT_FLOAT_EQ(StaticTool::Remap_Clamp(0, 10, 0, 1, -5), 0);
    EXPECT_FLOAT_EQ(StaticTool::Remap_Clamp(0, 10, 0, 1, 5), 0.5f);
    // The factor is not clamped: 2 + (4 - 2) * 1.5 = 5.
    EXPECT_FLOAT_EQ(StaticTool::FloatLerp(2, 4, 1.5f), 5);
    EXPECT_EQ(StaticTool::V3ToV2(StaticTool::V2ToV3({1, 2})), glm::vec2(1, 2));

    const glm::vec4 fallback(0.1f, 0.2f, 0.3f, 0.4f);
    // Short forms double their digits, so the 8 in #f80 becomes 88, which is 136 of 255; alpha
    // comes last when given. A wrong digit count, a letter past F, a missing # or an unknown name
    // gives the fallback, which equals none of the parsed colours.
    const std::pair<std::string_view, glm::vec4> colours[] = {{"#FF0000", {1, 0, 0, 1}},
                                                              {"#00ff0080", {0, 1, 0, 128 / 255.0f}},
                                                              {"#f80", {1, 136 / 255.0f, 0, 1}},
                                                              {"#0000", {0, 0, 0, 0}},
                                                              {"Teal", {0, 0.502f, 0.502f, 1}},
                                                              {"#12345", fallback},
                                                              {"#GG0000", fallback},
                                                              {"FF0000", fallback},
                                                              {"", fallback},
                                                              {"notacolour", fallback}};
    for (const auto& [text, colour] : colours) {
        const glm::vec4 parsed = StaticTool::StringToColor(text, fallback);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(parsed[i], colour[i], 1e-3) << text;
    }
    const auto day = engine::DateTime::FromParts(2024, 3, 5, 23, 59).value();
    EXPECT_TRUE(StaticTool::IsSameDay(day, engine::DateTime::FromParts(2024, 3, 5).value()));
    // One minute after 23:59 is 00:00 on 6 March, so the calendar date decides and not the time
    // between.
    const auto nextDay = day.AddMinutes(1);
    ASSERT_TRUE(nextDay);
    EXPECT_FALSE(StaticTool::IsSameDay(day, *nextDay));
}

TEST(StaticTool, Base64AndFileCrc) {
    EXPECT_EQ(StaticTool::Encrypt_Base64(std::nullopt), std::nullopt);
    EXPECT_EQ(StaticTool::Encrypt_Base64(""), "");
    EXPECT_EQ(StaticTool::Encrypt_Base64("\xE4\xB8\xAD"), "5Lit");
    EXPECT_EQ(StaticTool::Decrypt_Base64("5Lit"), "\xE4\xB8\xAD");
    EXPECT_EQ(StaticTool::Decrypt_Base64(""), "");
    EXPECT_EQ(StaticTool::Decrypt_Base64(std::nullopt), std::nullopt);
    test::LogCapture log;
    EXPECT_EQ(StaticTool::Decrypt_Base64("not base64!"), std::nullopt);
    EXPECT_EQ(log.errors.size(), 1u);

    const auto path = std::filesystem::temp_directory_path() / fmt::format("prismvale-crc-{}", ::getpid());
    ASSERT_TRUE(engine::WriteFileAtomic(path, engine::AsBytes("123456789"), false));
    // The usual CRC-32 of these nine digits is cbf43926; the text lists its bytes lowest first, 26
    // 39 f4 cb.
    EXPECT_EQ(StaticTool::FileCRC32(path), "2639f4cb");
    std::filesystem::remove(path);
    EXPECT_EQ(StaticTool::FileCRC32(path), "");
    EXPECT_EQ(log.infos.size(), 1u);
}

TEST(StaticTool, CodecWrappersUseTheDeepLinkKeyAndTheBundleContainer) {
    const auto secret = StaticTool::Encrypt_AES("pic=p1&from=push");
    ASSERT_TRUE(secret);
    EXPECT_NE(*secret, "pic=p1&from=push");
    EXPECT_EQ(StaticTool::Decrypt_AES(*secret), "pic=p1&from=push");
    // Decrypting through BaseExtensions with ConfigKey shows that Encrypt_AES uses the same key
    // and format.
    EXPECT_EQ(BaseExtensions::Decrypt(*secret, BaseExtensions::ConfigKey()), "pic=p1&from=push");
    EXPECT_EQ(StaticTool::Encrypt_AES(std::nullopt), std::nullopt);
    const engine::Bytes bundle(300, 0x5A);
    EXPECT_EQ(StaticTool::DeCode_BF(StaticTool::EnCode_BF(bundle)), bundle);
}

TEST(StaticTool, EnumerationsByValue) {
    std::vector<Fruit> seen;
    StaticTool::ForeachEnum<Fruit>([&](Fruit fruit) { seen.push_back(fruit); });
    // Apple and Quince are equal as values, so this proves that 1 is visited twice, once per name,
    // but not which of the two comes first.
    EXPECT_EQ(seen, (std::vector<Fruit>{Fruit::Apple, Fruit::Quince, Fruit::Fig, Fruit::Pear}));
    EXPECT_EQ(StaticTool::GetEnumCount<Fruit>(), 4);
    EXPECT_TRUE(StaticTool::IsIntCanParseToEnum<Fruit>(2));
    EXPECT_FALSE(StaticTool::IsIntCanParseToEnum<Fruit>(0));

    test::LogCapture log;
    EXPECT_TRUE(StaticTool::IsStringCanParseToEnum<Fruit>("Fig"));
    EXPECT_EQ(StaticTool::StrToEnum<Fruit>(" Pear "), Fruit::Pear);
    // Names in a list are combined bit by bit: 1 | 4 = 5, a value without a name of its own, hence
    // the cast.
    EXPECT_EQ(StaticTool::StrToEnum<Flags>("Red, Blue"), static_cast<Flags>(5));
    EXPECT_TRUE(log.errors.empty());
    // A failed parse logs an error and yields 0, which no Fruit name has. The empty text below
    // adds the second error.
    EXPECT_EQ(StaticTool::StrToEnum<Fruit>("fig"), Fruit{}); // names are case-sensitive here
    EXPECT_FALSE(StaticTool::IsStringCanParseToEnum<Fruit>(""));
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_TRUE(log.errors[0].starts_with("Enum try parse error "));
}

TEST(StaticTool, BuiltInResourcesAreReadByTheirFolderAndName) {
    const auto folder = std::filesystem::temp_directory_path() / ("pv-engine-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Tables");
    ASSERT_TRUE(engine::WriteFileAtomic(folder / "Tables/quotes.json", engine::AsBytes("[1]"), false));
    ResourceManager::SetResources(std::make_shared<engine::Resources>(folder));
    test::LogCapture log;
    // Three spellings of one file: the extension may be left out, and a slash at the end of the
    // folder is not doubled.
    for (const auto& asset :
         {StaticTool::LoadEngineAsset("Tables/quotes"), StaticTool::LoadEngineAsset("Tables", "quotes"),
          StaticTool::LoadEngineAsset("Tables/", "quotes.json")}) {
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->text, "[1]");
    }
    EXPECT_EQ(StaticTool::LoadEngineAsset(""), nullptr);
    EXPECT_EQ(StaticTool::LoadEngineAsset("Tables", ""), nullptr);
    EXPECT_EQ(StaticTool::LoadEngineAsset("Tables", "missing"), nullptr);
    EXPECT_EQ(StaticTool::LoadEngineAsset("../secret"), nullptr);
    // ResourceManager would otherwise keep resources that point at a folder about to be removed.
    ResourceManager::SetResources(nullptr);
    engine::Singletons::Shutdown();
    std::filesystem::remove_all(folder);
}

TEST(StaticTool, SharesOneWaitPerDuration) {
    // The reference is read again after another duration has been requested, so adding an entry
    // must not move the ones already handed out.
    const engine::Seconds& half = StaticTool::GetYieldInstruction(0.5f);
    EXPECT_EQ(&half, &StaticTool::GetYieldInstruction(0.5f));
    EXPECT_NE(&half, &StaticTool::GetYieldInstruction(0.25f));
    EXPECT_EQ(half.seconds, 0.5f);
    StaticTool::KillTweener(nullptr, true); // nothing to kill
}

} // namespace
} // namespace pv
