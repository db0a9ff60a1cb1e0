/*
 * Exercises NetLoader over real HTTPS against two local hosts, covering queue order, concurrency
 * limits, time-outs, retries on alternating hosts, merged requests, aborts and failed decoding.
 * Each test makes hosts stall or fail through injected faults, starts loads, and steps frames
 * until the callbacks arrive or the queues reach the wanted state. Game time moves only by the
 * step given to a frame, so time-outs of many seconds are checked quickly. Callbacks write into
 * Outcome records, while the hosts' request logs show what really went over the wire. The loader
 * is a singleton, which is why every test shuts the singletons down before and after.
 */
#include "framework/runtime/net/NetLoader.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/Bundle.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/core/Time.h"
#include "engine/media/Image.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "engine/scene/FrameLoop.h"
#include "framework/runtime/io/EorEcrypt.h"
#include "tests/server/TestServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Stepping.h"

namespace pv {
namespace {

using server::testing::Fault;
using server::testing::TestServer;

// The download service against two real CDN hosts on loopback, with a clock that the test steps.
class NetLoaderThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops whatever loader an earlier test left behind, along with its queues.
        engine::Singletons::Shutdown();
        server::testing::WriteFixtureFolder(m_Content.Path(), {}, {});
        server::WriteTextFile(m_Content.Path() / "cdn" / "pics" / "a.bin", "picture a");
        server::WriteTextFile(m_Content.Path() / "cdn" / "pics" / "b.bin", "picture b");
        server::WriteTextFile(m_Content.Path() / "cdn" / "pics" / "c.bin", "picture c");
        // An empty body is a case of its own: it has to end as a successful download.
        server::WriteTextFile(m_Content.Path() / "cdn" / "pics" / "empty.bin", "");
        // One bundle holding a texture named after it, as a plain file and in the downloaded container.
        engine::BundleWriter writer;
        writer.Add("pond", engine::AssetKind::Texture, engine::EncodePng(engine::Image(2, 3)));
        // The same bundle bytes are stored twice below, once as they are and once encoded by
        // EorEcrypt, so the loader has to cope with both forms.
        const engine::Bytes bundle = writer.Finish();
        engine::WriteFileAtomic(m_Content.Path() / "cdn" / "pics" / "pond.aba", bundle, false);
        std::filesystem::create_directories(m_Content.Path() / "cdn" / "pics" / "sealed");
        engine::WriteFileAtomic(m_Content.Path() / "cdn" / "pics" / "sealed" / "pond.aba",
                                EorEcrypt::EncodeBundleBytes(bundle), false);
        for (auto& host : m_Hosts) {
            // Both hosts serve the same folder. The answer therefore does not tell which host gave
            // it; only the request logs do.
            host = std::make_unique<TestServer>(m_Content.Path());
            ASSERT_TRUE(host->Start());
        }
        const std::string caFile = (m_Keys.Path() / "ca.pem").string();
        // Each host has its own certificate, so the file joins the two and the client can verify
        // either host.
        server::WriteTextFile(caFile, m_Hosts[0]->CertificatePem() + m_Hosts[1]->CertificatePem());
        engine::HttpClient::Settings settings;
        settings.caFile = caFile;
        m_Client = std::make_shared<engine::HttpClient>(settings);
        NetLoader::SetHttpClient(m_Client);
        // The ports are read after Start. The order matters to the tests: index 0 is the host
        // asked first and index 1 the next one.
        NetUrlDefine::kCDNUrlPrefixs = {fmt::format("127.0.0.1:{}", m_Hosts[0]->Port()),
                                        fmt::format("127.0.0.1:{}", m_Hosts[1]->Port())};
        engine::Time::SetTimeScale(1);
    }
    // The loader goes first, while the client and the hosts still exist, then both references to
    // the client, and the hosts last.
    void TearDown() override {
        engine::Singletons::Shutdown();
        NetLoader::SetHttpClient(nullptr);
        m_Client.reset();
        for (auto& host : m_Hosts)
            host.reset();
        // The time scale is global, and one test sets it to 0.
        engine::Time::SetTimeScale(1);
    }

    static NetLoader& Loader() { return NetLoader::Instance(); }
    // Makes a new NetUrl on every call, so a load or an abort that finds an existing request has
    // matched it by content and not by pointer.
    static std::shared_ptr<NetUrl> Cdn(const std::string& path) { return std::make_shared<NetUrl>(path, true); }

    /// Records what each finish callback saw.
    struct Outcome {
        // Counted rather than flagged, so that a callback coming twice is noticed.
        int calls = 0;
        std::string error;
        LoadFailedReason reason = LoadFailedReason::Noerror;
        std::string body;
    };
    // Captures the outcome by reference, so the record must stay in place until its request has
    // called back.
    static NetLoader::FinishCallback Into(Outcome& outcome) {
        return NetLoader::FinishCallback([&outcome](const NetLoadRequestPtr& request, int, int) {
            ++outcome.calls;
            outcome.error = request->error();
            outcome.reason = request->faileReason();
            // Copies the text, so the outcome does not depend on the request's buffer.
            outcome.body.assign(engine::AsText(request->bytes()));
        });
    }

    /// One frame of `step` seconds, after letting the sockets move.
    void Frame(float step) {
        // Waits only while a transfer is active; with none there is nothing to wait for.
        if (m_Client->ActiveCount() > 0) m_Client->Wait(2);
        engine::FrameLoop::Step(step);
    }
    /// Frames until the condition holds; false after `maxFrames`.
    template <class F>
    bool FramesUntil(F condition, float step = 0.001f, int maxFrames = 5000) {
        // With the default values at most about 5 s of game time pass (5000 frames of 0.001 s),
        // while the sockets get real time in every frame.
        return test::StepUntil(condition, [&] { Frame(step); }, maxFrames);
    }
    // Counts what the host itself logged, retries included, for exactly this path.
    std::size_t Seen(int host, const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : m_Hosts[host]->Faults().Requests())
            count += request.path == path;
        return count;
    }
    /// Lets the transfers reach the hosts without moving game time.
    void AwaitSeen(const std::string& path, std::size_t total) {
        test::StepUntil([&] { return Seen(0, path) + Seen(1, path) >= total; },
                        [&] {
                            m_Client->Wait(2);
                            // A step of 0 lets the loader do its work for the frame without
                            // bringing any time-out closer.
                            engine::FrameLoop::Step(0);
                        },
                        5000);
        // The wait accepts more than the wanted number, but this check does not, so one request
        // too many fails the test.
        ASSERT_EQ(Seen(0, path) + Seen(1, path), total);
    }
    // Sets the fault on both hosts, because a retry goes to the other one and would otherwise
    // succeed there.
    void InjectEverywhere(const std::string& path, Fault fault) {
        for (auto& host : m_Hosts)
            host->Faults().Inject(path, fault);
    }

    test::LogCapture m_Log;
    // Bound to the log capture above it, which has to be declared first.
    std::vector<std::string>& errors = m_Log.errors;
    std::unique_ptr<TestServer> m_Hosts[2];
    std::shared_ptr<engine::HttpClient> m_Client;

private:
    // Members are destroyed in reverse order, so the folders go before m_Hosts. TearDown has
    // already released the hosts by then.
    server::testing::TemporaryFolder m_Content;
    server::testing::TemporaryFolder m_Keys;
};

TEST_F(NetLoaderThreaded, DownloadsFromTheFirstHostAndPlainLoadsAreNotMerged) {
    Outcome first, second;
    auto one = Loader().Load(Cdn("/pics/a.bin"), LoadPriority::Normal, Into(first));
    auto two = Loader().Load(Cdn("/pics/a.bin"), LoadPriority::Normal, Into(second));
    // The same address with the same priority still makes two requests, and the first host sees
    // both.
    EXPECT_NE(one, two);
    ASSERT_TRUE(FramesUntil([&] { return first.calls && second.calls; }));
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.body, "picture a");
    EXPECT_EQ(second.body, "picture a");
    EXPECT_EQ(Seen(0, "/pics/a.bin"), 2u);
    EXPECT_EQ(Seen(1, "/pics/a.bin"), 0u);
    EXPECT_TRUE(one->IsSuccess());
}

TEST_F(NetLoaderThreaded, HighPassesWaitingNormalsAndTopGoesFirst) {
    // No frame is stepped in this test, so nothing starts and the queues can be compared as they
    // were filled.
    auto load = [&](const char* path, LoadPriority priority) { return Loader().Load(Cdn(path), priority, {}); };
    auto a = load("/a", LoadPriority::Top);
    auto b = load("/b", LoadPriority::High);
    auto c = load("/c", LoadPriority::Normal);
    auto d = load("/d", LoadPriority::High);
    // Top, High and Normal share one queue. The High b goes behind the Top a, and the High d
    // passes the Normal c but not the earlier b.
    EXPECT_EQ(Loader().Queued(LoadPriority::Normal), (std::vector<NetLoadRequestPtr>{a, b, d, c}));
    auto e = load("/e", LoadPriority::Top);
    // A new Top goes ahead of an older Top too, unlike High, which keeps the order of arrival.
    EXPECT_EQ(Loader().Queued(LoadPriority::Normal), (std::vector<NetLoadRequestPtr>{e, a, b, d, c}));
    auto f = load("/f", LoadPriority::Config);
    // Config has a queue of its own, so f does not appear among the others.
    EXPECT_EQ(Loader().Queued(LoadPriority::Config), (std::vector<NetLoadRequestPtr>{f}));
}

TEST_F(NetLoaderThreaded, AStalledDownloadIsDroppedAndRetriedOnTheNextHostUntilItGivesUp) {
    const std::string path = "/pics/a.bin";
    InjectEverywhere(path, Fault::Stall);
    Outcome outcome;
    auto request = Loader().Load(Cdn(path), LoadPriority::Normal, Into(outcome));

    // The main queue allows 5 s without data; the retry queue 10 s from the start; hosts alternate.
    std::vector<float> attemptLengths;
    // Six attempts are the first one and five retries.
    for (int attempt = 0; attempt < 6; ++attempt) {
        AwaitSeen(path, static_cast<std::size_t>(attempt) + 1);
        // Even attempts go to host 0 and odd ones to host 1. Attempt 3, for example, is the second
        // request on host 1: 3 / 2 + 1 = 2.
        EXPECT_EQ(Seen(attempt % 2, path), static_cast<std::size_t>(attempt / 2) + 1) << "attempt " << attempt;
        // Taken after AwaitSeen, which does not move game time, so the measured length covers the
        // whole wait for the time-out.
        const float began = engine::Time::time();
        // The first five attempts end when the retry count rises. The sixth has no retry left, so
        // only the callback ends it.
        ASSERT_TRUE(FramesUntil([&] { return request->retryCount() > attempt || outcome.calls > 0; }, 0.25f, 200));
        attemptLengths.push_back(engine::Time::time() - began);
    }
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.error, "time out");
    EXPECT_EQ(outcome.reason, LoadFailedReason::Timeout);
    EXPECT_EQ(request->retryCount(), 5);
    EXPECT_EQ(Seen(0, path), 3u);
    EXPECT_EQ(Seen(1, path), 3u);
    ASSERT_EQ(attemptLengths.size(), 6u);
    EXPECT_GT(attemptLengths[0], 5.0f);
    // The limit is noticed on a frame, and frames are 0.25 s apart, so the bounds leave a second
    // of room above it.
    EXPECT_LE(attemptLengths[0], 6.0f);
    for (std::size_t i = 1; i < attemptLengths.size(); ++i) {
        EXPECT_GT(attemptLengths[i], 10.0f) << i;
        EXPECT_LE(attemptLengths[i], 11.0f) << i;
    }
}

TEST_F(NetLoaderThreaded, NothingTimesOutWhilePaused) {
    const std::string path = "/pics/a.bin";
    InjectEverywhere(path, Fault::Stall);
    Outcome outcome;
    auto request = Loader().Load(Cdn(path), LoadPriority::Background2, Into(outcome));
    AwaitSeen(path, 1);
    engine::Time::SetTimeScale(0);
    // At scale 1 these 100 s would go far past any limit seen in the stall test. At scale 0 the
    // request must neither be retried nor dropped.
    for (int i = 0; i < 100; ++i)
        Frame(1.0f);
    EXPECT_EQ(request->retryCount(), 0);
    EXPECT_EQ(Loader().RunningRequests().size(), 1u);

    engine::Time::SetTimeScale(1);
    // Up to 15 s are allowed here (30 frames of 0.5 s), and the request must time out once in that
    // span now that time moves again.
    ASSERT_TRUE(FramesUntil([&] { return request->retryCount() == 1; }, 0.5f, 30));
    // A background request is retried in its own queue, on the next host.
    AwaitSeen(path, 2);
    EXPECT_EQ(Seen(1, path), 1u);
    // Background requests do not pass through the shared retry queue.
    EXPECT_EQ(Loader().RetryQueuedCount(), 0u);
    EXPECT_EQ(outcome.calls, 0);
}

TEST_F(NetLoaderThreaded, NoQueueRunsMoreThanItsConcurrency) {
    const std::string path = "/pics/a.bin";
    InjectEverywhere(path, Fault::Stall);
    // Sized once and never grown, because the callbacks hold references to its elements.
    std::vector<Outcome> outcomes(11);
    for (int i = 0; i < 8; ++i)
        Loader().Load(Cdn(path), LoadPriority::Normal, Into(outcomes[i]));
    for (int i = 8; i < 11; ++i)
        Loader().Load(Cdn(path), LoadPriority::Background, Into(outcomes[i]));

    auto running = [&](LoadPriority priority) {
        int count = 0;
        for (const auto& request : Loader().RunningRequests())
            count += request->priority() == priority;
        return count;
    };
    int mostNormal = 0, mostBackground = 0;
    // 50 frames of 0.01 s are half a second, well short of the 5 s stall limit, so no retry
    // disturbs the counts.
    for (int i = 0; i < 50; ++i) {
        Frame(0.01f);
        mostNormal = std::max(mostNormal, running(LoadPriority::Normal));
        mostBackground = std::max(mostBackground, running(LoadPriority::Background));
    }
    // Five normal and one background request are all that may reach the hosts at this point.
    AwaitSeen(path, 6);
    EXPECT_EQ(mostNormal, 5);
    EXPECT_EQ(mostBackground, 1);
    EXPECT_EQ(Loader().QueuedCount(LoadPriority::Normal), 3u);
    EXPECT_EQ(Loader().QueuedCount(LoadPriority::Background), 2u);

    // Lets the stalled answers go, which frees places and brings the waiting requests through as
    // well.
    for (auto& host : m_Hosts)
        host->Faults().Release();
    ASSERT_TRUE(FramesUntil(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.calls == 1; }); }));
    for (const Outcome& outcome : outcomes)
        EXPECT_EQ(outcome.body, "picture a");
}

TEST_F(NetLoaderThreaded, A404IsAskedOnceARunAndAnImmediateRepeatDoesNotSpin) {
    const std::string path = "/pics/missing.bin";
    InjectEverywhere(path, Fault::NotFound);
    Outcome first;
    Loader().Load(Cdn(path), LoadPriority::Normal, Into(first));
    ASSERT_TRUE(FramesUntil([&] { return first.calls > 0; }));
    // Even the request that first meets the 404 ends with this error, and it is not tried on the
    // second host.
    EXPECT_EQ(first.error, "404 before");
    EXPECT_EQ(first.reason, LoadFailedReason::A404Before);
    EXPECT_TRUE(first.body.empty());

    // Known now: a queued request ends without asking, an immediate one inside the call.
    Outcome queued;
    // Uses another priority than the first load, which shows that the 404 is remembered for the
    // address and not for one queue.
    Loader().Load(Cdn(path), LoadPriority::Independent, Into(queued));
    ASSERT_TRUE(FramesUntil([&] { return queued.calls > 0; }, 0.01f, 5));
    EXPECT_EQ(queued.reason, LoadFailedReason::A404Before);

    int calls = 0;
    // A std::function, so that the callback can ask again by calling it, up to ten times.
    std::function<void()> ask = [&] {
        Loader().Load(Cdn(path), LoadPriority::Immediate,
                      NetLoader::FinishCallback([&](const NetLoadRequestPtr&, int, int) {
                          ++calls;
                          if (calls < 10) ask();
                      }));
    };
    ask();
    // An immediate request for a known 404 calls back from inside Load. If each repeat did the
    // same, all ten would nest here; at most two may, and the others have to wait for later
    // frames.
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, 2);
    ASSERT_TRUE(FramesUntil([&] { return calls == 10; }, 0.01f, 20));
    // One request on the wire serves for the first load, the queued one and all ten repeats.
    EXPECT_EQ(Seen(0, path) + Seen(1, path), 1u);
}

TEST_F(NetLoaderThreaded, ServerErrorsAndUndecodableBodiesFailWithoutRetry) {
    InjectEverywhere("/pics/b.bin", Fault::ServerError);
    Outcome broken, notATexture, notABundle, notAClip, empty;
    Loader().Load(Cdn("/pics/b.bin"), LoadPriority::Normal, Into(broken));
    // a.bin arrives intact but holds plain text, so the three typed loads fail while decoding and
    // not while downloading.
    Loader().LoadAudioClip(Cdn("/pics/a.bin"), LoadPriority::Normal, NetLoadTimeoutInfo::None(), Into(notAClip));
    Loader().Load(Cdn("/pics/empty.bin"), LoadPriority::Normal, Into(empty));
    Loader().LoadTexture(Cdn("/pics/a.bin"), LoadPriority::Normal, false, true, NetLoadTimeoutInfo::None(),
                         Into(notATexture));
    Loader().LoadAssetbundle(Cdn("/pics/a.bin"), LoadPriority::Normal, true, NetLoadTimeoutInfo::None(),
                             Into(notABundle));
    ASSERT_TRUE(FramesUntil(
        [&] { return broken.calls && notATexture.calls && notABundle.calls && notAClip.calls && empty.calls; }));
    EXPECT_EQ(broken.reason, LoadFailedReason::UnknowError);
    EXPECT_NE(broken.error, "");
    // A single request over both hosts: a server error is final, unlike a time-out.
    EXPECT_EQ(Seen(0, "/pics/b.bin") + Seen(1, "/pics/b.bin"), 1u);
    EXPECT_EQ(notATexture.error, "texture creat error");
    EXPECT_EQ(notABundle.error, "assetBundle creat error");
    // A failed bundle load does not hand its raw bytes to the caller.
    EXPECT_TRUE(notABundle.body.empty());
    EXPECT_EQ(notAClip.error, "audioClip creat error");
    EXPECT_EQ(notAClip.reason, LoadFailedReason::UnknowError);
    EXPECT_EQ(empty.error, "") << "an empty body is still a download";
    EXPECT_EQ(empty.calls, 1);
}

TEST_F(NetLoaderThreaded, DownloadedBundlesAreKnownByTheirFileNameOnEveryHost) {
    NetLoadRequestPtr sealed, texture;
    // Keeps the whole request rather than an Outcome, because the bundle and the texture are read
    // from it after it has finished.
    auto keep = [](NetLoadRequestPtr& into) {
        return NetLoader::FinishCallback([&into](const NetLoadRequestPtr& request, int, int) { into = request; });
    };
    auto url = Cdn("/pics/sealed/pond.aba");
    // Moves the address off its starting host before the load, so the check of the name below
    // doesn't rest on the first host alone.
    url->ChangeCDN();
    Loader().LoadAssetbundle(url, LoadPriority::Normal, true, NetLoadTimeoutInfo::None(), keep(sealed));
    Loader().LoadTexture(Cdn("/pics/pond.aba"), LoadPriority::Normal, true, false, NetLoadTimeoutInfo::None(),
                         keep(texture));
    ASSERT_TRUE(FramesUntil([&] { return sealed && texture; }));

    ASSERT_TRUE(sealed->IsSuccess()) << sealed->error();
    ASSERT_TRUE(sealed->assetbundle());
    // The name is the last part of the path, without the folder and without the host.
    EXPECT_EQ(sealed->assetbundle()->Name(), "pond.aba");
    EXPECT_TRUE(sealed->assetbundle()->Contains("pond"));
    ASSERT_TRUE(texture->IsSuccess()) << texture->error();
    ASSERT_TRUE(texture->texture());
    // The width of 2 and the height of 3 are those of the image packed into the bundle in SetUp,
    // so the texture came out of the bundle.
    EXPECT_EQ(texture->texture()->Width(), 2);
    EXPECT_EQ(texture->texture()->Height(), 3);
}

TEST_F(NetLoaderThreaded, SharedFormRequestsCountTheirCallersAndAbortsTakeOneEach) {
    const std::string path = "/hva01/v1/group";
    // A full address on host 0 that is not a CDN path, so the requests are counted on that host
    // alone.
    auto url = std::make_shared<NetUrl>(fmt::format("https://127.0.0.1:{}{}", m_Hosts[0]->Port(), path), false);
    const engine::HttpForm form = {{"k", "v"}};
    Outcome a, b, o;
    auto first =
        Loader().LoadNetConfigData(url, form, "id", LoadPriority::Config, NetLoadTimeoutInfo::None(), true, Into(a));
    auto second =
        Loader().LoadNetConfigData(url, form, "id", LoadPriority::Config, NetLoadTimeoutInfo::None(), true, Into(b));
    auto other =
        Loader().LoadNetConfigData(url, form, "other", LoadPriority::Config, NetLoadTimeoutInfo::None(), true, Into(o));
    // The same address and verify id give back the same request with one more reference; a
    // different id makes a new one.
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    EXPECT_EQ(first->referenceCount(), 2);

    // One caller letting go of a queued request leaves it running for the other.
    Loader().AbortNetLoadRequest(url, std::optional<std::string>("id"));
    // The abort lowers the count from 2 to 1 and removes no callback, so both a and b are still
    // called below.
    EXPECT_EQ(first->referenceCount(), 1);
    EXPECT_FALSE(first->isAbort());
    ASSERT_TRUE(FramesUntil([&] { return a.calls && b.calls && o.calls; }));
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    // The two outcomes are compared with each other, because the point is that both callers see
    // the same end, whatever the host answers.
    EXPECT_EQ(a.error, b.error);
    // Three loads but two requests: the shared one and the one with the other id.
    EXPECT_EQ(Seen(0, path), 2u);

    // A running request is stopped for every caller.
    InjectEverywhere(path, Fault::Stall);
    Outcome c, d;
    auto shared =
        Loader().LoadNetConfigData(url, form, "id", LoadPriority::Config, NetLoadTimeoutInfo::None(), true, Into(c));
    Loader().LoadNetConfigData(url, form, "id", LoadPriority::Config, NetLoadTimeoutInfo::None(), true, Into(d));
    // The request must have left the queue first, since an abort treats a running request
    // differently from a queued one.
    ASSERT_TRUE(FramesUntil([&] { return std::ranges::count(Loader().RunningRequests(), shared) == 1; }));
    // One abort is enough here although two callers share the request, and both are told.
    Loader().AbortNetLoadRequest(url, std::optional<std::string>("id"));
    ASSERT_TRUE(FramesUntil([&] { return c.calls && d.calls; }, 0.01f, 10));
    EXPECT_EQ(c.error, "abort by logic");
    EXPECT_EQ(d.reason, LoadFailedReason::Abort);
}

TEST_F(NetLoaderThreaded, ANewLoadTakesOverARequestWaitingForItsRetry) {
    // Three time-outs at once: the retry queue runs two, the third waits there.
    const std::vector<std::string> paths = {"/pics/a.bin", "/pics/b.bin", "/pics/c.bin"};
    std::vector<NetLoadRequestPtr> requests;
    for (const std::string& path : paths) {
        InjectEverywhere(path, Fault::Stall);
        requests.push_back(Loader().Load(Cdn(path), LoadPriority::Normal, {}));
    }
    for (const std::string& path : paths)
        AwaitSeen(path, 1);
    // After a bit more than 5 s all three time out. The wait ends as soon as one is left over in
    // the retry queue, at most 10 s in.
    ASSERT_TRUE(FramesUntil([&] { return Loader().RetryQueuedCount() == 1; }, 1.0f, 10));
    // The last one loaded is the last in line, so it is the one left waiting.
    const NetLoadRequestPtr waiting = requests[2];
    EXPECT_EQ(waiting->retryCount(), 1);
    // A request parked for its retry does not count as loading.
    EXPECT_FALSE(Loader().IsLoading(waiting->url(), NetLoadType::Bytes));

    // Every caller gave up on it while it waited; a new caller revives it with a fresh count of retries.
    Loader().AbortNetLoadRequest(Cdn(paths[2]));
    EXPECT_TRUE(waiting->isAbort());
    Outcome takeover;
    auto taken = Loader().Load(Cdn(paths[2]), LoadPriority::Independent, Into(takeover));
    // The new load gets the very same object, moved from the retry queue to the queue of its new
    // priority.
    EXPECT_EQ(taken, waiting);
    EXPECT_FALSE(taken->isAbort());
    // Only the new caller counts, because the old one has let go.
    EXPECT_EQ(taken->referenceCount(), 1);
    EXPECT_EQ(taken->retryCount(), 0);
    EXPECT_EQ(taken->priority(), LoadPriority::Independent);
    EXPECT_EQ(Loader().QueuedCount(LoadPriority::Independent), 1u);
    EXPECT_EQ(Loader().RetryQueuedCount(), 0u);

    // Only the third path is cleared. The other two go on stalling in the retry queue, and the
    // request taken over must finish without waiting for them.
    for (auto& host : m_Hosts)
        host->Faults().Clear(paths[2]);
    ASSERT_TRUE(FramesUntil([&] { return takeover.calls > 0; }));
    EXPECT_EQ(takeover.body, "picture c");
}

TEST_F(NetLoaderThreaded, ATakeOverFromTheRetryQueueNeedsTheSameVerifyIdAndJoinsTheWaitingCaller) {
    // Two plain time-outs fill the retry queue's runners; the form request times out third and waits there.
    const std::string path = "/hva01/v1/group";
    auto url = std::make_shared<NetUrl>(fmt::format("https://127.0.0.1:{}{}", m_Hosts[0]->Port(), path), false);
    const engine::HttpForm form = {{"k", "v"}};
    InjectEverywhere("/pics/a.bin", Fault::Stall);
    InjectEverywhere("/pics/b.bin", Fault::Stall);
    InjectEverywhere(path, Fault::Stall);
    Loader().Load(Cdn("/pics/a.bin"), LoadPriority::Normal, {});
    Loader().Load(Cdn("/pics/b.bin"), LoadPriority::Normal, {});
    Outcome first;
    // Loaded last, after the two plain downloads, so that it is the third to time out.
    const NetLoadRequestPtr waiting = Loader().LoadNetConfigData(url, form, "id", LoadPriority::Normal,
                                                                 NetLoadTimeoutInfo::None(), true, Into(first));
    AwaitSeen("/pics/a.bin", 1);
    AwaitSeen("/pics/b.bin", 1);
    AwaitSeen(path, 1);
    ASSERT_TRUE(FramesUntil([&] { return Loader().RetryQueuedCount() == 1; }, 1.0f, 10));
    ASSERT_EQ(waiting->retryCount(), 1);

    // Another verify id is another request: the waiting one stays where it is.
    Outcome stranger;
    const NetLoadRequestPtr other = Loader().LoadNetConfigData(url, form, "other", LoadPriority::Config,
                                                               NetLoadTimeoutInfo::None(), true, Into(stranger));
    EXPECT_NE(other, waiting);
    // The count stays at 1, so the load with the other id made a request of its own instead of
    // taking this one.
    EXPECT_EQ(Loader().RetryQueuedCount(), 1u);

    // The same verify id takes it over, and its first caller still waits for it.
    Outcome second;
    const NetLoadRequestPtr taken = Loader().LoadNetConfigData(url, form, "id", LoadPriority::Config,
                                                               NetLoadTimeoutInfo::None(), true, Into(second));
    EXPECT_EQ(taken, waiting);
    EXPECT_FALSE(taken->isAbort());
    // Two callers now, as nobody aborted the first. In the test before this one the old caller had
    // let go and the count was 1.
    EXPECT_EQ(taken->referenceCount(), 2);
    EXPECT_EQ(taken->retryCount(), 0);
    // The newest caller's priority replaces the old one, while the retry count starts again from
    // 0.
    EXPECT_EQ(taken->priority(), LoadPriority::Config);
    EXPECT_EQ(Loader().RetryQueuedCount(), 0u);

    // Releases every stalled answer, so the plain downloads and both form requests can finish.
    for (auto& host : m_Hosts)
        host->Faults().Release();
    ASSERT_TRUE(FramesUntil([&] { return first.calls && second.calls && stranger.calls; }));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    // Both callers hang on one request, so they must see the same error and the same body.
    EXPECT_EQ(first.error, second.error);
    EXPECT_EQ(first.body, second.body);
}

} // namespace
} // namespace pv
