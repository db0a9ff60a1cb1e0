#pragma once

#include <functional>

#include "engine/core/Async.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
}

namespace pv {

class FrameAnimationPlayer;

/// The result of a save in the share and save window: the success look with its animation, or the failure look, and
/// a call back once the result has been seen long enough (after the animation and half a second, or after a second
/// for a failure). The success animation has to play once, or the call back never comes. Main thread.
class SaveFinishComp : public engine::Component {
public:
    static constexpr float kAfterSuccessSeconds = 0.5f, kFailureSeconds = 1.0f;

    engine::Handle<engine::Object> succesObj;
    engine::Handle<engine::Object> failObj;
    engine::Handle<FrameAnimationPlayer> sucAni;

    /// Shows the look of the result; the success icon only with `iconActive`.
    void ResetWithResult(bool success, bool iconActive);
    /// Plays the result and calls back; nobody waits for it.
    void PlayAni(bool success, std::function<void()> onfinish);

    void Describe(engine::Fields& fields) override;

private:
    static engine::Async<> Play(engine::Handle<SaveFinishComp> self, bool success, std::function<void()> onfinish);
};

} // namespace pv
