/*
 * Runs NetHelper's requests against a content server on loopback and checks what a caller gets
 * back: the result type, the page contents and how often the callback fires. A test starts a
 * request, steps frames until the captured answer is filled, then compares it with the calls that
 * the server recorded. Key, clock, fault and offline settings are changed before the request that
 * should feel them. To change the cipher key a test sets serverKey and calls StartServer again,
 * which replaces the host and the client together. The last two tests call the JSON parser and the
 * version cutter directly, without a server.
 */
#include "game/core/net/NetHelper.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "framework/runtime/net/NetRequestCoolManager.h"
#include "game/core/data/TimeManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/net/NetConfigDataJsonParser.h"
#include "game/core/net/ServerConfig.h"
#include "server/TlsIdentity.h"
#include "tests/game/core/net/ApiTestSupport.h"

namespace pv {
namespace {

using server::testing::Fault;

// An empty type means that the callback has not run yet, which is what the wait in RequestGallery
// looks at. args may stay null when a request fails, so readers test it first.
struct Page {
    std::optional<NetLoadResponseType> type;
    std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs> args;
};

class NetHelperThreaded : public test::ApiTest {
protected:
    // Turns the callback request into one that returns its result. The callback shares ownership
    // of the page because it can outlive this call: if the wait gives up after its 5000 frames, a
    // late reply still writes to live memory. In that case the wait is recorded as a failure and a
    // page with an empty type is returned.
    Page RequestGallery(int classId, const engine::DateTime& start, LoadType loadType = LoadType::RefreshAll) {
        auto page = std::make_shared<Page>();
        NetHelper::RequestGallery(start, classId, loadType,
                                  [page](NetLoadResponseType type, int,
                                         const std::shared_ptr<GameEventArgs::FinishLoadNetPictureDataListArgs>& args) {
                                      page->type = type;
                                      page->args = args;
                                  });
        EXPECT_TRUE(FramesUntil([&] { return page->type.has_value(); }));
        return *page;
    }
    /// "name@yyyyMMdd" per picture, in page order.
    static std::vector<std::string> Describe(const Page& page) {
        // The package's md5 follows the date after a '#', so comparing two descriptions also
        // compares the nested asset record. A page without args gives an empty list.
        std::vector<std::string> names;
        if (page.args)
            for (const auto& picture : page.args->picList)
                names.push_back(picture->picName + "@" + NetHelper::DateText(picture->picUnlockDate) + "#" +
                                picture->picNpic.md5);
        return names;
    }
};

// Before a group is known the request carries group_id -1, and the id that comes back lies in 0 to
// 99.
TEST_F(NetHelperThreaded, GroupRequestSendsTheDefaultFieldsInOrderAndReadsTheId) {
    std::optional<std::pair<NetLoadResponseType, int>> answer;
    NetHelper::RequestGroupId([&](NetLoadResponseType type, int id) { answer.emplace(type, id); });
    ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->first, NetLoadResponseType::Success);
    EXPECT_GE(answer->second, 0);
    EXPECT_LT(answer->second, 100);

    auto calls = ApiCalls("group");
    ASSERT_EQ(calls.size(), 1u);
    // The server sees the fields sorted; the order they are sent in is the default list's.
    std::vector<std::string> keys;
    // This list is read from the client, since the recorded form cannot show the sending order.
    for (const auto& [key, value] : NetParameterCtrl::Instance().GetDefaultParam())
        keys.push_back(key);
    std::vector<std::string> expected = {"os_type",   "game_ver",    "register_ver", "register_date",
                                         "game_date", "game_actDay", "group_id",     "user_id"};
    // game_ver is optional: when the request went out without it, the second expected name is
    // dropped and seven remain.
    if (Field(calls[0], "game_ver") == "<missing>") expected.erase(expected.begin() + 1);
    EXPECT_EQ(keys, expected);
    // cKey is not among the default fields checked above; the request adds it itself.
    EXPECT_EQ(Field(calls[0], "cKey"), "pv24");
    EXPECT_EQ(Field(calls[0], "os_type"), "Android");
    EXPECT_EQ(Field(calls[0], "game_date"), "20240315");
    EXPECT_EQ(Field(calls[0], "group_id"), "-1");
    EXPECT_EQ(Field(calls[0], "user_id"), "777777");
}

TEST_F(NetHelperThreaded, AGroupReplyWithoutDataFailsOnceAndTheWrongKeyIsRefused) {
    NetHelper::RequestSecret_cKey = "nope";
    std::vector<std::pair<NetLoadResponseType, int>> answers;
    NetHelper::RequestGroupId([&](NetLoadResponseType type, int id) { answers.emplace_back(type, id); });
    ASSERT_TRUE(FramesUntil([&] { return !answers.empty(); }));
    // Ten more frames, so that a second callback would be caught by the size check below.
    Pass(1);
    // The key is static and would otherwise carry over into later requests.
    NetHelper::RequestSecret_cKey = "pv24";
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, NetLoadResponseType::JsonDataIsNull);
    EXPECT_EQ(answers[0].second, -1);
}

TEST_F(NetHelperThreaded, OfflineAnswersNoNetworkAtOnceAndSendsNothing) {
    engine::HttpClient::SetOffline(true);
    std::optional<NetLoadResponseType> config;
    NetHelper::RequestRemoteConfig([&](NetLoadResponseType type) { config = type; });
    // No frame has been stepped since the request, so the callback must have run inside the call
    // itself.
    EXPECT_EQ(config, NetLoadResponseType::NoNetwork);
    // Half a second of frames shows that the request was not merely queued for later.
    Pass(0.5f);
    EXPECT_TRUE(ApiCalls().empty());
}

TEST_F(NetHelperThreaded, SettingsArriveAsAnEventAndAnErrorReplyStartsTheCoolDown) {
    std::map<std::string, std::string> settings;
    // The cast names the exact payload type; an event carrying another type would throw
    // bad_any_cast.
    GameEventManager::RegistEvent(GameEventType::GroupConfig_DownLoadFinished, [&](const std::any& args) {
        settings = std::any_cast<std::map<std::string, std::string>>(args);
    });
    std::optional<NetLoadResponseType> first;
    NetHelper::RequestRemoteConfig([&](NetLoadResponseType type) { first = type; });
    ASSERT_TRUE(FramesUntil([&] { return first.has_value(); }));
    EXPECT_EQ(first, NetLoadResponseType::Success);
    EXPECT_EQ(settings["set_pic_count_before_rate_show"], "3");

    // A reply without data blocks the method; while it cools, nothing is sent.
    host->Faults().Inject("/hva01/v1/config", Fault::Corrupt);
    std::optional<NetLoadResponseType> second, third;
    NetHelper::RequestRemoteConfig([&](NetLoadResponseType type) { second = type; });
    ASSERT_TRUE(FramesUntil([&] { return second.has_value(); }));
    EXPECT_EQ(second, NetLoadResponseType::Unknown);
    // With the fault gone the server would answer properly again, so the refusal that follows can
    // only come from the client's own cool-down. It too is given within the call, before any
    // frame.
    host->Faults().Clear("/hva01/v1/config");
    NetHelper::RequestRemoteConfig([&](NetLoadResponseType type) { third = type; });
    EXPECT_EQ(third, NetLoadResponseType::MethodIsCooling);
}

// The third value of a fixture picture counts days back from the server's date: fox has 0 and is
// dated 15 March, owl has 1 and is dated 14 March. Class 2 also holds cat and dog, but the page
// stops at two pictures, hence isEnd is false.
TEST_F(NetHelperThreaded, GalleryPagesAreTheSameWhetherPlainOrEnciphered) {
    const Page plain = RequestGallery(2, Day(2024, 3, 15));
    ASSERT_EQ(plain.type, NetLoadResponseType::Success);
    EXPECT_EQ(Describe(plain), (std::vector<std::string>{"fox@20240315#" + server::Md5Hex("package of fox"),
                                                         "owl@20240314#" + server::Md5Hex("package of owl")}));
    EXPECT_FALSE(plain.args->isEnd);

    // The key must be set before StartServer, which hands the same value to the new server and to
    // the client's CipherKeys.
    serverKey = "0123456789abcdef";
    StartServer();
    const Page enciphered = RequestGallery(2, Day(2024, 3, 15));
    ASSERT_EQ(enciphered.type, NetLoadResponseType::Success);
    EXPECT_EQ(Describe(enciphered), Describe(plain));
}

TEST_F(NetHelperThreaded, AReplyThatDoesNotDecipherIsAnsweredOnceAsBadData) {
    serverKey = "0123456789abcdef";
    StartServer();
    // StartServer has just given both sides the same key, so the client's copy is replaced
    // afterwards; done earlier, it would be overwritten. Both keys have 16 characters, so only
    // their content differs.
    CipherKeys keys = CipherKeys::Get();
    keys.kDefualtServerAESKey = "fedcba9876543210";
    CipherKeys::Set(keys);
    int calls = 0;
    std::optional<NetLoadResponseType> answer;
    NetHelper::RequestLanguageConfig("English", "-1", true, [&](NetLoadResponseType type) {
        ++calls;
        answer = type;
    });
    ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
    Pass(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer, NetLoadResponseType::GameDataError);
    EXPECT_TRUE(Logged("did not decipher"));
}

TEST_F(NetHelperThreaded, ASilentServerEndsAsATimeOutAfterThirtySecondsWithoutData) {
    host->Faults().Inject("/hva01/v1/daily", Fault::Stall);
    std::optional<NetLoadResponseType> answer;
    NetHelper::RequestDailyPictureList(Day(2024, 3, 15), Day(2024, 2, 1), LoadType::Add,
                                       [&](NetLoadResponseType type, const auto&) { answer = type; });
    // Waits until the server has the request, so that the seconds counted below are spent waiting
    // for the reply.
    ASSERT_TRUE(FramesUntil([&] { return ApiCalls("daily").size() == 1; }));
    // 29 seconds are 290 frames of 0.1 s, and elapsedMs grows by 100 in each. The next wait allows
    // 50 such frames, so the time-out has to fall between about 29 and 34 seconds.
    Pass(29);
    EXPECT_FALSE(answer.has_value());
    ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }, 0.1f, 50));
    EXPECT_EQ(answer, NetLoadResponseType::Timeout);
    // Ends the stall before TearDown destroys the server.
    host->Faults().Release();
}

// Neither clock moves between the two calls, so a verifyId made from the time alone would be equal
// in both. Its difference is what tells these otherwise identical requests apart.
TEST_F(NetHelperThreaded, TwoGalleryRequestsInOneInstantAreNotMerged) {
    int answers = 0;
    for (int i = 0; i < 2; ++i)
        NetHelper::RequestGallery(Day(2024, 3, 15), 2, LoadType::Add,
                                  [&](NetLoadResponseType, int, const auto&) { ++answers; });
    ASSERT_TRUE(FramesUntil([&] { return answers == 2; }));
    auto calls = ApiCalls("gallery");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(Field(calls[0], "verifyId"), Field(calls[1], "verifyId"));
}

TEST_F(NetHelperThreaded, AServerTwoDaysAheadChangesTheDayOnce) {
    TimeManager::Instance().Init();
    int changes = 0;
    GameEventManager::RegistEvent(GameEventType::RefreshGlobalDataWhileChangeDay, [&](const std::any&) { ++changes; });
    // Only the server's clock moves; the fixture's own SetNow would move the device's clock as
    // well. The new date can therefore reach TimeManager only through a reply.
    host->SetNow(server::testing::LocalNoon(2024, 3, 17));
    std::optional<NetLoadResponseType> answer;
    NetHelper::RequestRemoteConfig([&](NetLoadResponseType type) { answer = type; });
    ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
    // Thirty further frames give a repeated day change the chance to show up in the count.
    Pass(3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(TimeManager::Instance().GetDate(), Day(2024, 3, 17));
}

// Replies whose data is a JSON string holding the JSON.
class WrapTap : public server::Tap {
public:
    // Rewrites API replies only; other paths, and bodies that are not JSON or have no data, pass
    // unchanged. For example {"data":{"a":1}} becomes {"data":"{\"a\":1}"}.
    void OnReply(const server::ServedRequest& request, server::Reply& reply) override {
        if (!request.path.starts_with("/hva01/")) return;
        auto envelope = engine::ParseJson(reply.body);
        if (!envelope || !envelope->contains("data")) return;
        (*envelope)["data"] = (*envelope)["data"].dump();
        reply.body = envelope->dump();
    }
};

TEST_F(NetHelperThreaded, AStringWrappedPageReadsAsThePlainOne) {
    const Page plain = RequestGallery(2, Day(2024, 3, 15));
    auto identity = server::MakeSelfSignedIdentity();
    ASSERT_TRUE(identity);
    server::ServerOptions options;
    options.folder = ContentFolder();
    options.certificatePem = identity->certificatePem;
    options.privateKeyPem = identity->privateKeyPem;
    // Page size, content folder and clock have to match the fixture's server, or the two pages
    // would differ for reasons other than the wrapping.
    options.galleryPageSize = 2;
    server::ContentServer wrapping(options);
    wrapping.SetTap(std::make_shared<WrapTap>());
    const auto noon = server::testing::LocalNoon(kYear, kMonth, kDay);
    wrapping.SetClock([noon] { return noon; });
    ASSERT_TRUE(wrapping.Start());
    const std::string caFile = root.string() + "/wrap.pem";
    server::WriteTextFile(caFile, identity->certificatePem);
    engine::HttpClient::Settings settings;
    settings.caFile = caFile;
    // This server has a certificate of its own, so the client is rebuilt to trust it. Storing it
    // in the fixture's member leaves the clean-up to TearDown.
    client = std::make_shared<engine::HttpClient>(settings);
    NetLoader::SetHttpClient(client);
    NetUrlDefine::SetApiHost(fmt::format("127.0.0.1:{}", wrapping.Port()));
    const Page wrapped = RequestGallery(2, Day(2024, 3, 15));
    ASSERT_EQ(wrapped.type, NetLoadResponseType::Success);
    EXPECT_EQ(Describe(wrapped), Describe(plain));
}

// Of the five entries two survive: the one without a name, the null and the one whose name leaves
// the folder are skipped. picLength becomes the number kept, 2, and not the 9 in the reply. A date
// is read from its first eight characters, a picAb that is no object leaves an empty record, and
// the order "4" is read as a number.
TEST(NetConfigDataJsonParserTest, PagesSkipBadPicturesAndDatesReadOnlyRealDays) {
    auto json = engine::ParseJson(R"({"isEnd": true, "picLength": 9, "picList": [
        {"picName": "a", "picType": 3, "picUnlockDate": "20240229xx", "picAssets": {"picNpic": {"md5": "m", "url": "u"},
         "picAb": 7}},
        {"picClass": "no name"}, null, {"picName": "../up"},
        {"picName": "b", "picUnlockDate": "20230229", "picOrder": "4", "picExtraType": 1}]})");
    ASSERT_TRUE(json);
    auto page = NetConfigDataJsonParser::ParseToGalleryPicList(*json);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isEnd);
    ASSERT_EQ(page->picLength, 2);
    EXPECT_EQ(page->picList[0]->picName, "a");
    EXPECT_EQ(page->picList[0]->picUnlockDate, *engine::DateTime::FromParts(2024, 2, 29));
    EXPECT_EQ(page->picList[0]->picNpic.url, "u");
    EXPECT_TRUE(page->picList[0]->picAb.url.empty());
    EXPECT_EQ(page->picList[1]->picOrder, 4);
    // 29 February 2023 does not exist: the date is now.
    EXPECT_EQ(page->picList[1]->picUnlockDate.Date(), engine::DateTime::Now().Date());

    EXPECT_FALSE(NetConfigDataJsonParser::ParseToGalleryPicList(*engine::ParseJson(R"({"picList": null})")));
    // Builds a JSON string value whose text is JSON, not an object; __ParseToJson has to parse
    // that text once more.
    auto stringData = std::make_shared<engine::Json>(engine::Json(R"({"groupId": 7})"));
    auto inner = NetHelper::__ParseToJson(stringData);
    ASSERT_TRUE(inner && inner->is_object());
    EXPECT_EQ((*inner)["groupId"], 7);
}

// Text from the third dot on is cut off; shorter versions and the empty string come back
// unchanged.
TEST(NetParameterCtrlTest, VersionsKeepAtMostThreeParts) {
    EXPECT_EQ(NetParameterCtrl::CutVersion("1.4.2.118"), "1.4.2");
    EXPECT_EQ(NetParameterCtrl::CutVersion("1.4"), "1.4");
    EXPECT_EQ(NetParameterCtrl::CutVersion(""), "");
}

} // namespace
} // namespace pv
