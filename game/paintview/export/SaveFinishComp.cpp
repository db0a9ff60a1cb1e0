/*
 * Shows the outcome of a save and reports back once it has been visible for a while.
 * ResetWithResult only switches objects on or off, while PlayAni starts a detached coroutine that
 * runs the icon's animation, waits and then calls back.
 */
#include "game/paintview/export/SaveFinishComp.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "framework/runtime/core/AwaitHelper.h"
#include "game/paintview/export/FrameAnimationPlayer.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, SaveFinishComp);

void SaveFinishComp::Describe(engine::Fields& fields) {
    fields("succesObj", succesObj)("failObj", failObj)("sucAni", sucAni);
}

void SaveFinishComp::ResetWithResult(bool success, bool iconActive) {
    if (engine::Object* shown = succesObj.Get()) shown->SetActive(success);
    if (engine::Object* shown = failObj.Get()) shown->SetActive(!success);
    if (FrameAnimationPlayer* icon = sucAni.Get()) icon->gameObject().SetActive(iconActive);
}

void SaveFinishComp::PlayAni(bool success, std::function<void()> onfinish) {
    Play(engine::Handle<SaveFinishComp>(this), success, std::move(onfinish)).Forget();
}

engine::Async<> SaveFinishComp::Play(engine::Handle<SaveFinishComp> self, bool success,
                                     std::function<void()> onfinish) {
    if (success) {
        // An empty handle stands in when the component is gone: the animation is then skipped, but
        // the half second and the call back still follow.
        engine::Handle<FrameAnimationPlayer> icon = self ? self->sucAni : engine::Handle<FrameAnimationPlayer>();
        if (icon) {
            icon->gameObject().SetActive(true);
            icon->Play(0);
            // The wait also ends when the icon is destroyed in mid-animation, so the call back is
            // not lost with it.
            co_await AwaitHelper::WaitUntil([icon] { return !icon || !icon->isPlaying(); });
        }
        co_await AwaitHelper::WaitForSeconds(kAfterSuccessSeconds);
    } else {
        co_await AwaitHelper::WaitForSeconds(kFailureSeconds);
    }
    if (onfinish) onfinish();
}

} // namespace pv
