#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/EnumNames.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

class AssetbundleCache;
class IImageDataCache;

/// Loads what a replay needs: the picture package and, for an animated picture, its scene bundle. Each reference it
/// hands over is the receiver's to release. Main thread only.
class PaintPlaybackAssetLoader : public Singleton<PaintPlaybackAssetLoader> {
public:
    using Finish = std::function<void(std::shared_ptr<IImageDataCache>, std::shared_ptr<AssetbundleCache>)>;

    /// One load. An abandoned load never calls back, and releases what arrives for it.
    class PBLoaderAgent : public std::enable_shared_from_this<PBLoaderAgent> {
    public:
        ENGINE_NESTED_ENUM(State, std::int32_t, None = 0, LoadImageData = 1, LoadAPSceneBundle = 2, Finish = 3);

        /// Calls back (none, none) at once for an empty id, or when no package comes.
        void Load(const std::string& picNameID, bool shouldLoadAPScene, Finish onFinish);
        void Abort() { m_IsAbort = true; }

        State state() const { return m_State; }
        bool isAbort() const { return m_IsAbort; }
        const std::string& currentPicNameID() const { return m_CurrentPicNameID; }

    private:
        void OnImageData(std::shared_ptr<IImageDataCache> cache, bool shouldLoadAPScene, Finish onFinish);

        State m_State = State::None;
        bool m_IsAbort = false;
        std::string m_CurrentPicNameID;
    };

    /// Starts a new load; an earlier one goes on unless it was stopped. With a bundle to load, the animated scene and
    /// its data are dropped first.
    void Load(const std::string& picNameID, bool shouldLoadAPScene, Finish onFinish);
    /// Abandons the current load.
    void StopLoading();

    const std::shared_ptr<PBLoaderAgent>& currentLoaderAgent() const { return m_CurrentLoaderAgent; }

private:
    std::shared_ptr<PBLoaderAgent> m_CurrentLoaderAgent;
};

} // namespace pv
