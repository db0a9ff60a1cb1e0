/*
 * Forwards what the replay asks of an animated scene to the paint scene's animation controller,
 * and answers harmlessly when no controller exists. Commands then do nothing, queries say false or
 * 0, and calls that take a completion callback still answer it, so the replay's sequence does not
 * stall. The replay reaches all this through Get, which prefers a scene installed with Set.
 */
#include "game/paintview/playback/PlaybackAnimatedScene.h"

#include "game/core/loading/AssetbundleCache.h"
#include "game/paint/model/PaintTextureData.h"
#include "game/paintview/animated/APAnimPlayer.h"
#include "game/paintview/animated/APAnimationController.h"

namespace pv {
namespace {

/// The animated pictures' controller of the paint scene; answers as a picture without a scene when there is none.
class APAnimationPlaybackScene : public PlaybackAnimatedScene {
public:
    bool CanUseAPScene(const std::string& picNameID) const override {
        const auto* scene = Scene();
        return scene && scene->CanUseAPScene(picNameID);
    }
    void ReleaseData(bool releaseScene, bool releaseBundle) override {
        if (auto* scene = Scene()) scene->ReleaseData(releaseScene, releaseBundle);
    }
    void ReleaseAPScene(bool releaseBundle) override {
        if (auto* scene = Scene()) scene->ReleaseAPScene(releaseBundle);
    }
    void SetAPSceneBundle(std::shared_ptr<AssetbundleCache> bundle) override {
        if (auto* scene = Scene()) scene->SetAPScene(std::move(bundle));
    }
    void LoadAPScene(std::function<void(bool)> onFinish) override {
        if (auto* scene = Scene()) {
            scene->LoadAPScene(std::move(onFinish));
            return;
        }
        // Without a controller nothing else would call back, and a replay waiting for the scene
        // would hang.
        if (onFinish) onFinish(false);
    }
    void ForceStopLoading() override {
        if (auto* scene = Scene()) scene->ForceStopLoading();
    }
    void InitData(const PaintTextureData& data) override {
        if (auto* scene = Scene()) scene->InitData(data);
    }
    void StartRendering() override {
        if (auto* scene = Scene()) scene->StartRendering();
    }
    void StopRendering() override {
        if (auto* scene = Scene()) scene->StopRendering();
    }
    void ResetDataToInit() override {
        if (auto* scene = Scene()) scene->ResetDataToInit();
    }
    void OnPaintRoom(int roomID) override {
        if (auto* scene = Scene()) scene->OnPaintRoom(roomID);
    }
    bool HasOneshotAnimation() const override {
        const auto* scene = Scene();
        return scene && scene->HasOneshotAnimation();
    }
    float OneshotAnimationDuration() const override {
        const auto* scene = Scene();
        // Two things can be absent, the controller and its one-shot player; either way the
        // duration is 0.
        const auto* player = scene ? scene->TargetOneshotSkeletonPlayer() : nullptr;
        return player ? player->GetAnimDuration() : 0.0f;
    }
    void WaitOneshowAnimationComplete(engine::Delegate<void()> onComplete) override {
        if (auto* scene = Scene()) {
            scene->WaitOneshowAnimationComplete(std::move(onComplete));
            return;
        }
        // With no animation to wait for, the wait is over at once.
        if (onComplete) onComplete();
    }
    void ClearOneshowAnimationCompleteCallback() override {
        if (auto* scene = Scene()) scene->ClearOneshowAnimationCompleteCallback();
    }

private:
    // Asked anew on every call and not cached, since the controller can come and go between calls.
    // The lookup does not create one.
    static APAnimationController* Scene() { return APAnimationController::InstanceNotAutoCreate(); }
};

} // namespace

PlaybackAnimatedScene* PlaybackAnimatedScene::Get() {
    // Built on the first call and kept until the program ends, so the result is never null. A
    // pointer to a scene installed with Set dies when Set replaces it, so fetch it again instead
    // of storing it.
    static APAnimationPlaybackScene paintScene;
    return s_Scene ? s_Scene.get() : &paintScene;
}

} // namespace pv
