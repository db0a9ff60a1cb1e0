/*
 * Builds each transition as one tween sequence and keeps a registry, keyed by target address, of
 * what is running and how to undo it. A transition calls Begin, which stops the target's previous
 * sequence and restores its values, then reads the rest values, stores a restore function where it
 * has one, adds its tweens and ends with Finish. The order matters: values read before Begin could
 * be half-way values of the interrupted transition. Closing transitions also put values back on
 * completion, because the next opening reads them as its goal. With a null target the callback
 * runs at once and nothing is registered.
 */
#include "framework/ui/widgets/UITweenHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "engine/motion/Tweens.h"
#include "engine/render/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/runtime/util/BaseExtensions.h"
#include "framework/ui/windows/UIManager.h"

namespace pv {
namespace {

using engine::Ease;
using engine::Handle;
using engine::Sequence;
using engine::Transform;
using engine::Tweens;
using Action = UITweenHelper::Action;

// Read once while a transition is being built, so a canvas resized during a slide does not change
// that slide's end points.
glm::vec2 CanvasSize() {
    if (UIManager* manager = UIManager::InstanceNotAutoCreate()) return manager->GetCanvasActiveSize();
    return engine::Camera::ScreenSize();
}

// The transition running on each target, with the values it rests at.
struct Running {
    Handle<engine::Tween> tween;
    // May be empty, in which case an interrupted transition leaves its values where they were.
    std::function<void()> restore;
};

// The address serves only as a key and is never turned back into an object; whatever needs the
// target holds its own handle.
std::map<const void*, Running>& RunningTransitions() {
    static std::map<const void*, Running> running;
    return running;
}

// A new sequence on `target`: the one still running there is stopped and its rest values put back first.
Sequence& Begin(Transform& target, std::function<void()> restore) {
    auto& running = RunningTransitions();
    if (auto found = running.find(&target); found != running.end()) {
        // Taken out of the map before Kill, because the kill callback erases from this same map
        // and the restore function is still needed afterwards.
        Running old = std::move(found->second);
        running.erase(found);
        // A handle that no longer resolves means the old sequence is gone, so its rest values are
        // not forced onto the target again.
        if (engine::Tween* tween = old.tween.Get()) {
            tween->Kill(false);
            if (old.restore) old.restore();
        }
    }
    Sequence& sequence = Tweens::NewSequence();
    sequence.SetTarget(Handle<engine::Tracked>(&target));
    const void* key = &target;
    Handle<engine::Tween> handle(&sequence);
    // The entry is erased only if it still belongs to this sequence. Once a newer transition is
    // registered under the same key, a late kill of the old one must not remove it.
    sequence.OnKill([key, handle] {
        auto& all = RunningTransitions();
        if (auto found = all.find(key); found != all.end() && found->second.tween.Raw() == handle.Raw())
            all.erase(found);
    });
    // Callers that pass an empty restore fill it in after this point, once they have read the rest
    // values that Begin has just put back.
    running[key] = {handle, std::move(restore)};
    return sequence;
}

float AlphaOf(const Handle<engine::ui::Graphic>& graphic) {
    return BaseExtensions::GetAlpha(graphic.Get());
}

void SetAlpha(const Handle<engine::ui::Graphic>& graphic, float alpha) {
    BaseExtensions::SetAlpha(graphic.Get(), alpha);
}

// Getter and setter go through the handle on each step, so the tween keeps no raw pointer to the
// graphic.
engine::Tween& Fade(const Handle<engine::ui::Graphic>& graphic, float from, float to, float duration) {
    auto& tween = Tweens::To<float>([graphic] { return AlphaOf(graphic); },
                                    [graphic](const float& value) { SetAlpha(graphic, value); }, to, duration)
                      .From(from);
    tween.SetTarget(Handle<engine::Tracked>(graphic.Get()));
    return tween;
}

void Finish(Sequence& sequence, Action onFinish, std::function<void()> after = {}) {
    sequence.OnComplete([onFinish = std::move(onFinish), after = std::move(after)] {
        // The clean-up runs before the caller's callback. In the other order, a callback that
        // starts a new transition on the same target would have its starting values overwritten.
        if (after) after();
        if (onFinish) onFinish();
    });
}

// Used for a missing target: completion is still reported, so a caller waiting for it goes on, and
// an empty action is accepted.
void Call(const Action& action) {
    if (action) action();
}

engine::Tween& MoveX(const Handle<Transform>& transform, float from, float to, float duration) {
    // The handle is dereferenced without a test, so the transform must be alive when the tween is
    // built.
    return Tweens::MoveLocalX(*transform, to, duration).From(from);
}

engine::Tween& AnchorY(const Handle<engine::ui::RectTransform>& rect, float from, float to, float duration) {
    auto& tween = Tweens::To<float>([rect] { return rect ? rect->anchoredPosition().y : 0.0f; },
                                    [rect](const float& y) {
                                        // Only y is animated; x is read again at each step, so a
                                        // change made to x meanwhile is kept.
                                        if (rect) rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
                                    },
                                    to, duration)
                      .From(from);
    tween.SetTarget(Handle<engine::Tracked>(rect.Get()));
    return tween;
}

} // namespace

bool UITweenHelper::IsRunning(const engine::Transform* target) {
    auto& running = RunningTransitions();
    auto found = running.find(target);
    // An entry alone is not enough, its tween must still be alive. Null is never a key, so a null
    // target gives false.
    return found != running.end() && found->second.tween;
}

void UITweenHelper::ScreenRightToCenter(Transform* transform, Graphic* bgMask, Action onFinish) {
    if (!transform) return Call(onFinish);
    Handle<Transform> at(transform);
    Handle<Graphic> mask(bgMask);
    // The rest values are read once a running transition has been stopped and has restored its own.
    Sequence& sequence = Begin(*transform, {});
    // For example, with a mask resting at 0.6 and interrupted at 0.2, Begin has written 0.6 back,
    // so 0.6 is read here and not 0.2.
    const float alpha = AlphaOf(mask);
    RunningTransitions()[transform].restore = [at, mask, alpha] {
        if (at) at->SetLocalPosition({0, at->localPosition().y, at->localPosition().z});
        SetAlpha(mask, alpha);
    };
    sequence.Append(MoveX(at, CanvasSize().x, 0, 0.66f).SetEase(Ease::OutQuart));
    if (mask) sequence.Join(Fade(mask, 0, alpha, 0.4f));
    Finish(sequence, std::move(onFinish));
}

void UITweenHelper::ScreenCenterToRight(Transform* transform, Graphic* bgMask, Action onFinish) {
    if (!transform) return Call(onFinish);
    Handle<Transform> at(transform);
    Handle<Graphic> mask(bgMask);
    Sequence& sequence = Begin(*transform, {});
    const float alpha = AlphaOf(mask);
    const float width = CanvasSize().x;
    // An interrupted exit rests at x = width, where the page was heading, not at 0.
    RunningTransitions()[transform].restore = [at, mask, alpha, width] {
        if (at) at->SetLocalPosition({width, at->localPosition().y, at->localPosition().z});
        SetAlpha(mask, alpha);
    };
    // Resets y as well as x, since the tween below moves x alone; z is kept.
    transform->SetLocalPosition({0, 0, transform->localPosition().z});
    sequence.Append(MoveX(at, 0, width, 0.75f).SetEase(Ease::OutQuart));
    if (mask) sequence.Join(Fade(mask, alpha, 0, 0.45f));
    // Only the mask is put back, and the page stays out at x = width. Left at 0, the mask's alpha
    // would be read by the next ScreenRightToCenter as its goal, and the mask would stay
    // invisible.
    Finish(sequence, std::move(onFinish), [mask, alpha] { SetAlpha(mask, alpha); });
}

void UITweenHelper::PopViewMoveUp(engine::ui::RectTransform* content, Graphic* bgMask, Action onComplete,
                                  bool recordParamete) {
    if (!content) return Call(onComplete);
    Handle<engine::ui::RectTransform> rect(content);
    Handle<Graphic> mask(bgMask);
    Sequence& sequence = Begin(*content, {});
    // Read after Begin: an interrupted transition has put its rest values back.
    const float target = recordParamete ? content->anchoredPosition().y : 0.0f;
    RunningTransitions()[content].restore = [rect, mask, target] {
        if (rect) rect->SetAnchoredPosition({rect->anchoredPosition().x, target});
        // The mask's goal here is the fixed 0.8 and not its current alpha, so the restore writes
        // the same number.
        SetAlpha(mask, 0.8f);
    };
    const float height = content->rect().height;
    // With a height of 600 and a recorded y of 40 the sheet rises from -560 to 40; without
    // recording it rises from -600 to 0.
    sequence.Append(AnchorY(rect, target - height, target, 0.5f).SetEase(Ease::OutCubic));
    if (mask) sequence.Join(Fade(mask, 0, 0.8f, 0.5f));
    Finish(sequence, std::move(onComplete));
}

void UITweenHelper::PopViewMoveDown(engine::ui::RectTransform* content, Graphic* bgMask, Action onComplete) {
    if (!content) return Call(onComplete);
    Handle<engine::ui::RectTransform> rect(content);
    Handle<Graphic> mask(bgMask);
    Sequence& sequence = Begin(*content, {});
    const float y = content->anchoredPosition().y;
    const float alpha = AlphaOf(mask);
    // One function serves both ways out, interruption and completion, so the sheet ends at the
    // same y and mask alpha either way.
    auto restore = [rect, mask, y, alpha] {
        SetAlpha(mask, alpha);
        if (rect) rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
    };
    RunningTransitions()[content].restore = restore;
    sequence.Append(AnchorY(rect, y, y - content->rect().height, 0.4f).SetEase(Ease::InSine));
    if (mask) sequence.Join(Fade(mask, alpha, 0, 0.4f));
    // When onComplete runs, the sheet is already back at its open position with its mask restored.
    // Nothing here deactivates it, so hiding it is up to the caller.
    Finish(sequence, std::move(onComplete), restore);
}

namespace {

// Group alpha through a getter and a setter.
engine::Tween& GroupFade(const Handle<engine::ui::CanvasGroup>& group, float from, float to, float duration) {
    // A destroyed group reads as 0 and the setter does nothing, so the tween can outlive the
    // group.
    auto& tween = Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                    [group](const float& value) {
                                        if (group) group->alpha = value;
                                    },
                                    to, duration)
                      .From(from);
    tween.SetTarget(Handle<engine::Tracked>(group.Get()));
    return tween;
}

} // namespace

void UITweenHelper::PopupOpen(engine::ui::CanvasGroup* canvasGroup, Graphic* bgMask, Action onComplete) {
    if (!canvasGroup) return Call(onComplete);
    Handle<engine::ui::CanvasGroup> group(canvasGroup);
    Handle<Graphic> mask(bgMask);
    // Registered under the group's transform, not the group, so PopupOpen and PopupClose interrupt
    // each other and IsRunning can find them.
    Sequence& sequence = Begin(canvasGroup->transform(), {});
    // The current alpha is the goal of the fade, so the group must be at its visible value when
    // this is called; at 0 it would fade from 0 to 0.
    const float groupAlpha = canvasGroup->alpha;
    const float maskAlpha = AlphaOf(mask);
    RunningTransitions()[&canvasGroup->transform()].restore = [group, mask, groupAlpha, maskAlpha] {
        if (group) group->alpha = groupAlpha;
        SetAlpha(mask, maskAlpha);
    };
    sequence.Append(GroupFade(group, 0, groupAlpha, 0.5f).SetEase(Ease::OutCubic));
    if (mask) sequence.Join(Fade(mask, 0, maskAlpha, 0.5f).SetEase(Ease::OutCubic));
    // Unscaled time lets the popup open even while game time is stopped.
    sequence.SetUpdate(true);
    Finish(sequence, std::move(onComplete));
}

void UITweenHelper::PopupClose(engine::ui::CanvasGroup* canvasGroup, Graphic* bgMask, Action onComplete) {
    if (!canvasGroup) return Call(onComplete);
    Handle<engine::ui::CanvasGroup> group(canvasGroup);
    Handle<Graphic> mask(bgMask);
    Sequence& sequence = Begin(canvasGroup->transform(), {});
    const float groupAlpha = canvasGroup->alpha;
    const float maskAlpha = AlphaOf(mask);
    auto restore = [group, mask, groupAlpha, maskAlpha] {
        if (group) group->alpha = groupAlpha;
        SetAlpha(mask, maskAlpha);
    };
    RunningTransitions()[&canvasGroup->transform()].restore = restore;
    sequence.Append(GroupFade(group, groupAlpha, 0, 0.5f).SetEase(Ease::InCubic));
    if (mask) sequence.Join(Fade(mask, maskAlpha, 0, 0.5f).SetEase(Ease::InCubic));
    sequence.SetUpdate(true);
    // Puts the alphas back after the fade, for example to 1 and 0.6, because PopupOpen takes its
    // goals from the current values.
    Finish(sequence, std::move(onComplete), restore);
}

namespace {

// What a popup's scale transition puts back when it is interrupted or ends: the popup's scale and its mask's alpha at
// rest.
struct PopupRest {
    Handle<Transform> at;
    Handle<engine::ui::Graphic> mask;
    // A placeholder until BeginPopupScale fills in the popup's real scale.
    glm::vec3 scale{1};
    float maskAlpha = 0;
    // Being callable, the struct can itself be stored as the restore function and also be run at
    // the end of a close.
    void operator()() const {
        if (at) at->SetLocalScale(scale);
        SetAlpha(mask, maskAlpha);
    }
};

// Starts a popup's scale transition. The rest is read once Begin has put back what an interrupted one changed.
Sequence& BeginPopupScale(Transform& bg, engine::ui::Graphic* bgMask, PopupRest& rest) {
    Sequence& sequence = Begin(bg, {});
    const Handle<engine::ui::Graphic> mask(bgMask);
    // Handed back through the reference for the caller to build its tweens from; the registry
    // keeps its own copy.
    rest = PopupRest{Handle<Transform>(&bg), mask, bg.localScale(), AlphaOf(mask)};
    RunningTransitions()[&bg].restore = rest;
    return sequence;
}

} // namespace

void UITweenHelper::PopupOpen2(Transform* bg, Graphic* bgMask, Action onComplete) {
    if (!bg) return Call(onComplete);
    PopupRest rest;
    Sequence& sequence = BeginPopupScale(*bg, bgMask, rest);
    bg->gameObject().SetActive(true);
    // The starting scale is absolute, while the goals below are relative to the rest scale.
    bg->SetLocalScale({0.5f, 0.5f, 1});
    // The overshoot is added, not multiplied: a rest scale of 1 swells to 1.1 and one of 2 to 2.1,
    // with z unchanged.
    sequence.Append(Tweens::Scale(*bg, rest.scale + glm::vec3(0.1f, 0.1f, 0), 0.3f));
    if (rest.mask) sequence.Join(Fade(rest.mask, 0, rest.maskAlpha, 0.3f));
    sequence.Append(Tweens::Scale(*bg, rest.scale, 0.2f));
    // The ease is set on the sequence as a whole, not on the two scale steps.
    sequence.SetEase(Ease::InOutSine);
    sequence.SetUpdate(true);
    Finish(sequence, std::move(onComplete));
}

void UITweenHelper::PopupClose2(Transform* bg, Graphic* bgMask, Action onComplete) {
    if (!bg) return Call(onComplete);
    PopupRest rest;
    Sequence& sequence = BeginPopupScale(*bg, bgMask, rest);
    sequence.Append(Tweens::Scale(*bg, rest.scale + glm::vec3(0.1f, 0.1f, 0), 0.2f));
    sequence.Append(Tweens::Scale(*bg, {0, 0, 1}, 0.3f));
    // Starting at 0.08 s and lasting 0.42 s, the fade ends at 0.5 s, together with the two scale
    // steps of 0.2 s and 0.3 s.
    if (rest.mask) sequence.Insert(0.08f, Fade(rest.mask, rest.maskAlpha, 0, 0.42f));
    sequence.SetEase(Ease::InOutSine);
    sequence.SetUpdate(true);
    // Closed, the popup is hidden at its rest scale.
    Finish(sequence, std::move(onComplete), [rest] {
        // Deactivated before the scale is restored, so the popup is not shown at full size again.
        // An interrupted close runs only the restore and leaves the popup active for the
        // transition that follows.
        if (rest.at) rest.at->gameObject().SetActive(false);
        rest();
    });
}

void UITweenHelper::ScreenLeftToCenter(Transform* transform, Action onFinish) {
    if (!transform) return Call(onFinish);
    Handle<Transform> at(transform);
    Sequence& sequence = Begin(*transform, {});
    // Both ends are given outright, minus one canvas width and 0, so the slide does not depend on
    // where the transform stands now.
    sequence.Append(MoveX(at, -CanvasSize().x, 0, 0.3f));
    Finish(sequence, std::move(onFinish));
}

void UITweenHelper::ScreenCenterToLeft(Transform* transform, Action onFinish) {
    if (!transform) return Call(onFinish);
    Handle<Transform> at(transform);
    // The rest x is the constant 0, so nothing has to be read first and this can go straight to
    // Begin. It runs on interruption and on completion, and takes y and z as they are at that
    // moment.
    auto home = [at] {
        if (at) at->SetLocalPosition({0, at->localPosition().y, at->localPosition().z});
    };
    Sequence& sequence = Begin(*transform, home);
    sequence.Append(MoveX(at, 0, -CanvasSize().x, 0.3f).SetEase(Ease::OutQuart));
    Finish(sequence, std::move(onFinish), home);
}

void UITweenHelper::ScreenBottomToCenter(Transform* transform, Action onFinish) {
    if (!transform) return Call(onFinish);
    Handle<Transform> at(transform);
    Sequence& sequence = Begin(*transform, {});
    // Moves local y alone, from one canvas height below up to 0.
    sequence.Append(Tweens::MoveLocalY(*transform, 0, 0.3f).From(-CanvasSize().y).SetEase(Ease::OutQuart));
    Finish(sequence, std::move(onFinish));
}

void UITweenHelper::ScreenCenterToBottom(Transform* transform, Action onFinish) {
    if (!transform) return Call(onFinish);
    Handle<Transform> at(transform);
    // The vertical counterpart of the home function above: y returns to 0 while x and z keep their
    // current values.
    auto home = [at] {
        if (at) at->SetLocalPosition({at->localPosition().x, 0, at->localPosition().z});
    };
    Sequence& sequence = Begin(*transform, home);
    sequence.Append(Tweens::MoveLocalY(*transform, -CanvasSize().y, 0.3f).From(0).SetEase(Ease::OutQuart));
    Finish(sequence, std::move(onFinish), home);
}

void UITweenHelper::DoScaleEffect(Transform* transform, float scale, Action onFinish) {
    if (!transform) return Call(onFinish);
    Handle<Transform> at(transform);
    Sequence& sequence = Begin(*transform, {});
    // Read after Begin so that quick repeats do not add up. With a scale of 1 and a factor of 1.2,
    // a pulse interrupted at 1.1 is first put back to 1, and the new peak is 1.2 again, not 1.32.
    const glm::vec3 start = transform->localScale();
    RunningTransitions()[transform].restore = [at, start] {
        if (at) at->SetLocalScale(start);
    };
    sequence.Append(Tweens::Scale(*transform, start * scale, 0.2f));
    sequence.Append(Tweens::Scale(*transform, start, 0.2f));
    Finish(sequence, std::move(onFinish));
}

void UITweenHelper::DoAnchorPathToTargetPos(engine::ui::RectTransform* transform, glm::vec2 targetPos, Ease ease,
                                            Action onFinish) {
    // The short form flies at once, without delay, for 0.8 s.
    DoAnchorPathToTargetPos(transform, targetPos, ease, 0, 0.8f, std::move(onFinish));
}

namespace {

// The parabola from `start` to `target`: x is eased, y offset = k * x offset^2 with k ending on the target.
void Fly(Sequence& sequence, const Handle<engine::ui::RectTransform>& rect, glm::vec2 start, glm::vec2 target,
         Ease ease, float delay, float time) {
    const glm::vec2 offset = target - start;
    // For an offset of (200, 100), k is 100 / 40000 = 0.0025: half-way, dx = 100 gives dy = 25,
    // and at the end dx = 200 gives dy = 100. The threshold avoids dividing by an x offset of
    // almost zero.
    const float k = std::abs(offset.x) > 1e-4f ? offset.y / (offset.x * offset.x) : 0.0f;
    // The tween drives a plain parameter from 0 to 1, so the getter's constant is enough. The
    // lower bound on the duration keeps it above zero when the time given is zero or negative.
    auto& flight = Tweens::To<float>([] { return 0.0f; },
                                     [rect, start, offset, k](const float& t) {
                                         if (!rect) return;
                                         const float dx = offset.x * t;
                                         // Without a horizontal offset the flight is a straight line up or down.
                                         const float dy = k != 0.0f ? k * dx * dx : offset.y * t;
                                         rect->SetAnchoredPosition(start + glm::vec2(dx, dy));
                                     },
                                     1.0f, std::max(time, 0.0001f))
                       .From(0.0f);
    // The ease bends the parameter, so x and y follow it together and the path keeps its shape.
    flight.SetEase(ease);
    sequence.Insert(delay, flight);
}

void FadeOutAtEnd(Sequence& sequence, Transform& transform, glm::vec3 scale) {
    // Appended, so it starts where the sequence built so far ends, and callers must add their
    // other tweens first. With a delay of 0.5 s and a flight of 0.8 s it runs from 1.3 s to 1.4 s.
    sequence.Append(Tweens::Scale(transform, scale * 0.8f, 0.1f));
    // Looked up on the flying object itself; without a graphic there, only the shrinking happens.
    Handle<engine::ui::Graphic> graphic(transform.gameObject().GetComponent<engine::ui::Graphic>());
    if (graphic) sequence.Join(Fade(graphic, AlphaOf(graphic), 0.6f, 0.1f));
}

// Five points on a half-sine arc from `start` to `target`, bowed sideways by a quarter of the distance: to the left
// of the direction of travel for side 1, to the right for side -1.
std::array<glm::vec3, 5> ArcPoints(glm::vec3 start, glm::vec3 target, float side) {
    const glm::vec3 chord = target - start;
    const glm::vec2 normal(-chord.y, chord.x); // a quarter turn: as long as the chord
    std::array<glm::vec3, 5> points{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float t = static_cast<float>(i) / 4.0f;
        // From (0, 0) to (100, 0) with side 1 the normal is (0, 100), so the middle point is (50,
        // 25). The bow lies in the xy plane, and z runs straight from start to target.
        const float bow = side * 0.25f * std::sin(3.14f * t);
        points[i] = start + chord * t + glm::vec3(normal * bow, 0.0f);
    }
    // The ends are set exactly: 3.14 falls just short of pi, so the sine at t = 1 is about 0.0016
    // and the last point would miss the target slightly.
    points.front() = start;
    points.back() = target;
    return points;
}

// The Catmull-Rom curve through the points, at `t` from 0 (first point) to 1 (last).
glm::vec3 CurveAt(const std::array<glm::vec3, 5>& points, float t) {
    const int segments = static_cast<int>(points.size()) - 1;
    // Clamping keeps an ease that overshoots from running past either end of the curve.
    const float at = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
    // With four segments, t = 0.6 gives 2.4, which is segment 2 with u = 0.4. At t = 1 the index
    // is held at 3 and u becomes 1, which yields exactly the last point.
    const int i = std::min(static_cast<int>(at), segments - 1);
    const float u = at - static_cast<float>(i);
    // Neighbours beyond the ends repeat the end point, so the first and last segments also have
    // four points to work with.
    auto point = [&](int k) { return points[static_cast<std::size_t>(std::clamp(k, 0, segments))]; };
    const glm::vec3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u * u +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u * u * u);
}

void FlyLocal(Transform* transform, glm::vec3 targetPos, Ease ease, float side, Action onFinish) {
    if (!transform) return Call(onFinish);
    Handle<Transform> moved(transform);
    Sequence& sequence = Begin(*transform, {});
    const glm::vec3 scale = transform->localScale();
    // Halved before the scale tween is added, because that tween has no explicit start and grows
    // from the current scale.
    transform->SetLocalScale(scale * 0.5f);
    sequence.Insert(0, Tweens::Scale(*transform, scale, 0.2f));
    // The path is fixed here from the current local position and copied into the setter; later
    // moves of the target position do not bend it.
    const std::array<glm::vec3, 5> points = ArcPoints(transform->localPosition(), targetPos, side);
    auto& flight = Tweens::To<float>([] { return 0.0f; },
                                     [moved, points](const float& t) {
                                         if (moved) moved->SetLocalPosition(CurveAt(points, t));
                                     },
                                     1.0f, 0.8f)
                       .From(0.0f);
    flight.SetEase(ease);
    sequence.Insert(0, flight);
    // Comes last so that the shrink and fade start after the 0.8 s flight, which makes 0.9 s in
    // all.
    FadeOutAtEnd(sequence, *transform, scale);
    Finish(sequence, std::move(onFinish));
}

} // namespace

void UITweenHelper::DoAnchorPathToTargetPos(engine::ui::RectTransform* transform, glm::vec2 targetPos, Ease ease,
                                            float delayMove, float moveTime, Action onFinish) {
    if (!transform) return Call(onFinish);
    Handle<engine::ui::RectTransform> rect(transform);
    Sequence& sequence = Begin(*transform, {});
    const glm::vec3 scale = transform->localScale();
    transform->SetLocalScale(scale * 0.5f);
    sequence.Insert(0, Tweens::Scale(*transform, scale, 0.2f));
    // The start is read now and not when the delay is over, so a change of position during the
    // delay is overwritten when the flight begins.
    Fly(sequence, rect, transform->anchoredPosition(), targetPos, ease, delayMove, moveTime);
    FadeOutAtEnd(sequence, *transform, scale);
    Finish(sequence, std::move(onFinish));
}

void UITweenHelper::DoAnchorPathToTargetPos2(engine::ui::RectTransform* transform, glm::vec2 targetPos, glm::vec2 size,
                                             Ease ease, float time, Action onFinish) {
    if (!transform) return Call(onFinish);
    Handle<engine::ui::RectTransform> rect(transform);
    Sequence& sequence = Begin(*transform, {});
    const glm::vec3 scale = transform->localScale();
    transform->SetLocalScale(scale * 0.5f);
    sequence.Insert(0, Tweens::Scale(*transform, scale, 0.2f));
    Fly(sequence, rect, transform->anchoredPosition(), targetPos, ease, 0, time);
    // Has no explicit start, so sizing begins at the rectangle's current size.
    auto& sizing = Tweens::To<glm::vec2>([rect] { return rect ? rect->sizeDelta() : glm::vec2(0); },
                                         [rect](const glm::vec2& value) {
                                             if (rect) rect->SetSizeDelta(value);
                                         },
                                         size, std::max(time, 0.0001f));
    sizing.SetEase(ease);
    sequence.Insert(0, sizing);
    FadeOutAtEnd(sequence, *transform, scale);
    Finish(sequence, std::move(onFinish));
}

void UITweenHelper::DoLocalPathToTargetPos1(Transform* transform, glm::vec3 targetPos, Ease ease, Action onFinish) {
    // Side 1 adds the normal: a flight to the right bows towards positive y.
    FlyLocal(transform, targetPos, ease, 1.0f, std::move(onFinish));
}

void UITweenHelper::DoLocalPathToTargetPos2(Transform* transform, glm::vec3 targetPos, Ease ease, Action onFinish) {
    // Side -1 mirrors the arc: the same flight to the right bows towards negative y, for example
    // through (50, -25) on the way from (0, 0) to (100, 0).
    FlyLocal(transform, targetPos, ease, -1.0f, std::move(onFinish));
}

} // namespace pv
