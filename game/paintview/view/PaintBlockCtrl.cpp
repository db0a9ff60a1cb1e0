/*
 * Builds and runs the horizontal strip of colour buttons, one for each room group of the picture.
 * BlockItem draws a button from its group and owns its tweens; PaintBlockCtrl takes items from the
 * pool, orders them with the unfinished first, places them and scrolls the row. A tap does not
 * select by itself: it is raised through UIBridge, and the selection changes when
 * SelectItemByGroupId is called. CallItem_Finished reorders the row and may ask for the next
 * colour. Each running tween is known by an id, with 0 for none, so that a late callback can tell
 * whether it is still the current one.
 */
#include "game/paintview/view/PaintBlockCtrl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/host/Preferences.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/runtime/core/CoroutineController.h"
#include "framework/runtime/util/ObjPool.h"
#include "framework/ui/effects/UIFillAmount_RoundCorner.h"
#include "framework/ui/windows/UIManager.h"
#include "game/paint/canvas/IPaintRuntimeData.h"
#include "game/paint/control/UIBridge.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, BlockItem);
ENGINE_REGISTER_CLASS(engine::Component, PaintBlockCtrl);

namespace {

/// Finished items that must travel further than this fly over the row.
constexpr float kFlyDistance = 2 * PaintBlockCtrl::singleBlockWidth + PaintBlockCtrl::space;

// One counter serves both classes, so tweens of the items and of the row do not share an id.
int NextTweenId() {
    static int next = 0x5B10C000;
    return ++next;
}

// The id is cleared before the kill, so that a kill callback comparing ids finds its tween no
// longer current and leaves the field alone.
void KillTween(int& id) {
    if (id == 0) return;
    const int killed = std::exchange(id, 0);
    engine::Tweens::KillById(killed);
}

} // namespace

// --- BlockItem --------------------------------------------------------------------------------------------------

void BlockItem::Describe(engine::Fields& fields) {
    fields("btn_main", btn_main)("obj_state_normal", obj_state_normal)("obj_state_selected", obj_state_selected)(
        "obj_state_finish", obj_state_finish)("txt_main", txt_main)("txt_main_sub", txt_main_sub)("img_doubleColor_0",
                                                                                                  img_doubleColor_0)(
        "img_doubleColor_1", img_doubleColor_1)("allGraphics", allGraphics)("fillCorner_selected", fillCorner_selected)(
        "fillCorner_outline", fillCorner_outline)("rect_scale", rect_scale)("txt_tick", txt_tick)("ps", ps);
}

int BlockItem::GroupId() const {
    return m_data ? m_data->groupID : -1;
}

// Goes by the rooms left, not by the drawn state, so an item can count as finished before
// FinishedIfThatU has changed its look. A group with no rooms at all is finished too, although
// curProcess gives 0 for it.
bool BlockItem::IsFinished() const {
    return m_data && m_data->remainRooms.empty();
}

// With 3 of 12 rooms painted this gives 0.25. The check for an empty group avoids a division by
// zero.
float BlockItem::curProcess() const {
    if (!m_data || m_data->allRooms.empty()) return 0;
    return static_cast<float>(m_data->paintedRooms.size()) / static_cast<float>(m_data->allRooms.size());
}

engine::ui::RectTransform* BlockItem::Rect() const {
    return dynamic_cast<engine::ui::RectTransform*>(&transform());
}

float BlockItem::AnchorPosX() const {
    const engine::ui::RectTransform* rect = Rect();
    return rect ? rect->anchoredPosition().x : 0;
}

// The target is set along with the position, so that an item placed at once has no older target
// left over from an animation.
void BlockItem::SetAnchorPos(float x, float y) {
    m_TargetX = x;
    if (engine::ui::RectTransform* rect = Rect()) rect->SetAnchoredPosition({x, y});
}

void BlockItem::Init(ClickAction onBtnClicked) {
    btn_main_act = std::move(onBtnClicked);
    // Items come back from the pool and pass through here again. The listener is added once only,
    // or one tap would call the action several times; the action itself is replaced on each call.
    if (!m_ButtonBound) {
        if (engine::ui::Button* button = btn_main.Get()) {
            button->onClick.Add(engine::Delegate<void()>(this, &BlockItem::OnBtnClicked_Main));
            m_ButtonBound = true;
        }
    }
    // The look is reset while the item may still hold its former group; the strip calls Refresh
    // right after this with the new one.
    if (state != BlockItemState::Normal) {
        state = BlockItemState::Normal;
        Redraw(true, false);
    }
}

void BlockItem::Refresh(std::shared_ptr<RuntimeRoomGroup> data) {
    m_data = std::move(data);
    state = IsFinished() ? BlockItemState::Finish : BlockItemState::Normal;
    // Real progress lies between 0 and 1, so -1 cannot match it, and nothing of the former group's
    // progress carries over. The redraw below sets the ring without animation.
    prePreprocess = -1;
    Redraw(false, false);
}

void BlockItem::ChangeState(BlockItemState newState) {
    // Asking for the present state does nothing, so the entry animations play on a real change
    // only.
    if (state == newState) return;
    state = newState;
    Redraw(true, false);
}

void BlockItem::RefreshIfThatU(int groupId) {
    // The state stays as it is; only the progress ring moves to its new value.
    if (groupId == GroupId()) Redraw(false, true);
}

// Changes the look only. The item's place in the row depends on IsFinished, which reads the
// group's data.
void BlockItem::FinishedIfThatU(int groupId) {
    if (groupId != GroupId() || state == BlockItemState::Finish) return;
    state = BlockItemState::Finish;
    Redraw(true, false);
}

void BlockItem::OnBtnClicked_Main() {
    // Taps are ignored while the scale tween of ScaleBack is running, and count again when its id
    // is back to 0.
    if (m_ScaleTweenId != 0) return;
    if (btn_main_act) btn_main_act(this);
}

void BlockItem::Redraw(bool stateAnimation, bool processAnimation) {
    if (!m_data) return;
    for (auto& graphic : allGraphics)
        if (graphic) graphic->SetColor(m_data->color);
    // A second colour with zero alpha means that the group has one colour, and both second-colour
    // images are hidden.
    const bool twoColours = m_data->subColor.a > 0;
    for (auto* image : {img_doubleColor_0.Get(), img_doubleColor_1.Get()}) {
        if (!image) continue;
        image->gameObject().SetActive(twoColours);
        if (twoColours) image->SetColor(m_data->subColor);
    }
    const bool darkText = UsesDarkText(m_data->color);
    const glm::vec4 textColor = darkText ? color_black : color_white;
    // The number and the tick cross both halves of a two-colour disc. Where the second half wants the other tone, an
    // edge in that tone keeps them readable over it.
    const bool edged = twoColours && UsesDarkText(m_data->subColor) != darkText;
    for (auto* label : {txt_main.Get(), txt_main_sub.Get(), txt_tick.Get()}) {
        if (!label) continue;
        label->SetColor(textColor);
        // If the main colour takes dark text and the second does not, the number is black with a
        // white edge. The other way round it is white with an edge in color_ink. When both agree
        // the width is set to 0, which also clears an edge left by a former group.
        label->outlineWidth = edged ? kNumberEdgeWidth : 0;
        label->outlineColor = darkText ? color_white : color_ink;
    }
    if (ps) ps->SetStartColor(m_data->color);
    const std::string number = std::to_string(m_data->groupID);
    for (auto* label : {txt_main.Get(), txt_main_sub.Get()})
        if (label) label->SetText(number);
    if (obj_state_normal) obj_state_normal->SetActive(state == BlockItemState::Normal);
    if (obj_state_selected) obj_state_selected->SetActive(state == BlockItemState::Selected);
    if (obj_state_finish) obj_state_finish->SetActive(state == BlockItemState::Finish);
    if (state == BlockItemState::Selected) {
        // A scale tween still running from the earlier state is ended, so that it neither goes on
        // under the selected look nor keeps the button from taking taps.
        StopScaleAnimation();
        if (stateAnimation) {
            for (auto* ring : {fillCorner_selected.Get(), fillCorner_outline.Get()}) {
                if (!ring) continue;
                // The rings start at 0.85 of the outer radius and grow to 1, which is the pulse
                // seen when a colour is chosen.
                ring->SetOuterRadius(0.85f);
                ring->DoOutRadius(1.0f);
            }
            PlaySparks();
        }
    } else {
        ScaleBack(stateAnimation);
    }
    const float progress = curProcess();
    for (auto* ring : {fillCorner_selected.Get(), fillCorner_outline.Get()}) {
        if (!ring) continue;
        // Going from 3 to 4 painted rooms of 12, an animated redraw moves the ring from 0.25 to a
        // third. A further one with still 4 rooms starts nothing, as the progress equals the
        // stored value.
        if (!processAnimation) {
            ring->SetFillAmount(progress);
        } else if (progress != prePreprocess) {
            ring->DOFillAmount(progress);
        }
    }
    prePreprocess = progress;
}

void BlockItem::ScaleBack(bool animation) {
    StopScaleAnimation();
    engine::Transform* scaled = rect_scale.Get();
    if (!scaled) return;
    if (!animation) {
        scaled->SetLocalScale({1, 1, 1});
        return;
    }
    auto& tween = engine::Tweens::Scale(*scaled, {1, 1, 1}, 0.2f);
    tween.SetEase(engine::Ease::OutBack);
    const int id = NextTweenId();
    tween.SetId(id);
    m_ScaleTweenId = id;
    engine::Handle<BlockItem> self(this);
    // The id is cleared only while it is still this tween's own. By then the item may be gone, or
    // a newer tween may have stored its id, which must stay.
    tween.OnKill(engine::TweenCallback([self, id] {
        if (self && self->m_ScaleTweenId == id) self->m_ScaleTweenId = 0;
    }));
}

void BlockItem::PlaySparks() {
    engine::ParticleSystem* sparks = ps.Get();
    if (!sparks) return;
    // With the window's drawing key the sparks draw in their place among the strip's graphics.
    if (const auto* canvas = gameObject().GetComponentInParent<engine::ui::Canvas>()) sparks->sort = canvas->sortKey();
    // Old particles are removed before playing, so that choosing colours quickly starts the burst
    // afresh instead of piling up sparks.
    sparks->Stop();
    sparks->Clear();
    sparks->Play();
}

void BlockItem::StopScaleAnimation() {
    KillTween(m_ScaleTweenId);
}

// The kill callback of a move sets the item on its target, so stopping means jumping to the end of
// the way, not halting midway.
void BlockItem::StopSeq() {
    KillTween(m_SeqId);
}

void BlockItem::DoAnchorPosX_Ani_Type0(float x, float duration) {
    StopSeq();
    // Must come after StopSeq: the callback of the killed move sets m_TargetX to the old goal, and
    // would overwrite the new one if the order were reversed.
    m_TargetX = x;
    engine::ui::RectTransform* rect = Rect();
    if (!rect) return;
    const engine::Handle<engine::ui::RectTransform> handle(rect);
    auto& move = engine::Tweens::To<float>([handle] { return handle ? handle->anchoredPosition().x : 0.0f; },
                                           [handle](const float& value) {
                                               if (handle)
                                                   handle->SetAnchoredPosition({value, handle->anchoredPosition().y});
                                           },
                                           x, duration);
    engine::Sequence& seq = engine::Tweens::NewSequence();
    // The item waits 0.4 s and then slides. Refresh passes the distance divided by 400, so a way
    // of 200 units takes 0.5 s after the wait.
    seq.AppendInterval(0.4f).Append(move);
    const int id = NextTweenId();
    seq.SetId(id);
    seq.SetTarget(engine::Handle<engine::Tracked>(this));
    m_SeqId = id;
    engine::Handle<BlockItem> self(this);
    // Puts the item exactly on its target and keeps its height. The captured x is this move's own
    // goal, whatever has been asked for since.
    seq.OnKill(engine::TweenCallback([self, id, x] {
        if (!self) return;
        if (self->m_SeqId == id) self->m_SeqId = 0;
        self->SetAnchorPos(x, self->Rect() ? self->Rect()->anchoredPosition().y : 0);
    }));
}

void BlockItem::DoAnchorPosX_Ani_Type1(float x, float duration, engine::ui::ScrollRect* sr) {
    StopSeq();
    m_TargetX = x;
    engine::ui::RectTransform* rect = Rect();
    if (!rect) return;
    float canvasWidth = 0;
    if (UIManager* manager = UIManager::InstanceNotAutoCreate()) canvasWidth = manager->GetCanvasActiveSize().x;
    const engine::Handle<engine::ui::RectTransform> handle(rect);
    // Reads the position afresh and changes one coordinate only, so that the sideways and the
    // up-and-down tweens do not undo each other's work.
    auto axis = [handle](int index) {
        return [handle, index](const float& value) {
            if (!handle) return;
            glm::vec2 at = handle->anchoredPosition();
            at[index] = value;
            handle->SetAnchoredPosition(at);
        };
    };
    auto getter = [handle](int index) {
        return [handle, index] { return handle ? handle->anchoredPosition()[index] : 0.0f; };
    };
    engine::Sequence& seq = engine::Tweens::NewSequence();
    // The item rises to 200 and shrinks to 0.7 from 0.4 s to 0.6 s, flies sideways for `duration`,
    // then sinks and grows back in 0.2 s. Refresh divides the distance by 2500, so 2500 units take
    // 1 s of flight and 1.8 s in all.
    seq.Insert(0.4f, engine::Tweens::To<float>(getter(1), axis(1), 200.0f, 0.2f));
    seq.Insert(0.6f, engine::Tweens::To<float>(getter(0), axis(0), x, duration).SetEase(engine::Ease::Linear));
    seq.Insert(duration + 0.6f, engine::Tweens::To<float>(getter(1), axis(1), 0.0f, 0.2f));
    if (engine::Transform* scaled = rect_scale.Get()) {
        seq.Insert(0.4f, engine::Tweens::Scale(*scaled, {0.7f, 0.7f, 1}, 0.2f));
        seq.Insert(duration + 0.6f, engine::Tweens::Scale(*scaled, {1, 1, 1}, 0.2f));
    }
    const int id = NextTweenId();
    seq.SetId(id);
    seq.SetTarget(engine::Handle<engine::Tracked>(this));
    m_SeqId = id;
    engine::Handle<BlockItem> self(this);
    // Watching for the edge needs the canvas width, so without a window manager the flight runs
    // its full time.
    if (sr && canvasWidth > 0) {
        const engine::Handle<engine::ui::ScrollRect> view(sr);
        seq.OnUpdate(engine::TweenCallback([self, view, id, canvasWidth] {
            if (!self || !view || !view->content || self->m_SeqId != id) return;
            // Once the item is past the right edge of the canvas the rest of the flight cannot be
            // seen and is cut short. The stop waits for the next frame, so that the sequence is
            // not killed from within its own update, and the id is compared again because another
            // move may have begun by then.
            if (view->content->anchoredPosition().x + self->AnchorPosX() > canvasWidth)
                CoroutineController::DelayDoActionNextFrame(engine::Delegate<void()>([self, id] {
                    if (self && self->m_SeqId == id) self->StopSeq();
                }));
        }));
    }
    seq.OnKill(engine::TweenCallback([self, id, x] {
        if (!self) return;
        if (self->m_SeqId == id) self->m_SeqId = 0;
        // A flight can be ended while the item is raised and small, so height and scale are put
        // back here along with the place.
        self->SetAnchorPos(x, 0);
        if (engine::Transform* scaled = self->rect_scale.Get()) scaled->SetLocalScale({1, 1, 1});
    }));
}

void BlockItem::OnRelease() {
    // Both animations end before the item goes back to the pool, or an old tween could go on
    // moving it after it has been handed out for another group.
    StopScaleAnimation();
    StopSeq();
    ObjectPoolItem::OnRelease();
}

// --- PaintBlockCtrl ---------------------------------------------------------------------------------------------

void PaintBlockCtrl::Describe(engine::Fields& fields) {
    fields("obj_blockItemPrefab", obj_blockItemPrefab)("rect_itemSpawn", rect_itemSpawn)("scrollRect", scrollRect);
}

std::optional<PaintBlockCtrl::FixTarget> PaintBlockCtrl::CalcFixTarget(float itemCenter, float contentX,
                                                                       float viewWidth, float contentLength) {
    // Content no wider than the view stays where it is: there is nothing to scroll to.
    if (contentLength <= viewWidth) return std::nullopt;
    // Room for remainItemCount items is kept free on either side, so that neighbours of the chosen
    // item stay visible. Say the margin is 200, the view 1000 wide, the content 3000 long and at
    // 0: an item at 1100 lies 300 beyond the limit of 800, so the content goes to -300.
    const float margin = paddingWidth + singleBlockWidth * remainItemCount;
    float shift = 0;
    int direction = 0;
    if (itemCenter < margin) {
        shift = margin - itemCenter;
        direction = 1;
    } else if (itemCenter > viewWidth - margin) {
        shift = itemCenter - (viewWidth - margin);
        direction = -1;
    } else {
        return std::nullopt;
    }
    FixTarget fix;
    fix.target = contentX + direction * shift;
    // A long way is shortened by a jump, and only the last half view is left to glide. In the same
    // example an item at 1700 needs a shift of 900: the content jumps to -400 and glides on to
    // -900.
    if (shift > viewWidth / 2) {
        fix.hasJump = true;
        fix.jump = contentX + direction * (shift - viewWidth / 2);
    }
    // The content may go no further right than 0 and no further left than where its end meets the
    // end of the view, -2000 in the example, so no empty space shows at either side.
    if (fix.target > 0) {
        fix.target = 0;
    } else if (fix.target < viewWidth - contentLength) {
        fix.target = viewWidth - contentLength;
    }
    return fix;
}

// Gives the items in list order, which is fixed when the row is built and does not follow later
// finishes. Items that no longer exist are left out.
std::vector<BlockItem*> PaintBlockCtrl::Items() const {
    std::vector<BlockItem*> items;
    for (const auto& item : m_itemList)
        if (item) items.push_back(item.Get());
    return items;
}

void PaintBlockCtrl::RefreshByData(const std::shared_ptr<IPaintRuntimeData>& runtimeData) {
    if (!runtimeData) return;
    std::vector<std::shared_ptr<RuntimeRoomGroup>> groups = runtimeData->GetRemainGroups(false);
    for (auto& group : runtimeData->GetFinishedGroups(false))
        groups.push_back(group);
    // Has to come before the sort, whose comparison reads the groupID of each entry.
    std::erase(groups, nullptr);
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a->groupID < b->groupID; });

    // A scroll still running would move the content away again after it has been set to the start.
    StopScroll();
    SetContentX(0);
    if (engine::ui::ScrollRect* view = scrollRect.Get(); view && view->content)
        view->content->SetAnchoredPosition({0, 0});
    // The old items are released before new ones are fetched, so that the pool can hand the same
    // objects out again.
    for (auto& item : m_itemList)
        if (item) ObjPool::Instance().Release(&item->gameObject());
    m_itemList.clear();
    m_curSelItem = {};

    std::vector<engine::Handle<BlockItem>> unfinished, finished;
    for (const auto& group : groups) {
        engine::Object* object = ObjPool::Instance().Get(obj_blockItemPrefab.Get());
        if (!object) continue;
        auto* item = object->GetComponent<BlockItem>();
        if (!item) continue;
        object->transform().SetParent(rect_itemSpawn.Get(), false);
        // An item from the pool may still carry the place and scale of its last use.
        object->transform().SetLocalPosition({0, 0, 0});
        object->transform().SetLocalScale({1, 1, 1});
        item->Init(BlockItem::ClickAction(this, &PaintBlockCtrl::OnItemClicked));
        item->Refresh(group);
        object->SetName("BlockItem_" + std::to_string(group->groupID));
        (item->IsFinished() ? finished : unfinished).emplace_back(item);
    }
    // The groups were sorted by id, so both halves stay in that order: first the colours still to
    // paint, then the finished ones.
    m_itemList = std::move(unfinished);
    m_itemList.insert(m_itemList.end(), finished.begin(), finished.end());
    Refresh(false, false);
    m_curSelItem = {};
}

// The row has three parts: unfinished items in list order, items whose finish was not recorded
// here by id, then the others in the order they were finished. With groups 1 to 6, of which 2 and
// 5 were done at the start and then 4 and 1 get done, the row reads 3, 6, 2, 5, 4, 1.
std::vector<BlockItem*> PaintBlockCtrl::LayoutOrder() const {
    std::vector<BlockItem*> unfinished, finishedLoose, finishedInOrder;
    for (BlockItem* item : Items()) {
        if (!item->IsFinished()) {
            unfinished.push_back(item);
        } else if (std::find(m_groupIdList.begin(), m_groupIdList.end(), item->GroupId()) == m_groupIdList.end()) {
            finishedLoose.push_back(item);
        } else {
            finishedInOrder.push_back(item);
        }
    }
    std::sort(finishedLoose.begin(), finishedLoose.end(),
              [](BlockItem* a, BlockItem* b) { return a->GroupId() < b->GroupId(); });
    auto rank = [this](BlockItem* item) {
        return std::find(m_groupIdList.begin(), m_groupIdList.end(), item->GroupId()) - m_groupIdList.begin();
    };
    std::sort(finishedInOrder.begin(), finishedInOrder.end(),
              [&rank](BlockItem* a, BlockItem* b) { return rank(a) < rank(b); });
    unfinished.insert(unfinished.end(), finishedLoose.begin(), finishedLoose.end());
    unfinished.insert(unfinished.end(), finishedInOrder.begin(), finishedInOrder.end());
    return unfinished;
}

std::vector<int> PaintBlockCtrl::RowOrder() const {
    std::vector<int> ids;
    for (BlockItem* item : LayoutOrder())
        ids.push_back(item->GroupId());
    return ids;
}

void PaintBlockCtrl::Refresh(bool itemMove, bool ignoreFixPos) {
    const std::vector<BlockItem*> order = LayoutOrder();
    const int count = static_cast<int>(order.size());
    // Measured even when the positions are left alone, because both the scroll range and
    // AutoFixPos depend on it.
    m_totalContentLength = CalcContentLength(count);
    if (engine::ui::ScrollRect* view = scrollRect.Get(); view && view->content) {
        glm::vec2 size = view->content->sizeDelta();
        size.x = m_totalContentLength;
        view->content->SetSizeDelta(size);
    }
    if (!ignoreFixPos) {
        for (int index = 0; index < count; ++index) {
            BlockItem* item = order[index];
            const float target = CalcAnchorPosXByIndex(index);
            if (itemMove) {
                // Measured from where the item stands now, which may be in the middle of an
                // earlier move.
                const float distance = std::abs(target - item->AnchorPosX());
                if (item->IsFinished() && distance > kFlyDistance)
                    item->DoAnchorPosX_Ani_Type1(target, distance / 2500.0f, scrollRect.Get());
                else
                    item->DoAnchorPosX_Ani_Type0(target, distance / 400.0f);
            } else if (!item->IsFinished() || !item->InAnimation()) {
                item->StopSeq();
                item->SetAnchorPos(target, 0);
            }
        }
    }
    // A finished colour cannot stay selected, so GetCurGroupId gives -1 from here until another
    // one is chosen.
    if (m_curSelItem && m_curSelItem->IsFinished()) m_curSelItem = {};
}

void PaintBlockCtrl::CallItem_Refresh(int groupId) {
    for (BlockItem* item : Items())
        item->RefreshIfThatU(groupId);
}

void PaintBlockCtrl::CallItem_Finished(int groupId, bool animation) {
    for (BlockItem* item : Items())
        item->FinishedIfThatU(groupId);
    // Recorded before Refresh, which takes the order of finished items from this list, and only
    // once, so that a repeated call does not change the order.
    if (std::find(m_groupIdList.begin(), m_groupIdList.end(), groupId) == m_groupIdList.end())
        m_groupIdList.push_back(groupId);
    Refresh(animation, false);

    // The next colour is picked only if the player's setting is on; a setting never stored counts
    // as off.
    if (engine::Preferences::GetInt("AutoSwitchedColorBlock", 0) == 0) return;
    const std::vector<BlockItem*> items = Items();
    auto finishedAt =
        std::find_if(items.begin(), items.end(), [groupId](BlockItem* item) { return item->GroupId() == groupId; });
    auto unfinished = [](BlockItem* item) { return !item->IsFinished(); };
    BlockItem* next = nullptr;
    if (finishedAt != items.end()) {
        // Looks behind the finished item first and then from the start. If 4 of five colours is
        // done, 5 comes next; if 5 is done as well, the first unfinished one from 1 on.
        auto after = std::find_if(std::next(finishedAt), items.end(), unfinished);
        if (after != items.end()) next = *after;
    }
    if (!next) {
        auto fromStart = std::find_if(items.begin(), items.end(), unfinished);
        if (fromStart != items.end()) next = *fromStart;
    }
    if (!next) return;
    const engine::Handle<BlockItem> chosen(next);
    engine::Handle<PaintBlockCtrl> self(this);
    // Handles are kept instead of pointers because strip or item may be gone half a second later.
    // An item finished in the meantime is turned away by PlayerSelectBlockItem.
    CoroutineController::DelayDoAction(0.5f, engine::Delegate<void()>([self, chosen] {
                                           if (self && chosen) self->PlayerSelectBlockItem(chosen.Get());
                                       }));
}

void PaintBlockCtrl::SelectItemByGroupId(int groupId, bool autoFixPos) {
    BlockItem* item = GetItemByGroupId(groupId);
    if (!item) return;
    // The chosen colour chosen again goes through Normal too, so that its pulse plays once more.
    if (BlockItem* previous = m_curSelItem.Get(); previous && !previous->IsFinished())
        previous->ChangeState(BlockItemState::Normal);
    m_curSelItem = item;
    item->ChangeState(BlockItemState::Selected);
    // Leaves the positions alone, so that choosing a colour does not break off items that are
    // still moving.
    Refresh(false, true);
    if (autoFixPos) AutoFixPos(groupId, true);
}

void PaintBlockCtrl::OnItemClicked(BlockItem* item) {
    PlayerSelectBlockItem(item);
}

// Only raises the request and leaves m_curSelItem as it is. Finished items are refused, and
// without a listener nothing happens. Taps, long presses and the automatic next colour all take
// this way and carry the trigger type Manual.
void PaintBlockCtrl::PlayerSelectBlockItem(BlockItem* item, bool) {
    if (!item || item->IsFinished()) return;
    if (UIBridge::onClickColorBlock.Empty()) return;
    ClickColorBlockArgs args;
    args.isRepeat = item == m_curSelItem.Get();
    args.groupId = item->GroupId();
    args.triggerType = ClickColorBlockArgs::TriggerType::Manual;
    UIBridge::Raise(UIBridge::onClickColorBlock, args);
}

void PaintBlockCtrl::PlayerSelectColorByLongPress(int groupId) {
    PlayerSelectBlockItem(GetItemByGroupId(groupId));
}

void PaintBlockCtrl::PlayerSelectFirstBlock() {
    const std::vector<BlockItem*> items = Items();
    if (!items.empty()) PlayerSelectBlockItem(items.front());
}

// Goes by finished or not, so the selected item can be the answer too. Gives -1 if no unfinished
// item is left.
int PaintBlockCtrl::GetFirstUnselectItemGroupId() const {
    for (BlockItem* item : Items())
        if (!item->IsFinished()) return item->GroupId();
    return -1;
}

int PaintBlockCtrl::GetFirstGroupId() const {
    const std::vector<BlockItem*> items = Items();
    return items.empty() ? -1 : items.front()->GroupId();
}

int PaintBlockCtrl::GetCurGroupId() const {
    return m_curSelItem ? m_curSelItem->GroupId() : -1;
}

BlockItem* PaintBlockCtrl::GetItemByGroupId(int groupId) const {
    for (BlockItem* item : Items())
        if (item->GroupId() == groupId) return item;
    return nullptr;
}

// The canvas width comes first, the scroll view's own width is the fallback, and 0 means that
// neither is known.
float PaintBlockCtrl::ViewWidth() const {
    if (UIManager* manager = UIManager::InstanceNotAutoCreate()) return manager->GetCanvasActiveSize().x;
    if (engine::ui::ScrollRect* view = scrollRect.Get())
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(&view->transform())) return rect->rect().width;
    return 0;
}

float PaintBlockCtrl::ContentX() const {
    engine::ui::ScrollRect* view = scrollRect.Get();
    return view && view->content ? view->content->anchoredPosition().x : 0;
}

void PaintBlockCtrl::SetContentX(float x) {
    engine::ui::ScrollRect* view = scrollRect.Get();
    if (!view || !view->content) return;
    view->content->SetAnchoredPosition({x, view->content->anchoredPosition().y});
}

// Ends both the tween of AutoFixPos and the scroll view's own movement, which would otherwise pull
// the content against each other.
void PaintBlockCtrl::StopScroll() {
    KillTween(m_TweenId);
    if (engine::ui::ScrollRect* view = scrollRect.Get()) view->StopMovement();
}

void PaintBlockCtrl::AutoFixPos(int groupId, bool animation) {
    BlockItem* item = GetItemByGroupId(groupId);
    if (!item) return;
    const float width = ViewWidth();
    StopScroll();
    // The place is worked out from the number of unfinished items before this one, not read from
    // the item, which may still be sliding there. This equals its index in the row, as unfinished
    // items come first and in list order.
    int before = 0;
    for (BlockItem* other : Items()) {
        if (other == item) break;
        if (!other->IsFinished()) ++before;
    }
    const float contentX = ContentX();
    // Adding the content's offset turns the place in the row into a place in the view, which is
    // what CalcFixTarget compares with the margins.
    const float center = CalcAnchorPosXByIndex(before) + contentX;
    const std::optional<FixTarget> fix = CalcFixTarget(center, contentX, width, m_totalContentLength);
    if (!fix) return;
    if (!animation) {
        SetContentX(fix->target);
        return;
    }
    if (fix->hasJump) SetContentX(fix->jump);
    engine::ui::ScrollRect* view = scrollRect.Get();
    if (!view || !view->content) return;
    const engine::Handle<engine::ui::RectTransform> content(view->content.Get());
    auto& tween = engine::Tweens::To<float>([content] { return content ? content->anchoredPosition().x : 0.0f; },
                                            [content](const float& x) {
                                                if (content)
                                                    content->SetAnchoredPosition({x, content->anchoredPosition().y});
                                            },
                                            fix->target, 0.5f);
    tween.SetEase(engine::Ease::OutCubic);
    const int id = NextTweenId();
    tween.SetId(id);
    tween.SetTarget(engine::Handle<engine::Tracked>(this));
    m_TweenId = id;
    engine::Handle<PaintBlockCtrl> self(this);
    // A newer scroll may already have stored its own id, which must not be cleared by the end of
    // this one.
    tween.OnKill(engine::TweenCallback([self, id] {
        if (self && self->m_TweenId == id) self->m_TweenId = 0;
    }));
}

void PaintBlockCtrl::LateUpdate() {
    ShowOnlyItemsInView();
}

void PaintBlockCtrl::ShowOnlyItemsInView() {
    const float width = ViewWidth();
    if (width <= 0) return;
    const float contentX = ContentX();
    // An item of slack on each side: the scroll view may still move the content later in the frame.
    const float reach = singleBlockWidth * 0.5f + singleBlockWidth + space;
    // Tests whether the stretch between the two points, widened by the reach, touches the view.
    // With a width of 1000 and a reach of 200, an item resting at -150 shows and one at -250 does
    // not, while one moving from -500 to 1500 shows all the way.
    const auto inView = [&](float from, float to) {
        return std::max(from, to) + reach > 0 && std::min(from, to) - reach < width;
    };
    for (const auto& handle : m_itemList) {
        BlockItem* item = handle.Get();
        if (!item) continue;
        const float center = item->AnchorPosX() + contentX;
        // A moving item shows while its way crosses the view.
        const float to = item->InAnimation() ? item->TargetAnchorPosX() + contentX : center;
        // The selected item stays active even when it is scrolled out of view.
        const bool show = inView(center, to) || item == m_curSelItem.Get();
        if (item->gameObject().activeSelf() != show) item->gameObject().SetActive(show);
    }
}

void PaintBlockCtrl::OnDisable() {
    StopScroll();
    // Forgetting the order of finishing means that the next row lists its finished colours by id.
    // The items themselves stay in m_itemList until RefreshByData releases them.
    m_groupIdList.clear();
    m_curSelItem = {};
}

} // namespace pv
