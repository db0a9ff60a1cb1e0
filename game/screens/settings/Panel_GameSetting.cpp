/*
 * Wires the settings rows to the stored configuration, the statistics and the device services.
 * Setting up the window fits the layout to the screen and binds the handlers once; each show then
 * copies the stored switch states into the rows. The four switches share one path, `Flip`, which
 * stores the new state, updates the row, tells the rest of the game through an event and reports
 * the change. The highlight row only opens the picker, and the rows that leave the game report the
 * tap before handing over to `GameHelper`.
 */
#include "game/screens/settings/Panel_GameSetting.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/widgets/UITweenHelper.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/events/GameEventManager.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/screens/common/LocalizationAgent.h"
#include "game/screens/settings/Panel_PaintHighLightSelect.h"
#include "game/screens/settings/SettingItems.h"
#include "game/screens/settings/UIConfigHelper.h"
#include "game/services/analytics/StatisticsHelper.h"
#include "game/services/native/GameHelper.h"
#include "game/services/native/NativeExtension.h"
#include "game/services/sdk/SDKManager.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_GameSetting);

namespace {

using SettingType = GameEventArgs::SettingValueChangedArgs::SettingType;

// How far the scrolling rows' clip reaches past their viewport at the top and the bottom.
constexpr float kClipOverhang = 15;

// The SDK manager's answer counts whenever an instance exists; the native extension is asked only
// without one.
bool HasVibrator() {
    if (SDKManager* sdk = SDKManager::Instance()) return sdk->DeviceHasVibrate();
    return NativeExtensionBase::Instance().HasVibrator();
}

// One switch row: how its state is read and stored, what the change is called and how the statistics name it.
struct SwitchRow {
    // `get` must read what `set` writes, because `Flip` works out the next state from `get` alone.
    bool (*get)();
    void (*set)(bool);
    SettingType type;
    Object_Setting object;
};

constexpr SwitchRow kVibrate{&UIConfigHelper::GetVibrateSwitch, &UIConfigHelper::SetShakeSwitch, SettingType::vibrate,
                             Object_Setting::vibration};
constexpr SwitchRow kSound{&UIConfigHelper::GetSoundSwitch, &UIConfigHelper::SetSoundSwitch, SettingType::sound,
                           Object_Setting::sound_effect};
constexpr SwitchRow kAutoSelect{&UIConfigHelper::GetAutoSwitchStatus, &UIConfigHelper::SetAutoSwitchStatus,
                                SettingType::switchColor, Object_Setting::auto_switch};
constexpr SwitchRow kBgm{&UIConfigHelper::GetBGMSwitch, &UIConfigHelper::SetBGMSwitch, SettingType::bgm,
                         Object_Setting::music};

// Toggles from the stored state, not from what the row shows, so a null `item` still changes the
// setting. With sound on, `before` is true, false is stored and dispatched, and the statistics
// receive `turn_off`.
void Flip(const SwitchRow& row, PaintSettingItem* item) {
    const bool before = row.get();
    const bool now = !before;
    // Stored before the event goes out, so that a listener reading the configuration finds the new
    // value.
    row.set(now);
    if (item) item->SetStatus(now, true);
    GameEventArgs::SettingValueChangedArgs args;
    args.settingType = row.type;
    args.switchStatus = now;
    GameEventManager::DispatchEvent(GameEventType::Data_SettingValueChanged_, args);
    StatisticsHelper::Send_SettingEvent(before ? Action_Setting::turn_off : Action_Setting::turn_on, row.object);
}

} // namespace

void Panel_GameSetting::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("contentPanel", contentPanel)("topPanel", topPanel)("topPanelConetent", topPanelConetent)(
        "bottomPanel", bottomPanel)("scrollView", scrollView)("closeBtn", closeBtn)("contactUs", contactUs)(
        "privacyPolicy", privacyPolicy)("termsService", termsService)("umpConsent", umpConsent)(
        "highLightSetItem", highLightSetItem)("item_Vibrate", item_Vibrate)("item_AutoSelect", item_AutoSelect)(
        "item_Sound", item_Sound)("item_Bgm", item_Bgm)("appVersionText", appVersionText);
}

void Panel_GameSetting::ShowView() {
    UIManager::Instance().ShowWindow<Panel_GameSetting>(nullptr);
}

void Panel_GameSetting::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Popup;
    property.bgMaskMode = UIWindowBgMaskMode::Black;
}

void Panel_GameSetting::OnInitEnd() {
    Adjust();
    if (engine::ui::Label* version = appVersionText.Get()) {
        SDKManager* sdk = SDKManager::Instance();
        auto* agent = version->gameObject().GetComponent<LocalizationAgent>();
        // The agent is added only when the label has none, so an existing one is reused. Without
        // an SDK manager the placeholder is filled with an empty string.
        if (!agent) agent = version->gameObject().AddComponent<LocalizationAgent>();
        agent->SetText("Version {0}", {sdk ? sdk->GetAppVersion() : std::string()});
    }
    // Decided once for the life of the window: `OnBeforeShow` still sets this row's status but
    // never activates it again.
    if (item_Vibrate && !HasVibrator()) item_Vibrate->gameObject().SetActive(false);
    const auto bind = [this](const engine::Handle<engine::ui::Button>& button, void (Panel_GameSetting::*method)()) {
        // A handle that resolves to nothing is skipped, so a layout without one of these buttons
        // still sets up the others.
        if (engine::ui::Button* b = button.Get()) b->onClick.Add(Action(this, method));
    };
    bind(closeBtn, &Panel_GameSetting::OnCloseClick);
    bind(contactUs, &Panel_GameSetting::OnContactUsClick);
    bind(privacyPolicy, &Panel_GameSetting::OnPrivacyPolicyClick);
    bind(termsService, &Panel_GameSetting::OnTermsServiceClick);
    bind(umpConsent, &Panel_GameSetting::OnUmpConsentClick);
    if (HighLightSetItem* highlight = highLightSetItem.Get()) {
        highlight->btnHandler = Action(this, &Panel_GameSetting::OnHighLightTxtureClick);
        highlight->Init();
    }
    const auto bindSwitch = [this](const engine::Handle<PaintSettingItem>& item, void (Panel_GameSetting::*method)()) {
        // The row holds a single handler, so this assignment replaces an earlier one, unlike
        // `onClick.Add` above.
        if (PaintSettingItem* row = item.Get()) row->btnHandler = Action(this, method);
    };
    bindSwitch(item_Vibrate, &Panel_GameSetting::OnVibrateClick);
    bindSwitch(item_Sound, &Panel_GameSetting::OnSoundClick);
    bindSwitch(item_AutoSelect, &Panel_GameSetting::OnAutoSelectClick);
    bindSwitch(item_Bgm, &Panel_GameSetting::OnBgmClick);
}

// Must run only once per built window, because the top panel grows relative to its current size.
// With a height of 120 and a notch of 40 it becomes 160; a second run would make it 200.
void Panel_GameSetting::Adjust() {
    const ListSizeHelper::ScreenInfo screen = ListSizeHelper::Screen();
    if (engine::ui::RectTransform* top = topPanel.Get())
        top->SetSizeDelta(top->sizeDelta() + glm::vec2(0, screen.notchHeight));
    if (engine::ui::RectTransform* content = topPanelConetent.Get())
        content->SetSizeWithCurrentAnchors(
            engine::ui::RectTransform::Axis::Horizontal,
            ListSizeHelper::Get_Real_OneRawItem_Width(screen.isPad ? ListAdaptType::pad : ListAdaptType::normal));
    engine::ui::RectTransform* rows = scrollView.Get();
    if (!rows) return;
    const float d = ListSizeHelper::Get_TopBtn_Dictanch(true).x;
    // Read after the notch height was added above, so the rows start below the enlarged panel. A
    // missing panel counts as height 0.
    const float topHeight = topPanel ? topPanel->size().y : 0;
    const float bottomHeight = bottomPanel ? bottomPanel->size().y : 0;
    // The offsets are measured from the anchors, so the upper right corner needs negative values
    // to move inwards. With `d` 30, a top of 160 and a bottom of 100, they are (-30, -160) and
    // (30, 100).
    rows->SetOffsetMax({-d, -topHeight});
    rows->SetOffsetMin({d, bottomHeight});
    // Negative padding widens the clip beyond the viewport. At the sides it gives back exactly the
    // inset `d`, so content reaching into the margins is not cut off there.
    if (auto* clip = rows->gameObject().GetComponentInChildren<engine::ui::RectMask2D>())
        clip->padding = {-d, -kClipOverhang, -d, -kClipOverhang};
}

void Panel_GameSetting::OnBeforeShow(const UIWindowContextData*) {
    const auto set = [](const engine::Handle<PaintSettingItem>& item, bool status) {
        if (PaintSettingItem* row = item.Get()) row->SetStatus(status, false);
    };
    set(item_Vibrate, UIConfigHelper::GetVibrateSwitch());
    set(item_Sound, UIConfigHelper::GetSoundSwitch());
    set(item_AutoSelect, UIConfigHelper::GetAutoSwitchStatus());
    set(item_Bgm, UIConfigHelper::GetBGMSwitch());
    SDKManager* sdk = SDKManager::Instance();
    // Without an SDK manager the region is unknown, and the row stays hidden.
    if (engine::Object* row = ConsentRow()) row->SetActive(sdk && sdk->IsGDPRUser());
    StatisticsHelper::Send_SettingEvent(Action_Setting::show, Object_Setting::none);
}

engine::Object* Panel_GameSetting::ConsentRow() const {
    if (!umpConsent) return nullptr;
    // The button covers its row; the row holds the button, its icon and its caption.
    engine::Transform* row = umpConsent->transform().parent();
    // Hiding only the button would leave its icon and caption on screen, hence the parent. A
    // button without a parent stands for its own row.
    return row ? &row->gameObject() : &umpConsent->gameObject();
}

void Panel_GameSetting::OnCloseClick() {
    // The lock is tested before anything else, so an ignored press neither hides the window nor
    // counts as a close in the statistics.
    if (IsLock()) return;
    Hide();
    StatisticsHelper::Send_SettingEvent(Action_Setting::close, Object_Setting::none);
}

void Panel_GameSetting::OnAndroidBackDown() {
    // Shares the close button's path, so the back key respects the lock and is reported as a close
    // too.
    OnCloseClick();
}

void Panel_GameSetting::OnHighLightTxtureClick() {
    if (IsLock()) return;
    StatisticsHelper::Send_SettingEvent(Action_Setting::click_highlight_area, Object_Setting::none);
    // This window stays open beneath the picker and gets no result from it. A confirmed choice
    // arrives as a setting event, on which the highlight row redraws its example.
    Panel_PaintHighLightSelect::ShowView();
}

void Panel_GameSetting::OnVibrateClick() {
    // During a lock the tap is dropped entirely: nothing is stored, dispatched or reported.
    if (!IsLock()) Flip(kVibrate, item_Vibrate.Get());
}

void Panel_GameSetting::OnSoundClick() {
    if (!IsLock()) Flip(kSound, item_Sound.Get());
}

void Panel_GameSetting::OnAutoSelectClick() {
    if (!IsLock()) Flip(kAutoSelect, item_AutoSelect.Get());
}

void Panel_GameSetting::OnBgmClick() {
    if (!IsLock()) Flip(kBgm, item_Bgm.Get());
}

// Neither this handler nor the three below it hides the window, so the settings are still there
// when the player comes back.
void Panel_GameSetting::OnContactUsClick() {
    StatisticsHelper::Send_SettingEvent(Action_Setting::click_contact_us, Object_Setting::none);
    GameHelper::GotoEmail_ContactUs();
}

void Panel_GameSetting::OnPrivacyPolicyClick() {
    StatisticsHelper::Send_SettingEvent(Action_Setting::click_privacy, Object_Setting::none);
    GameHelper::OpenUrl_PrivacyPolicy();
}

void Panel_GameSetting::OnTermsServiceClick() {
    StatisticsHelper::Send_SettingEvent(Action_Setting::click_terms, Object_Setting::none);
    GameHelper::OpenUrl_TermsService();
}

void Panel_GameSetting::OnUmpConsentClick() {
    StatisticsHelper::Send_SettingEvent(Action_Setting::click_reset_consent, Object_Setting::none);
    GameHelper::OpenUmpConsentView();
}

void Panel_GameSetting::EnterAnimation(const UIWindowContextData*, Action onComplete) {
    // Nothing else here calls `onComplete`, so it has to be handed on, or the end of the slide
    // would go unreported. The mask is passed separately because it does not move with the panel.
    UITweenHelper::ScreenRightToCenter(contentPanel.Get(), BgMask(), std::move(onComplete));
}

void Panel_GameSetting::ExitAnimation(const UIWindowContextData*, Action onComplete) {
    UITweenHelper::ScreenCenterToRight(contentPanel.Get(), BgMask(), std::move(onComplete));
}

} // namespace pv
