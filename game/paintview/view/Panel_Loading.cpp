/*
 * Shows load progress over the paint view, then flies a thumbnail onto the picture's place in the
 * world as it leaves. Events drive it: progress events move the bar and report completion once,
 * and the process event ends the wait for a slow network. Shortly after opening, the window sends
 * a start event that makes the thumbnail component load its texture and raise its mask.
 * SetAutoClose ends a showing, at once or through OnUpdate when minShowTime has not yet passed.
 * Between OnAfterShow and OnAfterHide it also hooks the main camera, to skip the world while an
 * opaque, motionless sky hides it.
 */
#include "game/paintview/view/Panel_Loading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/motion/Tweens.h"
#include "engine/render/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/ui/effects/UICamera.h"
#include "framework/ui/effects/UILoadingMask.h"
#include "framework/ui/widgets/UIAdaptor.h"
#include "framework/ui/widgets/UITweenHelper.h"
#include "framework/ui/windows/UIManager.h"
#include "game/core/data/DataHelper.h"
#include "game/core/data/GlobalData.h"
#include "game/core/events/GameEventManager.h"
#include "game/core/loading/TextureLoadAgent.h"
#include "game/paint/control/PaintController.h"
#include "game/paintview/view/Panel_PaintView.h"
#include "game/screens/common/ListSizeHelper.h"
#include "game/services/ads/UIAdLogicCtrl.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, Panel_Loading);
ENGINE_REGISTER_CLASS(engine::Component, Panel_loading_Animation_AutoPlayer);

namespace {

/// The thumbnail lands just inside the picture's outline.
constexpr float kLandingScale = 0.98f;
constexpr float kFlySeconds = 0.5f;
// Both groups are fully faded a fifth of the way through the flight.
constexpr float kFadeSeconds = 0.1f;
constexpr int kWaveWidth = 64;

// The tween reaches the group through a handle, so a group destroyed mid-fade turns the remaining
// steps into no-ops. It has no target of its own; the sequence it is inserted into carries that.
engine::Tween& FadeGroup(engine::ui::CanvasGroup* group, float to, float seconds) {
    const engine::Handle<engine::ui::CanvasGroup> handle(group);
    return engine::Tweens::To<float>([handle] { return handle ? handle->alpha : 0.0f; },
                                     [handle](const float& a) {
                                         if (handle) handle->alpha = a;
                                     },
                                     to, seconds);
}

} // namespace

// Thumbnail reveal ---------------------------------------------------------------------------------------------------

void Panel_loading_Animation_AutoPlayer::Describe(engine::Fields& fields) {
    fields("rawImage", rawImage)("loadingMaskCmp", loadingMaskCmp);
}

// References filled in beforehand win; the object's own components are looked up only for empty
// ones. m_Wave must outlive its use by the mask, which is given just a handle to it.
void Panel_loading_Animation_AutoPlayer::Awake() {
    if (!loadingMaskCmp) loadingMaskCmp = engine::Handle<UILoadingMask>(gameObject().GetComponent<UILoadingMask>());
    if (!rawImage) rawImage = engine::Handle<engine::ui::RawImage>(gameObject().GetComponent<engine::ui::RawImage>());
    // A soft double wave, so that the rising edge looks like paint rather than a ruler.
    m_Wave = engine::Texture::Create(kWaveWidth, 1, engine::TextureFormat::RGBA8, "LoadingWave");
    engine::Bytes pixels(kWaveWidth * 4);
    for (int x = 0; x < kWaveWidth; ++x) {
        const float t = static_cast<float>(x) / kWaveWidth * 2 * std::numbers::pi_v<float>;
        // Both sines run whole periods over the width, so the right end meets the left without a
        // step. The amplitudes add up to 0.5, which keeps the sum within 0 to 1. At x = 16, t is a
        // quarter turn: 0.5 + 0.3 - 0.108 = 0.692, stored as 176.
        const float wave = 0.5f + 0.3f * std::sin(t) + 0.2f * std::sin(3 * t + 1);
        // The clamp catches rounding just outside the range before the cast to a byte.
        pixels[x * 4] = static_cast<std::uint8_t>(std::clamp(wave, 0.0f, 1.0f) * 255);
        pixels[x * 4 + 3] = 255;
    }
    m_Wave->SetPixels(pixels);
    m_Wave->Apply();
    if (UILoadingMask* mask = loadingMaskCmp.Get()) mask->SetWaveTex(engine::Handle<engine::Texture>(m_Wave.get()));
}

// The handler is kept in a member because OnDisable has to pass the same one to RemoveEvent.
void Panel_loading_Animation_AutoPlayer::OnEnable() {
    m_OnStart = EventHandler(this, &Panel_loading_Animation_AutoPlayer::OnStartAnimation);
    GameEventManager::RegistEvent(GameEventType::Paint_UI_Loading_StartAnimation, m_OnStart);
}

// Puts the thumbnail back to hidden and empty, so that the next showing starts its reveal from
// zero and does not flash the previous picture.
void Panel_loading_Animation_AutoPlayer::OnDisable() {
    GameEventManager::RemoveEvent(GameEventType::Paint_UI_Loading_StartAnimation, m_OnStart);
    if (engine::ui::RawImage* image = rawImage.Get()) CacheExtension::SetTexture(image, nullptr);
    // Without this a running reveal would go on raising the amount after the reset below.
    engine::Tweens::KillTarget(this);
    if (UILoadingMask* mask = loadingMaskCmp.Get()) mask->SetAmount(0);
}

void Panel_loading_Animation_AutoPlayer::OnStartAnimation(const std::any&) {
    engine::ui::RawImage* image = rawImage.Get();
    if (!image) return;
    const std::string& picName = CGameSettings::picName;
    const PicTextureType type =
        DataHelper::IsPictureHasPainted(picName) ? PicTextureType::Paint_Low : PicTextureType::NoPaint_Low;
    CacheExtension::LoadPicture(
        image, picName, type, PicAspectType::Normal, PicSourceType::Default, LoadPriority::High,
        CacheExtension::Finish::Bind(this, [this](engine::Texture* texture, const PictureLoadContextInfo&) {
            // The load may end after the window has gone; setting the texture then would undo the
            // clearing in OnDisable. A failed load leaves the mask as it was.
            if (!texture || !gameObject().activeInHierarchy()) return;
            CacheExtension::SetTexture(rawImage.Get(), texture);
            Reveal();
        }));
}

// Runs from the mask's present amount to 1, in the same time whatever the distance. An earlier
// reveal is killed first so that two tweens never write the same mask, and this one is targeted at
// the component so that OnDisable can find it. If the mask dies, the getter answers 1, the end
// value.
void Panel_loading_Animation_AutoPlayer::Reveal() {
    UILoadingMask* mask = loadingMaskCmp.Get();
    if (!mask) return;
    engine::Tweens::KillTarget(this);
    const engine::Handle<UILoadingMask> handle(mask);
    engine::Tweens::To<float>([handle] { return handle ? handle->Amount() : 1.0f; },
                              [handle](const float& amount) {
                                  if (handle) handle->SetAmount(amount);
                              },
                              1.0f, kRevealSeconds)
        .SetEase(engine::Ease::Linear)
        .SetTarget(engine::Handle<engine::Tracked>(this));
}

// Window -------------------------------------------------------------------------------------------------------------

void Panel_Loading::Describe(engine::Fields& fields) {
    BaseWindow::Describe(fields);
    fields("rect_root", rect_root)("rect_image", rect_image)("slider", slider)("lb_percent", lb_percent)(
        "lb_networkTip", lb_networkTip)("btn_back", btn_back)("group_content", group_content)("group_bg", group_bg);
}

void Panel_Loading::OnInitProperty(UIWindowProperty& property) {
    property.windowType = UIWindowType::Top2;
    property.bgMaskMode = UIWindowBgMaskMode::Normal;
}

void Panel_Loading::OnInit() {
    if (engine::ui::Button* back = btn_back.Get()) back->onClick.Add(Action(this, &Panel_Loading::OnBackClicked));
    if (haveAdapt) return;
    haveAdapt = true;
    // The way back sits where every screen's top-left button does, its corner on the lists' margin below the notch.
    if (engine::ui::RectTransform* back =
            btn_back ? btn_back->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr) {
        const glm::vec2 anchor = ListSizeHelper::Get_TopBtn_Dictanch(true);
        const glm::vec2 half = back->sizeDelta() * 0.5f;
        // The half size turns the wanted corner into the button's middle, and y is negated because
        // it grows upwards. A margin of (40, 60) and a button 100 units square give (90, -110).
        back->SetAnchoredPosition({anchor.x + half.x, -anchor.y - half.y});
    }
    // Recorded before any exit flight has moved the thumbnail; OnBeforeShow restores it from here.
    if (engine::ui::RectTransform* image = rect_image.Get()) m_ImagePosition = image->anchoredPosition();
}

// Only announces the wish to go back; hiding the window is left to whoever handles the event.
void Panel_Loading::OnBackClicked() {
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_Loading_Back);
}

// Full progress can be reported repeatedly, but the event goes out once per showing. The flag is
// set before the dispatch, so a listener that reports progress again cannot cause a second one.
void Panel_Loading::OnFinishLoad() {
    if (haveSendProgressEndEvent) return;
    haveSendProgressEndEvent = true;
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_Loading_Finished);
}

// The same window is shown again and again, so this undoes what the last showing left behind:
// faded groups, a moved and scaled thumbnail, a visible back button, a pending timer. The state is
// assigned directly because ChangeState ignores a state that is already current.
void Panel_Loading::OnBeforeShow(const UIWindowContextData* showData) {
    curState = Panel_LoadingState::Begin;
    m_isNetworkSlow = false;
    ShowBackAndTip(false);
    StopSlowRoutine();
    if (SliceSlider* bar = slider.Get()) bar->SetValue(0);
    if (engine::ui::CanvasGroup* group = group_content.Get()) group->alpha = 1;
    if (engine::ui::CanvasGroup* group = group_bg.Get()) group->alpha = 1;
    if (engine::ui::RectTransform* image = rect_image.Get()) {
        engine::Tweens::KillTarget(image);
        if (m_ImagePosition) image->SetAnchoredPosition(*m_ImagePosition);
        image->SetLocalScale({1, 1, 1});
    }
    // Registered under the window's type, so that OnAfterHide can drop both handlers with one
    // call.
    auto& book = GameEvetnCtrl::Instance();
    book.RegistEvent<Panel_Loading>(GameEventType::Paint_UI_DisplayShowProcess_,
                                    EventHandler(this, &Panel_Loading::OnDisplayProgress));
    book.RegistEvent<Panel_Loading>(GameEventType::Paint_UI_LoadingWindow_ChangeState_Process,
                                    EventHandler(this, &Panel_Loading::OnProcessStarted));
    UIAdLogicCtrl::Instance().HideBanner();
    openTime = engine::Time::time();
    haveSendProgressEndEvent = false;
    // Held until OnAfterShow, when the window is up. Without the key it becomes empty, which also
    // clears an action left over from before.
    m_RealAct = showData && showData->ContainsActionKey("RealAct") ? showData->GetAction("RealAct") : Action();
    CoroutineController::DelayDoAction(
        0.35f,
        Action::Bind(this, [] { GameEventManager::DispatchEvent(GameEventType::Paint_UI_Loading_StartAnimation); }));
}

void Panel_Loading::OnAfterShow(const UIWindowContextData*) {
    WatchWorldCamera(true);
    // Counted from the end of the entrance, not from the request to show. Reaching GameReady or
    // AutoClose, or hiding, cancels it.
    m_SlowRoutine = CoroutineController::DelayDoAction(
        kSlowNetworkSeconds, Action::Bind(this, [this] { ChangeState(Panel_LoadingState::LowConnect); }));
    // Emptied before the call, so the action cannot run twice for one showing.
    if (Action act = std::exchange(m_RealAct, {})) act();
}

void Panel_Loading::OnAfterHide(const UIWindowContextData*) {
    WatchWorldCamera(false);
    StopSlowRoutine();
    GameEvetnCtrl::Instance().RemoveAllEvent<Panel_Loading>();
    UIAdLogicCtrl::Instance().ShowBanner();
    // Taken out before it runs: a handler that sets a new one for the next showing does not have
    // it wiped here.
    if (Action hide = std::exchange(onHideHandler, {})) hide();
}

void Panel_Loading::StopSlowRoutine() {
    m_SlowRoutine.Stop();
    m_SlowRoutine = {};
}

void Panel_Loading::ShowBackAndTip(bool show) {
    if (btn_back) btn_back->gameObject().SetActive(show);
    if (lb_networkTip) lb_networkTip->gameObject().SetActive(show);
}

// Repeating the current state does nothing. LowConnect is the one state that offers the way back;
// GameReady and AutoClose treat the controls alike and differ in that OnUpdate closes the window
// only in AutoClose.
void Panel_Loading::ChangeState(Panel_LoadingState state) {
    if (state == curState) return;
    curState = state;
    switch (state) {
    case Panel_LoadingState::Begin:
        ShowBackAndTip(false);
        m_isNetworkSlow = false;
        break;
    case Panel_LoadingState::LowConnect:
        ShowBackAndTip(true);
        m_isNetworkSlow = true;
        break;
    case Panel_LoadingState::GameReady:
    case Panel_LoadingState::AutoClose:
        StopSlowRoutine();
        ShowBackAndTip(false);
        break;
    }
}

// The label rounds while completion needs practically 1: at 0.996 it already reads 100%, yet
// OnFinishLoad is not called.
void Panel_Loading::SetProgress(float progress) {
    if (engine::ui::Label* label = lb_percent.Get())
        label->SetText(std::to_string(static_cast<int>(std::nearbyint(progress * 100))) + "%");
    if (SliceSlider* bar = slider.Get()) bar->SetValue(progress);
    // The small tolerance accepts a sum of floats that ends just short of 1.
    if (progress > 0.99999f) OnFinishLoad();
}

void Panel_Loading::OnDisplayProgress(const std::any& args) {
    // The pointer form of any_cast yields null for a payload of another type, so such an event is
    // ignored instead of throwing.
    if (const auto* show = std::any_cast<GameEventArgs::Paint_UI_DisplayShowProcess>(&args)) SetProgress(show->value);
}

void Panel_Loading::OnProcessStarted(const std::any&) {
    ChangeState(Panel_LoadingState::GameReady);
}

// Keeps the window up for more than minShowTime so that a quick load does not make it flicker.
// With a minimum of 1 s and a call at 0.4 s, the close waits for OnUpdate. The action runs in
// OnAfterHide, not here; an empty one leaves an earlier handler in place.
void Panel_Loading::SetAutoClose(Action onHideAct) {
    if (onHideAct) onHideHandler = std::move(onHideAct);
    if (engine::Time::time() - openTime > minShowTime)
        Hide();
    else
        ChangeState(Panel_LoadingState::AutoClose);
}

void Panel_Loading::OnUpdate() {
    if (curState != Panel_LoadingState::AutoClose || !IsShown() || IsLock()) return;
    if (engine::Time::time() - openTime <= minShowTime) return;
    // Hiding takes time and the state stays AutoClose, so the clock is moved ahead to keep the
    // next frames from calling Hide again. With a minimum of 1 s and a hide at 5 s, openTime
    // becomes 6 and the next try could come only after 7 s.
    openTime = engine::Time::time() + minShowTime;
    Hide();
}

void Panel_Loading::OnAndroidBackDown() {
    // The system key does what the button does, once this showing has been through the
    // slow-network state.
    if (m_isNetworkSlow) OnBackClicked();
}

void Panel_Loading::EnterAnimation(const UIWindowContextData*, Action onComplete) {
    UITweenHelper::ScreenRightToCenter(rect_root.Get(), nullptr, std::move(onComplete));
}

// Gives the picture's centre and size in the coordinates of the thumbnail's parent, going from
// world to screen through the world camera and from there back through the UI camera. Returns none
// as soon as a link is missing, and ExitAnimation then closes without a flight.
std::optional<std::pair<glm::vec2, glm::vec2>> Panel_Loading::PictureTarget() const {
    const PaintController* paint = PaintController::InstanceNotAutoCreate();
    const engine::Transform* picture = paint ? paint->Rect_picRenderer() : nullptr;
    const engine::Camera* world = engine::Camera::main();
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    engine::ui::RectTransform* image = rect_image.Get();
    if (!picture || !world || !manager || !manager->IsWindowShown<Panel_PaintView>() || !image) return std::nullopt;
    auto* parent = dynamic_cast<engine::ui::RectTransform*>(image->parent());
    if (!parent) return std::nullopt;
    const engine::Camera* ui = manager->uiCamera() ? manager->uiCamera()->currentCamera() : nullptr;
    // The picture is a unit quad about its object: its centre and its top-right corner, in the thumbnail's parent.
    auto toLocal = [&](glm::vec2 point) {
        const glm::vec2 screen =
            engine::ui::RectTransformUtility::WorldToScreenPoint(world, picture->TransformPoint({point, 0}));
        return engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, screen, ui);
    };
    const auto centre = toLocal({0, 0});
    const auto corner = toLocal({0.5f, 0.5f});
    if (!centre || !corner) return std::nullopt;
    // The corner lies half a size from the centre, hence the doubling: centre (10, 20) and corner
    // (210, 170) give a size of (400, 300).
    return std::pair(*centre, (*corner - *centre) * 2.0f);
}

// Answers true only if nothing of the world could show through; each doubt gives false, which
// costs no more than drawing the world. It compares with the rectangle stored by the previous
// call, so it must run once per frame: a second call would find the sky unmoved within the same
// frame. The stored value is cleared first, so a frame that fails an early check restarts the
// wait.
bool Panel_Loading::SkyCoversScreen() {
    const std::optional<glm::vec4> before = std::exchange(m_SkyAt, std::nullopt);
    const engine::ui::CanvasGroup* bg = group_bg.Get();
    UIManager* manager = UIManager::InstanceNotAutoCreate();
    const engine::Camera* ui = manager && manager->uiCamera() ? manager->uiCamera()->currentCamera() : nullptr;
    if (!IsShown() || !bg || !ui || ui->targetTexture) return false;
    engine::Transform* still = bg->transform().Find("Still");
    engine::Transform* night = still ? still->Find("Night") : nullptr;
    if (!night || !night->gameObject().activeInHierarchy()) return false;
    // An untextured, square-cornered rectangle in the shared material, at full alpha through every group above it.
    const auto* image = night->gameObject().GetComponent<engine::ui::Image>();
    if (!image || !image->enabled() || image->texture || image->material || image->cornerRadius > 0 ||
        image->color.a * image->tint.a < 1)
        return false;
    std::vector<const engine::ui::CanvasGroup*> groups;
    for (const engine::Transform* at = night; at; at = at->parent())
        at->gameObject().ForEachComponent<engine::ui::CanvasGroup>([&](engine::ui::CanvasGroup* group) {
            if (group->enabled()) groups.push_back(group);
        });
    float alpha = 1;
    // The groups were gathered from the sky upwards, so the reverse walk starts at the outermost.
    // A group that ignores its parents discards the product so far: 0.5 outside, then an ignoring
    // group at 1, gives 1.
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
        alpha = (*group)->ignoreParentGroups ? (*group)->alpha : alpha * (*group)->alpha;
    if (alpha < 1) return false;
    // Its corners and those of the sky's mask, which clips it, on the screen: along the axes, on whole pixels, and at
    // or past the screen's edges.
    const glm::vec2 screen(engine::Camera::ScreenSize());
    const auto place = [&](const engine::Transform* at) -> std::optional<glm::vec4> {
        const auto* rect = dynamic_cast<const engine::ui::RectTransform*>(at);
        if (!rect) return std::nullopt;
        glm::vec2 lo(INFINITY), hi(-INFINITY);
        std::array<glm::vec2, 4> corners{};
        const std::array<glm::vec3, 4> world = rect->GetWorldCorners();
        for (std::size_t i = 0; i < 4; ++i) {
            corners[i] = engine::ui::RectTransformUtility::WorldToScreenPoint(ui, world[i]);
            lo = glm::min(lo, corners[i]);
            hi = glm::max(hi, corners[i]);
        }
        // Exact comparison works because lo and hi are copied from the corners themselves. A
        // slight tilt fails: with corners (0, 0), (1080, 1), (1079, 1920) and (-1, 1919), the
        // first has an x of 0, which is neither -1 nor 1080.
        const bool straight = std::ranges::all_of(corners, [&](glm::vec2 p) {
            return (p.x == lo.x || p.x == hi.x) && (p.y == lo.y || p.y == hi.y) && p == glm::floor(p);
        });
        if (!straight || lo.x > 0 || lo.y > 0 || hi.x < screen.x || hi.y < screen.y) return std::nullopt;
        return glm::vec4(lo, hi);
    };
    // Stored before the mask is checked, so the next frame has a rectangle to compare with even if
    // this one is refused.
    m_SkyAt = place(night);
    if (!m_SkyAt || !place(&bg->transform())) return false;
    // While the sky slides in, and for a while after, its layers are drawn from a texture that follows it, sampled
    // between pixels, whose edge is not opaque: only a sky that stood still since a frame drawn without it is whole.
    const auto* cache = still->gameObject().GetComponent<engine::ui::DrawCache>();
    // The first frame that covers the screen has nothing to compare with, so the world is still
    // drawn; the second, at the same place, may leave it out.
    return before == m_SkyAt && (!cache || !cache->Follows());
}

void Panel_Loading::OnWorldPreRender(engine::Camera& camera) {
    // The world camera draws first, so that all it would draw lies under the sky.
    if (!camera.targetTexture && SkyCoversScreen()) camera.LeaveOutThisFrame();
}

// The hooked camera is remembered because the main camera may be another one by the time the
// window hides. The old hook goes first, so watching twice does not add a second.
void Panel_Loading::WatchWorldCamera(bool watch) {
    if (engine::Camera* camera = m_WorldCamera.Get()) camera->onPreRender.RemoveTarget(this);
    m_WorldCamera = {};
    if (!watch) return;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    m_WorldCamera = engine::Handle<engine::Camera>(camera);
    camera->onPreRender.Add(engine::Delegate<void(engine::Camera&)>(this, &Panel_Loading::OnWorldPreRender));
}

void Panel_Loading::ExitAnimation(const UIWindowContextData*, Action onComplete) {
    GameEventManager::DispatchEvent(GameEventType::Paint_UI_PaintView_StartAnimation);
    const auto target = PictureTarget();
    engine::ui::RectTransform* image = rect_image.Get();
    if (!target || !image) {
        if (onComplete) onComplete();
        return;
    }
    const auto [centre, size] = *target;
    // At least 1, because the scale below divides by it.
    const float width = std::max(1.0f, image->sizeDelta().x);
    engine::Sequence& seq = engine::Tweens::NewSequence();
    const engine::Handle<engine::ui::RectTransform> handle(image);
    seq.Insert(0, engine::Tweens::To<glm::vec2>([handle] { return handle ? handle->anchoredPosition() : glm::vec2(0); },
                                                [handle](const glm::vec2& at) {
                                                    if (handle) handle->SetAnchoredPosition(at);
                                                },
                                                centre, kFlySeconds));
    // Both axes are measured against the width, which takes the thumbnail to be square. A picture
    // 800 units wide and a thumbnail of 400 give 2 * 0.98 = 1.96.
    const glm::vec3 scale(size.x / width * kLandingScale, size.y / width * kLandingScale, 0);
    seq.Insert(0, engine::Tweens::To<glm::vec3>([handle] { return handle ? handle->localScale() : glm::vec3(1); },
                                                [handle](const glm::vec3& s) {
                                                    if (handle) handle->SetLocalScale(s);
                                                },
                                                scale, kFlySeconds));
    if (engine::ui::CanvasGroup* group = group_content.Get()) seq.Insert(0, FadeGroup(group, 0, kFadeSeconds));
    if (engine::ui::CanvasGroup* group = group_bg.Get()) seq.Insert(0, FadeGroup(group, 0, kFadeSeconds));
    seq.SetTarget(engine::Handle<engine::Tracked>(this));
    // Listeners hear of the end only after the window's own completion has run.
    seq.OnComplete(engine::TweenCallback([onComplete] {
        if (onComplete) onComplete();
        GameEventManager::DispatchEvent(GameEventType::Paint_UI_Loading_AnimationEnd);
    }));
}

} // namespace pv
