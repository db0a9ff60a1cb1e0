/*
 * Checks which launch events are recorded when data loading starts. The listener has to be
 * initialised before LoadData_Start is dispatched, once for a new player and once for a returning
 * one. LaunchEvents then picks the two kinds of launch event out of all records, in the order they
 * were sent.
 */
#include "game/boot/MainListener.h"

#include <gtest/gtest.h>

#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "tests/game/services/ServicesTestSupport.h"

namespace pv::test {
namespace {

class MainListenerTest : public ServicesTest {
protected:
    void TearDown() override {
        // The flag is static and would carry over into the next test.
        GlobalData::isNewUser = false;
        ServicesTest::TearDown();
    }
    std::vector<std::string> LaunchEvents() {
        std::vector<std::string> seen;
        for (const auto& record : Records())
            if (record["event"] == "act_first_open" || record["event"] == "act_app_launch")
                seen.push_back(std::string(record["event"]) + " " + std::string(record["params"]["e_action"]));
        return seen;
    }
};

TEST_F(MainListenerTest, DataLoadingStartsWithTheFirstOpenOfANewPlayerAndEveryLaunch) {
    BootFacade();
    MainListener::Instance().Init();
    GlobalData::isNewUser = true;
    GameEventManager::DispatchEvent(GameEventType::LoadData_Start);
    EXPECT_EQ(LaunchEvents(), (std::vector<std::string>{"act_first_open first_open", "act_app_launch app_launch"}));

    GlobalData::isNewUser = false;
    GameEventManager::DispatchEvent(GameEventType::LoadData_Start);
    // Records add up over the test: two from the first start and one from this.
    EXPECT_EQ(LaunchEvents().size(), 3u);
    EXPECT_EQ(LaunchEvents().back(), "act_app_launch app_launch");
}

} // namespace
} // namespace pv::test
