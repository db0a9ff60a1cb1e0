#include "game/services/ads/PlayVideoView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/core/storage/GamePathDefine.h"
#include "game/services/Services.h"
#include "game/services/ads/UIAdLogicCtrl.h"
#include "game/services/native/GameHelper.h"

namespace pv {
namespace {

using engine::ui::RectTransform;

// Above every window of the game but the test ads of the device.
constexpr int kSortingOrder = 20000;
constexpr glm::vec2 kCanvas{1080, 1920};
constexpr glm::vec4 kNight{0.169f, 0.141f, 0.376f, 1}, kWhite{1, 1, 1, 1}, kInk{0.169f, 0.141f, 0.314f, 1},
    kGold{1.0f, 0.788f, 0.361f, 1};

engine::Handle<PlayVideoController> s_Controller;
engine::Handle<Panel_PlayVideoView> s_View;

RectTransform& Rect(engine::Object* object) {
    return static_cast<RectTransform&>(object->transform());
}

engine::Object* Node(const char* name, engine::Object* parent, glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
    engine::Object* object = engine::Object::CreateWith<RectTransform>(name, &parent->transform());
    Rect(object).SetAnchors(anchor, anchor);
    Rect(object).SetAnchoredPosition(at);
    Rect(object).SetSizeDelta(size);
    return object;
}

engine::ui::Label* Text(engine::Object* object, const std::string& text, float size, glm::vec4 colour) {
    auto* label = object->AddComponent<engine::ui::Label>();
    label->SetText(text);
    label->fontSize = size;
    label->bold = true;
    label->color = colour;
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    return label;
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

void PlayVideoController::Awake() {
    vPlayer = std::make_unique<engine::VideoPlayer>();
    vPlayer->onEndReached = engine::Delegate<void()>::Bind(this, [this] {
        if (auto finish = std::exchange(m_OnPlayFinish, nullptr)) finish();
    });
}

void PlayVideoController::OnDestroy() {
    vPlayer.reset();
    m_VideoRT.reset();
}

void PlayVideoController::PrepareInnerVideo(const std::string& videoName, std::function<void(bool)> onFinish) {
    PrepareWithURL(GamePathDefine::GetInnerVideoPath(videoName, true), std::move(onFinish));
}

void PlayVideoController::PrepareWithURL(const std::string& url, std::function<void(bool)> onFinish) {
    m_Prepared = false;
    m_OnPlayFinish = nullptr;
    if (url.empty() || !vPlayer->Open(url)) {
        engine::Log::Warning("PlayVideoController: cannot play {}", url);
        if (onFinish) onFinish(false);
        return;
    }
    videoLength = vPlayer->Length();
    videoAspect = vPlayer->PixelAspect() > 0 ? vPlayer->PixelAspect() : 1.0f;
    // The texture is kept while videos keep their size.
    if (!m_VideoRT || m_VideoRT->Width() != vPlayer->Width() || m_VideoRT->Height() != vPlayer->Height())
        m_VideoRT =
            engine::Texture::Create(vPlayer->Width(), vPlayer->Height(), engine::TextureFormat::RGBA8, "VideoRT");
    m_Prepared = m_VideoRT != nullptr;
    m_ShownSerial = 0;
    ShowFirstFrame();
    if (onFinish) onFinish(m_Prepared);
}

void PlayVideoController::Play(std::function<void()> onFinish) {
    m_OnPlayFinish = std::move(onFinish);
    if (m_Prepared) vPlayer->Play();
}

void PlayVideoController::Stop() {
    m_OnPlayFinish = nullptr;
    if (vPlayer) vPlayer->Stop();
}

void PlayVideoController::ShowFirstFrame() {
    if (!m_Prepared) return;
    vPlayer->ShowFirstFrame();
    UploadFrame();
}

void PlayVideoController::UploadFrame() {
    if (!m_VideoRT || vPlayer->FrameSerial() == m_ShownSerial) return;
    const engine::Image& frame = vPlayer->Frame();
    if (frame.width == m_VideoRT->Width() && frame.height == m_VideoRT->Height()) m_VideoRT->SetPixels(frame.pixels);
    m_ShownSerial = vPlayer->FrameSerial();
}

void PlayVideoController::Update() {
    if (!m_Prepared || !vPlayer->IsPlaying()) return;
    vPlayer->Update(engine::Time::deltaTime());
    UploadFrame();
}

engine::Texture* PlayVideoController::GetVideoTexture() const {
    return m_VideoRT.get();
}

glm::vec2 PlayVideoController::GetVideoSize() const {
    if (!m_VideoRT || !m_Prepared) return {0, 0};
    return {videoAspect * static_cast<float>(m_VideoRT->Width()), static_cast<float>(m_VideoRT->Height())};
}

double PlayVideoController::GetVideoCurrentlyTime() const {
    return m_Prepared && vPlayer->IsPlaying() ? vPlayer->Time() : -1;
}

double PlayVideoController::GetVideoTotalTime() const {
    return m_Prepared ? videoLength : -1;
}

// ---- window ----

void Panel_PlayVideoView::ShowView(const std::string& videoName, const std::string& jumpUrl,
                                   std::function<void(const std::string&, bool)> onfinish,
                                   std::function<void()> onClickAD, std::function<void()> onClickClose) {
    if (videoName.empty() || s_View.Get()) {
        if (onfinish) onfinish(videoName, false);
        return;
    }
    engine::Object* object = engine::Object::CreateWith<RectTransform>("Panel_PlayVideoView");
    engine::DontDestroyOnLoad(object);
    auto* canvas = object->AddComponent<engine::ui::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = kSortingOrder;
    object->AddComponent<engine::ui::CanvasScaler>()->referenceResolution = kCanvas;
    object->AddComponent<engine::ui::GraphicRaycaster>();
    Panel_PlayVideoView* view = object->AddComponent<Panel_PlayVideoView>();
    view->viewData = std::make_unique<PlayVideoViewData>(
        PlayVideoViewData{videoName, jumpUrl, std::move(onfinish), std::move(onClickAD), std::move(onClickClose)});
    s_View = view;
    view->Build();
    UIAdLogicCtrl::Instance().HideBanner();
    view->videoStatus = VideoStatusEnum::prepareIng;
    view->SetUIWithStatus();
    PlayVideoController::Instance().PrepareInnerVideo(
        videoName, [handle = engine::Handle<Panel_PlayVideoView>(view)](bool prepared) {
            if (Panel_PlayVideoView* alive = handle.Get()) alive->OnPrepareFinish(prepared);
        });
}

Panel_PlayVideoView* Panel_PlayVideoView::Current() {
    return s_View.Get();
}

bool Panel_PlayVideoView::IsShown() {
    return s_View.Get() != nullptr;
}

void Panel_PlayVideoView::Build() {
    engine::Object* root = &gameObject();
    engine::Object* shade = Node("Shade", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Rect(shade).SetAnchors({0, 0}, {1, 1});
    shade->AddComponent<engine::ui::Image>()->color = kNight;

    loadingObj = Node("Loading", root, {0.5f, 0.5f}, {0, 0}, {600, 120});
    Text(loadingObj, Services::Localize("Loading"), 48, kWhite);

    uicontent = Node("VideoContent", root, {0.5f, 0.5f}, {0, 0}, kCanvas);
    rawImage = uicontent->AddComponent<engine::ui::RawImage>();
    auto* tap = uicontent->AddComponent<engine::ui::Button>();
    tap->transition = engine::ui::Transition::None;
    tap->onClick.Add(engine::Delegate<void()>::Bind(this, [this] { OnClickVideo(); }));

    countDownPanel = Node("CountDown", root, {0.5f, 1}, {0, -150}, {560, 100});
    auto* pill = countDownPanel->AddComponent<engine::ui::Image>();
    pill->color = {0.169f, 0.141f, 0.314f, 0.75f};
    pill->cornerRadius = 50;
    pill->raycastTarget = false;
    countDowntxt = Text(Node("Text", countDownPanel, {0.5f, 0.5f}, {0, 0}, {560, 100}), "", 44, kGold);

    closeBtn = Node("btn_close", root, {1, 1}, {-110, -150}, {120, 120});
    auto* closeImage = closeBtn->AddComponent<engine::ui::Image>();
    closeImage->color = kWhite;
    closeImage->cornerRadius = 60;
    auto* close = closeBtn->AddComponent<engine::ui::Button>();
    close->targetGraphic = closeImage;
    close->onClick.Add(engine::Delegate<void()>::Bind(this, [this] { OnClickClose(); }));
    Text(Node("Label", closeBtn, {0.5f, 0.5f}, {0, 0}, {120, 120}), "X", 48, kInk);
    closeBtn->SetActive(false);
}

void Panel_PlayVideoView::SetUIWithStatus() {
    const bool loading = videoStatus == VideoStatusEnum::none || videoStatus == VideoStatusEnum::prepareIng;
    uicontent->SetActive(!loading);
    loadingObj->SetActive(loading);
    if (videoStatus == VideoStatusEnum::playIng) {
        closeBtn->SetActive(false);
        countDownPanel->SetActive(true);
    } else if (videoStatus == VideoStatusEnum::playEnd) {
        closeBtn->SetActive(true);
        countDownPanel->SetActive(false);
    }
}

glm::vec2 Panel_PlayVideoView::AdaptTexture(glm::vec2 canvas, float w, float h) {
    if (w <= 0 || h <= 0) return canvas;
    const float scale = std::min(canvas.x / w, canvas.y / h);
    return scale <= 0 ? canvas : glm::vec2(w * scale, h * scale);
}

int Panel_PlayVideoView::SecondsLeft(double total, double position) {
    return static_cast<int>(std::max(0.0, total - position));
}

void Panel_PlayVideoView::OnPrepareFinish(bool prepared) {
    PlayVideoController& player = PlayVideoController::Instance();
    if (!prepared) {
        // A video that cannot play must not leave a window with no way out.
        Close(false);
        return;
    }
    videoTotalTime = player.GetVideoTotalTime();
    rawImage->texture = player.GetVideoTexture();
    const glm::vec2 size = player.GetVideoSize();
    Rect(uicontent).SetSizeDelta(AdaptTexture(kCanvas, size.x, size.y));
    videoStatus = VideoStatusEnum::playIng;
    SetUIWithStatus();
    player.Play(engine::Delegate<void()>::Bind(this, [this] { OnVideoPlayFinish(); }));
}

void Panel_PlayVideoView::OnVideoPlayFinish() {
    videoStatus = VideoStatusEnum::playEnd;
    SetUIWithStatus();
}

void Panel_PlayVideoView::Update() {
    if (videoStatus != VideoStatusEnum::playIng) return;
    const double position = PlayVideoController::Instance().GetVideoCurrentlyTime();
    if (position >= 0 && videoTotalTime > 0)
        countDowntxt->SetText(engine::ReplaceAll(Services::Localize("Reward in {0}s"), "{0}",
                                                 std::to_string(SecondsLeft(videoTotalTime, position))));
}

void Panel_PlayVideoView::OnClickClose() {
    if (videoStatus != VideoStatusEnum::playEnd || !viewData) return;
    if (auto close = viewData->onClickClose) close();
    Close(true);
}

void Panel_PlayVideoView::OnClickVideo() {
    if (!viewData || viewData->jumpUrl.empty()) return;
    if (auto ad = viewData->onClickAD) ad();
    GameHelper::OpenAdAppLink(viewData->jumpUrl);
}

void Panel_PlayVideoView::Close(bool watched) {
    // The record is forgotten before anyone is told, so that a callback may show the next video.
    std::unique_ptr<PlayVideoViewData> data = std::move(viewData);
    UIAdLogicCtrl::Instance().ShowBanner();
    rawImage->texture = nullptr;
    PlayVideoController::Instance().Stop();
    videoTotalTime = -1;
    videoStatus = VideoStatusEnum::none;
    s_View = nullptr;
    engine::Destroy(&gameObject());
    if (data && data->onfinish) data->onfinish(data->videoName, watched);
}

} // namespace pv
