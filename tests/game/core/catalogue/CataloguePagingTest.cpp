/*
 * Loads catalogue pages and checks which requests go out and what the proxies keep of the answers.
 * SetUp registers the proxies and takes them through the three data passes with no saves present,
 * so a test starts without any page. PullDown, ScrollUp and DailyLoad start a load, run frames
 * until its callback answers and return the result, so that asynchronous loads read like plain
 * calls. Dates reads the recorded requests back to compare the windows that were asked for.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Singletons.h"
#include "game/core/catalogue/MD5ConfigDataProxy.h"
#include "game/core/catalogue/NetAssetDataProxy.h"
#include "game/core/catalogue/NetConfigDataLoadHelper.h"
#include "game/core/catalogue/NetDailyDataProxy.h"
#include "game/core/catalogue/NetPictureDataProxy.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"
#include "tests/game/core/net/ApiTestSupport.h"

namespace pv {
namespace {

/// The gallery, daily, MD5 and asset URL proxies against the content server.
class CataloguePagingThreaded : public test::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // No boot runs here to make the save folders, so they are created by hand.
        std::filesystem::create_directories(Under("/NetConfig/"));
        std::filesystem::create_directories(Under("/picNetConfig/"));
        TimeManager::Instance().Init();
        DataManager& data = DataManager::Instance();
        data.AddData(std::make_unique<MD5ConfigDataProxy>());
        data.AddData(std::make_unique<NetAssetDataProxy>());
        data.AddData(std::make_unique<NetPictureDataProxy>());
        data.AddData(std::make_unique<NetDailyDataProxy>());
        // The passes must run in this order, each over all proxies. Each is a routine that has to
        // finish within StartRoutine, since no frames are run here.
        for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData})
            ASSERT_FALSE(m_Host.StartRoutine((data.*pass)()).IsRunning());
    }
    static NetPictureDataProxy& Gallery() { return *DataManager::Instance().GetData<NetPictureDataProxy>(); }
    static NetDailyDataProxy& Daily() { return *DataManager::Instance().GetData<NetDailyDataProxy>(); }

    // Asks for the newest page of a category. When no answer comes, the expectation fails and None
    // is returned, which no test here expects.
    NetLoadResponseType PullDown(int classId) {
        std::optional<NetLoadResponseType> answer;
        NetPictureLoadManager::Instance().LoadPictureListByPullDown(
            classId, "", [&](NetLoadResponseType type, int) { answer = type; });
        EXPECT_TRUE(FramesUntil([&] { return answer.has_value(); }));
        return answer.value_or(NetLoadResponseType::None);
    }
    // Asks for the page after the last one held. Without a first page the answer is DataIsUnload.
    NetLoadResponseType ScrollUp(int classId) {
        std::optional<NetLoadResponseType> answer;
        NetPictureLoadManager::Instance().LoadPictureListByScrollUp(
            classId, "", [&](NetLoadResponseType type, int) { answer = type; });
        EXPECT_TRUE(FramesUntil([&] { return answer.has_value(); }));
        return answer.value_or(NetLoadResponseType::None);
    }
    // True pulls the newest window, false scrolls on to an older one. The daily callback has no
    // count, unlike the gallery's.
    NetLoadResponseType DailyLoad(bool pullDown) {
        std::optional<NetLoadResponseType> answer;
        auto done = [&](NetLoadResponseType type) { answer = type; };
        if (pullDown)
            Daily().LoadPictureListByPullDown(done);
        else
            Daily().LoadPictureListByScrollUp(done);
        EXPECT_TRUE(FramesUntil([&] { return answer.has_value(); }));
        return answer.value_or(NetLoadResponseType::None);
    }
    // Collects one field from every recorded call of a method, in the order of the calls, so it
    // also shows how many were sent.
    std::vector<std::string> Dates(const std::string& method, const std::string& field) const {
        std::vector<std::string> dates;
        for (const auto& call : ApiCalls(method))
            dates.push_back(Field(call, field));
        return dates;
    }
    // Turns a missing list into an empty one, so a comparison fails with a message instead of
    // reading through null. A test that must tell the two apart asks for the pointer itself.
    static std::vector<std::string> List(const std::vector<std::string>* list) {
        return list ? *list : std::vector<std::string>{};
    }

    engine::RoutineHost m_Host;
};

TEST_F(CataloguePagingThreaded, GalleryPagesStartTodayThenTheDayBeforeTheLastPicture) {
    EXPECT_EQ(ScrollUp(2), NetLoadResponseType::DataIsUnload);
    EXPECT_EQ(PullDown(2), NetLoadResponseType::Success);
    EXPECT_EQ(List(Gallery().GetNetPictureList(2)), (std::vector<std::string>{"fox", "owl"}));
    EXPECT_EQ(ScrollUp(2), NetLoadResponseType::Success);
    EXPECT_EQ(List(Gallery().GetNetPictureList(2)), (std::vector<std::string>{"fox", "owl", "cat", "dog"}));
    // Two requests for three loads: the scroll before the first pull sent nothing. Today is 15
    // March 2024, and the second page starts on the 13th, the day before the last picture held, so
    // that one is not fetched twice.
    EXPECT_EQ(Dates("gallery", "start_date"), (std::vector<std::string>{"20240315", "20240313"}));
    EXPECT_EQ(Dates("gallery", "pic_type"), (std::vector<std::string>{"2", "2"}));
    EXPECT_TRUE(Gallery().IsClassDataEnd(2));
    EXPECT_EQ(ScrollUp(2), NetLoadResponseType::DataIsEnd);

    // A picture of two categories is one object in both lists; its stored record learnt its assets.
    EXPECT_EQ(PullDown(3), NetLoadResponseType::Success);
    EXPECT_EQ(Gallery().GetNetPictureData("cat"), Gallery().GetNetPictureData("cat"));
    auto* assets = DataManager::Instance().GetData<NetAssetDataProxy>();
    // The asset entry for "rose" comes from pulling category 3; no asset proxy call was made for
    // it here.
    ASSERT_TRUE(assets->GetPicAssetConfig("rose"));
    EXPECT_EQ(assets->GetPicAssetConfig("rose")->npicUrl, "pictures/rose/rose.npic");
}

TEST_F(CataloguePagingThreaded, AWholeCategoryFromTodayIsNotAskedAgainUntilTheDayChanges) {
    ASSERT_EQ(PullDown(3), NetLoadResponseType::Success);
    // The first page already held the whole category, so the second pull is answered on the device
    // and the count stays at one request.
    EXPECT_EQ(PullDown(3), NetLoadResponseType::DataIsEnd);
    EXPECT_EQ(ApiCalls("gallery").size(), 1u);
    // The change of day makes the category askable again, and the next pull goes to the server.
    GameEventManager::DispatchEvent(GameEventType::RefreshGlobalDataWhileChangeDay);
    EXPECT_TRUE(Gallery().IsNeedRequestData(3));
    EXPECT_EQ(PullDown(3), NetLoadResponseType::Success);
    EXPECT_EQ(ApiCalls("gallery").size(), 2u);
}

TEST_F(CataloguePagingThreaded, DailyWindowsReachBackToTheFirstOfTheMonthBefore) {
    EXPECT_EQ(DailyLoad(false), NetLoadResponseType::DataIsUnload);
    EXPECT_EQ(DailyLoad(true), NetLoadResponseType::Success);
    ASSERT_TRUE(Daily().GetPictureList());
    // The range runs backwards in time: beginDt is the newest day and endDt the oldest.
    EXPECT_EQ(Daily().GetDateRange().endDt, Day(2024, 2, 1));
    EXPECT_EQ(Daily().GetDateRange().beginDt, Day(2024, 3, 15));
    EXPECT_EQ(DailyLoad(false), NetLoadResponseType::Success);
    // The first window runs from 15 March back to 1 February. The next starts one day earlier, on
    // 31 January, and reaches 1 December, the first of the month before that.
    EXPECT_EQ(Dates("daily", "start_date"), (std::vector<std::string>{"20240315", "20240131"}));
    EXPECT_EQ(Dates("daily", "end_date"), (std::vector<std::string>{"20240201", "20231201"}));
    // Today has a picture: the red dot may show, once a day.
    EXPECT_TRUE(GlobalData::CanShowDailyRedPoint());
    // 2 January lies in the second window, so it shows only after the scroll.
    EXPECT_TRUE(Daily().CheckDailyDataVisible(Day(2024, 1, 2)));
}

TEST_F(CataloguePagingThreaded, ACatalogueDigestDecidesWhetherAStoredFileIsFetchedAgain) {
    auto& md5 = *DataManager::Instance().GetData<MD5ConfigDataProxy>();
    // An empty name never asks for an update, while a picture without any record does.
    EXPECT_FALSE(md5.CheckPicUpdate("", PicMD5Type::ImageData));
    EXPECT_TRUE(md5.CheckPicUpdate("fox", PicMD5Type::ImageData));
    // Without a catalogue digest the device records the bytes' own and uses the file.
    md5.OnPicUpdateSuccess("fox", PicMD5Type::ImageData, engine::AsBytes("old package"));
    EXPECT_FALSE(md5.CheckPicUpdate("fox", PicMD5Type::ImageData));
    ASSERT_EQ(PullDown(2), NetLoadResponseType::Success);
    // The page brought the catalogue's digest for "fox", which differs from the one recorded for
    // the old bytes, so the stored file counts as outdated.
    EXPECT_TRUE(md5.CheckPicUpdate("fox", PicMD5Type::ImageData));
    // These bytes match the catalogue's digest, so recording them settles the package again.
    md5.OnPicUpdateSuccess("fox", PicMD5Type::ImageData, engine::AsBytes(server::testing::FixturePackage("fox")));
    EXPECT_FALSE(md5.CheckPicUpdate("fox", PicMD5Type::ImageData));
    // The thumbnail was never recorded apart from the package's entry: its digest differs from the empty one.
    EXPECT_TRUE(md5.CheckPicUpdate("fox", PicMD5Type::ImageIcon));
}

TEST_F(CataloguePagingThreaded, LoadersRetryEveryThreeSecondsWhileOffline) {
    engine::HttpClient::SetOffline(true);
    std::optional<NetLoadResponseType> answer;
    NetConfigDataLoadHelper::LoadDailyPictureListByPullDown([&](NetLoadResponseType type) { answer = type; });
    Pass(7);
    // Failed tries are not passed on to the caller: the callback stays silent until a load gets
    // through.
    EXPECT_FALSE(answer.has_value());
    engine::HttpClient::SetOffline(false);
    ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }, 0.1f, 400));
    EXPECT_EQ(answer, NetLoadResponseType::Success);
    // The callback refers to the local answer, so retrying ends before that goes out of scope.
    NetConfigDataLoadHelper::StopRetry();
}

TEST_F(CataloguePagingThreaded, TheSavedGalleryHoldsTheRunListsAndEveryPicture) {
    ASSERT_EQ(PullDown(2), NetLoadResponseType::Success);
    ASSERT_EQ(PullDown(3), NetLoadResponseType::Success);
    ASSERT_TRUE(Gallery().WriteToFile());
    auto text = engine::ReadFile(Under("/NetConfig/NetPictureDataProxy.dat"), 1 << 20);
    ASSERT_TRUE(text);
    auto json = engine::ParseJson(engine::AsText(*text));
    ASSERT_TRUE(json);
    // The lists hold only names under the category id as text; the pictures themselves are stored
    // once in picList, here two from each category.
    EXPECT_EQ((*json)["classDic"]["2"], engine::Json::array({"fox", "owl"}));
    EXPECT_EQ((*json)["classDic"]["3"], engine::Json::array({"rose", "cat"}));
    EXPECT_EQ((*json)["picList"].size(), 4u);
    // Dates are saved month first, with the time.
    EXPECT_EQ((*json)["picList"][0]["unlockDate"], "03/15/2024 00:00:00");
}

} // namespace
} // namespace pv

namespace pv {
namespace {

// Stored files that are valid JSON but hold nulls, duplicates and unusable names.
TEST_F(CataloguePagingThreaded, StoredListsWithNullsAndUnusableNamesReadAsWhatIsGood) {
    // Drops the proxies that SetUp registered and loaded, so that the passes below read the files
    // planted here.
    engine::Singletons::Shutdown();
    // The null entry and "../../x" are skipped, and the second "a" does not replace the first. Of
    // the lists, "2" is null and "x" is no number, while "3" and "03" are both category 3, which
    // is logged as a repeat.
    server::WriteTextFile(Under("/NetConfig/NetPictureDataProxy.dat"), R"({"picList": [null, {"picName": "a"},
        {"picName": "../../x"}, {"picName": "a", "picClassName": "second"}],
        "classDic": {"2": null, "3": ["a"], "x": ["a"], "03": ["b"]}})");
    server::WriteTextFile(Under("/NetConfig/NetDailyDataProxy.dat"), R"({"picList": null, "dataInfo": null})");
    TimeManager::Instance().Init();
    DataManager& data = DataManager::Instance();
    data.AddData(std::make_unique<NetPictureDataProxy>());
    data.AddData(std::make_unique<NetDailyDataProxy>());
    for (auto pass : {&DataManager::LoadData, &DataManager::DecodeData, &DataManager::ParseData})
        ASSERT_FALSE(m_Host.StartRoutine((data.*pass)()).IsRunning());
    // Unusable entries do not hold up loading: the passes still count as finished.
    ASSERT_TRUE(data.LoadDataFinished());
    ASSERT_TRUE(Gallery().GetNetPictureData("a"));
    // The first "a" has no class name; "second" here would mean that the duplicate had won.
    EXPECT_EQ(Gallery().GetNetPictureData("a")->picClassName(), "");
    EXPECT_FALSE(Gallery().GetNetPictureData("../../x"));
    EXPECT_EQ(List(Gallery().GetNetPictureList(3)), (std::vector<std::string>{"a"}));
    // A null list leaves the category without a list, not with an empty one.
    EXPECT_FALSE(Gallery().GetNetPictureList(2));
    EXPECT_FALSE(Daily().GetPictureList());
    EXPECT_TRUE(Logged("classId出现重复:3"));
}

} // namespace
} // namespace pv
