#pragma once

// The settings window: it slides in from the right over a dark mask and holds the four switches (vibration, sound
// effects, automatic colour switch, music), the highlight row that opens the highlight picker, the rows that reach
// the device (contact us, privacy policy, terms of service and, in a consent region, the consent reset) and the
// version. Made once and reused; the switches and the consent row are read anew at every show. Main thread only.

#include "engine/core/Handle.h"
#include "framework/ui/windows/BaseWindow.h"

namespace engine::ui {
class Button;
class Label;
class RectTransform;
} // namespace engine::ui

namespace pv {

class HighLightSetItem;
class PaintSettingItem;

class Panel_GameSetting : public BaseWindow, public IWindowAnimation {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Settings/Panel_GameSetting.yaml";

    static void ShowView();

    engine::Handle<engine::ui::RectTransform> contentPanel, topPanel, topPanelConetent, bottomPanel, scrollView;
    engine::Handle<engine::ui::Button> closeBtn, contactUs, privacyPolicy, termsService, umpConsent;
    engine::Handle<HighLightSetItem> highLightSetItem;
    engine::Handle<PaintSettingItem> item_Vibrate, item_AutoSelect, item_Sound, item_Bgm;
    engine::Handle<engine::ui::Label> appVersionText;

    void EnterAnimation(const UIWindowContextData* showData, Action onComplete) override;
    void ExitAnimation(const UIWindowContextData* hideData, Action onComplete) override;
    void Describe(engine::Fields& fields) override;
    /// The consent reset's row, shown only in a consent region.
    engine::Object* ConsentRow() const;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInitEnd() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAndroidBackDown() override;

private:
    void Adjust();
    void OnCloseClick();
    void OnHighLightTxtureClick();
    void OnVibrateClick();
    void OnSoundClick();
    void OnAutoSelectClick();
    void OnBgmClick();
    void OnContactUsClick();
    void OnPrivacyPolicyClick();
    void OnTermsServiceClick();
    void OnUmpConsentClick();
};

} // namespace pv
