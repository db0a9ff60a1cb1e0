#pragma once

#include <functional>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Dates.h"
#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "game/core/events/GameEventArgs.h"

namespace pv {

// What the paint screen asks of the paint engine, as payloads of the UIBridge slots.

struct PaintViewAfterShowArgs {};

struct PaintFinishViewExitArgs {
    ENGINE_NESTED_ENUM(ExitReason, std::int32_t, ClickExit = 0);
    ExitReason exitReason = ExitReason::ClickExit;
    std::string picName;
    /// x min, y min, width, height.
    glm::vec4 picRect{0};
};

struct UseBucketArgs {
    int groupId = -1;
    glm::vec3 position_item{0};
    /// In the UI's world space.
    glm::vec3 position_bucket{0};
    engine::Delegate<void(bool)> onUseResult;
};

struct ClickColorBlockArgs {
    ENGINE_NESTED_ENUM(TriggerType, std::int32_t, Manual = 0, FirstAutoSelected = 1, AutoSelected = 2);
    /// The colour item was the selected one already.
    bool isRepeat = false;
    int groupId = -1;
    TriggerType triggerType = TriggerType::Manual;
};

struct PaintHighlightTextureSelectArgs {
    std::string paintHighlightTextureName;
    glm::vec4 paintHighlightTextureColor{1};
};

struct ClickHelpGameArgs {
    struct HintFinishArgs {
        bool success = false;
    };
    /// -1 when no colour is selected.
    int groupId = -1;
    engine::Delegate<void(const HintFinishArgs&)> onHintFinish;
};

struct ClickResetEventArgs {};

struct PaintAreaRectangleChanegedArgs {
    /// Screen pixels: x min, y min, width, height.
    glm::vec4 screenRect{0};
    glm::vec4 screenRect_withoutTopUI{0};
};

/// Asks the daily tab to bring the day of `dt` into view.
struct RequestDailyScrollToDtArgs {
    explicit RequestDailyScrollToDtArgs(engine::DateTime dt_) : dt(dt_) {}
    engine::DateTime dt;
};

/// The paint screen's requests to the paint engine, as multicast slots that each take one payload: the screen raises
/// them, the engine subscribes. A raise with nothing subscribed does nothing. Main thread only.
struct UIBridge {
    static inline engine::DelegateList<void(const PaintViewAfterShowArgs&)> onPaintViewAfterShow;
    static inline engine::DelegateList<void(const PaintViewExitArgs&)> onBeforePaintViewExit;
    static inline engine::DelegateList<void(const PaintFinishViewExitArgs&)> onBeforePaintFinishViewExit;
    static inline engine::DelegateList<void(const UseBucketArgs&)> onUseBucket;
    static inline engine::DelegateList<void(const ClickColorBlockArgs&)> onClickColorBlock;
    static inline engine::DelegateList<void(const PaintHighlightTextureSelectArgs&)> onPaintHighlightTextureSelect;
    static inline engine::DelegateList<void(const ClickHelpGameArgs&)> onClickHelpGame;
    static inline engine::DelegateList<void(const ClickResetEventArgs&)> onClickResetEvent;
    static inline engine::DelegateList<void(const PaintAreaRectangleChanegedArgs&)> onPaintAreaRectangleChanged;

    /// Calls the slot's handlers with the payload, when it has any.
    template <class Args>
    static void Raise(engine::DelegateList<void(const Args&)>& slot, const Args& args) {
        if (!slot.Empty()) slot.Invoke(args);
    }
};

} // namespace pv
