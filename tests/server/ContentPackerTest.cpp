/*
 * Packs content sources into a folder and checks the result by loading it with the same Api that
 * serves it. The fixture writes a small source tree and also puts package files into the output
 * folder, because the packer expects the pictures to be there already. One test follows good
 * sources through to the replies and repacks them to compare versions, one breaks a single source
 * at a time, and the last packs the project's own content.
 */
#include "server/ContentPacker.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "server/Api.h"
#include "server/Files.h"
#include "tests/server/TestServer.h"
#include "tests/support/SourceTree.h"

namespace server {
namespace {

using engine::Json;

// Gives a text for each required language and marks it with the language, as in "Hint (German)",
// so a text that ends up in the wrong pack is noticed.
Json AllLanguages(const std::string& text) {
    Json texts = Json::object();
    for (const std::string& language : TranslationLanguages())
        texts[language] = fmt::format("{} ({})", text, language);
    return texts;
}

class ContentPackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& in = m_Sources.Path();
        WriteTextFile(in / "categories.json", R"([{"id": 2, "name": "Animal"}, {"id": 11, "name": "Flower"}])");
        // Each entry has its purpose: fox leaves out its kind, lily states kind 6, and unpainted
        // has no package in the output folder and must be dropped with a warning.
        WriteTextFile(in / "catalogue.json", R"({
            "gallery": [{"id": "fox", "categories": [2], "daysAgo": 0},
                        {"id": "lily", "categories": [11], "daysAgo": 1, "kind": 6},
                        {"id": "unpainted", "categories": [2], "daysAgo": 1}],
            "daily": [{"id": "sun", "categories": [11]}]})");
        // The count is a number and the videos are an array here, though the API sends both as
        // strings.
        WriteTextFile(in / "settings.json", R"({"set_pic_count_before_rate_show": 3,
            "set_inner_video_ad_resource": [{"package_name": "a.b", "reward_video_resource_name": ["v"]}]})");
        // The keys are spread over two files, so the count of 2 in the report shows that the files
        // are merged.
        WriteTextFile(in / "translations" / "common.json", Json{{"OK", AllLanguages("OK")}}.dump());
        WriteTextFile(in / "translations" / "paint.json", Json{{"Hint", AllLanguages("Hint")}}.dump());
        WriteTextFile(in / "topic" / "privacy.html", "<p>privacy</p>");
        // What the picture packer leaves: a package and thumbnails per picture.
        for (std::string id : {"fox", "lily", "sun"}) {
            // The contents are plain known text, so a test can work out the expected md5 from the
            // same string.
            WriteTextFile(m_Out.Path() / "cdn" / "pictures" / id / (id + ".npic"), "package " + id);
            WriteTextFile(m_Out.Path() / "cdn" / "pictures" / id / (id + ".png"), "thumbnail " + id);
        }
        // Lily alone gets this file, which must show up as a further asset in its record.
        WriteTextFile(m_Out.Path() / "cdn" / "pictures" / "lily" / "lily_wallpaper.png", "tall lily");
        // The picture packer's record gives the kind and the lock where the catalogue does not.
        WriteTextFile(m_Out.Path() / "records" / "fox.json",
                      R"({"picName": "fox", "picType": 1, "picUnlockType": "1"})");
    }

    testing::TemporaryFolder m_Sources;
    // Holds the picture files before the pack and gains the packed content from it. Tests can tell
    // whether a pack wrote anything by its api folder, which SetUp does not create.
    testing::TemporaryFolder m_Out;
};

// Each parsed reply is checked with a fatal assertion before it is dereferenced.
TEST_F(ContentPackerTest, PacksWhatTheServerServes) {
    PackReport report = PackContent(m_Sources.Path(), m_Out.Path());
    ASSERT_TRUE(report.ok) << (report.errors.empty() ? "" : report.errors[0]);
    // Three pictures are listed in the gallery, but unpainted has no package, so two remain. That
    // is a warning and leaves the report ok.
    EXPECT_EQ(report.galleryPictures, 2);
    EXPECT_EQ(report.dailyPictures, 1);
    EXPECT_EQ(report.translationKeys, 2);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("unpainted"), std::string::npos);

    auto api = Api::Load(m_Out.Path(), {"pv24", 24});
    ASSERT_TRUE(api);
    auto now = testing::LocalNoon(2025, 3, 15);
    auto gallery = engine::ParseJson(api->Answer("gallery", {{"pic_type", "0"}, {"start_date", "20250315"}}, now).json);
    ASSERT_TRUE(gallery);
    Json& page = *gallery;
    // Newest first: fox is from today and lily a day older, hence index 1.
    const Json& lily = page["data"]["picList"][1];
    EXPECT_EQ(lily["picName"], "lily");
    EXPECT_EQ(lily["picType"], 6);
    EXPECT_EQ(lily["picClass"], "Flower");
    EXPECT_EQ(lily["picAssets"]["picNpic"],
              (Json{{"md5", Md5Hex("package lily")}, {"url", "pictures/lily/lily.npic"}}));
    EXPECT_EQ(lily["picAssets"]["picWallpaperThumbnail"]["md5"], Md5Hex("tall lily"));
    // An asset the picture lacks has no key at all, instead of an empty entry.
    EXPECT_FALSE(lily["picAssets"].contains("picAb"));
    const Json& fox = page["data"]["picList"][0];
    // The catalogue gives fox no kind, so this 1 comes from its record file.
    EXPECT_EQ(fox["picType"], 1);
    EXPECT_EQ(fox["picUnlockType"], "1");

    auto configReply = engine::ParseJson(api->Answer("config", {}, now).json);
    ASSERT_TRUE(configReply);
    Json& config = *configReply;
    EXPECT_EQ(config["data"]["set_pic_count_before_rate_show"], "3");
    // The setting is JSON text inside a JSON string, so it has to be parsed a second time.
    auto videos = engine::ParseJson(config["data"]["set_inner_video_ad_resource"].get<std::string>());
    ASSERT_TRUE(videos && videos->is_array());
    EXPECT_EQ((*videos)[0]["package_name"], "a.b");

    auto germanReply =
        engine::ParseJson(api->Answer("localization", {{"language_key", "German"}, {"force_get", "1"}}, now).json);
    ASSERT_TRUE(germanReply);
    Json& german = *germanReply;
    EXPECT_EQ(german["data"]["language"]["Hint"], "Hint (German)");
    EXPECT_EQ(ReadTextFile(m_Out.Path() / "cdn" / "topic" / "privacy.html"), "<p>privacy</p>");

    // The version changes with the texts, so that clients fetch a pack again only when it changed.
    std::string version = german["data"]["version"];
    ASSERT_TRUE(PackContent(m_Sources.Path(), m_Out.Path()).ok);
    // Read from the packed file itself, because the Api above was loaded before this second pack.
    const auto packed = ReadJsonFile(m_Out.Path() / "api" / "languages" / "German.json");
    ASSERT_TRUE(packed);
    EXPECT_EQ((*packed)["version"], version);
    // The key OK stays and just its texts change, so the new version must come from the texts and
    // not from the list of keys.
    Json changed{{"OK", AllLanguages("Okay")}};
    WriteTextFile(m_Sources.Path() / "translations" / "common.json", changed.dump());
    ASSERT_TRUE(PackContent(m_Sources.Path(), m_Out.Path()).ok);
    const auto repacked = ReadJsonFile(m_Out.Path() / "api" / "languages" / "German.json");
    ASSERT_TRUE(repacked);
    EXPECT_NE((*repacked)["version"], version);
}

// The six cases are a language left out, an unknown language, a key that common.json already has,
// broken JSON, a count given as a string, and an id with a path in it.
TEST_F(ContentPackerTest, WrongSourcesStopThePackAndWriteNothing) {
    Json missing = AllLanguages("Share");
    missing.erase("Korean");
    Json unknown = AllLanguages("Save");
    unknown["Klingon"] = "Save";
    std::vector<std::pair<std::string, std::string>> cases{
        {"translations/share.json", Json{{"Share", missing}}.dump()},
        {"translations/save.json", Json{{"Save", unknown}}.dump()},
        {"translations/again.json", Json{{"OK", AllLanguages("OK")}}.dump()},
        {"translations/broken.json", "{"},
        {"settings.json", R"({"set_pic_count_before_rate_show": "3"})"},
        {"catalogue.json", R"({"gallery": [{"id": "../fox", "categories": [2]}]})"},
    };
    for (const auto& [file, text] : cases) {
        SCOPED_TRACE(file);
        testing::TemporaryFolder sources;
        // Every case starts from a fresh copy of the good sources, so the one file written next is
        // the sole cause of the error. Files in translations are added, while settings.json and
        // catalogue.json are replaced.
        std::filesystem::copy(m_Sources.Path(), sources.Path(), std::filesystem::copy_options::recursive);
        WriteTextFile(sources.Path() / file, text);
        PackReport report = PackContent(sources.Path(), m_Out.Path());
        EXPECT_FALSE(report.ok);
        EXPECT_FALSE(report.errors.empty());
        // The output folder is shared by the cases, so one that wrote anything would also fail
        // those after it.
        EXPECT_FALSE(std::filesystem::exists(m_Out.Path() / "api"));
    }
}

// The project's own content: complete in every language, and packable before any picture exists.
TEST(ProjectContent, PacksWithEveryTranslationComplete) {
    // Starts empty, so no picture has a package, and the pack must still succeed.
    testing::TemporaryFolder out;
    PackReport report = PackContent(pv::test::SourceDir() / "content", out.Path());
    // Reports every error as a failure of its own before the summary check, so one run shows all
    // that is to be mended.
    for (const std::string& error : report.errors)
        ADD_FAILURE() << error;
    EXPECT_TRUE(report.ok);
    EXPECT_GT(report.translationKeys, 0);
    auto api = Api::Load(out.Path(), {"pv24", 24});
    ASSERT_TRUE(api);
    // The settings are a sequence of pairs, searched by key through the projection on the first
    // member.
    auto video =
        std::ranges::find(api->Settings(), "set_inner_video_ad_resource", &std::pair<std::string, std::string>::first);
    ASSERT_NE(video, api->Settings().end());
    auto list = engine::ParseJson(video->second);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_TRUE(list && list->is_array() && !list->empty());
    for (const Json& entry : *list) {
        EXPECT_TRUE(entry["package_name"].is_string() && entry["attribution_url"].is_string());
        EXPECT_TRUE(entry["reward_video_resource_name"].is_array());
    }
}

} // namespace
} // namespace server
