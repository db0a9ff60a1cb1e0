/*
 * Keeps the managed tweens in one list, made when the first tween is registered, and advances that
 * list once per frame. Bulk calls, such as killing by target, pick from the list first and act
 * afterwards, because the actions run callbacks that may change it. A killed tween stays in its
 * slot until a step sweeps the list and hands it over for release at the end of the frame.
 * Sequences take tweens out of the list through Release, and from then on Step no longer reaches
 * them.
 */
#include "engine/motion/Tweens.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/core/Time.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

struct Manager {
    // A slot is null once Release has taken its tween during a step. The sweep at the end of Step
    // erases it; until then every loop over the list has to test for null.
    std::vector<std::unique_ptr<Tween>> tweens;
    bool stepping = false;
};

Manager* g_Manager = nullptr;

void StepFrame() {
    Tweens::Step(Time::deltaTime(), Time::unscaledDeltaTime());
}

// Register alone comes through here. The other functions read g_Manager directly and do nothing
// while there is none.
Manager& TheManager() {
    if (!g_Manager) {
        g_Manager = new Manager();
        Singletons::Add(g_Manager, [] {
            // Cleared before the kills, so that an OnKill callback that makes a tween fills a new
            // manager instead of growing the vector being walked here.
            Manager* manager = std::exchange(g_Manager, nullptr);
            // Shutdown ends every tween without completing it; their OnKill still runs.
            for (auto& tween : manager->tweens) {
                if (tween) tween->Kill();
            }
            delete manager;
        });
        // Outlives the manager: one made again after a shutdown does not add the phase a second
        // time, which would step every tween twice per frame.
        static bool s_InLoop = false;
        if (!std::exchange(s_InLoop, true)) FrameLoop::AddPhase(Phase::Routines, &StepFrame);
    }
    return *g_Manager;
}

// Calls `action` on every live tween the predicate picks; returns how many it picked.
template <class Pick, class Action>
int ForEach(Pick pick, Action action) {
    if (!g_Manager) return 0;
    // A copy of the pointers: actions run callbacks, which may add tweens.
    std::vector<Tween*> picked;
    for (auto& tween : g_Manager->tweens) {
        if (tween && !tween->IsKilled() && pick(*tween)) picked.push_back(tween.get());
    }
    // An earlier action may have killed a later pick. Its pointer still holds, because killed
    // tweens keep their slot until Step sweeps them.
    for (Tween* tween : picked)
        action(*tween);
    return static_cast<int>(picked.size());
}

auto OfTarget(const Tracked* target) {
    // A null target picks nothing, so KillTarget(nullptr) leaves tweens without a target alone.
    return [target](const Tween& tween) { return target && tween.Target().Raw() == target; };
}

// Getters and setters that do nothing once the transform is gone.
template <class T, class Get, class Set>
Tweener<T>& OnTransform(Transform& transform, T to, float duration, Get get, Set set) {
    // The closures test a handle themselves, because Step's check for a lost target does not see a
    // tween that was moved into a sequence.
    Handle<Transform> held(&transform);
    auto& tween = Tweens::To<T>([held, get] { return held ? get(*held) : T{}; },
                                [held, set](const T& value) {
                                    if (held) set(*held, value);
                                },
                                to, duration);
    tween.SetTarget(Handle<Tracked>(&transform));
    return tween;
}

} // namespace

void Tweens::Register(std::unique_ptr<Tween> tween) {
    TheManager().tweens.push_back(std::move(tween));
}

// Gives null for a tween the list does not hold, which includes one already handed to a sequence.
std::unique_ptr<Tween> Tweens::Release(Tween& tween) {
    if (!g_Manager) return nullptr;
    auto& tweens = g_Manager->tweens;
    auto found = std::find_if(tweens.begin(), tweens.end(), [&](const auto& held) { return held.get() == &tween; });
    if (found == tweens.end()) return nullptr;
    std::unique_ptr<Tween> taken = std::move(*found);
    // The slot is emptied, not erased, so that a step running now keeps its indices.
    if (!g_Manager->stepping) tweens.erase(found);
    return taken;
}

Sequence& Tweens::NewSequence() {
    return Add(std::make_unique<Sequence>());
}

Tween& Tweens::DelayedCall(float seconds, TweenCallback callback) {
    Sequence& call = NewSequence();
    // The interval alone gives the sequence its length, so it completes `seconds` after its start.
    // Killed without completing, it never runs the callback.
    call.AppendInterval(seconds).OnComplete(std::move(callback));
    return call;
}

Tweener<float>& Tweens::MoveLocalX(Transform& transform, float to, float duration) {
    return OnTransform<float>(
        transform, to, duration, [](Transform& t) { return t.localPosition().x; },
        [](Transform& t, const float& x) {
            // The position is read again at each write and only x replaced, so a tween of y or
            // other code can move the transform at the same time.
            glm::vec3 p = t.localPosition();
            t.SetLocalPosition({x, p.y, p.z});
        });
}

Tweener<float>& Tweens::MoveLocalY(Transform& transform, float to, float duration) {
    return OnTransform<float>(
        transform, to, duration, [](Transform& t) { return t.localPosition().y; },
        [](Transform& t, const float& y) {
            glm::vec3 p = t.localPosition();
            t.SetLocalPosition({p.x, y, p.z});
        });
}

Tweener<glm::vec3>& Tweens::Scale(Transform& transform, glm::vec3 to, float duration) {
    return OnTransform<glm::vec3>(
        transform, to, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
}

Shaker<glm::vec3>& Tweens::ShakeLocalPosition(Transform& transform, glm::vec3 strength, float duration,
                                              ShakeSettings settings) {
    Handle<Transform> held(&transform);
    // OnTransform makes only Tweeners, so the handle and the target are set up here in the same
    // way.
    auto& shake = Shake<glm::vec3>([held] { return held ? held->localPosition() : glm::vec3(0); },
                                   [held](const glm::vec3& p) {
                                       if (held) held->SetLocalPosition(p);
                                   },
                                   strength, duration, settings);
    shake.SetTarget(Handle<Tracked>(&transform));
    return shake;
}

int Tweens::KillTarget(const Tracked* target, bool complete) {
    return ForEach(OfTarget(target), [complete](Tween& t) { t.Kill(complete); });
}

int Tweens::KillById(int id, bool complete) {
    // Tweens that were never given an id have id 0, so KillById(0) picks all of those.
    return ForEach([id](const Tween& t) { return t.Id() == id; }, [complete](Tween& t) { t.Kill(complete); });
}

int Tweens::CompleteTarget(const Tracked* target) {
    return ForEach(OfTarget(target), [](Tween& t) { t.Complete(); });
}

// Counts paused tweens and completed ones kept by SetAutoKill(false), but not the children of
// sequences.
std::size_t Tweens::ActiveCount() {
    if (!g_Manager) return 0;
    return static_cast<std::size_t>(std::count_if(g_Manager->tweens.begin(), g_Manager->tweens.end(),
                                                  [](const auto& t) { return t && !t->IsKilled(); }));
}

bool Tweens::IsTweening(const Tracked* target) {
    return ForEach(OfTarget(target), [](Tween&) {}) > 0;
}

void Tweens::Step(float scaledSeconds, float unscaledSeconds) {
    // A callback that calls Step during a step gets no nested step, so no tween advances twice.
    if (!g_Manager || g_Manager->stepping) return;
    Manager& manager = *g_Manager;
    manager.stepping = true;
    // Tweens made during the step wait for the next one.
    std::size_t count = manager.tweens.size();
    // Goes by index because a callback may add tweens and move the vector's storage. With 3
    // tweens, a fourth made by the first one's callback lands at index 3, beyond `count`, and
    // first advances in the next step. Release only empties slots meanwhile, so the indices below
    // `count` stay valid.
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = manager.tweens[i].get();
        if (!tween || tween->IsKilled()) continue;
        if (tween->TargetGone()) {
            tween->Kill();
            continue;
        }
        tween->Advance(tween->IsUnscaled() ? unscaledSeconds : scaledSeconds);
    }
    manager.stepping = false;
    // Killed tweens go; their memory lasts to the end of the frame, as callers up the stack may still hold them.
    auto& tweens = manager.tweens;
    for (auto& tween : tweens) {
        if (tween && tween->IsKilled()) ReleaseAtEndOfFrame(std::move(tween));
    }
    std::erase_if(tweens, [](const auto& tween) { return !tween; });
}

// Sequences take managed tweens out of the manager.

namespace {

// A refused tween is logged and comes back as null, which the overloads below pass on to their
// unique_ptr versions.
std::unique_ptr<Tween> Adopt(Tween& tween) {
    std::unique_ptr<Tween> taken = Tweens::Release(tween);
    if (!taken) Log::Error("a sequence can only take a tween that the tween manager holds");
    return taken;
}

} // namespace

Sequence& Sequence::Append(Tween& tween) {
    return Append(Adopt(tween));
}
Sequence& Sequence::Join(Tween& tween) {
    return Join(Adopt(tween));
}
Sequence& Sequence::Insert(float time, Tween& tween) {
    return Insert(time, Adopt(tween));
}

} // namespace engine
