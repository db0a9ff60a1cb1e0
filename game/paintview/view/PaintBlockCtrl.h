#pragma once

// The colour strip at the bottom of the paint view: one pooled item per colour group, unfinished colours first.
// A tap asks the paint engine for the colour; an item shows as selected only once the engine confirms it. Finished
// colours travel to the end of the row in the order they were finished. Only the items in view stay active, so a
// picture of a hundred colours costs a frame what one of ten does. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "framework/runtime/util/ObjectPool.h"

namespace engine {
class Object;
class ParticleSystem;
namespace ui {
class Button;
class Graphic;
class Label;
class RectTransform;
class ScrollRect;
} // namespace ui
} // namespace engine

namespace pv {

class IPaintRuntimeData;
class RuntimeRoomGroup;
class UIFillAmount_RoundCorner;

ENGINE_ENUM(BlockItemState, std::int32_t, Normal = 0, Selected = 1, Finish = 2);

class BlockItem : public ObjectPoolItem {
public:
    using ClickAction = engine::Delegate<void(BlockItem*)>;

    static constexpr glm::vec4 color_black{0, 0, 0, 1};
    static constexpr glm::vec4 color_white{1, 1, 1, 1};
    static constexpr glm::vec4 color_ink{0.169f, 0.141f, 0.314f, 1};
    /// The edge a number gets where it crosses a half of the other tone, in units.
    static constexpr float kNumberEdgeWidth = 3;
    /// Dark numbers on colours whose weighted brightness is above one half.
    static bool UsesDarkText(const glm::vec4& color) {
        return 0.299f * color.r + 0.587f * color.g + 0.114f * color.b > 0.5f;
    }

    void Init(ClickAction onBtnClicked);
    void Refresh(std::shared_ptr<RuntimeRoomGroup> data);
    void ChangeState(BlockItemState state);
    void RefreshIfThatU(int groupId);
    void FinishedIfThatU(int groupId);
    void OnBtnClicked_Main();

    /// Waits 0.4 s, then slides to x.
    void DoAnchorPosX_Ani_Type0(float x, float duration);
    /// Rises and shrinks, flies to x, then settles; stops early (landing at once) once it has left the visible
    /// strip of `sr` on the right.
    void DoAnchorPosX_Ani_Type1(float x, float duration, engine::ui::ScrollRect* sr);
    void StopSeq();
    void StopScaleAnimation();

    int GroupId() const;
    bool IsFinished() const;
    float curProcess() const;
    BlockItemState GetState() const { return state; }
    bool InAnimation() const { return m_ScaleTweenId != 0 || m_SeqId != 0; }
    float TargetAnchorPosX() const { return m_TargetX; }
    float AnchorPosX() const;
    void SetAnchorPos(float x, float y);
    const std::shared_ptr<RuntimeRoomGroup>& Data() const { return m_data; }

    void OnRelease() override;
    void Describe(engine::Fields& fields) override;

    engine::Handle<engine::ui::Button> btn_main;
    engine::Handle<engine::Object> obj_state_normal, obj_state_selected, obj_state_finish;
    engine::Handle<engine::ui::Label> txt_main, txt_main_sub;
    engine::Handle<engine::ui::Graphic> img_doubleColor_0, img_doubleColor_1;
    std::vector<engine::Handle<engine::ui::Graphic>> allGraphics;
    engine::Handle<UIFillAmount_RoundCorner> fillCorner_selected, fillCorner_outline;
    engine::Handle<engine::ui::RectTransform> rect_scale;
    /// Sparks in the group's colour, thrown when the colour is chosen.
    engine::Handle<engine::ParticleSystem> ps;
    /// The mark of a finished colour, toned like the number.
    engine::Handle<engine::ui::Label> txt_tick;

private:
    void Redraw(bool stateAnimation, bool processAnimation);
    void ScaleBack(bool animation);
    void PlaySparks();
    engine::ui::RectTransform* Rect() const;

    std::shared_ptr<RuntimeRoomGroup> m_data;
    BlockItemState state = BlockItemState::Normal;
    ClickAction btn_main_act;
    bool m_ButtonBound = false;
    int m_ScaleTweenId = 0;
    int m_SeqId = 0;
    float m_TargetX = 0;
    float prePreprocess = -1;
};

class PaintBlockCtrl : public engine::Component {
public:
    static constexpr float space = 30;
    static constexpr float singleBlockWidth = 150;
    static constexpr float paddingWidth = 35;
    static constexpr float remainItemCount = 1.5f;

    static float CalcAnchorPosXByIndex(int index) {
        return paddingWidth + singleBlockWidth * 0.5f + (singleBlockWidth + space) * static_cast<float>(index);
    }
    static float CalcContentLength(int count) {
        return count <= 0 ? 2 * paddingWidth
                          : 2 * paddingWidth + singleBlockWidth * count + space * static_cast<float>(count - 1);
    }
    /// Where the content must go so that an item centred at `itemCenter` (view coordinates) keeps its margin from
    /// both edges of a view `viewWidth` wide; `jump` is set when the move exceeds half the view. None when the
    /// item is well inside, or when the content is no wider than the view.
    struct FixTarget {
        float target = 0;
        bool hasJump = false;
        float jump = 0;
    };
    static std::optional<FixTarget> CalcFixTarget(float itemCenter, float contentX, float viewWidth,
                                                  float contentLength);

    void RefreshByData(const std::shared_ptr<IPaintRuntimeData>& runtimeData);
    void CallItem_Refresh(int groupId);
    void CallItem_Finished(int groupId, bool animation);
    void SelectItemByGroupId(int groupId, bool autoFixPos);
    void PlayerSelectBlockItem(BlockItem* item, bool ignoreCheck = false);
    void PlayerSelectColorByLongPress(int groupId);
    void PlayerSelectFirstBlock();
    void AutoFixPos(int groupId, bool animation);

    int GetFirstUnselectItemGroupId() const;
    int GetFirstGroupId() const;
    int GetCurGroupId() const;
    BlockItem* GetItemByGroupId(int groupId) const;
    BlockItem* CurItem() const { return m_curSelItem.Get(); }
    bool CanClick() const { return m_TweenId == 0; }
    float totalContentLength() const { return m_totalContentLength; }
    /// In row order.
    std::vector<BlockItem*> Items() const;
    /// Group ids in the order the row shows them after the last layout.
    std::vector<int> RowOrder() const;

    void Describe(engine::Fields& fields) override;

    engine::Handle<engine::Object> obj_blockItemPrefab;
    engine::Handle<engine::ui::RectTransform> rect_itemSpawn;
    engine::Handle<engine::ui::ScrollRect> scrollRect;

    /// Keeps active only the items that can be seen: those over the visible strip or within one item of its edges,
    /// those moving across it and the selected one. The others are neither walked nor drawn; each keeps its state.
    void ShowOnlyItemsInView();

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Refresh(bool itemMove, bool ignoreFixPos);
    std::vector<BlockItem*> LayoutOrder() const;
    void OnItemClicked(BlockItem* item);
    float ViewWidth() const;
    float ContentX() const;
    void SetContentX(float x);
    void StopScroll();

    std::vector<engine::Handle<BlockItem>> m_itemList;
    engine::Handle<BlockItem> m_curSelItem;
    std::vector<int> m_groupIdList;
    float m_totalContentLength = 0;
    int m_TweenId = 0;
};

} // namespace pv
