#pragma once

// The pop-up in which the player picks the still picture or the time-lapse video of a finished picture, to save it
// to the album or to share it. The video is made first when it is not there yet (VideoCreateComp: the replay is
// prepared and recorded, then encoded, under one progress ring). A save ends on its result and closes the window by
// itself; a share goes back to the choice. Main thread only.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/core/RequestToken.h"
#include "framework/ui/widgets/BaseUIComponent.h"
#include "framework/ui/windows/BaseWindow.h"
#include "game/core/events/GameEventArgs.h"
#include "game/paintview/playback/PaintPlaybackHelper.h"
#include "game/screens/popups/PopupSheet.h"

namespace engine {
class Object;
class Transform;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
} // namespace ui
} // namespace engine

namespace pv {

class HVAEnterGameCustomData;
class LocalizationAgent;
class SaveFinishComp;
struct ShareAndSaveActionData;
enum class Object_Dlg_ShareAndSave : std::int32_t;
enum class Status_Dlg_ShareAndSave : std::int32_t;

struct ShareAndSaveViewData {
    ENGINE_NESTED_ENUM(ActionType, std::int32_t, save = 0, share = 1);

    std::string picName;
    bool watermark = true;
    ActionType actionType = ActionType::save;
    PaintPlaybackType paintPlayback = PaintPlaybackType::Normal;
    /// Kept in the record only.
    engine::Handle<engine::Transform> picPanelTransfrom;
    engine::Delegate<void(const ShareAndSaveActionData&)> viewTrigerAction;
    std::shared_ptr<HVAEnterGameCustomData> customData;
};

ENGINE_ENUM(SaveAndShareViewType, std::int32_t, choice = 0, createvideo = 1, saveFinish = 2);
ENGINE_ENUM(VideoCreatStatus, std::int32_t, none = 0, preprogress = 1, renderFrames = 2, creatVideo = 3, createFail = 4,
            finish = 5, timeOut_CreatVideo = 6);

/// Makes a picture's video when it is not there yet, under one progress ring: 0 to 90 % while the frames are
/// recorded, 90 to 100 % while they are encoded. The ring moves at most 75 % a second and never past its target.
/// The close button's meaning follows the phase; an encoder that reports nothing for 8 s lets the player give up.
class VideoCreateComp : public BaseUIComponent {
public:
    static constexpr float kProgressSpeed = 75, kNotResponseTime = 8, kFinishDelay = 0.05f;
    static constexpr float kRecordShare = 90;

    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    engine::Handle<engine::ui::Image> loadProgressAni;
    engine::Handle<engine::ui::Button> closeBtn;

    /// Told true when the panel has shown and false when it starts hiding.
    engine::Delegate<void(bool)> m_activeChangeHandle;
    engine::Delegate<void()> m_OnRecordPlayBackPreprocessSuccess;

    /// `onFinish` is told once: true when the video is there, false otherwise. A video already made answers at once.
    void TryToCreatVideo(const std::string& picName, bool watermark, PaintPlaybackType playbackType,
                         std::function<void(bool)> onFinish);
    VideoCreatStatus Status() const { return creatStatus; }
    float ShownProgress() const { return m_currentProgress; }
    float TargetProgress() const { return m_tragetProgress; }
    /// The close button.
    void OnCloseClick();

    void Describe(engine::Fields& fields) override;

protected:
    void OnInit() override;
    void OnBeforeShow() override;
    void OnAfterShow() override;
    void OnBeforeHide() override;
    void OnAfterHide() override;
    void Update() override;

private:
    void StartRecord();
    void OnFrameProgress(float value);
    void OnFramesDone(int totalFrames);
    void OnEncodeProgress(float value);
    void OnEncodeResult(bool success);
    void SetStatus(VideoCreatStatus status);
    void SetTarget(float target);
    void Tell(bool result);
    void RefreshRing();

    float m_currentProgress = 0;
    float m_tragetProgress = 0;
    bool m_progressStart = false;
    engine::Delegate<void()> onReach100percent;
    float lastChangeTime = 0;
    float lastChangeTiemValue = 0;
    VideoCreatStatus creatStatus = VideoCreatStatus::none;
    std::string picName;
    bool watermark = true;
    PaintPlaybackType playbackType = PaintPlaybackType::Normal;
    engine::Delegate<void(bool)> onCreatFinishHandle;
    /// Renewed by each request and dropped when it is given up, so that the callbacks of one request are told from
    /// those of a later one.
    engine::RequestToken m_Requests;
};

class Panel_ShareAndSaveView : public PopupSheet {
public:
    static constexpr std::string_view kPackagePath = "Assets/BundleRes/Detail/Panel_ShareAndSaveView.yaml";
    static constexpr const char* kViewDataKey = "viewData";
    static constexpr float kVideoPanelFadeSeconds = 0.5f, kResultAnimationAt = 0.4f;

    static void ShowView(const std::string& picName, bool watermark, ShareAndSaveViewData::ActionType actionType,
                         PaintPlaybackType paintPlayback, engine::Handle<engine::Transform> picPanelTransfrom,
                         engine::Delegate<void(const ShareAndSaveActionData&)> onViewTrigerAction,
                         std::shared_ptr<HVAEnterGameCustomData> customData);
    static void ShowView(std::shared_ptr<ShareAndSaveViewData> viewData);

    void SetUIStatus(SaveAndShareViewType viewType, bool isSavePicture = true, bool saveResult = true);
    SaveAndShareViewType ViewType() const { return m_ViewType; }
    const ShareAndSaveViewData* ViewData() const { return viewData.get(); }
    void OnCloseBtnClick();

    void Describe(engine::Fields& fields) override;

    engine::Handle<LocalizationAgent> tip;
    engine::Handle<engine::ui::Button> btn_close, btn_video, btn_picture;
    engine::Handle<engine::Object> choicePanel, createPanel, saveFinishPanel;
    engine::Handle<VideoCreateComp> videoCreateComp;
    engine::Handle<SaveFinishComp> saveFinishComp;

protected:
    void OnInitProperty(UIWindowProperty& property) override;
    void OnInitEnd() override;
    void OnBeforeShow(const UIWindowContextData* showData) override;
    void OnAfterShow(const UIWindowContextData* showData) override;
    void OnBeforeHide(const UIWindowContextData* hideData) override;
    void OnAfterHide(const UIWindowContextData* hideData) override;
    void OnAndroidBackDown() override;
    void OnClickBgMask() override;

private:
    void OnPictureClick();
    void OnVideoClick();
    void OnVideoMade(bool result);
    void OnCreateVideo_UIShow(bool shown);
    void OnCreateVideo_PreprocessSuccess();
    void OnSaveResult(bool isPicture, const std::any& args);
    void SendChoiceEvents();
    void SendShareAndSave(Object_Dlg_ShareAndSave object, Status_Dlg_ShareAndSave status) const;
    bool IsSharing() const;

    std::shared_ptr<ShareAndSaveViewData> viewData;
    SaveAndShareViewType m_ViewType = SaveAndShareViewType::choice;
    /// Renewed by each showing and dropped on hiding, so that the callbacks of one showing are told from those of a
    /// later one; handlers bound to it are skipped once the window is gone.
    engine::RequestToken m_Shows;
};

} // namespace pv
