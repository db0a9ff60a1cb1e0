#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Delegate.h"

namespace pv {

class AssetbundleCache;
class PaintTextureData;

/// What the replay asks of the animated scene of a picture: the scene that the animated pictures load from a bundle,
/// whose areas come alive as their rooms are painted, and which the scene camera publishes as the global texture
/// "_APSceneRT". It is the paint scene's animation controller unless a test sets another; without that controller
/// every replay runs without animation. Main thread only.
class PlaybackAnimatedScene {
public:
    virtual ~PlaybackAnimatedScene() = default;

    static PlaybackAnimatedScene* Get();
    /// None: the paint scene's controller again.
    static void Set(std::unique_ptr<PlaybackAnimatedScene> scene) { s_Scene = std::move(scene); }

    /// A bundle is held and its name is that picture's.
    virtual bool CanUseAPScene(const std::string& picNameID) const = 0;
    /// Drops the areas, and with `releaseScene` the scene object (and with `releaseBundle` its bundle).
    virtual void ReleaseData(bool releaseScene, bool releaseBundle) = 0;
    /// Destroys the scene object and forgets the bundle, releasing it when asked.
    virtual void ReleaseAPScene(bool releaseBundle) = 0;
    /// The bundle that the next `LoadAPScene` makes its scene from; the scene takes a reference of its own.
    virtual void SetAPSceneBundle(std::shared_ptr<AssetbundleCache> bundle) = 0;
    /// `onFinish(true)` once the scene stands; false without a bundle or a scene in it. Not called after
    /// `ForceStopLoading`.
    virtual void LoadAPScene(std::function<void(bool)> onFinish) = 0;
    virtual void ForceStopLoading() = 0;
    /// Builds the picture's areas from its rooms.
    virtual void InitData(const PaintTextureData& data) = 0;
    virtual void StartRendering() = 0;
    virtual void StopRendering() = 0;
    /// Every area back to its full room list, every animation stopped.
    virtual void ResetDataToInit() = 0;
    /// Starts the areas whose last room this was.
    virtual void OnPaintRoom(int roomID) = 0;
    virtual bool HasOneshotAnimation() const = 0;
    /// Seconds of game time that the one-shot animation lasts; 0 when unknown.
    virtual float OneshotAnimationDuration() const = 0;
    /// `onComplete` when the one-shot animation ends (replacing an earlier one); at once without one.
    virtual void WaitOneshowAnimationComplete(engine::Delegate<void()> onComplete) = 0;
    virtual void ClearOneshowAnimationCompleteCallback() = 0;

private:
    static inline std::unique_ptr<PlaybackAnimatedScene> s_Scene;
};

} // namespace pv
