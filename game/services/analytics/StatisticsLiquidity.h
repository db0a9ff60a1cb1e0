#pragma once

#include <string>

#include "game/services/analytics/StatisticsHelper.h"

namespace pv {

ENGINE_ENUM(Action_LiquidityPicRecord, std::int32_t, show = 0, start = 1, finish = 2, share = 3, save = 4, like = 5);

/// Feeds the milestone counters; each does nothing before the data manager exists.
struct StatisticsHelper::Liquidity {
    static void CheckPictureAction(Action_LiquidityPicRecord action, const std::string& picName);
    static void WatchInner();
    static void WatchVideoComplete();
    static void AdTryShow();
    static void ClickUnfinishPicture();
    /// A milestone: the event with no properties of its own, with the day counters.
    static void Send_New_DeliveryStatisticser(const std::string& eventName);
};

} // namespace pv
