#pragma once

// The pop-up after a finished picture. The picture lifts off the canvas into a framed card over the dusk sky,
// confetti falls, the painting replays as a time-lapse on the card, and then the window offers continue (home), save,
// share and a second replay. The paint view stays on screen underneath while it is shown. One instance, reused for
// every finished picture. Main thread only.

#include <any>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/ui/windows/BaseWindow.h"
#include "game/paintview/playback/PaintPlaybackHelper.h"

namespace engine {
class Object;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class RawImage;
class RectTransform;
} // namespace ui
} // namespace engine

namespace pv {

class WaterMarkPanel;

class Panel_PaintFinish : public BaseWindow, public IWindowAnimation {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/PaintView/Panel_PaintFinish.yaml";
    /// The card's size at its overshoot and at rest, in UI units.
    static constexpr float step0_picSize = 1020;
    static constexpr float step1_picSize = 1000;

    void EnterAnimation(const UIWindowContextData* showData, Action onComplete) override;
    void ExitAnimation(const UIWindowContextData* hideData, Action onComplete) override;
    void Describe(engine::Fields& fields) override;

    void OnBtnClicked_Finished();
    void OnBtnClicked_Skip();
    void OnBtnClicked_Video();
    void OnBtnClicked_Skip2();
    void OnBtnClicked_Save();
    void OnBtnClicked_Share();

    const std::string& PicName() const { return picName; }
    /// The first replay has started (its preparation succeeded).
    bool IsReplayShown() const;

    engine::Handle<engine::ui::RectTransform> rect_panel, rt_pic, rt_targetPic, rt_frame, rect_middle_0, rect_middle_1;
    engine::Handle<engine::ui::CanvasGroup> group_middle_0, group_middle_1, group_down, group_bg;
    engine::Handle<engine::ui::RawImage> rimg_pic, rimg_pic_playBack;
    engine::Handle<engine::ui::Image> img_frame, img_frameShadow;
    engine::Handle<engine::ui::Button> btn_finished, btn_skip, btn_save, btn_video, btn_share, btn_skip2;
    engine::Handle<engine::Object> obj_effect_0, obj_video, obj_skip2;
    engine::Handle<WaterMarkPanel> m_waterMarkPanel;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInitEnd() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;

private:
    /// What the entry learns from the replay's preparation.
    struct Preparation {
        bool answered = false;
        bool success = false;
    };

    void Adapt();
    void Reset();
    engine::Routine DoEnterAnimation(Action onComplete);
    /// The rows as they stand once the first replay is over: continue, save, replay and share.
    void ShowEndRows();
    /// The confetti starts falling.
    void StartCelebration();
    void OnPicWatermarkRemoved(const std::any& args);
    void __OnWaterMarkClick();
    void CheckToShowWaterMark();
    void OpenShareAndSave(bool share);
    void ShowPlayback(bool show);

    std::string picName;
    CornerInfo picCornerInfo;
    float step0_scale = step0_picSize / step1_picSize;
    bool haveAdapt = false;
    /// From the start of a hide to the next show: the buttons still show while the window slides out, and act no
    /// more.
    bool m_IsHiding = false;
    std::shared_ptr<Preparation> m_Preparation;
};

} // namespace pv
