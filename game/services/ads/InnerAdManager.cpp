/*
 * Keeps one flag that tells whether a house video can be played, passes its changes on to
 * listeners, and plays the next video. The flag is read from DataHelper once at start and then
 * follows the ready-data event, whose payload carries the new state. Playing pops an entry from
 * the same ready data and opens the video panel, and a successful watch is reported back to
 * DataHelper.
 */
#include "game/services/ads/InnerAdManager.h"

#include "game/core/data/DataHelper.h"
#include "game/core/events/GameEventArgs.h"
#include "game/core/events/GameEventManager.h"
#include "game/services/Services.h"
#include "game/services/ads/InnerVideoDataProxy.h"
#include "game/services/ads/PlayVideoView.h"

namespace pv {
void InnerAdManager::OnInit() {
    UpdateInnerVidepStatus(DataHelper::HasReadyInnerVideo());
    GameEventManager::RegistEvent(GameEventType::Data_InnerVideoReadyDataChanged_,
                                  SingletonHandler<InnerAdManager>(&InnerAdManager::OnReadyDataChanged));
}

int InnerAdManager::AddInnerVideoListener(Listener listener) {
    // Ids start at 1, so the 0 returned here never matches an entry on removal.
    if (!listener) return 0;
    m_Listeners.emplace_back(++m_NextId, std::move(listener));
    return m_NextId;
}

void InnerAdManager::RemoveInnerVideoListener(int id) {
    std::erase_if(m_Listeners, [id](const auto& entry) { return entry.first == id; });
}

void InnerAdManager::UpdateInnerVidepStatus(bool currentStatus) {
    if (currentStatus == lastInnerVideoState) return;
    lastInnerVideoState = currentStatus;
    // The calls run over a copy, so a listener may add or remove listeners meanwhile; one removed
    // during the round is still called in it.
    const auto listeners = m_Listeners;
    for (const auto& [id, listener] : listeners)
        listener(currentStatus);
}

void InnerAdManager::OnReadyDataChanged(const std::any& payload) {
    if (const auto* args = std::any_cast<GameEventArgs::InnerVideoReadyDataChangedArgs>(&payload))
        UpdateInnerVidepStatus(args->hasVideo);
}

void InnerAdManager::WatchVideoAD(engine::Delegate<void(bool)> onfinish,
                                  engine::Delegate<void(const std::string&)> onClickAD,
                                  engine::Delegate<void(const std::string&)> onClickClose) {
    const std::optional<VideoInfoData> video = DataHelper::PopReadyInnerVideoInfo();
    // The file is looked up on disk again, because the entry's flag was set earlier and the file
    // may have gone since.
    if (!video || !video->isExit || !VideoDownloader::IsInnerVideoExist(video->videoFileName)) {
        if (onfinish) onfinish(false);
        return;
    }
    const std::string name = video->videoFileName;
    Panel_PlayVideoView::ShowView(
        name, video->jumpUrl,
        [onfinish = std::move(onfinish)](const std::string& watched, bool success) {
            if (success) DataHelper::OnWatchInnerVideoFinish(watched);
            onfinish(success);
        },
        [onClickAD = std::move(onClickAD), name] { onClickAD(name); },
        [onClickClose = std::move(onClickClose), name] { onClickClose(name); });
}

} // namespace pv
