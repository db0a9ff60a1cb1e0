#pragma once

// The pull gestures of a scrolling list, on the list's own object: pulled down past its top, pulled up past its
// bottom, and let go near its end (the tail, which then rests for a while when its handler took the call). A handler
// that answers true holds the list open past its end, with the setting's tip shown, until FinishRefresh; one that
// answers false only starts its work and leaves the list scrollable. Heights and switches come from the list's
// template: a setting left disabled or at height 0 never fires. Content positions are the content's anchored y: 0 at
// the top, growing as the list scrolls down. Main thread only.

#include <functional>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/motion/Tween.h"
#include "engine/scene/Component.h"
#include "framework/ui/lists/ScrollView.h"

namespace engine {
class Object;
}

namespace pv {

struct PullRefreshSetting {
    bool enable = false;
    /// How far past its end the content must be dragged.
    float height = 0;
    /// How far past its end the content is held while waiting.
    float elasticHeight = 0;
    engine::Delegate<bool()> triggerHandler;
    /// Shown while waiting.
    engine::Handle<engine::Object> tip;
    void Describe(engine::Fields& fields);
};

struct LimitRefreshSetting {
    bool enable = false;
    /// A release with the viewport's bottom within this distance of the content's end triggers.
    float height = 0;
    /// Seconds of rest after a trigger whose handler answered true.
    float interval = 0;
    engine::Delegate<bool()> triggerHandler;
    void Describe(engine::Fields& fields);
};

class PullRefresh : public engine::Component {
public:
    ENGINE_NESTED_ENUM(Status, std::int32_t, None = 0, TriggerPullDown = 1, TriggerPullUp = 2, WaitPullDownRefresh = 3,
                       WaitPullUpRefresh = 4);
    using Handler = engine::Delegate<bool()>;
    static constexpr float kElasticSeconds = 0.2f;

    PullRefreshSetting pullDownSetting;
    PullRefreshSetting pullUpSetting;
    LimitRefreshSetting tailRefreshSetting;

    void Init();
    void SetPullDownAction(Handler handler) { pullDownSetting.triggerHandler = std::move(handler); }
    void SetPullUpAction(Handler handler) { pullUpSetting.triggerHandler = std::move(handler); }
    void SetTailRefreshAction(Handler handler) { tailRefreshSetting.triggerHandler = std::move(handler); }
    /// Ends a waiting state: the list scrolls again.
    void FinishRefresh();
    /// The same, and content held above its top goes back to it at once.
    void ForceFinish();
    bool IsWaitPullDownRefresh() const { return m_status == Status::WaitPullDownRefresh; }
    bool IsWaitPullUpRefresh() const { return m_status == Status::WaitPullUpRefresh; }
    Status status() const { return m_status; }
    bool IsTailResting() const { return m_isCoolingDown_tailRefresh; }

    void Describe(engine::Fields& fields) override;

protected:
    void Start() override { Init(); }
    void Update() override;
    void OnDestroy() override { __Reset(); }

private:
    void OnTouchScrollEnd(glm::vec2 previous, glm::vec2 current, PointerEvent& e);
    bool CheckPullDown(float y);
    bool CheckPullUp(float y);
    void CheckTail(float y);
    void TriggerPullDown();
    void TriggerPullUp();
    /// Holds the content at `y` and shows the tip.
    void HoldAt(float y, const PullRefreshSetting& setting);
    void __Reset();
    float ContentY() const;
    float ContentHeight() const;
    float ViewHeight() const;

    Status m_status = Status::None;
    engine::Handle<ScrollView> scrollRect;
    engine::Handle<engine::Tween> m_tweener;
    bool m_isCoolingDown_tailRefresh = false;
    engine::RoutineHandle m_TailRest;
    bool isInit = false;
};

} // namespace pv
