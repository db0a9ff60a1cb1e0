/*
 * Exercises the device layer through its public calls: parsing a profile, keeping notifications,
 * answering account calls, recording analytics and filtering links. In the fixture tests,
 * Device::Stop followed by Start on the same folder stands for a restart of the program. That
 * folder is cleared in SetUp and TearDown but not in between, so stored state can carry over. The
 * two plain TEST cases run without the fixture, so no device is started for them.
 */
#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "device/DeviceProfile.h"
#include "device/LocalNotifications.h"
#include "engine/core/Dates.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "tests/device/DeviceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace device::test {
namespace {

// A field of the wrong type costs only that field: "notch" is a string here, so it stays 0 and its
// name is logged, while Parse still succeeds. The short form "rewarded": false sets fill, and an
// object such as interstitial may set one field and leave fill at true.
TEST(Profile, FieldsItHoldsReplaceTheDefaultsAndOthersStay) {
    pv::test::LogCapture log;
    DeviceProfile profile;
    std::string error;
    ASSERT_TRUE(DeviceProfile::Parse(
        R"({"platform": "IPhonePlayer", "tablet": true, "rewarded": false, "interstitial": {"failLoads": 2},
            "notch": "tall"})",
        profile, error));
    EXPECT_EQ(profile.platform, "IPhonePlayer");
    EXPECT_TRUE(profile.tablet);
    EXPECT_FALSE(profile.rewarded.fill);
    EXPECT_EQ(profile.interstitial.failLoads, 2);
    EXPECT_TRUE(profile.interstitial.fill);
    EXPECT_EQ(profile.notch, 0) << "a field of the wrong type keeps its default";
    EXPECT_TRUE(log.Logged("notch"));
    EXPECT_FALSE(DeviceProfile::Parse("[1]", profile, error));
}

using Notifications = DeviceTest;

// Cancelling first leaves just second in the store. Once everything is cancelled there is no
// stored entry to count on from, so the greater id for "c" shows that numbering doesn't depend on
// what is still scheduled.
TEST_F(Notifications, TheStoreSurvivesARestartAndIdsAreNeverReused) {
    const auto inThreeDays = engine::DateTime::Now().AddDays(3);
    ASSERT_TRUE(inThreeDays);
    const std::int64_t later = inThreeDays->Ticks();
    const int first = LocalNotifications::Schedule({.text = "a", .fireTicks = later});
    const int second = LocalNotifications::Schedule({.text = "b", .fireTicks = later});
    LocalNotifications::Cancel(first);
    Device::Stop();
    Start();
    const auto kept = LocalNotifications::Scheduled();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, second);
    LocalNotifications::CancelAllScheduled();
    EXPECT_GT(LocalNotifications::Schedule({.text = "c", .fireTicks = later}), second);
}

TEST_F(Notifications, ADueNotificationIsDeliveredAndCanOpenTheGame) {
    const auto aMinuteAgo = engine::DateTime::Now().AddMinutes(-1);
    ASSERT_TRUE(aMinuteAgo);
    const std::int64_t past = aMinuteAgo->Ticks();
    const int id = LocalNotifications::Schedule({.text = "come back", .data = R"({"Time":"x"})", .fireTicks = past});
    Device::Stop();
    Start(R"({"openFromNotification": true})");
    // No Step runs between Start and these checks, so a notification already due has to leave the
    // scheduled list by the time Start returns.
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    ASSERT_EQ(LocalNotifications::Delivered().size(), 1u);
    const auto responded = LocalNotifications::LastRespondedNotification();
    ASSERT_TRUE(responded);
    EXPECT_EQ(responded->id, id);
}

using Publisher = DeviceTest;

TEST_F(Publisher, TheInstallAndThePlayerPersistAndAnswersComeLater) {
    std::vector<std::string> answers;
    engine::NativeCalls::AddReceiver(
        "Account", [&](std::string_view, std::string_view message) { answers.emplace_back(message); });
    const std::string account = "com.velmora.sdk.hostkit.VLAccountWrapper";
    engine::NativeCalls::Call(account + ".setDelegate", R"(["Account"])");
    engine::NativeCalls::Call(account + ".login", R"(["0"])");
    // login must not answer from inside the call; the answer waits until Step drains the device
    // and delivers the queued messages.
    EXPECT_TRUE(answers.empty());
    Step();
    ASSERT_EQ(answers.size(), 1u);
    const auto answer = engine::ParseJson(answers[0]);
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["callback_function_name"], "OnLoginSuccess");
    // The session travels as JSON inside a string.
    const auto session = engine::ParseJson((*answer)["session"].get<std::string>());
    ASSERT_TRUE(session);
    const std::string zkid = (*session)["zkid"];

    Device::Stop();
    Start();
    engine::NativeCalls::AddReceiver(
        "Account", [&](std::string_view, std::string_view message) { answers.emplace_back(message); });
    engine::NativeCalls::Call(account + ".setDelegate", R"(["Account"])");
    EXPECT_EQ(engine::NativeCalls::Call(account + ".isUserLoggedIn"), "true");
    // The argument differs from that of the first login, yet the same zkid must come back, because
    // the player is kept across the restart.
    engine::NativeCalls::Call(account + ".login", R"(["11"])");
    Step();
    ASSERT_EQ(answers.size(), 2u);
    const auto secondAnswer = engine::ParseJson(answers[1]);
    ASSERT_TRUE(secondAnswer);
    const auto again = engine::ParseJson((*secondAnswer)["session"].get<std::string>());
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["zkid"], zkid);
}

TEST_F(Publisher, EveryEventIsALineOfTheAnalyticsRecord) {
    const std::string sdk = "com.velmora.sdk.hostkit.core.VLSdkWrapper";
    // The event's parameters are JSON text inside the JSON argument array, hence the escaped
    // quotes. The record holds them parsed, so e_action can be read as a member below.
    engine::NativeCalls::Call(sdk + ".traceData", R"(["act_tab", "{\"e_action\":\"show\"}", "35"])");
    const auto text = engine::ReadText(root / "device" / "analytics.jsonl");
    ASSERT_TRUE(text);
    const auto line = engine::ParseJson(text->substr(0, text->find('\n')));
    ASSERT_TRUE(line);
    EXPECT_EQ((*line)["channel"], "facebook,thinkinggame,google_analytics");
    EXPECT_EQ((*line)["event"], "act_tab");
    EXPECT_EQ((*line)["params"]["e_action"], "show");
}

TEST(Record, WithoutAStartedDeviceNothingIsWritten) {
    // In a folder of its own, so that other tests' files cannot be mistaken for this one's.
    const auto before = std::filesystem::current_path();
    const auto folder = std::filesystem::temp_directory_path() / fmt::format("pv-device-stopped-{}", ::getpid());
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    Device::Stop();
    Device::Record("sdk", "install", "{}");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // The working directory belongs to the whole process, so it is put back before the folder is
    // removed; otherwise later tests would resolve relative paths in a deleted directory. The
    // check above is an EXPECT, so its failure still reaches this line.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}

using Links = DeviceTest;

TEST_F(Links, OnlyWebMailStoreAndTheDevicesOwnFilesOpen) {
    for (const char* link : {"https://example.org", "mailto:a@b.c", "market://details?id=x"})
        EXPECT_TRUE(Device::OpenExternally("link", link)) << link;
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "intent://x"})
        EXPECT_FALSE(Device::OpenExternally("link", link)) << link;
    EXPECT_TRUE(Device::OpenExternally("share", "file://" + Device::Folder() + "/outbox/a.png"));
    // This path begins with the device folder but climbs out through "..", so comparing the prefix
    // alone would let it pass.
    EXPECT_FALSE(Device::OpenExternally("share", "file://" + Device::Folder() + "/../../x"));
}

} // namespace
} // namespace device::test
