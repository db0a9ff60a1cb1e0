/*
 * Turns one-line requests into tween components on the target object and routines that wait for
 * them. The pointer forms wrap the object in a handle and start the matching Yield form. Most
 * Yield forms set up an alpha or scale component and pass it to PlayThen, which activates the
 * object, plays, and then destroys, hides or leaves it. YieldAlpha, YieldScale and Alpha play
 * without touching the active state. The routines hold handles and test them again after a wait,
 * because the object may be gone by then.
 */
#include "framework/ui/animation/AnimationTool.h"

#include "engine/core/TypeName.h"
#include "framework/ui/animation/AnimationKinds.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, AnimationTool);

namespace {
engine::Handle<AnimationTool> s_Instance;
} // namespace

// The handle caches the tool, so the scene search runs when the handle is empty: on first use, or
// after the tool was destroyed. The search comes before the creation so that a tool already placed
// in a scene is adopted rather than doubled.
AnimationTool* AnimationTool::instance() {
    if (AnimationTool* tool = s_Instance.Get()) return tool;
    AnimationTool* tool = engine::Object::FindObjectOfType<AnimationTool>(true);
    if (!tool) tool = engine::Object::Create("[AnimationTool]")->AddComponent<AnimationTool>();
    engine::DontDestroyOnLoad(&tool->gameObject());
    s_Instance = engine::Handle<AnimationTool>(tool);
    return tool;
}

void AnimationTool::Start(engine::Routine routine) {
    instance()->StartRoutine(std::move(routine));
}

void AnimationTool::TranslateTo(engine::Transform* t, glm::vec3 p) {
    if (t) t->SetLocalPosition(p);
}

void AnimationTool::TranslateTo(engine::Object* o, glm::vec3 p) {
    if (o) o->transform().SetLocalPosition(p);
}

void AnimationTool::RotateTo(engine::Transform* t, glm::vec3 p) {
    if (t) t->SetLocalEulerAngles(p);
}

void AnimationTool::RotateTo(engine::Object* o, glm::vec3 p) {
    if (o) o->transform().SetLocalEulerAngles(p);
}

engine::Routine AnimationTool::Wait(float time) {
    // Each wait takes a fresh id, because the tool keeps the remaining times of all running waits
    // in one map keyed by it. Two waits sharing an id would overwrite each other's time.
    const long long id = ++waitId;
    engine::Handle<AnimationTool> tool(instance());
    co_await tool->StartRoutine(tool->WaitTime(time, id));
}

engine::Routine AnimationTool::PlayThen(engine::Handle<TrunkAnimation> script, After after) {
    if (!script) co_return;
    // Activation comes before the play, so an object hidden by an earlier call can be animated
    // again.
    script->gameObject().SetActive(true);
    co_await instance()->StartRoutine(script->YieldPlay());
    // The play spans frames in which the object may have been destroyed, so the handle is tested
    // again before it is used. After::Show needs no step of its own below: the object was already
    // activated above and simply stays so.
    if (!script) co_return;
    if (after == After::Destroy) engine::Destroy(&script->gameObject());
    if (after == After::Hide) script->gameObject().SetActive(false);
}

engine::Routine AnimationTool::YieldPlayNDestroy(engine::Handle<TrunkAnimation> script) {
    return PlayThen(std::move(script), After::Destroy);
}

engine::Routine AnimationTool::YieldPlayNHide(engine::Handle<TrunkAnimation> script) {
    return PlayThen(std::move(script), After::Hide);
}

engine::Routine AnimationTool::YieldPlayNShow(engine::Handle<TrunkAnimation> script) {
    return PlayThen(std::move(script), After::Show);
}

namespace {

// Reuses a component already on the object, so a repeated fade does not pile up components, and
// settings not written here keep their earlier values. The result of CheckComponent is used
// untested, so callers must rule out a null object first.
AlphaAnimation* SetUpAlpha(engine::Object* o, float duration, float from, float to) {
    auto* alpha = AnimationTool::CheckComponent<AlphaAnimation>(o);
    alpha->from = from;
    alpha->to = to;
    alpha->duration = duration;
    return alpha;
}

// Scales x and y alike and pins z to 1 at both ends, whatever z the object had.
ScaleAnimation* SetUpScale(engine::Object* o, float duration, float from, float to) {
    auto* scale = AnimationTool::CheckComponent<ScaleAnimation>(o);
    scale->from = {from, from, 1};
    scale->to = {to, to, 1};
    scale->duration = duration;
    return scale;
}

} // namespace

engine::Routine AnimationTool::YieldDestroyObjectWithAlpha(engine::Handle<engine::Object> o, float duration) {
    if (!o) co_return;
    co_await YieldPlayNDestroy(engine::Handle<TrunkAnimation>(SetUpAlpha(o.Get(), duration, 1, 0)));
}

engine::Routine AnimationTool::YieldHideObjectWithAlpha(engine::Handle<engine::Object> o, float duration) {
    if (!o) co_return;
    co_await YieldPlayNHide(engine::Handle<TrunkAnimation>(SetUpAlpha(o.Get(), duration, 1, 0)));
}

engine::Routine AnimationTool::YieldShowObjectWithAlpha(engine::Handle<engine::Object> o, float duration) {
    if (!o) co_return;
    co_await YieldPlayNShow(engine::Handle<TrunkAnimation>(SetUpAlpha(o.Get(), duration, 0, 1)));
}

engine::Routine AnimationTool::YieldAlpha(engine::Handle<engine::Object> o, float duration, float from, float to) {
    if (!o) co_return;
    AlphaAnimation* alpha = SetUpAlpha(o.Get(), duration, from, to);
    co_await instance()->StartRoutine(alpha->YieldPlay());
}

engine::Routine AnimationTool::YieldDestroyObjectWithScale(engine::Handle<engine::Object> o, float duration, float from,
                                                           float to) {
    if (!o) co_return;
    co_await YieldPlayNDestroy(engine::Handle<TrunkAnimation>(SetUpScale(o.Get(), duration, from, to)));
}

engine::Routine AnimationTool::YieldHideObjectWithScale(engine::Handle<engine::Object> o, float duration, float from,
                                                        float to) {
    if (!o) co_return;
    co_await YieldPlayNHide(engine::Handle<TrunkAnimation>(SetUpScale(o.Get(), duration, from, to)));
    // Runs after the object was hidden, so the jump back to the starting size is not seen. With
    // from 1 and to 0 the object would otherwise stay at size 0 while inactive.
    if (o) o->transform().SetLocalScale({from, from, 1});
}

engine::Routine AnimationTool::YieldShowObjectWithScale(engine::Handle<engine::Object> o, float duration, float from,
                                                        float to) {
    if (!o) co_return;
    co_await YieldPlayNShow(engine::Handle<TrunkAnimation>(SetUpScale(o.Get(), duration, from, to)));
}

// Note the argument order: `to` comes before `from`, unlike in the other scale methods, so that
// `from` can be left out.
engine::Routine AnimationTool::YieldScale(engine::Handle<engine::Object> o, float duration, float to, float from) {
    if (!o) co_return;
    // Exactly -1 is the marker for the current size, so a start at -1 itself cannot be asked for.
    // Only x is read and then used for y too: an object at (2, 3, 1) scaled to 4 starts from (2,
    // 2, 1).
    if (from == -1) from = o->transform().localScale().x;
    ScaleAnimation* scale = SetUpScale(o.Get(), duration, from, to);
    co_await instance()->StartRoutine(scale->YieldPlay());
}

void AnimationTool::DestroyObjectWithAlpha(engine::Object* o, float duration) {
    if (o) Start(YieldDestroyObjectWithAlpha(engine::Handle<engine::Object>(o), duration));
}

void AnimationTool::HideObjectWithAlpha(engine::Object* o, float duration) {
    if (o) Start(YieldHideObjectWithAlpha(engine::Handle<engine::Object>(o), duration));
}

void AnimationTool::ShowObjectWithAlpha(engine::Object* o, float duration) {
    if (o) Start(YieldShowObjectWithAlpha(engine::Handle<engine::Object>(o), duration));
}

void AnimationTool::DestroyObjectWithScale(engine::Object* o, float duration, float from, float to) {
    if (o) Start(YieldDestroyObjectWithScale(engine::Handle<engine::Object>(o), duration, from, to));
}

void AnimationTool::HideObjectWithScale(engine::Object* o, float duration, float from, float to) {
    if (o) Start(YieldHideObjectWithScale(engine::Handle<engine::Object>(o), duration, from, to));
}

void AnimationTool::ShowObjectWithScale(engine::Object* o, float duration, float from, float to) {
    if (o) Start(YieldShowObjectWithScale(engine::Handle<engine::Object>(o), duration, from, to));
}

void AnimationTool::Scale(engine::Object* o, float duration, float to, float from) {
    if (o) Start(YieldScale(engine::Handle<engine::Object>(o), duration, to, from));
}

// Works on the component directly, with no routine: nothing waits for the end, and an inactive
// object is not activated.
void AnimationTool::Alpha(engine::Object* o, float duration, float from, float to) {
    if (!o) return;
    auto* alpha = CheckComponent<AlphaAnimation>(o);
    // Must come before the new values are written, since stopping draws with the settings still in
    // the component. Play comes last so that it starts with the new ones.
    alpha->Stop(0);
    alpha->from = from;
    alpha->to = to;
    alpha->duration = duration;
    alpha->Play(0);
}

} // namespace pv
