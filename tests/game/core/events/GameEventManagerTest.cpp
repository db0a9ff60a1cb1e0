/*
 * Checks that event types keep their numbers and that a dispatch reaches the right handlers.
 * Handlers made by the fixture append their name to one shared log, and taking the log empties it,
 * so an expectation sees just the calls since the last take. The tests register handlers directly
 * on a channel or through a book kept per owner type, remove some of them, dispatch, and compare
 * the log. What is missing from the log matters as much as what is in it.
 */
#include "game/core/events/GameEventManager.h"

#include <any>
#include <string>
#include <vector>

#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

using Calls = std::vector<std::string>;

// Empty types that serve only as template arguments: they name the owner whose registrations are
// meant.
struct PaintView {};
struct ShortcutPanel {};

class GameEventManagerTest : public test::RuntimeTest {
protected:
    // The handler owns its copy of the name but keeps a pointer to the fixture, so it must not be
    // dispatched once the test object is gone.
    EventHandler Record(std::string name) {
        return [this, name = std::move(name)](const std::any&) { calls.push_back(name); };
    }
    Calls TakeCalls() { return std::exchange(calls, {}); }

    Calls calls;
};

TEST(GameEventTypeTest, ValuesKeepTheirNumbersAndTheGapStaysEmpty) {
    const std::vector<std::pair<GameEventType, int>> fixed = {
        {GameEventType::LoadData_Start, 0},          {GameEventType::NetTime_Update, 8},
        {GameEventType::Paitn_FinishRoomGroup_, 25}, {GameEventType::Paint_SavePaintedData_, 32},
        {GameEventType::Data_PropCountChanged_, 58}, {GameEventType::UI_DetailViewExit_, 73},
        {GameEventType::Guide_BlockItemClick, 80},
    };
    for (auto [value, number] : fixed)
        EXPECT_EQ(static_cast<int>(value), number) << engine::EnumName(value);

    // The numbers 0 to 80 are 81 values and the gap 59 to 72 takes 14 of them, which leaves 67. A
    // new event type has to change this count.
    EXPECT_EQ(engine::EnumEntries<GameEventType>().size(), 67u);
    for (const auto& entry : engine::EnumEntries<GameEventType>()) {
        EXPECT_TRUE(entry.value < 59 || entry.value > 72) << entry.name;
        EXPECT_LE(entry.value, 80) << entry.name;
    }
    // Parsing goes by the enumerator's exact spelling, so renaming it would break stored or
    // configured names as well as this line.
    EXPECT_EQ(engine::ParseEnum<GameEventType>("Paitn_FinishRoomGroup_"), GameEventType::Paitn_FinishRoomGroup_);
}

TEST_F(GameEventManagerTest, TheFacadeTalksToTheGameChannelOnly) {
    GameEventManager::RegistEvent(GameEventType::Paint_Exit_, Record("game"));
    AppEventManager::RegistEvent(AppEventType::Ad_Complete_, Record("app"));
    // Both are value 31 / 16 on their own channels: a dispatch on one must not reach the other.
    CEventManagerCtrl::Instance().DispatchEvent(EventManagerType::App, static_cast<int>(GameEventType::Paint_Exit_),
                                                {});
    EXPECT_TRUE(TakeCalls().empty());

    GameEventArgs::Paint_Exit payload;
    payload.picNameID = "pic_1";
    std::string seen;
    // A second handler on the same event, so one dispatch has to run both. The cast to a const
    // reference reads the payload in place and throws if the dispatcher sent another type.
    GameEventManager::RegistEvent(GameEventType::Paint_Exit_, [&](const std::any& values) {
        seen = std::any_cast<const GameEventArgs::Paint_Exit&>(values).picNameID;
    });
    GameEventManager::DispatchEvent(GameEventType::Paint_Exit_, payload);
    EXPECT_EQ(TakeCalls(), Calls{"game"});
    EXPECT_EQ(seen, "pic_1");

    // Drops both game handlers at once; the app handler still answers, so the log holds "app"
    // alone.
    GameEventManager::ClearAllHandlers(GameEventType::Paint_Exit_);
    GameEventManager::DispatchEvent(GameEventType::Paint_Exit_, payload);
    AppEventManager::DispatchEvent(AppEventType::Ad_Complete_);
    EXPECT_EQ(TakeCalls(), Calls{"app"});
}

TEST_F(GameEventManagerTest, AnOwnersBookDropsOnlyItsOwnRegistrations) {
    EventHandler paintRoom = Record("book");
    GameEvetnCtrl::Instance().RegistEvent<PaintView>(GameEventType::Paint_PaintRoom_, paintRoom);
    GameEvetnCtrl::Instance().RegistEvent<PaintView>(GameEventType::Paint_RoomHitFailed_, Record("book 26"));
    GameEventManager::RegistEvent(GameEventType::Paint_PaintRoom_, paintRoom);
    AppEvetnCtrl::Instance().RegistEvent<PaintView>(AppEventType::Tick_Second, Record("app book"));

    // This owner registered nothing, hence false; the call must leave the registrations of
    // PaintView alone.
    EXPECT_FALSE(GameEvetnCtrl::Instance().RemoveAllEvent<ShortcutPanel>());
    EXPECT_TRUE(GameEvetnCtrl::Instance().RemoveAllEvent<PaintView>());

    // Without the removal these three dispatches would log "book" twice, then "book 26" and "app
    // book".
    GameEventManager::DispatchEvent(GameEventType::Paint_PaintRoom_);
    GameEventManager::DispatchEvent(GameEventType::Paint_RoomHitFailed_);
    AppEventManager::DispatchEvent(AppEventType::Tick_Second);
    // The direct registration of the same handler stays, and so does the app channel's book.
    EXPECT_EQ(TakeCalls(), (Calls{"book", "app book"}));
}

TEST_F(GameEventManagerTest, RemovingThroughTheBookTakesOneOccurrence) {
    EventHandler handler = Record("hint");
    GameEvetnCtrl::Instance().RegistEvent<PaintView>(GameEventType::Data_PropCountChanged_, handler);
    GameEvetnCtrl::Instance().RegistEvent<PaintView>(GameEventType::Data_PropCountChanged_, handler);
    // Two registrations less one leave a single call: an empty log would mean that both went, two
    // entries that none did.
    GameEvetnCtrl::Instance().RemoveEvent<PaintView>(GameEventType::Data_PropCountChanged_, handler);
    GameEventManager::DispatchEvent(GameEventType::Data_PropCountChanged_, GameEventArgs::PropCountChangedArgs());
    EXPECT_EQ(TakeCalls(), Calls{"hint"});
}

} // namespace
} // namespace pv
