#pragma once

// The tween manager: owns every running tween and advances it once per frame, in the frame loop's routine phase,
// by scaled time (unscaled for tweens set so). A tween whose target is destroyed is killed there without completing.
// A finished tween is killed unless it was told not to be (SetAutoKill(false)); killing it runs its OnKill.
//
//     Tweens::MoveLocalX(panel->transform(), 0, 0.66f).SetEase(Ease::OutQuart);
//     auto& fade = Tweens::To<float>(getAlpha, setAlpha, 0, 0.4f).SetTarget(image);
//     co_await fade.WaitForEnd();
//     Sequence& pop = Tweens::NewSequence();
//     pop.Append(Tweens::Scale(t, {1.1f, 1.1f, 1}, 0.3f)).Append(Tweens::Scale(t, start, 0.2f));
//
// The references returned stay valid while the tween lives; hold a Handle<Tween> to keep one longer. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/motion/Tween.h"

namespace engine {

class Transform;

class Tweens {
public:
    /// A tween of any value, through a getter and a setter that the tween may call every frame.
    template <class T>
    static Tweener<T>& To(std::function<T()> getter, std::function<void(const T&)> setter, T to, float duration) {
        return Add(std::make_unique<Tweener<T>>(std::move(getter), std::move(setter), to, duration));
    }
    template <class T>
    static Shaker<T>& Shake(std::function<T()> getter, std::function<void(const T&)> setter, T strength, float duration,
                            ShakeSettings settings = {}) {
        return Add(std::make_unique<Shaker<T>>(Shaker<T>::Kind::Shake, std::move(getter), std::move(setter), strength,
                                               duration, settings));
    }
    template <class T>
    static Shaker<T>& Punch(std::function<T()> getter, std::function<void(const T&)> setter, T punch, float duration,
                            ShakeSettings settings = {}) {
        return Add(std::make_unique<Shaker<T>>(Shaker<T>::Kind::Punch, std::move(getter), std::move(setter), punch,
                                               duration, settings));
    }
    static Sequence& NewSequence();
    /// Calls `callback` after `seconds`, as a tween (so it can be killed, paused or run on unscaled time).
    static Tween& DelayedCall(float seconds, TweenCallback callback);

    // Shortcuts on a transform's local values; the transform is the target.
    static Tweener<float>& MoveLocalX(Transform& transform, float to, float duration);
    static Tweener<float>& MoveLocalY(Transform& transform, float to, float duration);
    static Tweener<glm::vec3>& Scale(Transform& transform, glm::vec3 to, float duration);
    static Shaker<glm::vec3>& ShakeLocalPosition(Transform& transform, glm::vec3 strength, float duration,
                                                 ShakeSettings settings = {});

    /// Kills every tween whose target is this object; with `complete` each jumps to its end first. Returns how many.
    static int KillTarget(const Tracked* target, bool complete = false);
    static int KillById(int id, bool complete = false);
    static int CompleteTarget(const Tracked* target);
    /// Tweens the manager holds that are not killed.
    static std::size_t ActiveCount();
    static bool IsTweening(const Tracked* target);

    /// Advances every tween: what the frame loop runs. Exposed for tools that drive time themselves.
    static void Step(float scaledSeconds, float unscaledSeconds);

    /// Takes a tween out of the manager (for a sequence); none when the manager does not hold it.
    static std::unique_ptr<Tween> Release(Tween& tween);

private:
    template <class T>
    static T& Add(std::unique_ptr<T> tween) {
        T& added = *tween;
        Register(std::move(tween));
        return added;
    }
    static void Register(std::unique_ptr<Tween> tween);
};

} // namespace engine
