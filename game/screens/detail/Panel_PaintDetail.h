#pragma once

// The detail pop-up of a picture the player has started or finished: the picture with its time-lapse replaying in
// place, and the ways on (continue, restart, delete from the my-paintings tab, save and share for a finished picture,
// close). The window does not carry an exit out itself: it closes and raises UI_DetailViewExit_, whose handler does.
// Also here: the short "deleted" notice shown after a deletion. Main thread only.

#include <any>
#include <memory>
#include <string>

#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/core/RequestToken.h"
#include "engine/motion/Tween.h"
#include "framework/ui/windows/BaseWindow.h"
#include "game/core/events/GameEventArgs.h"
#include "game/screens/popups/PopupSheet.h"

namespace engine {
class Object;
namespace ui {
class Button;
class CanvasGroup;
class RectTransform;
} // namespace ui
} // namespace engine

namespace pv {

class DetailPicturePanel;
class FrameAnimationPlayer;
class HVAEnterGameCustomData;
class IPicData;
class WaterMarkPanel;
enum class Action_Detail_Page : std::int32_t;

/// The messages the share and save window sends back to the window that opened it.
struct ShareAndSaveActionData {
    ENGINE_NESTED_ENUM(ActionType, std::int32_t, onPreprocessSuccess = 0, onPicTransfromSetOut = 1,
                       onPicTransfromSetBack = 2);
    ActionType type = ActionType::onPreprocessSuccess;
};

using DetailViewExitReason = GameEventArgs::DetailViewExitArgs::DetailViewExitReason;

class Panel_PaintDetail : public PopupSheet {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Detail/Panel_PaintDetail.yaml";
    static constexpr const char* kPicDataKey = "picData";
    static constexpr const char* kCustomDataKey = "customData";
    static constexpr float kHighPicFadeSeconds = 0.5f, kOtherFadeBackSeconds = 0.2f;

    static void ShowView(std::shared_ptr<IPicData> picData, std::shared_ptr<HVAEnterGameCustomData> customData);

    /// Closes and then raises UI_DetailViewExit_ with the picture and its list context as they were.
    void HideView(DetailViewExitReason exitReason, bool ani);
    void OnShareAndSaveViewTrigerAction(const ShareAndSaveActionData& data);

    /// Empty without a picture.
    std::string PicName() const;
    bool IsFinish() const { return m_isFinish; }
    bool IsReplaying() const { return m_isReplaying; }

    void Describe(engine::Fields& fields) override;

    engine::Handle<engine::ui::RectTransform> contentPanel, rect_topPanel, rect_picPanel, rect_bottomPanel, picutreRt;
    engine::Handle<DetailPicturePanel> picturePanel;
    engine::Handle<engine::Object> otherPanel;
    engine::Handle<engine::ui::CanvasGroup> canvasGroup_other;
    engine::Handle<WaterMarkPanel> m_waterMarkPanel;
    engine::Handle<engine::ui::Button> btn_playback, btn_save, btn_share, btn_enter, btn_close, btn_replay, btn_delete;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInitEnd() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterShow(const UIWindowContextData* showData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;
    void OnAndroidBackDown() override;
    void OnClickBgMask() override;
    void OnDestroyWindow() override;

private:
    void LoadPicture();
    void ReadyPlayback();
    void StopReplay(bool stopHideFinishPicAni, bool showFinishPic);
    void CheckIsRecoverPicture();
    void SetWaterMark(bool animate);
    void SetOtherPanelActive(bool active);
    void ShowShareAndSaveView(int actionType);
    void SendDetailPage(Action_Detail_Page action) const;
    void OnWatermarkRemoved(const std::any& args);

    void OnCloseClick();
    void OnEnterClick();
    void OnRestartClick();
    void OnDeleteClick();
    void OnSaveClick();
    void OnShareClick();
    void OnPicBtnClick();
    void OnPlaybackClick();
    void OnWaterMarkClick();

    bool m_isFinish = false;
    bool m_isNeedRecoverPic = false;
    bool m_isReplaying = false;
    std::shared_ptr<IPicData> m_picData;
    std::shared_ptr<HVAEnterGameCustomData> m_customData;
    engine::Handle<engine::Tween> m_HighPicFade;
    engine::Handle<engine::Tween> m_OtherFade;
    /// Renewed by each showing and dropped on hiding, so that the callbacks of one showing are told from those of a
    /// later one; handlers bound to it are skipped once the window is gone.
    engine::RequestToken m_Shows;
};

/// "Deleted": fades in, plays its tick, fades out and closes by itself after two seconds; from then on a touch or the
/// back key closes it at once.
class Panel_DeletedTipView : public BaseWindow {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Detail/Panel_DeletedTipView.yaml";
    static constexpr float kShowTime = 1.3f;

    static void ShowView();

    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    engine::Handle<FrameAnimationPlayer> frameAnimationPlayer;
    bool CanHideNow = false;

    void Describe(engine::Fields& fields) override;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;
    void OnAndroidBackDown() override;
    void OnUpdate() override;

private:
    void CompleteNow();

    engine::Handle<engine::Tween> showViewTween;
};

} // namespace pv
