#pragma once

// AnimationTool: one-line fades, scales and waits for screens, run as routines on one persistent tool object (so
// they go on whatever happens to the caller), and the global clock of every animation component. The Yield forms
// are routines to wait for; the others start the same routine and return at once. A missing object does nothing.
// Main thread only.

#include "engine/scene/Object.h"
#include "framework/ui/animation/TrunkAnimation.h"

namespace pv {

class AlphaAnimation;
class ScaleAnimation;

class AnimationTool : public TrunkAnimation {
public:
    /// Stops every component with isReceivePause.
    static inline bool isPaused = false;
    /// Scales the step of every component with isReceiveTimeScale.
    static inline float timeScale = 1;
    /// True: steps are frame times; false: each component's fixed `gap`.
    static inline bool isRealTime = true;
    /// With fixed steps: never more than the scaled frame time.
    static inline bool isFixedUnRealTime = false;
    /// The last id handed out by Wait.
    static inline long long waitId = 0;

    /// The tool: one found in the loaded scenes (inactive ones too), else a new "[AnimationTool]"; kept across scenes.
    static AnimationTool* instance();

    template <class T>
    static T* CheckComponent(engine::Object* o) {
        if (!o) return nullptr;
        if (T* found = o->GetComponent<T>()) return found;
        return o->AddComponent<T>();
    }
    static void TranslateTo(engine::Transform* t, glm::vec3 p);
    static void TranslateTo(engine::Object* o, glm::vec3 p);
    static void RotateTo(engine::Transform* t, glm::vec3 p);
    static void RotateTo(engine::Object* o, glm::vec3 p);

    /// Waits `time` seconds of the animation clock: it stands still while paused and follows the time scale.
    static engine::Routine Wait(float time);
    static engine::Routine YieldPlayNDestroy(engine::Handle<TrunkAnimation> script);
    static engine::Routine YieldPlayNHide(engine::Handle<TrunkAnimation> script);
    static engine::Routine YieldPlayNShow(engine::Handle<TrunkAnimation> script);

    static engine::Routine YieldDestroyObjectWithAlpha(engine::Handle<engine::Object> o, float duration);
    static engine::Routine YieldHideObjectWithAlpha(engine::Handle<engine::Object> o, float duration);
    static engine::Routine YieldShowObjectWithAlpha(engine::Handle<engine::Object> o, float duration);
    static engine::Routine YieldAlpha(engine::Handle<engine::Object> o, float duration, float from, float to);
    static engine::Routine YieldDestroyObjectWithScale(engine::Handle<engine::Object> o, float duration, float from,
                                                       float to);
    /// Afterwards the object is inactive and its scale back at `from`, ready to be shown again.
    static engine::Routine YieldHideObjectWithScale(engine::Handle<engine::Object> o, float duration, float from,
                                                    float to);
    static engine::Routine YieldShowObjectWithScale(engine::Handle<engine::Object> o, float duration, float from,
                                                    float to);
    /// From -1: from the object's current x scale.
    static engine::Routine YieldScale(engine::Handle<engine::Object> o, float duration, float to, float from = -1);

    static void DestroyObjectWithAlpha(engine::Object* o, float duration);
    static void HideObjectWithAlpha(engine::Object* o, float duration);
    static void ShowObjectWithAlpha(engine::Object* o, float duration);
    static void DestroyObjectWithScale(engine::Object* o, float duration, float from, float to);
    static void HideObjectWithScale(engine::Object* o, float duration, float from, float to);
    static void ShowObjectWithScale(engine::Object* o, float duration, float from, float to);
    static void Scale(engine::Object* o, float duration, float to, float from = -1);
    /// Stops the object's fade where its last settings began, then plays from `from` to `to` at once.
    static void Alpha(engine::Object* o, float duration, float from, float to);

private:
    enum class After { Destroy, Hide, Show };
    static engine::Routine PlayThen(engine::Handle<TrunkAnimation> script, After after);
    static void Start(engine::Routine routine);
};

} // namespace pv
