/*
 * Opens the paint view window without a real picture and lets a test stand in for the paint
 * engine. Open hands made-up room groups to the window, Selected and HitFailed dispatch the events
 * the engine would send, and what the window asks for comes back through the UI bridge and the
 * toast hook into plain lists. The group data stays shared with the test, so it can be changed
 * while the window is open. Teardown unhooks the lists first and then steps until the window has
 * gone.
 */
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/host/Preferences.h"
#include "engine/scene/Camera.h"
#include "framework/ui/guide/GuideDataProxy.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataManager.h"
#include "game/core/data/PlayerDataProxy.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/canvas/IPaintRuntimeData.h"
#include "game/paint/control/UIBridge.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "tests/game/core/ProxyTestSupport.h"
#include "tests/game/services/ServicesTestSupport.h"
#include "tests/support/PackedTemplates.h"
#include "tests/support/Stepping.h"

namespace pv::test {

/// Groups by id; a group listed in `done` has all of its two rooms painted, the others one of two.
class FakeRuntimeData : public IPaintRuntimeData {
public:
    // With ids {1, 2} and done {2}, group 1 gets one painted and one remaining room and goes to
    // remainGroups, while group 2 gets two painted and none remaining and goes to finishedGroups.
    // The painted and remaining lists share their room objects with allRooms.
    FakeRuntimeData(const std::vector<int>& ids, const std::vector<int>& done) {
        for (int id : ids) {
            auto group = std::make_shared<RuntimeRoomGroup>();
            group->groupID = id;
            group->color = {0.2f, 0.3f, 0.8f, 1};
            for (int room = 0; room < 2; ++room)
                group->allRooms.push_back(std::make_shared<RuntimeRoom>());
            const bool finished = std::find(done.begin(), done.end(), id) != done.end();
            group->paintedRooms.push_back(group->allRooms[0]);
            if (finished)
                group->paintedRooms.push_back(group->allRooms[1]);
            else
                group->remainRooms.push_back(group->allRooms[1]);
            (finished ? finishedGroups : remainGroups).push_back(group);
        }
    }
    // Moves the last open room of the group to the painted ones. The group itself stays in
    // remainGroups, and an id that is not there changes nothing. Call it once for a group, since
    // back() needs a room that is still open.
    void Finish(int id) {
        for (auto& group : remainGroups)
            if (group->groupID == id) {
                group->paintedRooms.push_back(group->remainRooms.back());
                group->remainRooms.clear();
            }
    }
    std::vector<std::shared_ptr<RuntimeRoom>> GetRemainRooms(bool) const override { return {}; }
    // Returns a copy of the list, but the groups in it are shared, so a later Finish shows through
    // lists handed out before. The flag makes no difference here.
    std::vector<std::shared_ptr<RuntimeRoomGroup>> GetRemainGroups(bool) const override { return remainGroups; }
    std::vector<std::shared_ptr<RuntimeRoom>> GetFinishedRooms(bool) const override { return {}; }
    std::vector<std::shared_ptr<RuntimeRoomGroup>> GetFinishedGroups(bool) const override { return finishedGroups; }
    // Lookups by id find nothing, whatever the id; these groups can be reached through the two
    // group lists only.
    std::shared_ptr<RuntimeRoom> GetRoom(int) const override { return nullptr; }
    std::shared_ptr<RuntimeRoomGroup> GetRoomGroup(int) const override { return nullptr; }
    float CalculateTotalPaintProgress() const override { return 0; }
    bool IsWallpaper() const override { return false; }

    std::vector<std::shared_ptr<RuntimeRoomGroup>> remainGroups, finishedGroups;
};

/// Shows the paint view of "pic_1" over these groups; null (and a failure) if it did not open.
inline Panel_PaintView* ShowPaintViewOver(const std::shared_ptr<FakeRuntimeData>& data) {
    PaintViewData view;
    view.picName = "pic_1";
    view.finishData = std::make_shared<PaintGameLoadFinishData>();
    // The window and the test hold the same data object, so the test can finish a group after the
    // window has opened.
    view.finishData->runtimeData = data;
    const UIWindowContextData context("paint", view);
    Panel_PaintView::ShowView(&context);
    Panel_PaintView* window = UIManager::Instance().GetWindow<Panel_PaintView>();
    // A fatal assertion cannot be used in a function that returns a value, so the caller gets the
    // null and has to check it.
    EXPECT_NE(window, nullptr);
    return window;
}

/// The paint view over a made-up picture, with the player's record, the guide record and the phone's side; the
/// engine's requests and the toasts are recorded.
class PaintViewFixture : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        UsePackedTemplates();
        engine::Camera::SetScreenSize({1080, 1920});
        // Preferences outlive a single test, so the key is removed here and again in TearDown; a
        // switch made by one test would otherwise be remembered in the next.
        engine::Preferences::DeleteKey("AutoSwitchedColorBlock");
        std::filesystem::create_directories(Under("/PlayerSave/"));
        AddLoadedProxy<PlayerDataProxy>();
        AddLoadedProxy<GuideDataProxy>();
        UIManager::Instance();
        // The handler writes into this fixture's lists, so it must be off the bridge before the
        // fixture goes; TearDown clears both events.
        UIBridge::onClickColorBlock.Add(engine::Delegate<void(const ClickColorBlockArgs&)>::Bind(
            m_Owner, [this](const ClickColorBlockArgs& a) { clicks.push_back(a); }));
        UIBridge::onClickHelpGame.Add(engine::Delegate<void(const ClickHelpGameArgs&)>::Bind(
            m_Owner, [this](const ClickHelpGameArgs& a) { hints.push_back(a.groupId); }));
        Services::showToast = [this](const std::string& key, float) { toasts.push_back(key); };
    }
    void TearDown() override {
        UIBridge::onClickColorBlock.Clear();
        UIBridge::onClickHelpGame.Clear();
        engine::Preferences::DeleteKey("AutoSwitchedColorBlock");
        // Hiding may take several steps, so it is asked for until no reference to the view is
        // left, with 100 as the limit. The template source is taken away only after that, and the
        // base is torn down last.
        test::StepUntil([] { return Panel_PaintView::RefCount() == 0; }, [] { Panel_PaintView::HideView(); }, 100);
        engine::Templates::SetSource({});
        ServicesTest::TearDown();
    }

    static PlayerDataProxy* Player() { return DataManager::Instance().GetData<PlayerDataProxy>(); }
    static GuideDataProxy* Guides() { return DataManager::Instance().GetData<GuideDataProxy>(); }
    // Asks by window type, so a test names the class and needs no pointer to the window.
    template <class W>
    static bool Shown() {
        return UIManager::Instance().IsWindowShown<W>();
    }
    // A guide step is stored under the type name of its window. Record below builds the same key,
    // and the two have to stay alike for a recorded step to be found.
    template <class W>
    static bool Recorded() {
        return Guides()->IsFinishedGuideStep(std::string(engine::TypeNameOf<W>()));
    }
    // Makes the guide of this window count as seen, for a test that needs it out of the way before
    // it opens the view.
    template <class W>
    static void Record() {
        Guides()->AddGuideStep(std::string(engine::TypeNameOf<W>()));
    }

    // Keeps the data in the fixture as well, replacing what an earlier call left there. Returns
    // null if the window did not open.
    Panel_PaintView* Open(const std::vector<int>& ids, const std::vector<int>& done) {
        data = std::make_shared<FakeRuntimeData>(ids, done);
        return ShowPaintViewOver(data);
    }
    /// What the engine answers when it has selected a colour.
    static void Selected(int groupId) {
        GameEventArgs::Paint_SelectedRoomGroup selected;
        selected.groupID = groupId;
        // Set for each call, so selecting the same id twice is announced as a new group both
        // times.
        selected.isNewGroup = true;
        GameEventManager::DispatchEvent(GameEventType::Paint_SelectedRoomGroup_, selected);
    }
    static void HitFailed() {
        GameEventManager::DispatchEvent(GameEventType::Paint_RoomHitFailed_, GameEventArgs::Paint_RoomHitFailed{});
    }

    // Null until Open is called.
    std::shared_ptr<FakeRuntimeData> data;
    std::vector<ClickColorBlockArgs> clicks;
    std::vector<int> hints;
    std::vector<std::string> toasts;

private:
    // The number in it is never read. It serves as the owner that both bridge delegates are bound
    // to, and it lives as long as the fixture.
    std::shared_ptr<int> m_Owner = std::make_shared<int>(0);
};

} // namespace pv::test
