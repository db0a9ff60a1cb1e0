#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pv {

class AssetbundleCache;
class PaintTextureData;
class Room;

/// What the paint controller asks of the animated-picture scene, which lives with the paint screen above it: the
/// scene's bundle, its areas and their waking as rooms are painted. Main thread.
class IAnimatedPictureScene {
public:
    virtual ~IAnimatedPictureScene() = default;

    /// Releases the scene and bundle held before and keeps this one.
    virtual void SetAPScene(std::shared_ptr<AssetbundleCache> bundle) = 0;
    /// A bundle is held and named after the picture.
    virtual bool CanUseAPScene(const std::string& picNameID) const = 0;
    /// Loads the held bundle's scene over frames; `onFinish(false)` without a bundle or scene.
    virtual void LoadAPScene(std::function<void(bool)> onFinish) = 0;
    /// Maps the scene's areas onto the picture's rooms.
    virtual void InitData(const PaintTextureData& paintTextureData) = 0;
    virtual void StartRendering() = 0;
    virtual void StopRendering() = 0;
    virtual void ReleaseData(bool releaseScene, bool releaseBundle) = 0;
    /// Wakes each area whose last room this was.
    virtual void OnPaintRoom(const Room* room) = 0;

    /// The scene while there is one, or made when `create`; null without. Filled when the program loads
    /// (game/boot), null until then.
    static inline IAnimatedPictureScene* (*find)(bool create) = nullptr;

    static IAnimatedPictureScene* Find() { return find ? find(false) : nullptr; }
    static IAnimatedPictureScene* FindOrCreate() { return find ? find(true) : nullptr; }
};

} // namespace pv
