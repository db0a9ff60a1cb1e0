/*
 * These tests drive the TotalGameCtrl singleton through entering and leaving a game, using a
 * scripted controller that SetUp registers afresh for each test. Enter starts the request and Step
 * runs the frames in which the entry advances. What comes back through the two callbacks is
 * gathered in the fixture's vectors and compared afterwards.
 */
#include "framework/runtime/core/TotalGameCtrl.h"

#include <vector>

#include "framework/runtime/core/AppEventManager.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

constexpr CGame Puzzle = static_cast<CGame>(1);
constexpr CGame Other = static_cast<CGame>(2);

struct PuzzleCtrl : CBaseGameCtrl {
    PuzzleCtrl() : CBaseGameCtrl(Puzzle) {}
    // Each GetProcess call takes one value off the front, and DataLoadFinished turns true once
    // none are left. It must be asked first, as front() on an empty vector is undefined.
    std::vector<float> progress{0.2f, 0.1f, 0.5f};
    bool accept = true;
    bool EnterGame() override { return accept; }
    bool DataLoadFinished() override { return progress.empty(); }
    float GetProcess() override {
        const float value = progress.front();
        progress.erase(progress.begin());
        return value;
    }
};

class TotalGameCtrlTest : public test::RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        controller = std::make_shared<PuzzleCtrl>();
        TotalGameCtrl::Instance().Register(controller);
    }
    void Enter() {
        TotalGameCtrl::Instance()._TryEnterGame(
            Puzzle, [this](const EnterGameProcess& result) { outcomes.push_back(result.isSuccess); },
            [this](float value) { reported.push_back(value); });
    }
    std::shared_ptr<PuzzleCtrl> controller;
    std::vector<float> reported;
    std::vector<bool> outcomes;
};

TEST_F(TotalGameCtrlTest, ProgressOnlyRisesAndEndsAtOne) {
    Enter();
    // The second request arrives while the first is still pending. It logs the error and its
    // callbacks never run, so outcomes ends with a single true.
    Enter();
    EXPECT_EQ(errors, std::vector<std::string>{"注意！！ 连着n次进入游戏请求 检查逻辑!"});
    TotalGameCtrl::Instance().TryExitGame(ExitGameReason::Finish);
    EXPECT_EQ(errors.size(), 1u) << "an exit during the entry is ignored silently";
    Step(6);
    // The scripted 0.1 is missing because it lies below the 0.2 already reported. The 0 and the 1
    // are not in the script; TotalGameCtrl adds them itself.
    EXPECT_EQ(reported, (std::vector<float>{0, 0.2f, 0.5f, 1}));
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(TotalGameCtrl::Instance().CurrentGame(), Puzzle);
    EXPECT_EQ(TotalGameCtrl::TryGetGameCtrl<PuzzleCtrl>(Puzzle), controller);
}

TEST_F(TotalGameCtrlTest, RefusedEntryIsReportedAsFailure) {
    controller->accept = false;
    Enter();
    Step(2);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(reported, (std::vector<float>{0, 1}));
    EXPECT_EQ(TotalGameCtrl::Instance().CurrentGame(), CGame::None);
}

TEST_F(TotalGameCtrlTest, ExitNeedsTheCurrentGameAndAnnouncesIt) {
    Enter();
    Step(6);
    std::vector<ExitGameInfo> exits;
    AppEventManager::RegistEvent(AppEventType::RequestExitGame,
                                 [&](const std::any& info) { exits.push_back(std::any_cast<ExitGameInfo>(info)); });
    TotalGameCtrl::Instance().TryExitGame(Other, ExitGameReason::Finish);
    // The message gives the current game, 1, and then the requested one, 2.
    EXPECT_EQ(errors, std::vector<std::string>{"Exit Game Failed 1 2"});
    EXPECT_EQ(TotalGameCtrl::Instance().CurrentGame(), Puzzle);
    TotalGameCtrl::Instance().TryExitGame(ExitGameReason::Finish);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0]._curGame, Puzzle);
    EXPECT_EQ(exits[0]._reason, ExitGameReason::Finish);
    EXPECT_EQ(TotalGameCtrl::Instance().CurrentGame(), CGame::None);

    TotalGameCtrl::Instance()._TryEnterGame(CGame::None, {}, {});
    TotalGameCtrl::Instance()._TryEnterGame(Other, {}, {});
    EXPECT_EQ(errors.back(), "TryEnterGame Game is not regist! 2");
}

} // namespace
} // namespace pv
