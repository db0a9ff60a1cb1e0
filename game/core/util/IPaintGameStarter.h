#pragma once

#include <string>

namespace pv {

/// What opening a picture (`GameUtil::StartPaintGame`) asks of the picture start, which lives with the paint screen
/// above the core. Main thread.
class IPaintGameStarter {
public:
    virtual ~IPaintGameStarter() = default;

    /// No other start is being prepared.
    virtual bool CanStart() const = 0;
    /// Loads the picture and, with `startPaintOnFinish`, paints it as soon as it is loaded; from the device only
    /// with `localOnly`. Refused, with a warning, while another start is being prepared.
    virtual void StartGame(const std::string& picNameID, bool localOnly, bool startPaintOnFinish) = 0;

    /// The picture start, made on first use. Filled when the program loads (game/boot), null until then.
    static inline IPaintGameStarter& (*instance)() = nullptr;
};

} // namespace pv
