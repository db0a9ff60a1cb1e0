#pragma once

// The pop-ups the home window owes the player: after finished pictures, once ever, the rating window. It also offers
// a counted pause of the home pop-up queue. Main thread only.

#include "framework/runtime/core/Singleton.h"

namespace pv {

class CheckToShowPopWindowCtrl : public Singleton<CheckToShowPopWindowCtrl> {
public:
    /// On the way home after a finished picture: queues the rating window when the player has finished the remote
    /// number of pictures (2 when that is missing or not above 0), unless it was queued or a rating stored before.
    void CheckToShowCommentWindow();
    /// A pause request (true) or a release (false); the queue is paused while more requests than releases came.
    void TryToPause(bool pauseStatus);
    bool GetCurrentPauseStatus() const { return pauseCount > 0; }
    void OnGameMainInit() {}

private:
    int pauseCount = 0;
};

} // namespace pv
