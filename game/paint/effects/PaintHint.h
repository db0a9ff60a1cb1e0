#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "framework/runtime/core/CEventManager.h"
#include "game/paint/view/IPaintViewHost.h"

namespace pv {

struct ClickHelpGameArgs;

enum class PaintHintAvailableState { CannotHint = 0, CanHint = 1, AlreadyHint = 2 };

/// Answers a request for a hint: picks an unpainted room of the colour group (the smallest among those whose number
/// is on screen, else the smallest of all, the lower id on a tie), focuses the view on it, raises `Paint_Hint_`
/// and, once the view has arrived, marks the room's label. Counts the hints used on the picture. Sits on the paint
/// controller's object; main thread.
class PaintHint : public engine::Component {
public:
    /// A request from the hint button or the colouring tutorial (through `UIBridge::onClickHelpGame` while enabled);
    /// `groupId` -1 for none. Does nothing (and calls nothing) when there is no room to hint or the view cannot focus
    /// now.
    void OnClickHelpGame(int groupId, std::function<void(bool)> onHintFinish = {});
    PaintHintAvailableState GetCanHintState() const;
    void PlayHintEffectOnLastHintRoom();
    int GetCurrentPicTotalUseHintCount() const { return m_CurrentPicTotalUseHintCount; }
    /// The room a hint for that group would pick, or none.
    std::shared_ptr<Room> FindHintRoom(int groupID) const;
    bool IsAlreadyHint() const { return m_IsAlreadyHint; }
    int LastHintRoomID() const { return m_LastHintRoomID; }

    /// None: the scene's paint controller.
    IPaintViewHost* host = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    IPaintViewHost& Host() const;
    void OnClickHelpGameArgs(const ClickHelpGameArgs& args);
    void OnInitProcess(const std::any& payload);
    void OnInitFinish(const std::any& payload);
    void OnSelectedRoomGroup(const std::any& payload);
    void OnPaintRoom(const std::any& payload);
    void OnDragCtrlChanged(const std::any& payload);

    bool m_IsAlreadyHint = false;
    int m_LastHintRoomID = -1;
    int m_CurrentPicTotalUseHintCount = 0;
    EventHandler m_Handlers[5];
    engine::Delegate<void(const ClickHelpGameArgs&)> m_OnClickHelpGame;
};

} // namespace pv
