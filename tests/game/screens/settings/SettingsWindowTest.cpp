/*
 * Opens the settings window and its highlight picker and follows a tap through to the stored
 * preference, the change notice, the recorded event and what is drawn. The fixture installs
 * UIConfigHelper at boot, and tests call Reboot to read stored values in a new run or to change
 * the device they run on. Recorded events outlive a reboot, so an expected list can span two runs.
 * Layout tests also change the global screen and have to reset ListSizeHelper with it.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/media/AudioDevice.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/assets/SoundManager.h"
#include "framework/runtime/data/GamePrefs.h"
#include "framework/runtime/net/NetUrl.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/settings/Panel_GameSetting.h"
#include "game/screens/settings/Panel_PaintHighLightSelect.h"
#include "game/screens/settings/SettingItems.h"
#include "game/screens/settings/UIConfigHelper.h"
#include "game/services/native/GameHelper.h"
#include "tests/game/paint/PaintGpu.h"
#include "tests/game/screens/ScreensTestSupport.h"

namespace pv::test {
namespace {

using SettingType = GameEventArgs::SettingValueChangedArgs::SettingType;

class SettingsWindow : public ScreensTest {
protected:
    void Boot() override {
        ScreensTest::Boot();
        UIConfigHelper::Install();
    }
    // Shows the window and returns it once it has settled. It dereferences the result without a
    // check, so it fits only tests in which the window does open. A call while the window is
    // already up is fine and gives the window again.
    Panel_GameSetting& Open() {
        Panel_GameSetting::ShowView();
        Settle();
        return *UIManager::Instance().GetWindow<Panel_GameSetting>();
    }
    // A missing row ends this helper and not the test, so the checks after the tap still run and
    // fail on their own.
    static void Tap(const engine::Handle<PaintSettingItem>& row) {
        ASSERT_TRUE(row);
        Click(row->btn);
    }
    // On means that the knob is right of the middle and the coloured panel is fully opaque. A
    // toggle still on its way therefore reads as off.
    static bool KnobOn(const engine::Handle<PaintSettingItem>& row) {
        return row->itemToggle->circleIcon->anchoredPosition().x > 0 && row->itemToggle->enablePanel->alpha == 1;
    }
};

TEST_F(SettingsWindow, EachSwitchStartsAtItsDefaultFlipsStoresAnnouncesAndReportsItsChange) {
    Panel_GameSetting& window = Open();
    auto& changes = WatchSettings();
    // One switch with its preference key, its state before any tap, the type it announces and its
    // name in the events.
    struct Row {
        engine::Handle<PaintSettingItem> item;
        std::string_view key;
        bool fresh;
        SettingType type;
        const char* object;
    };
    const Row rows[] = {
        {window.item_Vibrate, UIConfigHelper::ShakeSwitchStatus, true, SettingType::vibrate, "vibration"},
        {window.item_Sound, UIConfigHelper::PlaySoundStatus, true, SettingType::sound, "sound_effect"},
        {window.item_AutoSelect, UIConfigHelper::IsAutoSwitchColorBlock, false, SettingType::switchColor,
         "auto_switch"},
        {window.item_Bgm, UIConfigHelper::PlayBMGStatus, true, SettingType::bgm, "music"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key));
        // Status is the setting itself and KnobOn is what is drawn. They are checked apart because
        // the drawing lags behind after a tap.
        EXPECT_EQ(row.item->Status(), row.fresh);
        EXPECT_EQ(KnobOn(row.item), row.fresh);
        changes.clear();
        Tap(row.item);
        // The old state is passed as the default, so a tap that stored nothing would give back
        // row.fresh and fail the check.
        EXPECT_EQ(GamePrefs::GetBool(row.key, row.fresh), !row.fresh);
        // The list was cleared just before the tap, so one entry means one notice for one tap. It
        // also guards the indexing below.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].settingType, row.type);
        EXPECT_EQ(changes[0].switchStatus, !row.fresh);
        // 30 frames are half a second, enough for the 0.3 s of the toggle.
        Pump(30);
        EXPECT_EQ(KnobOn(row.item), !row.fresh) << "the toggle follows in 0.3 s";
        const auto events = Events("page_setting");
        EXPECT_EQ(events.back()["params"]["e_action"], row.fresh ? "turn_off" : "turn_on");
        EXPECT_EQ(events.back()["params"]["e_object"], row.object);
    }

    // The next opening, and the next run, read the stored states.
    window.Hide();
    Settle();
    Reboot();
    Panel_GameSetting& again = Open();
    // The opposite of the fresh column: vibration, sound and music were switched off, and auto
    // switching was switched on.
    EXPECT_FALSE(again.item_Vibrate->Status());
    EXPECT_FALSE(again.item_Sound->Status());
    EXPECT_TRUE(again.item_AutoSelect->Status());
    EXPECT_FALSE(again.item_Bgm->Status());
}

// Turns sound off, then music off, then sound on again, and looks at the other flag in between.
// The rows act on the running SoundManager at once, without a reopening of the window.
TEST_F(SettingsWindow, SoundAndMusicSwitchTheSoundManagerApart) {
    Panel_GameSetting& window = Open();
    SoundManager& sound = SoundManager::Instance();
    ASSERT_TRUE(sound.IsSoundOn());
    ASSERT_TRUE(sound.IsBGMOn());
    Tap(window.item_Sound);
    EXPECT_FALSE(sound.IsSoundOn());
    EXPECT_TRUE(sound.IsBGMOn());
    Tap(window.item_Bgm);
    EXPECT_FALSE(sound.IsBGMOn());
    Tap(window.item_Sound);
    EXPECT_TRUE(sound.IsSoundOn());
}

TEST_F(SettingsWindow, WithoutAVibratorTheRowIsGoneAndNothingVibrates) {
    Reboot(R"({"vibrator": false})");
    // The stored switch is set to on, so that the lack of a vibrator is the sole reason why
    // GetVibrateSwitch answers false and the vibrate call leaves no native event.
    GamePrefs::SetBool(UIConfigHelper::ShakeSwitchStatus, true);
    Panel_GameSetting& window = Open();
    EXPECT_FALSE(window.item_Vibrate->gameObject().activeSelf());
    EXPECT_FALSE(UIConfigHelper::GetVibrateSwitch());
    GameHelper::DeviceVibrate(DeviceVibrateLevel::level2);
    Pump(2);
    EXPECT_TRUE(Events("vibrate", "native").empty());
}

TEST_F(SettingsWindow, TheLinkRowsReachTheDeviceAndTheConsentRowOnlyInAConsentRegion) {
    Panel_GameSetting& window = Open();
    EXPECT_FALSE(window.ConsentRow()->activeSelf());
    Click(window.contactUs);
    Click(window.privacyPolicy);
    Click(window.termsService);
    // Gives the device calls made by the three clicks two frames to show up among the events.
    Pump(2);
    EXPECT_EQ(Events("mail", "device").size(), 1u);
    const auto pages = Events("web_view", "device");
    // Stops the test on a wrong count, as both entries are indexed below.
    ASSERT_EQ(pages.size(), 2u);
    // The pages are the configured server's.
    const std::string server = "https://" + NetUrlDefine::kCDNUrlPrefixs.front();
    EXPECT_EQ(pages[0]["params"]["link"], server + "/topic/privacy");
    EXPECT_EQ(pages[1]["params"]["link"], server + "/topic/terms");
    Click(window.closeBtn);
    Settle();

    // The first run had no consent region, so its row was hidden. This run reports one, and the
    // same window then shows the row.
    Reboot(R"({"gdpr": true})");
    Panel_GameSetting& consent = Open();
    ASSERT_TRUE(consent.ConsentRow()->activeSelf()) << "in a consent region";
    Click(consent.umpConsent);
    Pump(2);
    EXPECT_EQ(Events("consent_form", "ads").size(), 1u);
    const auto events = Events("page_setting");
    std::vector<std::string> actions;
    actions.reserve(events.size());
    for (const auto& event : events)
        actions.push_back(event["params"]["e_action"]);
    // Covers both runs in order. The first five entries belong to the window without the consent
    // row, the last two to the one opened after the reboot.
    EXPECT_EQ(actions, (std::vector<std::string>{"show", "click_contact_us", "click_privacy", "click_terms", "close",
                                                 "show", "click_reset_consent"}));
}

TEST_F(SettingsWindow, TheVersionRowNamesTheAppVersionAndBackClosesTheWindow) {
    Panel_GameSetting& window = Open();
    EXPECT_EQ(window.appVersionText->text(), "Version " + SDKManager::Instance()->GetAppVersion());
    window.OnAndroidBackKey();
    Settle();
    EXPECT_FALSE(Shown<Panel_GameSetting>());
}

TEST_F(SettingsWindow, TheHeaderGrowsByTheNotchAndATabletGetsTheTabletRowWidth) {
    // ListSizeHelper keeps sizes from an earlier screen, so it is reset after the screen changes
    // and before the window is laid out.
    engine::Screen::Set(nullptr, {1080, 1920});
    ListSizeHelper::Reset();
    // Copied as a number because it is compared with the header of the window opened after the
    // reboot.
    const float phoneHeader = Open().topPanel->size().y;
    EXPECT_NEAR(Open().topPanelConetent->size().x, 1010, 0.5f);

    Reboot(R"({"tablet": true})");
    engine::Screen::SetTopInset(80);
    ListSizeHelper::Reset();
    Panel_GameSetting& window = Open();
    // The global screen is put back as soon as the window has its layout. The checks below read
    // sizes already set, and later tests do not inherit the notch.
    engine::Screen::SetTopInset(0);
    engine::Screen::Set(nullptr, {0, 0});
    ListSizeHelper::Reset();
    EXPECT_NEAR(window.topPanel->size().y, phoneHeader + 80, 0.5f);
    // The offset is negative because it runs downwards from the top edge of the parent.
    EXPECT_NEAR(window.scrollView->offsetMax().y, -(phoneHeader + 80), 0.5f) << "the rows start below the header";
    // The factor is 0.703125, so the expected row width is 1410 * 0.703125, about 991.4, and the
    // left margin 63 * 0.703125, about 44.3.
    const float tablet = 1080.0f / 1536.0f;
    EXPECT_NEAR(window.topPanelConetent->size().x, 1410 * tablet, 0.5f);
    EXPECT_NEAR(window.scrollView->offsetMin().x, 63 * tablet, 0.5f);
}

class HighlightPicker : public SettingsWindow {
protected:
    // Goes through the row in the settings window, as a player would. The settings window stays
    // open behind the picker, and later steps can call the picker's ShowView directly.
    Panel_PaintHighLightSelect& OpenPicker() {
        Panel_GameSetting& settings = Open();
        Click(settings.highLightSetItem->btn);
        Settle();
        return *UIManager::Instance().GetWindow<Panel_PaintHighLightSelect>();
    }
    // Gives -1 when no item is marked. If several were marked, it would give the last one.
    static int Marked(Panel_PaintHighLightSelect& picker) {
        int marked = -1;
        for (const auto& item : picker.highLightSelectItems)
            if (item->IsSelected()) marked = item->CurIndex;
        return marked;
    }
    // Matches on CurIndex and not on the position in the list. An index that is not offered clicks
    // nothing.
    static void Choose(Panel_PaintHighLightSelect& picker, int index) {
        for (const auto& item : picker.highLightSelectItems)
            if (item->CurIndex == index) Click(item->btn);
    }
};

TEST_F(HighlightPicker, OffersOneChoiceForEachDistinctlyNamedLook) {
    Panel_PaintHighLightSelect& picker = OpenPicker();
    std::vector<std::string> names;
    names.reserve(picker.highLightSelectItems.size());
    for (const auto& item : picker.highLightSelectItems)
        names.push_back(UIConfigHelper::HightlightTextureName(item->CurIndex));
    EXPECT_EQ(names, (std::vector<std::string>{"grey_block", "pure_grey", "blue_block", "whit"}));
    // Indexes without a name of their own, and those out of range, get the name of the first look.
    for (int index : {-1, 4, 7, 8})
        EXPECT_EQ(UIConfigHelper::HightlightTextureName(index), "grey_block") << index;
}

TEST_F(HighlightPicker, ConfirmStoresAChangedChoiceAnnouncesItAndTheRowFollows) {
    // On a GL context from the start, so that the row's texture lives on the GPU as the game's does.
    PaintGpu::Ensure();
    auto& changes = WatchSettings();
    Panel_PaintHighLightSelect& picker = OpenPicker();
    EXPECT_EQ(Marked(picker), 0);
    // Confirms with the mark still on the stored look. The picker closes, but no change is
    // announced.
    Click(picker.confirmBtn);
    Settle();
    EXPECT_TRUE(changes.empty()) << "nothing changed";
    EXPECT_FALSE(Shown<Panel_PaintHighLightSelect>());

    Panel_PaintHighLightSelect::ShowView();
    Settle();
    Choose(picker, 2);
    EXPECT_EQ(Marked(picker), 2);
    // The mark has moved to 2, but it belongs to the open picker alone. The next opening starts
    // from the stored index again, which is 0.
    Click(picker.closeBtn);
    Settle();
    EXPECT_EQ(UIConfigHelper::paintHighlightTextureIndex(), 0) << "closing keeps the stored look";
    Panel_PaintHighLightSelect::ShowView();
    Settle();
    EXPECT_EQ(Marked(picker), 0);

    Choose(picker, 3);
    Click(picker.confirmBtn);
    Settle();
    EXPECT_EQ(UIConfigHelper::paintHighlightTextureIndex(), 3);
    // The key is written out here, so the test also pins the name under which players' choices are
    // stored.
    EXPECT_EQ(GamePrefs::GetInt("_PaintHighlightTextureIndex"), 3);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].settingType, SettingType::highlight);
    EXPECT_EQ(changes[0].highlightIndex, 3);
    EXPECT_TRUE(Logged("paintHighlightTextureIndex: 3"));
    HighLightExampleComp* row =
        UIManager::Instance().GetWindow<Panel_GameSetting>()->highLightSetItem->highLightExampleComp.Get();
    // Compares addresses: the row has to pick that very member, not merely one that looks the
    // same.
    EXPECT_EQ(&row->LookOf(UIConfigHelper::paintHighlightTextureIndex()), &row->highLightSprit3);
    // What the row draws is the new look: its texture on the GPU holds the pixels it was given.
    const engine::Texture* shown = row->HighLight->texture.Get();
    ASSERT_TRUE(shown);
    auto target = engine::RenderTarget::Create(shown->Width(), shown->Height());
    // Draws the texture into a target and reads that back, since the texture's own Pixels() would
    // show what it was given even if the GPU still held the old look.
    engine::Graphics::Blit(*shown, *target);
    const engine::Bytes drawn = target->ReadPixels();
    const auto given = shown->Pixels();
    // The loop below indexes both arrays by one length, so a mismatch has to stop the test here.
    ASSERT_EQ(drawn.size(), given.size());
    int differing = 0;
    for (std::size_t i = 0; i < given.size(); ++i)
        differing += std::abs(int(drawn[i]) - int(given[i])) > 2;
    EXPECT_EQ(differing, 0) << "the row still shows the look it had before";
}

TEST_F(HighlightPicker, TheListScrollsAQuarterPerChoiceUpToItsEnd) {
    // Index times 0.25, held between 0 and 1: index 3 gives 0.75, index 5 would give 1.25 and
    // stops at 1, and -2 stops at 0.
    const float expected[] = {0, 0.25f, 0.5f, 0.75f, 1, 1, 1};
    for (int index = 0; index < 7; ++index)
        EXPECT_FLOAT_EQ(Panel_PaintHighLightSelect::ScrollPositionOf(index), expected[index]) << index;
    EXPECT_FLOAT_EQ(Panel_PaintHighLightSelect::ScrollPositionOf(-2), 0);
}

TEST_F(HighlightPicker, ExamplesFallBackToTheFirstLookOutsideOneToSeven) {
    Panel_PaintHighLightSelect& picker = OpenPicker();
    HighLightExampleComp* example =
        picker.highLightSelectItems[0]->gameObject().GetComponentInChildren<HighLightExampleComp>();
    ASSERT_TRUE(example);
    EXPECT_EQ(&example->LookOf(5), &example->highLightSprit5);
    for (int index : {0, -1, 8})
        EXPECT_EQ(&example->LookOf(index), &example->highLightSprit0) << index;
    // Index 7 still counts as inside the range, so it gets the empty look and not the fallback to
    // the first one that 8 gets.
    EXPECT_EQ(&example->LookOf(7), &example->emptyLightSprit) << "no example of its own";
}

} // namespace
} // namespace pv::test
