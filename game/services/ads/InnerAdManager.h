#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "framework/runtime/core/Singleton.h"

namespace pv {

/// The house videos for the UI: whether one is ready (with listeners told of changes) and playing the next one in
/// the house video window. Main thread.
class InnerAdManager : public Singleton<InnerAdManager> {
public:
    using Listener = engine::Delegate<void(bool)>;

    /// Returns an id for RemoveInnerVideoListener; none is ignored.
    int AddInnerVideoListener(Listener listener);
    void RemoveInnerVideoListener(int id);
    bool CanWatchVideoAD() const { return lastInnerVideoState; }
    void UpdateInnerVidepStatus(bool currentStatus);
    /// `onfinish(true)` only when the video was watched to its end and closed.
    void WatchVideoAD(engine::Delegate<void(bool)> onfinish, engine::Delegate<void(const std::string&)> onClickAD,
                      engine::Delegate<void(const std::string&)> onClickClose);

    bool lastInnerVideoState = false;

protected:
    void OnInit() override;

private:
    void OnReadyDataChanged(const std::any& payload);

    std::vector<std::pair<int, Listener>> m_Listeners;
    int m_NextId = 0;
};

} // namespace pv
