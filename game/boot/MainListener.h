#pragma once

// Answers a handful of events for the whole game: the start of data loading sends the first-open (for a new player)
// and launch events, the loading progress is logged, and a scaling button's click plays the button sound while
// sound effects are on. The sound and music switches follow the settings (UIConfigHelper). Made by the boot after
// the day record. Main thread only.

#include <any>

#include "framework/runtime/core/Singleton.h"

namespace pv {

class MainListener : public Singleton<MainListener> {
public:
    static void SendAppLaunchEvent();

    void OnDataInitStart(const std::any& args);
    void OnLoadDataProcess(const std::any& args);
    void OnRequestPlayBtnSound(const std::any& args);

protected:
    void OnInit() override;
};

} // namespace pv
