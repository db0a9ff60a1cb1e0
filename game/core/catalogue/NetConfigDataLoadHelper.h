#pragma once

#include <memory>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "game/core/net/NetHelper.h"

namespace pv {

/// Where the gallery and daily screens ask for picture lists. Each request is carried by a loader that asks again
/// every 3 s for as long as the network is missing or the request times out. One scroll-up and one pull-down loader
/// are current at a time; a request of another kind or category takes the slot and stops the retries of the loader it
/// replaces. Main thread.
class NetConfigDataLoadHelper {
public:
    ENGINE_NESTED_ENUM(LoadConfigType, std::int32_t, None = 0, GalleryPicScrollUp = 1, GalleryPicPullDown = 2,
                       DailyPicScrollUp = 3, DailyPicPullDown = 4);
    using GalleryFinish = engine::Delegate<void(NetLoadResponseType, int)>;
    using DailyFinish = engine::Delegate<void(NetLoadResponseType)>;

    static constexpr float kRetrySeconds = 3;

    class LoaderBase : public std::enable_shared_from_this<LoaderBase> {
    public:
        virtual ~LoaderBase() = default;
        void StopRetry() { canRetry = false; }
        static bool NeedRetry(NetLoadResponseType result) {
            return result == NetLoadResponseType::NoNetwork || result == NetLoadResponseType::Timeout;
        }

        LoadConfigType loadType = LoadConfigType::None;
        std::string className;
        int classId = 0;
        bool canRetry = true;
        bool isFinish = false;
    };

    class Loader_GalleryPic : public LoaderBase {
    public:
        void Load(GalleryFinish onFinish);
    };

    class Loader_DailyPic : public LoaderBase {
    public:
        void Load(DailyFinish onFinish);
    };

    static void LoadGalleryPictureListByScrollUp(int classId, const std::string& className, GalleryFinish onFinish);
    static void LoadGalleryPictureListByPullDown(int classId, const std::string& className, GalleryFinish onFinish);
    static void LoadDailyPictureListByScrollUp(DailyFinish onFinish);
    static void LoadDailyPictureListByPullDown(DailyFinish onFinish);
    /// Stops the retries of both current loaders and forgets them.
    static void StopRetry();

    static std::shared_ptr<LoaderBase> CurrentScrollUp() { return m_CurrentLoader_ScrollUp; }
    static std::shared_ptr<LoaderBase> CurrentPullDown() { return m_CurrentLoader_PoolDown; }

private:
    /// Takes or shares the slot as the rules say; the new loader is returned ready to load.
    template <class Loader>
    static std::shared_ptr<Loader> Take(std::shared_ptr<LoaderBase>& slot, LoadConfigType type, int classId,
                                        const std::string& className);

    static inline std::shared_ptr<LoaderBase> m_CurrentLoader_ScrollUp;
    static inline std::shared_ptr<LoaderBase> m_CurrentLoader_PoolDown;
};

} // namespace pv
