#pragma once

// The error pop-up: the network is lost, or a picture failed to load. Its one button says "Tap to Refresh", but the
// caller's action runs on every way out (the button, the close button, the background and the back key), so that a
// caller waiting on it always hears back. A second request while it is on screen is dropped; the first keeps its
// record. Main thread only.

#include <functional>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "game/screens/popups/PopupSheet.h"
#include "game/services/analytics/StatisticsHelper.h"

namespace engine {
class Object;
} // namespace engine

namespace pv {

class Panel_CommonErrorView : public PopupSheet {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Popup/Panel_CommonErrorView.yaml";
    static constexpr const char* kNoNetTitle = "Your internet connection seems lost";
    static constexpr const char* kLoadFailTitle = "Sorry, there seems to be a problem. Please try again or contact us";
    static constexpr const char* kRefreshText = "Tap to Refresh";

    ENGINE_NESTED_ENUM(ViewType, std::int32_t, noNet = 0, loadingImageDataFail = 1);

    struct CommonErrorViewData {
        ViewType viewType = ViewType::noNet;
        /// Runs when the pop-up is dismissed, in any way.
        Action action;
    };

    /// Where the player is, for the dialogue event; "library" until the home screens say otherwise.
    static inline engine::Delegate<std::string()> dlgErrorScene;

    static void ShowView(ViewType type, Action action = {});
    static void ShowView(const CommonErrorViewData& data);

    const CommonErrorViewData* ViewData() const { return m_HasData ? &viewData : nullptr; }

    void Describe(engine::Fields& fields) override;

    engine::Handle<LocalizationAgent> title, okBtnTxt;
    engine::Handle<engine::Object> icon;
    engine::Handle<engine::ui::Button> okBtn, closeBtn;
    /// The two looks of the icon; one is active at a time.
    engine::Handle<engine::Object> noNet, loadImageDataError;

protected:
    void OnInit() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;
    void OnClickBgMask() override { OnDismiss(Action_Dlg_Error::close); }
    void OnAndroidBackDown() override { OnDismiss(Action_Dlg_Error::close); }

private:
    void OnClick() { OnDismiss(Action_Dlg_Error::refresh); }
    void OnDismiss(Action_Dlg_Error how);
    void SendEvent(Action_Dlg_Error action);

    CommonErrorViewData viewData;
    bool m_HasData = false;
};

} // namespace pv
