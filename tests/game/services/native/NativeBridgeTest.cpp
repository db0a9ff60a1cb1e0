/*
 * Checks the native bridge in both directions. Outgoing calls go through
 * NativeExtensionBase::Instance() and are judged by the records, log lines and files they leave
 * behind; incoming messages are sent to NativeReceiver as text and judged by the app events they
 * raise. Handlers are registered first, then messages are sent, and results are compared after the
 * test has pumped frames. The plain base class, built directly in one test, replies within the
 * call instead.
 */
#include <gtest/gtest.h>

#include "framework/runtime/core/AppEventManager.h"
#include "framework/runtime/core/MainLoop.h"
#include "game/services/native/NativeExtension.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace pv::test {
namespace {

using NativeBridge = ServicesTest;

// The handler keeps a reference to the vector, so the vector must outlive every event raised while
// the handler is registered. T has to be the exact payload type: std::any_cast throws on any
// other.
template <class T>
std::vector<T> Collect(AppEventType type, std::vector<T>& into) {
    AppEventManager::RegistEvent(
        type, EventHandler([&into](const std::any& payload) { into.push_back(std::any_cast<T>(payload)); }));
    return into;
}

TEST_F(NativeBridge, CallsReachTheExtensionWithTheirArguments) {
    NativeExtensionBase& native = NativeExtensionBase::Instance();
    native.DeviceVibrate(2);
    const auto vibrations = Events("vibrate", "native");
    ASSERT_EQ(vibrations.size(), 1u);
    // Level 2 is turned into the device's own numbers: one pulse of 100 milliseconds at amplitude
    // 56.
    EXPECT_EQ(vibrations[0]["params"], (engine::Json{{"milliseconds", 100}, {"amplitude", 56}, {"repeat", 1}}));
    // An image without bytes is turned down before it reaches the device: the call answers false
    // and leaves no record. Three bytes are enough to be accepted, so the content is not examined
    // here.
    EXPECT_FALSE(native.SetWallPaper({}));
    EXPECT_TRUE(Events("set_wallpaper", "native").empty());
    EXPECT_TRUE(native.SetWallPaper(engine::Bytes{1, 2, 3}));
    EXPECT_TRUE(native.IsInstallApp("") == false);
}

TEST_F(NativeBridge, FreeStorageIsAskedOnceARunAndTotalStorageEveryTime) {
    StartDevice(R"({"freeStorage": 1500000000})");
    NativeExtensionBase& native = NativeExtensionBase::Instance();
    EXPECT_EQ(native.GetFreeStorageSpace(), 1500000000);
    // The profile changes behind the extension's back. The second read still gives 1500000000 and
    // not 7, which shows that the first answer was kept.
    device::Device::MutableProfile().freeStorage = 7;
    EXPECT_EQ(native.GetFreeStorageSpace(), 1500000000);
    EXPECT_GT(native.GetTotalStorageSpace(), 0);
}

TEST_F(NativeBridge, MessagesRaiseTheirAppEvents) {
    // One vector for each payload type: the result event carries a bool, the progress event a
    // float and the foreground event an int.
    std::vector<bool> results;
    std::vector<float> progress;
    std::vector<int> foreground;
    Collect(AppEventType::SDK_Create_Video_Result_, results);
    Collect(AppEventType::SDK_Create_Video_Progress_, progress);
    Collect(AppEventType::SDK_App_Foreground_, foreground);
    int backKeys = 0;
    AppEventManager::RegistEvent(AppEventType::SDK_Android_BackKey_,
                                 EventHandler([&](const std::any&) { ++backKeys; }));
    // Called for its effect alone: the extension has to be up before messages are sent to its
    // receiver.
    NativeExtensionBase::Instance();
    for (const char* msg : {"1", "0", "true"})
        engine::NativeCalls::Send("NativeReceiver", "OnCreateVideoResult", msg);
    engine::NativeCalls::Send("NativeReceiver", "OnCreateVideoProgress", "abc");
    engine::NativeCalls::Send("NativeReceiver", "OnCreateVideoProgress", "0.25");
    engine::NativeCalls::Send("NativeReceiver", "OnApplicationForeground", "x");
    engine::NativeCalls::Send("NativeReceiver", "OnApplicationForeground", "4");
    engine::NativeCalls::Send("NativeReceiver", "OnAndroidBackKey", "");
    Pump();
    // Of the three texts only "1" counts as success; "true" is read as a failure, like "0".
    EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
    // Progress that is no number raises no event, so "abc" leaves no entry and 0.25 is the only
    // one.
    EXPECT_EQ(progress, (std::vector<float>{0.25f}));
    // Unlike progress, an unreadable foreground text still raises its event, with 0 in place of
    // the number.
    EXPECT_EQ(foreground, (std::vector<int>{0, 4}));
    EXPECT_EQ(backKeys, 1);
}

TEST_F(NativeBridge, VideoAnswersThatNameTheirJobRaiseItWithThem) {
    // Kept as std::any because the payload's type is itself under test: it depends on whether the
    // message names a job.
    std::vector<std::any> results, progress;
    // The lambda copies the pointer, not the loop's binding, so it stays valid after the loop; the
    // vectors it points to live until the test ends.
    for (auto [type, into] : {std::pair{AppEventType::SDK_Create_Video_Result_, &results},
                              std::pair{AppEventType::SDK_Create_Video_Progress_, &progress}})
        AppEventManager::RegistEvent(type, EventHandler([into](const std::any& payload) { into->push_back(payload); }));
    NativeExtensionBase::Instance();
    for (const char* msg : {"1|4", "0|4", "1|x"})
        engine::NativeCalls::Send("NativeReceiver", "OnCreateVideoResult", msg);
    for (const char* msg : {"0.5|4", "abc|4"})
        engine::NativeCalls::Send("NativeReceiver", "OnCreateVideoProgress", msg);
    Pump();
    ASSERT_EQ(results.size(), 3u);
    // The pointer form of any_cast gives null on a wrong type instead of throwing, so the
    // assertion below can stop the test before anything is dereferenced.
    const auto* done = std::any_cast<CreateVideoResult>(&results[0]);
    const auto* failed = std::any_cast<CreateVideoResult>(&results[1]);
    ASSERT_TRUE(done && failed);
    // "1|4" splits at the bar into the result 1 and job 4; "0|4" is the same job's failure.
    EXPECT_EQ(done->jobId, 4);
    EXPECT_TRUE(done->success);
    EXPECT_FALSE(failed->success);
    // A tail that is no job's number is part of the text, which is then no success.
    ASSERT_NE(std::any_cast<bool>(&results[2]), nullptr);
    EXPECT_FALSE(std::any_cast<bool>(results[2]));
    // "abc|4" names a job but has no readable progress, so it is dropped and only "0.5|4" arrives.
    ASSERT_EQ(progress.size(), 1u);
    const auto* half = std::any_cast<CreateVideoProgress>(&progress[0]);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->jobId, 4);
    EXPECT_FLOAT_EQ(half->progress, 0.5f);
}

TEST_F(NativeBridge, WithoutTheNativeClassCallsWithAListenerAnswerTheirFailure) {
    // A phone whose extension never came: nothing answers the class's methods.
    engine::NativeCalls::Unregister("com.Ostrand.ane.NAPI.Init");
    NativeExtensionBase& native = NativeExtensionBase::Instance();
    // The full extension is still in use, so the answers below are its own and not those of the
    // base class.
    ASSERT_NE(dynamic_cast<NativeExtension*>(&native), nullptr);
    std::vector<std::pair<std::string, std::string>> replies;
    // Labels each answer with the call it belongs to. The label is captured by value, since the
    // parameter is gone by the time the answer comes.
    const auto reply = [&](std::string call) {
        return [&replies, call](const std::string& text) { replies.emplace_back(call, text); };
    };
    native.ShareImage("a.png", reply("shareImage"));
    native.ShareVideo("a.mp4", reply("shareVideo"));
    native.SavePicture("a", engine::Bytes{1}, reply("savePicture"));
    native.SaveVideo("a.mp4", reply("saveVideo"));
    native.GetGoogleInstallRef(reply("getGoogleInstallRef"));
    EXPECT_TRUE(replies.empty()) << "answers come in a later frame, as the extension's do";
    Pump();
    // Failure is "0" for a share but "1" for a save, as the two kinds of call number their
    // outcomes differently. The install referrer has no code and fails with an empty text. Answers
    // keep the order of the calls.
    EXPECT_EQ(replies, (std::vector<std::pair<std::string, std::string>>{{"shareImage", "0"},
                                                                         {"shareVideo", "0"},
                                                                         {"savePicture", "1"},
                                                                         {"saveVideo", "1"},
                                                                         {"getGoogleInstallRef", ""}}));
    EXPECT_TRUE(Logged("shareImage without the native class"));
    EXPECT_TRUE(Events("shareImage", "native").empty());
}

TEST_F(NativeBridge, AShareAnswersOnTheMainThreadAfterTheNextMainLoopRun) {
    const auto image = root / "picture.png";
    engine::WriteFileAtomic(image, engine::Bytes{9, 9, 9}, false);
    std::vector<std::string> replies;
    NativeExtensionBase::Instance().ShareImage(image.string(),
                                               [&](const std::string& reply) { replies.push_back(reply); });
    EXPECT_TRUE(replies.empty());
    // Done by hand instead of with Pump, so that the state between the delivery and the next main
    // loop run can be looked at.
    device::Device::Drain();
    engine::NativeCalls::Deliver();
    // Handed to the main loop, not answered inside the delivery.
    EXPECT_TRUE(replies.empty());
    Step();
    ASSERT_EQ(replies, (std::vector<std::string>{"1"}));
    // The shared picture lands in the device's outbox under its own file name.
    EXPECT_TRUE(std::filesystem::exists(root / "device" / "outbox" / "picture.png"));
}

TEST_F(NativeBridge, TheMainLoopExistsBeforeAnyNativeThreadCanCallBack) {
    engine::Singletons::Shutdown();
    // Instance() would create the loop by being asked; this accessor does not, so it can show that
    // the loop is absent here and that bringing up the extension creates it.
    ASSERT_EQ(MainLoop::InstanceNotAutoCreate(), nullptr);
    NativeExtensionBase::Instance();
    EXPECT_NE(MainLoop::InstanceNotAutoCreate(), nullptr);
}

TEST_F(NativeBridge, WithoutTheExtensionSavesAnswerFailure) {
    // The base class itself, not the singleton. It calls back before returning, so no frame is
    // pumped before the answers are compared.
    NativeExtensionBase fallback;
    std::string picture, video;
    fallback.SavePicture("p", engine::Bytes{1}, [&](const std::string& reply) { picture = reply; });
    fallback.SaveVideo("v.mp4", [&](const std::string& reply) { video = reply; });
    EXPECT_EQ(picture, "1");
    EXPECT_EQ(video, "1");
}

TEST_F(NativeBridge, DeepLinksThatAreMalformedLogTheirError) {
    NativeExtensionBase& native = NativeExtensionBase::Instance();
    // The two links end in different log lines: this one with "fb data error", the next, which has
    // the huevia path and a c_Event_id but no c_type, with "fb real data error".
    native.TurnFromFbCallBack("https://example/open?x=1");
    EXPECT_TRUE(Logged("fb data error: https://example/open?x=1"));
    native.TurnFromFbCallBack("https://example/huevia?c_Event_id=5");
    EXPECT_TRUE(Logged("fb real data error: https://example/huevia?c_Event_id=5"));
    // A parameter without a value changes nothing.
    native.TurnFromFbCallBack("https://example/huevia?c_Event_id=ev1&amp;c_type=");
    EXPECT_EQ(native.mFbEventID, "ev1");
    EXPECT_TRUE(native.mFbType.empty());
}

} // namespace
} // namespace pv::test
