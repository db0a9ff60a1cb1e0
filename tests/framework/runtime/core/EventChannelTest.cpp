/*
 * Checks the order, isolation and removal of handlers on the event channels, and the CEventCtrl
 * book that remembers registrations per owner type. Handlers made by Record append their name to
 * one shared list. TakeCalls empties that list as it returns it, so each comparison covers only
 * what was dispatched since the one before.
 */
#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/runtime/core/AppEventManager.h"
#include "tests/framework/runtime/RuntimeTestSupport.h"

namespace pv {
namespace {

constexpr int Value = 7;

// Supplies the channel that the book registers with. A plain CEventCtrl has none, which the last
// test relies on.
struct AppBook : CEventCtrl {
    CEventManager* GetEventManager() override {
        return CEventManagerCtrl::Instance().GetEventManager(EventManagerType::App);
    }
};
// These empty types serve only as template arguments: the book files registrations under the owner
// type, so two owners can use the same event value apart from each other.
struct Window {};
struct OtherWindow {};

class EventChannelTest : public test::RuntimeTest {
protected:
    // Keep the returned handler if it is to be removed later, since removal has to be given the
    // handler that was registered. It captures the fixture, so it must not be called after the
    // test has ended.
    EventHandler Record(std::string name) {
        return [this, name = std::move(name)](const std::any&) { calls.push_back(name); };
    }
    CEventManager& App() { return *CEventManagerCtrl::Instance().GetEventManager(EventManagerType::App); }
    void Dispatch(int value = Value) { CEventManagerCtrl::Instance().DispatchEvent(EventManagerType::App, value, {}); }
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(EventChannelTest, HandlersRunInRegistrationOrderAndRemovalTakesTheLastOccurrence) {
    EventHandler a = Record("A");
    App().RegistEvent(Value, a);
    App().RegistEvent(Value, Record("B"));
    App().RegistEvent(Value, a);
    Dispatch();
    EXPECT_EQ(TakeCalls(), (Calls{"A", "B", "A"}));
    // The list is A, B, A. Taking the last A leaves A, B; taking the first would leave B, A.
    App().RemoveEvent(Value, a);
    Dispatch();
    EXPECT_EQ(TakeCalls(), (Calls{"A", "B"}));
}

TEST_F(EventChannelTest, ChangesDuringADispatchTakeEffectFromTheNextOne) {
    EventHandler later = Record("later");
    App().RegistEvent(Value, [&](const std::any&) {
        calls.push_back("first");
        // Both changes are made while the list is being run. The first dispatch still calls
        // "later" and not "added". In the second one this handler registers "added" again, but
        // that entry also has to wait, so the name appears once and not twice.
        App().RemoveEvent(Value, later);
        App().RegistEvent(Value, Record("added"));
    });
    App().RegistEvent(Value, later);
    Dispatch();
    EXPECT_EQ(TakeCalls(), (Calls{"first", "later"}));
    Dispatch();
    EXPECT_EQ(TakeCalls(), (Calls{"first", "added"}));
}

TEST_F(EventChannelTest, AThrowingHandlerEndsTheDispatchAndReachesTheRaiser) {
    App().RegistEvent(Value, Record("one"));
    App().RegistEvent(Value, [](const std::any&) { throw std::runtime_error("handler failed"); });
    App().RegistEvent(Value, Record("three"));
    // The exception passes through Dispatch to whoever raised the event, and the handlers behind
    // the throwing one are not called for that event.
    EXPECT_THROW(Dispatch(), std::runtime_error);
    EXPECT_EQ(TakeCalls(), Calls{"one"});
}

TEST_F(EventChannelTest, ValuesAndChannelsAreApart) {
    App().RegistEvent(Value, Record("app 7"));
    App().RegistEvent(Value + 1, Record("app 8"));
    CEventManagerCtrl::Instance().RegistEvent(EventManagerType::Game, Value, Record("game 7"));
    CEventManagerCtrl::Instance().DispatchEvent(EventManagerType::Game, Value, {});
    EXPECT_EQ(TakeCalls(), Calls{"game 7"});

    // Clears one value of one channel; the neighbouring value 8 on the same channel keeps its
    // handler.
    CEventManagerCtrl::Instance().ClearAllHandlers(EventManagerType::App, Value);
    Dispatch(Value);
    Dispatch(Value + 1);
    EXPECT_EQ(TakeCalls(), Calls{"app 8"});
}

TEST_F(EventChannelTest, AppFacadePassesTheArgument) {
    float delta = 0;
    AppEventManager::RegistEvent(AppEventType::Tick_Update_,
                                 [&](const std::any& value) { delta = std::any_cast<float>(value); });
    // The argument travels in a std::any, so the handler must cast to the exact type that was
    // dispatched. A double literal here would make any_cast<float> throw.
    AppEventManager::DispatchEvent(AppEventType::Tick_Update_, 0.25f);
    EXPECT_EQ(delta, 0.25f);
    AppEventManager::DispatchEvent(AppEventType::SDK_Login_Success_, AppEventArgs::SDK_Login_Success{"zk1"});
    EXPECT_EQ(engine::EnumName(AppEventType::SDK_Android_BackKey_), "SDK_Android_BackKey_");
    // Pins the number itself, so an enumerator inserted ahead of this one fails the test.
    EXPECT_EQ(static_cast<int>(AppEventType::SDK_App_Foreground_), 23);
}

TEST_F(EventChannelTest, BookRemovesEverythingItsOwnerRegistered) {
    AppBook book;
    EventHandler twice = Record("twice");
    book.RegistEventTemplate<Window>(Value, twice);
    // The same handler is booked twice under one value, so RemoveAllEvent has to take off both
    // entries; one left behind would show up as "twice" in the calls below.
    book.RegistEventTemplate<Window>(Value, twice);
    book.RegistEventTemplate<Window>(Value + 1, Record("other value"));
    EventHandler single = Record("single");
    book.RegistEventTemplate<Window>(Value + 2, single);
    book.RegistEventTemplate<OtherWindow>(Value, Record("other owner"));

    EXPECT_TRUE(book.RemoveEventTemplate<Window>(Value + 2, single));
    EXPECT_FALSE(book.RemoveEventTemplate<Window>(Value + 2, single)) << "its list is empty now";
    EXPECT_TRUE(book.RemoveAllEvent<Window>());
    EXPECT_FALSE(book.RemoveAllEvent<Window>()) << "the book is gone";
    Dispatch(Value);
    Dispatch(Value + 1);
    EXPECT_EQ(TakeCalls(), Calls{"other owner"});
    // No registration was ever made for this owner type, so there is nothing to remove and the
    // answer is false.
    EXPECT_FALSE(book.RemoveAllEvent<int>());
}

TEST_F(EventChannelTest, BookWithoutAChannelLogsAndKeepsItsEntries) {
    CEventCtrl book;
    EventHandler handler = Record("h");
    book.RegistEventTemplate<Window>(Value, handler);
    // With no channel both calls log an error, in this order, and the removal reports false.
    EXPECT_FALSE(book.RemoveEventTemplate<Window>(Value, handler));
    EXPECT_EQ(errors, (Calls{"CEventCtrl RegistEvent Error: eventManager is null",
                             "CEventCtrl RemoveEvent Error: eventManager is null"}));
}

} // namespace
} // namespace pv
