/*
 * Shows one promotional video in a window and tells the caller whether it was watched to the end.
 * The player half decodes a file into a texture it owns and lives on an object kept across scenes;
 * the window half borrows that texture and drives the player. ShowView passes a record to the
 * window, OnBeforeShow copies it and prepares the video, and a prepared video starts at once. The
 * end of play moves the status to playEnd, which is what lets OnClickClose report true. The
 * window's record doubles as the sign that a result is still owed, so it is emptied before the
 * result goes out.
 */
#include "game/services/ads/PlayVideoView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/core/util/GameUtil.h"
#include "game/services/Services.h"
#include "game/services/ads/UIAdLogicCtrl.h"
#include "game/services/native/GameHelper.h"

namespace pv {
namespace {

using engine::ui::RectTransform;

// Held as a handle so that Instance() notices when the component is gone and makes a new one.
engine::Handle<PlayVideoController> s_Controller;

RectTransform& Rect(engine::Object* object) {
    return static_cast<RectTransform&>(object->transform());
}

} // namespace

// ---- player ----

PlayVideoController& PlayVideoController::Instance() {
    if (PlayVideoController* alive = s_Controller.Get()) return *alive;
    engine::Object* object = engine::Object::Create("[PlayVideoController]");
    engine::DontDestroyOnLoad(object);
    PlayVideoController* made = object->AddComponent<PlayVideoController>();
    s_Controller = made;
    return *made;
}

// The player is made here and PrepareWithURL uses it unchecked, so Awake has to run before the
// first prepare.
void PlayVideoController::Awake() {
    vPlayer = std::make_unique<engine::VideoPlayer>();
    vPlayer->onEndReached = engine::Delegate<void()>::Bind(this, [this] {
        // The callback is taken out before it is called, so it runs once per Play, and a callback
        // that starts another video does not have its new callback wiped afterwards.
        if (auto finish = std::exchange(m_OnPlayFinish, nullptr)) finish();
    });
}

void PlayVideoController::OnDestroy() {
    vPlayer.reset();
    m_VideoRT.reset();
}

void PlayVideoController::PrepareInnerVideo(const std::string& videoName, const std::function<void(bool)>& onFinish) {
    PrepareWithURL(GamePathDefine::GetInnerVideoPath(videoName, true), onFinish);
}

// Answers before it returns, in success and in failure, so a caller's callback runs inside this
// call. A callback left from the previous video is dropped first and will not fire for this one.
void PlayVideoController::PrepareWithURL(const std::string& url, const std::function<void(bool)>& onFinish) {
    m_Prepared = false;
    m_OnPlayFinish = nullptr;
    if (url.empty() || !vPlayer->Open(url)) {
        engine::Log::Warning("PlayVideoController: cannot play {}", url);
        if (onFinish) onFinish(false);
        return;
    }
    videoLength = vPlayer->Length();
    // A pixel aspect of zero or less counts as square pixels, otherwise GetVideoSize would return
    // a width of zero or below.
    videoAspect = vPlayer->PixelAspect() > 0 ? vPlayer->PixelAspect() : 1.0f;
    // The texture is kept while videos keep their size.
    if (!m_VideoRT || m_VideoRT->Width() != vPlayer->Width() || m_VideoRT->Height() != vPlayer->Height())
        m_VideoRT =
            engine::Texture::Create(vPlayer->Width(), vPlayer->Height(), engine::TextureFormat::RGBA8, "VideoRT");
    // A texture that could not be made counts as a failed prepare, even though the file itself
    // opened.
    m_Prepared = m_VideoRT != nullptr;
    // Forgets the serial of the previous video, which could otherwise match the new one and make
    // UploadFrame skip the first frame.
    m_ShownSerial = 0;
    ShowFirstFrame();
    if (onFinish) onFinish(m_Prepared);
}

// Without a prepared video the callback is stored but nothing starts.
void PlayVideoController::Play(engine::Delegate<void()> onFinish) {
    m_OnPlayFinish = std::move(onFinish);
    if (m_Prepared) vPlayer->Play();
}

void PlayVideoController::Stop() {
    // Cleared before the player stops, so stopping is not reported as having reached the end. The
    // player is checked because OnDestroy releases it.
    m_OnPlayFinish = nullptr;
    if (vPlayer) vPlayer->Stop();
}

void PlayVideoController::ShowFirstFrame() {
    if (!m_Prepared) return;
    vPlayer->ShowFirstFrame();
    UploadFrame();
}

void PlayVideoController::UploadFrame() {
    // Copies pixels only when the player has produced a new frame, so game updates that fall
    // between two video frames cost no upload.
    if (!m_VideoRT || vPlayer->FrameSerial() == m_ShownSerial) return;
    const engine::Image& frame = vPlayer->Frame();
    // A frame of another size than the texture is left out, yet its serial is still recorded, so
    // it is not tried again on the next update.
    if (frame.width == m_VideoRT->Width() && frame.height == m_VideoRT->Height()) m_VideoRT->SetPixels(frame.pixels);
    m_ShownSerial = vPlayer->FrameSerial();
}

void PlayVideoController::Update() {
    if (!m_Prepared || !vPlayer->IsPlaying()) return;
    vPlayer->Update(engine::Time::deltaTime());
    UploadFrame();
}

// The player keeps ownership. Preparing a video of another size replaces the texture, so a
// borrowed pointer must be let go before then, as OnHide does.
engine::Texture* PlayVideoController::GetVideoTexture() const {
    return m_VideoRT.get();
}

glm::vec2 PlayVideoController::GetVideoSize() const {
    if (!m_VideoRT || !m_Prepared) return {0, 0};
    // Only the width is stretched by the pixel aspect: a 640 × 480 texture with aspect 1.5 gives
    // 960 × 480.
    return {videoAspect * static_cast<float>(m_VideoRT->Width()), static_cast<float>(m_VideoRT->Height())};
}

double PlayVideoController::GetVideoCurrentlyTime() const {
    return m_Prepared && vPlayer->IsPlaying() ? vPlayer->Time() : -1;
}

double PlayVideoController::GetVideoTotalTime() const {
    return m_Prepared ? videoLength : -1;
}

// ---- window ----

ENGINE_REGISTER_CLASS(engine::Component, Panel_PlayVideoView);

void Panel_PlayVideoView::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("loadingObj", loadingObj)("uicontent", uicontent)("rawImage", rawImage)("closeBtn", closeBtn)(
        "countDownPanel", countDownPanel)("countDowntxt", countDowntxt);
}

void Panel_PlayVideoView::ShowView(const std::string& videoName, const std::string& jumpUrl,
                                   engine::Delegate<void(const std::string&, bool)> onfinish,
                                   engine::Delegate<void()> onClickAD, engine::Delegate<void()> onClickClose) {
    // Refusing while a window is up protects the running video, whose record and callbacks would
    // otherwise be replaced.
    if (videoName.empty() || IsShown()) {
        if (onfinish) onfinish(videoName, false);
        return;
    }
    // Shared because the callback now lives in the record, and this function still needs it below
    // if no window is made.
    auto data = std::make_shared<PlayVideoViewData>(videoName, jumpUrl, std::move(onfinish));
    data->onClickAD = std::move(onClickAD);
    data->onClickClose = std::move(onClickClose);
    UIWindowContextData context;
    context.Add("data", data);
    if (!UIManager::Instance().ShowWindow<Panel_PlayVideoView>(&context)) {
        engine::Log::Error("The house video window could not be made");
        if (data->onfinish) data->onfinish(videoName, false);
    }
}

Panel_PlayVideoView* Panel_PlayVideoView::Current() {
    // Asking whether the window is shown must not create the UI manager as a side effect.
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    return manager && manager->IsWindowShown<Panel_PlayVideoView>() ? manager->GetWindow<Panel_PlayVideoView>()
                                                                    : nullptr;
}

bool Panel_PlayVideoView::IsShown() {
    return Current() != nullptr;
}

void Panel_PlayVideoView::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Top3;
    property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_PlayVideoView::OnInit() {
    if (engine::Object* area = uicontent.Get())
        if (auto* tap = area->GetComponent<engine::ui::Button>())
            tap->onClick.Add(engine::Delegate<void()>::Bind(this, [this] { OnClickVideo(); }));
    if (engine::Object* close = closeBtn.Get())
        if (auto* button = close->GetComponent<engine::ui::Button>())
            button->onClick.Add(engine::Delegate<void()>::Bind(this, [this] { OnClickClose(); }));
}

void Panel_PlayVideoView::OnBeforeShow(const UIWindowContextData* showData) {
    // The window can be shown again after a hide, so it starts from the loading look and without
    // the old record.
    videoStatus = VideoStatusEnum::none;
    SetUIWithStatus();
    viewData.reset();
    if (showData) {
        const std::any record = (*showData)["data"];
        // The pointer form of any_cast gives null for a missing or differently typed entry instead
        // of throwing. The record then stays empty and OnAfterShow closes the window. Otherwise
        // the window keeps its own copy.
        if (const auto* data = std::any_cast<std::shared_ptr<PlayVideoViewData>>(&record); data && *data)
            viewData = std::make_unique<PlayVideoViewData>(**data);
    }
    // Taken even when there is no record, because OnBeforeHide gives the banner back in that case
    // too. The two calls must stay paired or the banner balance drifts.
    UIAdLogicCtrl::Instance().HideBanner();
    if (viewData) TryToPrepareVideo();
}

void Panel_PlayVideoView::OnAfterShow(const UIWindowContextData*) {
    // From here on a failed prepare may hide the window itself; before this point it only empties
    // the record and leaves the hiding to the check below.
    m_AfterShown = true;
    // No record, or a video that could not be prepared: nothing to watch here.
    if (!viewData) Hide(false);
}

void Panel_PlayVideoView::OnBeforeHide(const UIWindowContextData*) {
    UIAdLogicCtrl::Instance().ShowBanner();
}

void Panel_PlayVideoView::OnHide(const UIWindowContextData*) {
    // The image lets go of the texture because the player owns it and may replace it for the next
    // video. Stop then drops the finish callback bound to this window.
    if (engine::ui::RawImage* image = rawImage.Get()) image->texture = nullptr;
    PlayVideoController::Instance().Stop();
    viewData.reset();
    videoTotalTime = -1;
    videoStatus = VideoStatusEnum::none;
}

void Panel_PlayVideoView::OnAfterHide(const UIWindowContextData*) {
    m_AfterShown = false;
}

// The close button and the countdown are set only in playIng and playEnd. While loading they keep
// their earlier state, which playIng then overwrites.
void Panel_PlayVideoView::SetUIWithStatus() {
    const bool loading = videoStatus == VideoStatusEnum::none || videoStatus == VideoStatusEnum::prepareIng;
    const auto show = [](const engine::Handle<engine::Object>& object, bool active) {
        if (engine::Object* at = object.Get()) at->SetActive(active);
    };
    show(uicontent, !loading);
    show(loadingObj, loading);
    if (videoStatus == VideoStatusEnum::playIng) {
        show(closeBtn, false);
        show(countDownPanel, true);
    } else if (videoStatus == VideoStatusEnum::playEnd) {
        show(closeBtn, true);
        show(countDownPanel, false);
    }
}

glm::vec2 Panel_PlayVideoView::AdaptTexture(glm::vec2 canvas, float w, float h) {
    if (w <= 0 || h <= 0) return canvas;
    // The smaller ratio makes both sides fit. A 1280 × 720 video on a 1080 × 1920 canvas gets
    // min(0.84375, 2.67), so it is shown at 1080 × 607.5.
    const float scale = std::min(canvas.x / w, canvas.y / h);
    return scale <= 0 ? canvas : glm::vec2(w * scale, h * scale);
}

int Panel_PlayVideoView::SecondsLeft(double total, double position) {
    // Fractions are cut off, not rounded: 15 s in total at position 3.4 leaves 11.6 and shows 11.
    // A position past the end gives 0.
    return static_cast<int>(std::max(0.0, total - position));
}

// Needs a record. Since the player answers within the call, OnPrepareFinish has already run when
// this returns, and the status may be playIng by then.
void Panel_PlayVideoView::TryToPrepareVideo() {
    videoStatus = VideoStatusEnum::prepareIng;
    SetUIWithStatus();
    PlayVideoController::Instance().PrepareInnerVideo(
        viewData->videoName, [handle = engine::Handle<Panel_PlayVideoView>(this)](bool prepared) {
            // The handle keeps the answer from reaching a window that no longer exists.
            if (Panel_PlayVideoView* alive = handle.Get()) alive->OnPrepareFinish(prepared);
        });
}

void Panel_PlayVideoView::OnPrepareFinish(bool prepared) {
    // Without a record there is nobody to answer and nothing to play.
    if (!viewData) return;
    if (!prepared) {
        // A video that cannot play must not leave a window with no way out: the record is forgotten before anyone
        // is told, and the window goes (once shown, at once; while being shown, when the show ends).
        std::unique_ptr<PlayVideoViewData> data = std::move(viewData);
        if (m_AfterShown) Hide(false);
        if (data->onfinish) data->onfinish(data->videoName, false);
        return;
    }
    PlayVideoController& player = PlayVideoController::Instance();
    videoTotalTime = player.GetVideoTotalTime();
    // The texture is fetched anew for each video because the player may have replaced it during
    // the prepare.
    if (engine::ui::RawImage* image = rawImage.Get()) image->texture = player.GetVideoTexture();
    const glm::vec2 size = player.GetVideoSize();
    if (engine::Object* area = uicontent.Get())
        Rect(area).SetSizeDelta(AdaptTexture(GameUtil::GetUICanvasSize(), size.x, size.y));
    PlayVideo();
}

void Panel_PlayVideoView::PlayVideo() {
    // The status and look change before Play, so a finish callback can only move them forward to
    // playEnd.
    videoStatus = VideoStatusEnum::playIng;
    SetUIWithStatus();
    PlayVideoController::Instance().Play(engine::Delegate<void()>::Bind(this, [this] { OnVideoPlayFinish(); }));
}

void Panel_PlayVideoView::OnVideoPlayFinish() {
    videoStatus = VideoStatusEnum::playEnd;
    SetUIWithStatus();
}

void Panel_PlayVideoView::OnUpdate() {
    if (videoStatus != VideoStatusEnum::playIng || !countDowntxt) return;
    const double position = PlayVideoController::Instance().GetVideoCurrentlyTime();
    // A position of -1 means the player is not playing; the label then keeps its last text. The
    // number is put in after translation, so each language can place {0} where it needs it.
    if (position >= 0 && videoTotalTime > 0)
        countDowntxt->SetText(engine::ReplaceAll(Services::Localize("Reward in {0}s"), "{0}",
                                                 std::to_string(SecondsLeft(videoTotalTime, position))));
}

void Panel_PlayVideoView::OnClickClose() {
    // Closing counts only after the video has ended. Moving the record out below also makes a
    // second tap do nothing.
    if (videoStatus != VideoStatusEnum::playEnd || !viewData) return;
    if (auto close = viewData->onClickClose) close();
    // The record is forgotten before anyone is told, so that the callback may show the next video.
    std::unique_ptr<PlayVideoViewData> data = std::move(viewData);
    Hide();
    if (data->onfinish) data->onfinish(data->videoName, true);
}

void Panel_PlayVideoView::OnClickVideo() {
    // A video without a link ignores taps, and onClickAD is then not called either.
    if (!viewData || viewData->jumpUrl.empty()) return;
    if (auto ad = viewData->onClickAD) ad();
    GameHelper::OpenAdAppLink(viewData->jumpUrl);
}

} // namespace pv
