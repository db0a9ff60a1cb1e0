/*
 * Runs each list request through a loader object that repeats it after a delay while the result
 * calls for a retry. Take decides whether the new loader occupies the slot for its direction or
 * runs beside the one already there. Gallery and daily requests share the same two slots, so
 * starting one kind displaces the other in that direction. A loader's callback hears only the
 * final result, not the failures that led to a retry.
 */
#include "game/core/catalogue/NetConfigDataLoadHelper.h"

#include "framework/runtime/core/CoroutineController.h"
#include "game/core/catalogue/NetDailyDataProxy.h"
#include "game/core/catalogue/NetPictureDataProxy.h"
#include "game/core/data/DataManager.h"

namespace pv {

template <class Loader>
std::shared_ptr<Loader> NetConfigDataLoadHelper::Take(std::shared_ptr<LoaderBase>& slot, LoadConfigType type,
                                                      int classId, const std::string& className) {
    if (slot) {
        // The class name is not compared; type and id alone identify a request.
        const bool sameRequest = slot->loadType == type && slot->classId == classId;
        if (slot->isFinish) {
            slot.reset();
        } else if (!sameRequest) {
            // This only turns off further retries. A request under way, or a repeat already
            // scheduled, still runs and reports its result to the old callback.
            slot->StopRetry();
            slot.reset();
        }
    }
    auto loader = std::make_shared<Loader>();
    loader->loadType = type;
    loader->classId = classId;
    loader->className = className;
    // The same request is still running in the slot, so this one asks once without retrying, and
    // the first remains the only one that repeats.
    if (slot)
        loader->canRetry = false;
    else
        slot = loader;
    return loader;
}

void NetConfigDataLoadHelper::Loader_GalleryPic::Load(GalleryFinish onFinish) {
    // The answer holds this pointer, which keeps the loader alive after its slot is reset. It
    // needs a loader owned by a shared_ptr, as Take creates it.
    auto self = std::static_pointer_cast<Loader_GalleryPic>(shared_from_this());
    auto answer = [self, onFinish = std::move(onFinish)](NetLoadResponseType result, int id) {
        if (self->canRetry && NeedRetry(result)) {
            CoroutineController::DelayDoAction(kRetrySeconds, [self, onFinish] { self->Load(onFinish); });
            return;
        }
        // Set before the callback, so that a callback which makes the same request again gets a
        // fresh loader in the slot, with retries.
        self->isFinish = true;
        onFinish(result, id);
    };
    if (loadType == LoadConfigType::GalleryPicScrollUp)
        NetPictureLoadManager::Instance().LoadPictureListByScrollUp(classId, className, answer);
    else if (loadType == LoadConfigType::GalleryPicPullDown)
        NetPictureLoadManager::Instance().LoadPictureListByPullDown(classId, className, answer);
}

void NetConfigDataLoadHelper::Loader_DailyPic::Load(DailyFinish onFinish) {
    auto self = std::static_pointer_cast<Loader_DailyPic>(shared_from_this());
    auto* proxy = DataManager::Instance().GetData<NetDailyDataProxy>();
    if (!proxy) return;
    auto answer = [self, onFinish = std::move(onFinish)](NetLoadResponseType result) {
        if (self->canRetry && NeedRetry(result)) {
            CoroutineController::DelayDoAction(kRetrySeconds, [self, onFinish] { self->Load(onFinish); });
            return;
        }
        self->isFinish = true;
        onFinish(result);
    };
    if (loadType == LoadConfigType::DailyPicScrollUp)
        proxy->LoadPictureListByScrollUp(answer);
    else if (loadType == LoadConfigType::DailyPicPullDown)
        proxy->LoadPictureListByPullDown(answer);
}

void NetConfigDataLoadHelper::LoadGalleryPictureListByScrollUp(int classId, const std::string& className,
                                                               GalleryFinish onFinish) {
    Take<Loader_GalleryPic>(m_CurrentLoader_ScrollUp, LoadConfigType::GalleryPicScrollUp, classId, className)
        ->Load(std::move(onFinish));
}

void NetConfigDataLoadHelper::LoadGalleryPictureListByPullDown(int classId, const std::string& className,
                                                               GalleryFinish onFinish) {
    Take<Loader_GalleryPic>(m_CurrentLoader_PoolDown, LoadConfigType::GalleryPicPullDown, classId, className)
        ->Load(std::move(onFinish));
}

void NetConfigDataLoadHelper::LoadDailyPictureListByScrollUp(DailyFinish onFinish) {
    // Daily lists have no category, so id 0 makes two daily scroll-ups count as the same request.
    Take<Loader_DailyPic>(m_CurrentLoader_ScrollUp, LoadConfigType::DailyPicScrollUp, 0, "")->Load(std::move(onFinish));
}

void NetConfigDataLoadHelper::LoadDailyPictureListByPullDown(DailyFinish onFinish) {
    Take<Loader_DailyPic>(m_CurrentLoader_PoolDown, LoadConfigType::DailyPicPullDown, 0, "")->Load(std::move(onFinish));
}

void NetConfigDataLoadHelper::StopRetry() {
    for (auto* slot : {&m_CurrentLoader_ScrollUp, &m_CurrentLoader_PoolDown}) {
        // Retries are stopped before the slot lets go, because a pending answer may keep the
        // loader alive.
        if (*slot) (*slot)->StopRetry();
        slot->reset();
    }
}

} // namespace pv
