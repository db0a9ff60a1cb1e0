// House videos fetched from the content server, one at a time.

#include <optional>

#include <gtest/gtest.h>

#include "framework/runtime/net/NetLoader.h"
#include "framework/runtime/net/NetUrl.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/services/ads/InnerVideoDataProxy.h"
#include "tests/game/core/net/ApiTestSupport.h"

namespace pv::test {
namespace {

// Adds nothing to the API fixture; its own name merely groups the test.
class HouseVideoDownloadThreaded : public ApiTest {};

TEST_F(HouseVideoDownloadThreaded, AnAbortedDownloadAnswersFalseSoThatTheQueueGoesOn) {
    const std::string path = NetUrlDefine::GetInnerVideoUrl("tiles_02")->urlContent();
    host->Faults().Inject(path, server::testing::Fault::Stall);
    std::optional<bool> answer;
    VideoDownloader downloader;
    downloader.Download("tiles_02", [&](bool ok) { answer = ok; });
    // The abort has to hit a transfer under way, so the test first waits until the host has logged
    // the request.
    ASSERT_TRUE(FramesUntil([&] {
        for (const auto& request : host->Faults().Requests())
            if (request.path == path) return true;
        return false;
    }));
    Pass(1);
    EXPECT_FALSE(answer) << "the reply is held";

    NetLoader::Instance().AbortNetLoadRequest(NetUrlDefine::GetInnerVideoUrl("tiles_02"));
    // The host still holds its reply here, so the answer can only come from the abort. Without
    // one, a queue that fetches one video at a time would stand still.
    ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }, 0.01f, 200)) << "an aborted download must answer";
    EXPECT_FALSE(*answer);
    EXPECT_FALSE(VideoDownloader::IsInnerVideoExist("tiles_02"));
    // Lets the held reply go only after the checks.
    host->Faults().Release();
}

} // namespace
} // namespace pv::test
