#pragma once

#include <any>
#include <string>

#include "engine/scene/Component.h"

namespace pv {

/// The time figures of the picture being painted: when this visit began (real time), and the picture's total
/// painting time, which goes on from the saved total and runs only from the first successful paint of a visit while
/// the picture is paintable (game time, so it stands still while the game is paused). Reports each visit's length
/// when the picture is left. A component beside the paint controller; listens while enabled. Main thread.
class PaintListener : public engine::Component {
public:
    /// Seconds.
    float GetCurrentPicTotalPaintTime() const { return m_CurrentPicTotalPaintTime; }
    /// Real seconds since the visit began.
    float GetDurationFromPaintStart() const;
    /// Whole seconds of the last visit, as reported when it ended.
    int LastVisitSeconds() const { return m_LastVisitSeconds; }

    /// Handlers of the game events it listens to.
    void OnInitFinish(const std::any& args);
    void OnPaintRoom(const std::any& args);
    void OnExit(const std::any& args);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::string m_PicNameID;
    float m_StartTime = 0;
    float m_EndTime = 0;
    bool m_IsStartTotalPaintTime = false;
    float m_CurrentPicTotalPaintTime = 0;
    int m_LastVisitSeconds = 0;
};

} // namespace pv
