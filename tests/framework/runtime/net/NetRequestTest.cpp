#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Singletons.h"
#include "engine/core/Time.h"
#include "engine/host/Preferences.h"
#include "engine/scene/FrameLoop.h"
#include "framework/runtime/net/NetCDNPlanner.h"
#include "framework/runtime/net/NetLoadRequest.h"
#include "framework/runtime/net/NetRequestCoolManager.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

class NetRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Singletons::Shutdown();
        engine::Preferences::Close();
        engine::Time::SetTimeScale(1);
        m_Hosts = NetUrlDefine::kCDNUrlPrefixs;
        NetUrlDefine::kCDNUrlPrefixs = {"one.test", "two.test"};
    }
    void TearDown() override {
        engine::Singletons::Shutdown();
        engine::Preferences::Close();
        engine::Time::SetTimeScale(1);
        NetUrlDefine::kCDNUrlPrefixs = m_Hosts;
    }
    /// Frames of `step` seconds each, as many as make up `seconds`.
    static void Seconds(float seconds, float step = 0.25f) {
        for (long frame = 0, frames = std::lround(seconds / step); frame < frames; ++frame)
            engine::FrameLoop::Step(step);
    }
    static NetLoadRequestPtr Make(NetLoadTimeoutInfo timeout = NetLoadTimeoutInfo::None()) {
        return std::make_shared<NetLoadRequest>(std::make_shared<NetUrl>("/p/a.bin", true), LoadPriority::Normal,
                                                NetLoadType::Bytes, true, true, timeout);
    }

private:
    std::vector<std::string> m_Hosts;
};

TEST_F(NetRequestTest, TimeOutsCountFromTheStartAndFromTheLastData) {
    struct Case {
        NetLoadTimeoutInfo timeout;
        bool dataKeepsComing;
        float timedOutAfter; // seconds of game time; 0: never within 20 s
    };
    const Case cases[] = {
        {NetLoadTimeoutInfo::FromStartTime(3), true, 3.25f},
        {NetLoadTimeoutInfo::FromStartTimeAndLastReceiveTime(10, 5), true, 10.25f},
        {NetLoadTimeoutInfo::FromStartTimeAndLastReceiveTime(10, 5), false, 5.25f},
        {NetLoadTimeoutInfo::FromStartTimeAndLastReceiveTime(0, 0), false, 0},
        {NetLoadTimeoutInfo::None(), false, 0},
    };
    for (const Case& c : cases) {
        auto request = Make();
        request->OnStart();
        float progress = 0;
        float timedOut = 0;
        test::StepUntil([&] { return timedOut != 0; },
                        [&] {
                            engine::FrameLoop::Step(0.25f);
                            if (c.dataKeepsComing) progress += 0.001f;
                            request->OnTick(progress, c.timeout);
                            if (request->isTimeout()) timedOut = engine::Time::time() - request->startTime();
                        },
                        80);
        EXPECT_NEAR(timedOut, c.timedOutAfter, 1e-3f)
            << c.timeout.timeout_FromStartTime << " " << c.timeout.timeout_FromLastReceiveTime;
        EXPECT_EQ(request->isAbort(), c.timedOutAfter > 0);
    }
}

TEST_F(NetRequestTest, AFakeDelayEndsAtItsTimeOrWhenTheRequestTimesOut) {
    auto patient = Make();
    auto impatient = Make();
    patient->OnStart();
    impatient->OnStart();
    auto slow = engine::Routines::Start(NetLoadFakeDelayWait(patient, 1.0f, NetLoadTimeoutInfo::None()));
    auto cut = engine::Routines::Start(NetLoadFakeDelayWait(impatient, 5.0f, NetLoadTimeoutInfo::FromStartTime(2)));
    Seconds(1.25f);
    EXPECT_FALSE(slow.IsRunning());
    EXPECT_TRUE(cut.IsRunning());
    Seconds(1.25f);
    EXPECT_FALSE(cut.IsRunning());
    EXPECT_TRUE(impatient->isTimeout());
    EXPECT_FALSE(patient->isAbort());
}

TEST_F(NetRequestTest, CallersAreListedOnceAndCalledOnceEachWithTheirIds) {
    auto request = Make();
    std::vector<std::pair<int, int>> calls;
    NetLoadRequest::FinishCallbackDelegate finish(
        [&](const NetLoadRequestPtr&, int index, int id) { calls.emplace_back(index, id); });
    request->AddCallbackListener(finish, {}, 7);
    request->AddCallbackListener(finish, {}, 7);
    request->AddCallbackListener(finish, {}, 8);
    request->AddCallbackListener({}, {}, 9);
    request->IncreaseReferenceCount();
    request->Abort();
    EXPECT_FALSE(request->isAbort());
    request->OnFinish({}, "");
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 7}, {1, 8}}));
    EXPECT_EQ(request->faileReason(), LoadFailedReason::Noerror);

    struct Reason {
        const char* text;
        LoadFailedReason reason;
    };
    for (const Reason& r : {Reason{"abort by editor", LoadFailedReason::Abort},
                            {"404 before", LoadFailedReason::A404Before},
                            {"time out", LoadFailedReason::Timeout},
                            {"no internet connection", LoadFailedReason::NoNet},
                            {"unknow error", LoadFailedReason::UnknowError},
                            {"HTTP/1.1 500", LoadFailedReason::UnknowError}}) {
        auto failed = Make();
        failed->OnFinish({}, r.text);
        EXPECT_EQ(failed->faileReason(), r.reason) << r.text;
        EXPECT_FALSE(failed->IsSuccess());
    }
}

TEST_F(NetRequestTest, RetriesRotateTheCdnHostAndKeepThePath) {
    auto request = Make();
    EXPECT_EQ(request->url()->GetCurrentUrl(), "https://one.test/p/a.bin");
    request->ForceAbortOnLoading();
    request->PrepareRetry();
    EXPECT_FALSE(request->isAbort());
    EXPECT_EQ(request->referenceCount(), 1);
    EXPECT_EQ(request->url()->GetCurrentUrl(), "https://two.test/p/a.bin");
    request->PrepareRetry();
    EXPECT_EQ(request->url()->GetCurrentUrl(), "https://one.test/p/a.bin");
    EXPECT_EQ(request->retryCount(), 2);

    NetUrl plain("https://api.test/x", false);
    plain.ChangeCDN();
    EXPECT_EQ(plain.GetCurrentUrl(), "https://api.test/x");
    EXPECT_EQ(NetUrl("/v.mp4", true, true).GetCurrentUrl(), "http://one.test/v.mp4");
    EXPECT_EQ(NetUrlDefine::GetEndingFrameUrl("f.zip")->urlContent(), "/hva/1.0/ending_frames/f.zip");
    EXPECT_EQ(NetUrlDefine::GetInnerVideoUrl("v")->urlContent(), "/hva/1.0/inner_reward_ads/v.mp4");
    const std::string saved = NetUrlDefine::prd_Url;
    NetUrlDefine::SetApiHost("api.test:1");
    EXPECT_EQ(NetUrlDefine::UrlFormat("group", "", NetUrlDefine::kAPIVersion), "https://api.test:1/hva01/1.0/group?");
    NetUrlDefine::prd_Url = saved;

    engine::HttpHeaders headers;
    EXPECT_FALSE(request->IsEncrypt());
    headers.Set("is-encryption", "TRUE");
    request->SetResponseHeaders(headers);
    EXPECT_FALSE(request->IsEncrypt());
    headers.Set("is-encryption", "true");
    request->SetResponseHeaders(headers);
    EXPECT_TRUE(request->IsEncrypt());
}

TEST_F(NetRequestTest, ACoolDownLastsItsTimeOfGameTimeAndIsNeverLengthened) {
    auto& cool = NetRequestCoolManager::Instance();
    EXPECT_FALSE(cool.CheckIsCool("config"));
    cool.RecordStartCooding("config");
    EXPECT_TRUE(cool.CheckIsCool("config"));

    engine::Time::SetTimeScale(0);
    Seconds(400, 1.0f);
    EXPECT_TRUE(cool.CheckIsCool("config"));
    engine::Time::SetTimeScale(1);

    Seconds(150);
    cool.RecordStartCooding("config");
    EXPECT_EQ(cool.GetOrAddMethodInfo("config").timer, 150);
    Seconds(148);
    EXPECT_TRUE(cool.CheckIsCool("config"));
    Seconds(2);
    EXPECT_FALSE(cool.CheckIsCool("config"));
    EXPECT_FALSE(cool.CheckIsCool("gItem"));

    MethodInfo never;
    never.StartCooling();
    EXPECT_FALSE(never.IsCooling());
}

TEST_F(NetRequestTest, ThePlannerScoresHostsWithinBoundsAndKeepsTheScores) {
    auto& planner = NetCDNPlanner::Instance();
    EXPECT_TRUE(NetCDNPlanner::HasInited());
    for (int i = 0; i < 3; ++i)
        NetLoadCallbackDefine::onNetLoadFailed({"u", 0, true, NetLoadFailedArgs::FailedType::Timeout});
    ASSERT_EQ(planner.CDNInfoList().size(), 2u);
    EXPECT_EQ(planner.CDNInfoList()[0].weight, 44);
    EXPECT_EQ(planner.CDNInfoList()[1].weight, 56);
    NetLoadCallbackDefine::onNetLoadFailed({"u", 0, true, NetLoadFailedArgs::FailedType::Abort});
    NetLoadCallbackDefine::onNetLoadFailed({"u", 0, false, NetLoadFailedArgs::FailedType::LoadFailed});
    EXPECT_EQ(planner.CDNInfoList()[0].weight, 44);
    for (int i = 0; i < 40; ++i)
        NetLoadCallbackDefine::onNetLoadFailed({"u", 1, true, NetLoadFailedArgs::FailedType::LoadFailed});
    EXPECT_EQ(planner.CDNInfoList()[0].weight, 99);
    EXPECT_EQ(planner.CDNInfoList()[1].weight, 1);

    // A faster host gains over the other one.
    NetLoadCallbackDefine::onNetLoadSuccess({1.0f, 1000, "u", 1, true});
    EXPECT_EQ(planner.CDNInfoList()[1].weight, 2);
    EXPECT_EQ(planner.CDNInfoList()[0].weight, 98);
    EXPECT_EQ(planner.GetBetterCDNIndex(), 0);

    planner.SaveData();
    engine::Singletons::Shutdown();
    auto& again = NetCDNPlanner::Instance();
    EXPECT_EQ(again.CDNInfoList()[0].weight, 98);
    EXPECT_FLOAT_EQ(again.CDNInfoList()[1].bytePerSecond_last, 1000.0f);
}

} // namespace
} // namespace pv
