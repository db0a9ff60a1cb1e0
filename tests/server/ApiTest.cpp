/*
 * Calls the content API in process, without HTTP, and checks the JSON envelopes it returns. The
 * fixture writes a small packed folder, loads an Api from it and fixes today at noon on 15 March
 * 2025, so that expected dates can be written out. Call sends one form through that Api and hands
 * the parsed envelope to the test. Two tests do without the fixture: one parses a catalogue index
 * directly, the other changes the engine's time zone and puts it back.
 */
#include "server/Api.h"

#include <gtest/gtest.h>

#include "engine/core/Dates.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "tests/server/TestServer.h"

namespace server {
namespace {

using engine::Json;

// SetUp runs anew for each test, so a test may replace the Api or its folder without touching the
// others.
class ApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first number after the categories is the picture's age in days and the next its
        // kind. Deer, 2 days old and of kind 3, is therefore dated 20250313 and sent with picType
        // 3. The last list is the pool of daily pictures.
        testing::WriteFixtureFolder(m_Folder.Path(),
                                    {{"owl", {2}, 0, 0, 0},
                                     {"fox", {2}, 0, 0, 1},
                                     {"bee", {2}, 0, 0, 2},
                                     {"rose", {3}, 1},
                                     {"deer", {2}, 2, 3},
                                     {"wolf", {2, 3}, 4, 6}},
                                    {"sun", "moon", "star"});
        // "pv24" is the request key that the group method expects, and 2 is the least number of
        // pictures on a gallery page that is not the last.
        api = Api::Load(m_Folder.Path(), {"pv24", 2});
        // A fatal failure in SetUp keeps the test body from running, so tests may dereference the
        // optional without a check.
        ASSERT_TRUE(api);
    }

    // The envelope of one call, checked for its constant fields.
    Json Call(std::string_view method, const Api::Form& form, int days = 0) {
        // A positive number of days asks the same Api as if the call came later; nothing is loaded
        // again.
        auto now = today + std::chrono::days{days};
        ApiAnswer answer = api->Answer(method, form, now);
        auto envelope = engine::ParseJson(answer.json);
        EXPECT_TRUE(envelope && envelope->is_object());
        // ASSERT macros need a function that returns void. This one returns a value, so a failed
        // parse is recorded above and the function leaves here before the optional is
        // dereferenced.
        if (!envelope) return {};
        auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        EXPECT_EQ((*envelope)["utcTime"], milliseconds);
        // The time taken differs from run to run, so just its type is checked.
        EXPECT_TRUE((*envelope)["serverCostTime"].is_string());
        return *envelope;
    }

    // The envelope must hold data.picList, since reading through a const Json does not create
    // missing members. The order of the reply is kept, so comparing the names also checks the
    // sorting.
    std::vector<std::string> Names(const Json& envelope) {
        std::vector<std::string> names;
        for (const Json& picture : envelope["data"]["picList"])
            names.push_back(picture["picName"]);
        return names;
    }

    // Declared before the Api, so the folder is destroyed after it.
    testing::TemporaryFolder m_Folder;
    // Noon leaves twelve hours to midnight on either side, and whole days added by Call land at
    // noon again.
    std::chrono::system_clock::time_point today = testing::LocalNoon(2025, 3, 15);
    std::optional<Api> api;
};

// Owl, fox and bee share today's date. A page of two would split that day, so the first page of
// category 2 holds three, and deer and wolf follow on the next. Category 0 takes in every
// category: from 20250314 it gives rose and deer, and isEnd stays false because wolf is still to
// come.
TEST_F(ApiTest, GalleryPagesHoldWholeDaysNewestFirst) {
    struct Case {
        std::string category;
        std::string start;
        std::vector<std::string> names;
        bool isEnd;
    };
    // Pages hold at least two pictures, but never split a day; the next page starts a day before the last one.
    std::vector<Case> cases{
        {"2", "20250315", {"owl", "fox", "bee"}, false},
        {"2", "20250314", {"deer", "wolf"}, true},
        {"0", "20250314", {"rose", "deer"}, false},
        {"0", "20250312", {"wolf"}, true},
        {"3", "20250315", {"rose", "wolf"}, true},
        {"5", "20250315", {}, true},
        {"77", "20250315", {}, true},
        // A start after today is today: nothing is dated in the future.
        {"2", "20260101", {"owl", "fox", "bee"}, false},
        {"2", "20240101", {}, true},
    };
    for (const Case& c : cases) {
        // The trace is set after this call, so failures inside Call do not name the case.
        Json envelope = Call("gallery", {{"pic_type", c.category}, {"start_date", c.start}, {"hide_finish", "0"}});
        SCOPED_TRACE(c.category + " from " + c.start);
        // An errorCode of -1 marks success. An empty page or an unknown category such as 77 is a
        // success too, with isEnd set.
        EXPECT_EQ(envelope["errorCode"], -1);
        EXPECT_EQ(Names(envelope), c.names);
        EXPECT_EQ(envelope["data"]["isEnd"], c.isEnd);
        EXPECT_EQ(envelope["data"]["picLength"], c.names.size());
    }
}

TEST_F(ApiTest, GalleryRecordsCarryTheirDayClassKindAndAssets) {
    // Starting one day back leaves out the three pictures of today, which makes deer the first
    // record.
    Json envelope = Call("gallery", {{"pic_type", "2"}, {"start_date", "20250314"}});
    const Json& deer = envelope["data"]["picList"][0];
    EXPECT_EQ(deer["picName"], "deer");
    EXPECT_EQ(deer["picClass"], "Animal");
    EXPECT_EQ(deer["picType"], 3);
    EXPECT_EQ(deer["picUnlockDate"], "20250313");
    EXPECT_EQ(deer["picAssets"]["picNpic"]["url"], "pictures/deer/deer.npic");
    EXPECT_EQ(deer["picAssets"]["picNpic"]["md5"], Md5Hex(testing::FixturePackage("deer")));
    // The url is relative, so a client has to put the host and a slash before it.
    EXPECT_FALSE(deer["picAssets"]["picNpic"]["url"].get<std::string>().starts_with("/"));

    // Gallery dates follow today, so the same picture is a day newer tomorrow.
    Json tomorrow = Call("gallery", {{"pic_type", "2"}, {"start_date", "20250316"}}, 1);
    EXPECT_EQ(tomorrow["data"]["picList"][0]["picUnlockDate"], "20250316");
}

TEST_F(ApiTest, DailyListsOnePictureADayBackAsFarAsThePoolHasPictures) {
    // A pool of three reaches two days back: each of its pictures once, each day under an id of its own.
    Json envelope = Call("daily", {{"start_date", "20250315"}, {"end_date", "20250301"}});
    const Json& list = envelope["data"]["picList"];
    // Fatal, because the checks below index the list up to 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(envelope["data"]["isEnd"]);
    EXPECT_EQ(list[0]["picUnlockDate"], "20250315");
    EXPECT_EQ(list[2]["picUnlockDate"], "20250313");
    // The set drops equal urls, so three pictures over three days leave three entries only if none
    // repeats.
    std::set<Json> packages;
    for (const Json& picture : list)
        packages.insert(picture["picAssets"]["picNpic"]["url"]);
    EXPECT_EQ(packages.size(), 3u) << "no picture twice";

    // Future days are not listed, and nothing older than the reach.
    Json clamped = Call("daily", {{"start_date", "20250320"}, {"end_date", "20240101"}});
    // The start is pulled back from 20250320 to today and the end is limited by the pool, which
    // leaves 15, 14 and 13 March.
    EXPECT_EQ(clamped["data"]["picList"].size(), 3u);
    EXPECT_EQ(clamped["data"]["picList"][0]["picUnlockDate"], "20250315");
    // 12 March is one day beyond the reach of three pictures. That is an empty last page, not an
    // error.
    Json beyond = Call("daily", {{"start_date", "20250312"}, {"end_date", "20250301"}});
    EXPECT_TRUE(beyond["data"]["picList"].empty());
    EXPECT_TRUE(beyond["data"]["isEnd"]);
}

// The form asks for 440 days up to today and the pool holds 400 pictures, so neither explains the
// 366 entries: the limit of a year does. Today is index 0, and index 365 is 20240315.
TEST_F(ApiTest, ABigPoolReachesAYearBack) {
    std::vector<std::string> pool;
    for (int i = 0; i < 400; ++i)
        pool.push_back(fmt::format("day_{}", i));
    testing::TemporaryFolder folder;
    testing::WriteFixtureFolder(folder.Path(), {{"owl", {2}, 0}}, pool);
    // Call uses the member, so the fixture's Api is replaced and not set beside a second one.
    api = Api::Load(folder.Path(), {"pv24", 2});
    ASSERT_TRUE(api);
    Json clamped = Call("daily", {{"start_date", "20250320"}, {"end_date", "20240101"}});
    ASSERT_EQ(clamped["data"]["picList"].size(), 366u);
    EXPECT_EQ(clamped["data"]["picList"][365]["picUnlockDate"], "20240315");
    EXPECT_TRUE(clamped["data"]["isEnd"]);
}

// The same day is asked for today and a day later, and both lists must be equal as a whole. The id
// starts with "d", the date and an underscore, which ties it to its day.
TEST_F(ApiTest, ADayKeepsItsDailyIdAndPackageOnLaterDays) {
    Json now = Call("daily", {{"start_date", "20250314"}, {"end_date", "20250314"}});
    Json later = Call("daily", {{"start_date", "20250314"}, {"end_date", "20250314"}}, 1);
    ASSERT_EQ(now["data"]["picList"].size(), 1u);
    EXPECT_EQ(now["data"]["picList"], later["data"]["picList"]);
    std::string id = now["data"]["picList"][0]["picName"];
    EXPECT_TRUE(id.starts_with("d20250314_"));

    // gItem finds gallery ids and daily ids of the window, and skips what it does not know.
    Json items = Call("gItem", {{"items", "owl," + id + ",nothing,d20250314_nothing"}});
    // The reply follows the order of the request. The last id has a valid day but no picture of
    // that day, so the prefix alone does not make a match.
    EXPECT_EQ(Names(items), (std::vector<std::string>{"owl", id}));
    EXPECT_EQ(items["data"]["picList"][1]["picAssets"], now["data"]["picList"][0]["picAssets"]);
}

// The pictures use categories 2 and 3. The list of numbers also starts with 0, the category of all
// pictures, while the list of names leaves it out.
TEST_F(ApiTest, ConfigListsOnlyCategoriesThatHavePictures) {
    Json envelope = Call("config", {});
    const Json& settings = envelope["data"];
    EXPECT_EQ(settings["set_func_category_name_id"], "Animal,2|Love,3");
    EXPECT_EQ(settings["set_func_category_list"], "0,2,3");
    EXPECT_EQ(settings["set_pic_count_before_rate_show"], "3");
    EXPECT_EQ(settings["set_inner_video_ad_resource"], "[]");
    // Numbers and arrays are sent as text too: the count arrives as "3" and the empty array as
    // "[]".
    for (const auto& [key, value] : settings.items())
        EXPECT_TRUE(value.is_string()) << key;
}

TEST_F(ApiTest, LocalizationHonoursVersionForceAndFallsBackToEnglish) {
    struct Case {
        std::string language;
        std::string version;
        std::string force;
        // A client that already has g1 and does not force gets success without data. With force
        // set to 1 the same version is sent again.
        std::optional<std::string> sentVersion; // none: the reply has no data
    };
    std::vector<Case> cases{
        {"German", "-1", "1", "g1"}, {"German", "g1", "0", std::nullopt}, {"German", "g1", "1", "g1"},
        {"German", "g0", "0", "g1"}, {"Italian", "-1", "1", "e1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " " + c.version + " " + c.force);
        Json envelope = Call("localization",
                             {{"language_key", c.language}, {"language_version", c.version}, {"force_get", c.force}});
        EXPECT_EQ(envelope["errorCode"], -1);
        // Fatal, so that the version is not read from a reply without data. It ends the whole
        // test, not just this case.
        ASSERT_EQ(envelope.contains("data"), c.sentVersion.has_value());
        if (!c.sentVersion) continue;
        EXPECT_EQ(envelope["data"]["version"], *c.sentVersion);
        EXPECT_EQ(envelope["data"]["language"], (Json{{"ok", "OK"}}));
    }
}

// A wrong key gets an error and no data. With the right key the group depends on the user and not
// on the day: u1 has the same one three days later.
TEST_F(ApiTest, GroupAnswersOnlyTheRequestKey) {
    Json refused = Call("group", {{"cKey", "nope"}, {"user_id", "u1"}});
    EXPECT_EQ(refused["errorCode"], static_cast<int>(ApiError::RequestKeyRefused));
    EXPECT_FALSE(refused.contains("data"));

    Json first = Call("group", {{"cKey", "pv24"}, {"user_id", "u1"}});
    Json again = Call("group", {{"cKey", "pv24"}, {"user_id", "u1"}}, 3);
    EXPECT_EQ(first["errorCode"], -1);
    EXPECT_GE(first["data"]["groupId"].get<int>(), 1);
    EXPECT_EQ(first["data"]["groupId"], again["data"]["groupId"]);
}

// Among the refused values are month 13, a date of seven digits, a language key with a path in it,
// and a daily range whose start is older than its end, since daily lists run backwards from
// start_date.
TEST_F(ApiTest, MalformedFormsGetAnErrorEnvelope) {
    std::vector<std::pair<std::string, Api::Form>> cases{
        {"gallery", {{"pic_type", "2"}}},
        {"gallery", {{"pic_type", "two"}, {"start_date", "20250315"}}},
        {"gallery", {{"pic_type", "-2"}, {"start_date", "20250315"}}},
        {"gallery", {{"pic_type", "2"}, {"start_date", "20251345"}}},
        {"gallery", {{"pic_type", "2"}, {"start_date", "2025031"}}},
        {"daily", {{"start_date", "20250301"}, {"end_date", "20250315"}}},
        {"daily", {{"start_date", "20250301"}}},
        {"gItem", {{"items", ""}}},
        {"localization", {{"language_key", "../English"}, {"force_get", "1"}}},
        {"localization", {{"language_key", "German"}, {"force_get", "yes"}}},
    };
    for (const auto& [method, form] : cases) {
        SCOPED_TRACE(method + " " + (form.empty() ? "" : form[0].second));
        Json envelope = Call(method, form);
        EXPECT_EQ(envelope["errorCode"], static_cast<int>(ApiError::MalformedForm));
        EXPECT_FALSE(envelope.contains("data"));
    }
    // Answer is called directly here because Call passes on the envelope alone and the HTTP status
    // is needed.
    ApiAnswer unknown = api->Answer("banner", {}, today);
    EXPECT_EQ(unknown.status, 404);
    const auto refused = engine::ParseJson(unknown.json);
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["errorCode"], static_cast<int>(ApiError::UnknownMethod));
}

// Eight entries go in and one comes out. Refused are ids with path parts, urls that are absolute
// or climb with "..", an md5 in Base64 where hex is expected, a second use of an id, and a
// negative age, which would date the picture in the future.
TEST(CatalogueIndex, SkipsEntriesTheClientCouldNotStoreSafely) {
    engine::Log::SetConsole(false);
    auto asset = [](std::string url, std::string md5) { return Json{{"picNpic", {{"url", url}, {"md5", md5}}}}; };
    std::string md5 = Md5Hex("x");
    Json index{
        {"gallery", Json::array({{{"id", "good"}, {"assets", asset("pictures/good.npic", md5)}},
                                 {{"id", "../up"}, {"assets", asset("pictures/up.npic", md5)}},
                                 {{"id", "a/b"}, {"assets", asset("pictures/ab.npic", md5)}},
                                 {{"id", "abs"}, {"assets", asset("/pictures/abs.npic", md5)}},
                                 {{"id", "dots"}, {"assets", asset("pictures/../x.npic", md5)}},
                                 {{"id", "b64"}, {"assets", asset("pictures/b64.npic", "XrY7u+Ae7tCTyyK7j1rNww==")}},
                                 {{"id", "good"}, {"assets", asset("pictures/again.npic", md5)}},
                                 {{"id", "future"}, {"daysAgo", -1}, {"assets", asset("pictures/f.npic", md5)}}})}};
    auto catalogue = Catalogue::FromJson(index);
    // Switched back on before the first ASSERT, so a failure there cannot leave later tests
    // without console output.
    engine::Log::SetConsole(true);
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->GalleryPictures().size(), 1u);
    // The two entries named "good" differ in their url, which shows that the first one is kept.
    EXPECT_EQ(catalogue->GalleryPictures()[0].assets[0].second.url, "pictures/good.npic");
    // An index that is no object fails as a whole, whereas a bad entry is just skipped.
    EXPECT_FALSE(Catalogue::FromJson(Json::array()));
}

} // namespace
} // namespace server

namespace server {
namespace {

// The server's today is the day the game's clock shows, in the engine's zone, near midnight too.
TEST(ServerDays, TodayFollowsTheEngineZone) {
    // 23:00 UTC on 15 March. An hour to the east it is midnight and thus the 16th; 23 and a half
    // hours to the west it is 23:30 on the 14th.
    auto instant = std::chrono::sys_days{std::chrono::year{2025} / 3 / 15} + std::chrono::hours{23};
    for (auto [minutesEast, expected] :
         {std::pair{0, "20250315"}, std::pair{60, "20250316"}, std::pair{-23 * 60 - 30, "20250314"}}) {
        // LocalDay takes no zone as an argument but reads the one set here.
        engine::SetLocalTimeZone(engine::FixedTimeZone(minutesEast));
        EXPECT_EQ(FormatDay(LocalDay(instant)), expected) << minutesEast;
    }
    // Drops the last fixed zone, which would otherwise shift the days of tests that run later in
    // this process.
    engine::SetLocalTimeZone({});
}

} // namespace
} // namespace server
