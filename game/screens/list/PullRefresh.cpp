/*
 * Turns the release of a drag into a refresh request and keeps the list open while the request
 * runs. OnTouchScrollEnd compares the content's position with the thresholds and, for the two
 * pulls, only notes a trigger status; Update then calls the handler, and on a true answer HoldAt
 * disables the list and slides the content to its waiting place. FinishRefresh must follow to
 * enable the list again. The tail check is apart from this: it calls its handler within the
 * release and holds nothing.
 */
#include "game/screens/list/PullRefresh.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/core/CoroutineController.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, PullRefresh);

void PullRefreshSetting::Describe(engine::Fields& fields) {
    fields("enable", enable)("height", height)("elasticHeight", elasticHeight)("tip", tip);
}

void LimitRefreshSetting::Describe(engine::Fields& fields) {
    fields("enable", enable)("height", height)("interval", interval);
}

void PullRefresh::Describe(engine::Fields& fields) {
    fields("pullDownSetting", pullDownSetting)("pullUpSetting", pullUpSetting)("tailRefreshSetting",
                                                                               tailRefreshSetting);
}

void PullRefresh::Init() {
    // Start calls this too, so an owner may call Init earlier without a second reset wiping a
    // state already reached.
    if (isInit) return;
    isInit = true;
    scrollRect = GetComponent<ScrollView>();
    __Reset();
    if (ScrollView* list = scrollRect.Get())
        list->OnTouchScrollEnd =
            engine::Delegate<void(glm::vec2, glm::vec2, PointerEvent&)>(this, &PullRefresh::OnTouchScrollEnd);
}

void PullRefresh::__Reset() {
    m_status = Status::None;
    for (PullRefreshSetting* setting : {&pullDownSetting, &pullUpSetting})
        if (engine::Object* tip = setting->tip.Get()) tip->SetActive(false);
    // The pending rest is stopped together with its flag; left running, it could end a later rest
    // too early.
    m_TailRest.Stop();
    m_TailRest = {};
    m_isCoolingDown_tailRefresh = false;
    if (engine::Tween* running = m_tweener.Get()) running->Kill(false);
    m_tweener = {};
}

float PullRefresh::ContentY() const {
    return scrollRect && scrollRect->content ? scrollRect->content->anchoredPosition().y : 0.0f;
}

float PullRefresh::ContentHeight() const {
    return scrollRect && scrollRect->content ? scrollRect->content->size().y : 0.0f;
}

float PullRefresh::ViewHeight() const {
    return scrollRect ? scrollRect->viewRect().size().y : 0.0f;
}

void PullRefresh::OnTouchScrollEnd(glm::vec2, glm::vec2, PointerEvent& e) {
    if (!enabled()) return;
    // A drag down gives a negative dy and can only be a pull past the top. A drag up is tested as
    // a pull past the bottom first, and as a tail release only if that fails, so one release never
    // starts both.
    const float dy = e.position.y - e.pressPosition.y;
    const float y = ContentY();
    if (dy < 0) {
        CheckPullDown(y);
    } else if (dy > 0) {
        if (!CheckPullUp(y)) CheckTail(y);
    }
}

bool PullRefresh::CheckPullDown(float y) {
    // With height 100 the content must stand at -100 or lower: -120 triggers, -80 does not.
    if (!pullDownSetting.enable || y > -pullDownSetting.height) return false;
    m_status = Status::TriggerPullDown;
    return true;
}

bool PullRefresh::CheckPullUp(float y) {
    // With content 2000 high, a view of 800 and height 100, the list ends at 1200 and the pull
    // triggers from 1300 on.
    if (!pullUpSetting.enable || y - ContentHeight() < pullUpSetting.height - ViewHeight()) return false;
    m_status = Status::TriggerPullUp;
    return true;
}

void PullRefresh::CheckTail(float y) {
    if (!tailRefreshSetting.enable || m_isCoolingDown_tailRefresh) return;
    // With content 2000 high, a view of 800 and height 300, a release counts from y 900 on, where
    // the view's bottom stands at 1700, 300 short of the end.
    if (y - ContentHeight() + tailRefreshSetting.height < -ViewHeight()) return;
    // The handler may rebuild the list or reset this widget, so the answer is read before anything else is touched.
    const bool took = tailRefreshSetting.triggerHandler && tailRefreshSetting.triggerHandler();
    // A refused call or an interval of 0 starts no rest, so the next release near the end calls
    // the handler again.
    if (!took || tailRefreshSetting.interval <= 0) return;
    m_isCoolingDown_tailRefresh = true;
    m_TailRest = CoroutineController::DelayDoAction(
        tailRefreshSetting.interval,
        CoroutineController::Action::Bind(this, [this] { m_isCoolingDown_tailRefresh = false; }));
}

void PullRefresh::Update() {
    if (m_status == Status::TriggerPullDown)
        TriggerPullDown();
    else if (m_status == Status::TriggerPullUp)
        TriggerPullUp();
}

void PullRefresh::TriggerPullDown() {
    // Cleared before the handler runs, so that a missing handler or a false answer does not bring
    // the same trigger back on the next Update.
    m_status = Status::None;
    if (!pullDownSetting.triggerHandler || !pullDownSetting.triggerHandler()) return;
    m_status = Status::WaitPullDownRefresh;
    HoldAt(-pullDownSetting.elasticHeight, pullDownSetting);
}

void PullRefresh::TriggerPullUp() {
    m_status = Status::None;
    if (!pullUpSetting.triggerHandler || !pullUpSetting.triggerHandler()) return;
    m_status = Status::WaitPullUpRefresh;
    // With content 2000 high, a view of 800 and elasticHeight 80, the content is held at 1280,
    // which is 80 past its lowest place.
    HoldAt(ContentHeight() - ViewHeight() + pullUpSetting.elasticHeight, pullUpSetting);
}

void PullRefresh::HoldAt(float y, const PullRefreshSetting& setting) {
    ScrollView* list = scrollRect.Get();
    if (!list) return;
    // The list is switched off so that its own scrolling does not work against the hold;
    // FinishRefresh switches it on again.
    list->SetEnabled(false);
    if (engine::Tween* running = m_tweener.Get()) running->Kill(false);
    // The tween's functions keep a handle to the content and test it at each step, since the
    // content may be gone before the slide ends.
    engine::Handle<engine::ui::RectTransform> content = list->content;
    auto& hold = engine::Tweens::To<float>([content] { return content ? content->anchoredPosition().y : 0.0f; },
                                           [content](const float& at) {
                                               if (content)
                                                   content->SetAnchoredPosition({content->anchoredPosition().x, at});
                                           },
                                           y, kElasticSeconds);
    hold.SetTarget(engine::Handle<engine::Tracked>(this));
    m_tweener = engine::Handle<engine::Tween>(&hold);
    if (engine::Object* tip = setting.tip.Get()) tip->SetActive(true);
}

void PullRefresh::FinishRefresh() {
    ScrollView* list = scrollRect.Get();
    if (!list) return;
    list->SetEnabled(true);
    __Reset();
}

void PullRefresh::ForceFinish() {
    ScrollView* list = scrollRect.Get();
    if (!list) return;
    // The reset inside FinishRefresh kills the hold tween first; otherwise a slide still running
    // would move the content away from 0 again. Content held past the bottom is not moved here.
    FinishRefresh();
    if (engine::ui::RectTransform* content = list->content.Get(); content && content->anchoredPosition().y < 0)
        content->SetAnchoredPosition({content->anchoredPosition().x, 0});
}

} // namespace pv
