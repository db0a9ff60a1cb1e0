// Taps and painting: the hit test with its search around the tap, painting one room or a colour group, the group
// highlight, and the conversions between picture pixels, the controller's space, the world and the screen.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/motion/Tweens.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Transform.h"
#include "game/core/events/GameEventManager.h"
#include "game/paint/canvas/PaintAutoSaver.h"
#include "game/paint/canvas/PaintSetting.h"
#include "game/paint/control/IAnimatedPictureScene.h"
#include "game/paint/control/IPaintBucketEffect.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/control/PaintUIBridge.h"
#include "game/paint/effects/PaintRoomAnimation.h"
#include "game/paint/model/PaintUtil.h"
#include "game/paint/view/PaintDragCtrl.h"

namespace pv {
namespace {

using Result = PaintCheckResult::Result;

/// The search radius is given for a screen this many pixels wide.
constexpr float kHitRadiusReferenceWidth = 1080;
/// Rings of the search around a tap are this many pixels apart.
constexpr int kHitRingStep = 3;
// Each try costs a ray cast, so a tap that finds nothing makes at most this many more after the
// rings.
constexpr int kHitRandomTries = 70;
// The order decides which room wins when several points of one ring would succeed. Diagonal steps
// move by d on both axes, so they reach about 1.4 times as far as the straight ones.
constexpr std::array<std::pair<int, int>, 8> kHitDirections = {
    {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}};
/// The tint of the highlighted colour group.
const glm::vec4 kHighlightColor{0.7f, 0.7f, 0.7f, 1};
// With yoyo passes the factor runs 0 to 1, 1 to 0, 0 to 1, so an odd count leaves the highlight
// shown; an even count would end it at 0.
constexpr int kBlinkLoops = 3;

// Where a value lies between two ends, held to 0..1: from -5 to 5, the value 2.5 gives 0.75. Equal
// ends give 0 instead of a division by zero.
float InverseLerp01(float from, float to, float value) {
    if (from == to) return 0;
    return std::clamp((value - from) / (to - from), 0.0f, 1.0f);
}

// One generator serves every search and is seeded once, so a run's sequence is repeatable, while
// two equal taps in a row still probe different points.
engine::Random& HitSearchRandom() {
    static engine::Random random(0x5eed);
    return random;
}

} // namespace

void PaintController::OnPressUp(glm::vec2 screenPos) {
    if (m_CurrentState != State::Ready) return;
    if (!m_PaintEnable) return;
    // While the view is still moving to a room, the tap is dropped without any event.
    if (const auto* drag = m_PaintDragCtrl.Get(); drag && drag->IsFocusTweening()) return;
    const bool tween = CanTween();
    const PaintCheckResult check = CheckPaintPosWithSearch(screenPos);
    // A tap that lands on another room than the locked one is dropped silently. A tap with no room
    // at all passes on and is reported as a failed hit.
    if (check.room && m_OnlyCanClickRoomID != -1 && m_OnlyCanClickRoomID != check.room->roomID) return;
    if (m_PaintMode == PaintMode::Normal) {
        PaintRoom(check, PaintRoomFlags::Tap(tween));
        return;
    }
    // Copied because the handlers that run during painting may call SetPaintMode; the switch back
    // below concerns the mode in which this tap began.
    const PaintMode mode = m_PaintMode;
    std::vector<std::shared_ptr<Room>> rooms;
    // Empty when the tap found no room or the group has none left; PaintRoom then reports the tap
    // as it would in normal mode.
    if (check.room) rooms = GetRemainRoomsInGroup(check.room->groupID);
    if (!rooms.empty())
        __PaintRooms(rooms, check, PaintRoomFlags::Tap(tween));
    else
        PaintRoom(check, PaintRoomFlags::Tap(tween));
    // Only after the painting, since MakeParamsInfo reads m_PaintMode for isPaintAllGroup. A tap
    // that failed does not use up the one group fill.
    if (check.result == Result::Success && mode == PaintMode::PaintAllGroupOnce) m_PaintMode = PaintMode::Normal;
}

bool PaintController::CanTween() const {
    const auto* anim = m_PaintRoomAnimation.Get();
    return PaintSetting::AllowPaintTween && anim && anim->CanPlay();
}

// Tries the exact point, then rings around it, then random points, and takes the first success.
// Only a success counts, so a wrong colour under the finger gives way to a paintable room of the
// selected group nearby.
PaintCheckResult PaintController::CheckPaintPosWithSearch(glm::vec2 screenPos) const {
    PaintCheckResult first = CheckPaintPos(screenPos);
    if (first.result == Result::Success) return first;
    const int radius = PaintSetting::paintHitCheckRadius;
    const auto screenWidth = static_cast<float>(engine::Camera::ScreenSize().x);
    // The radius shrinks on screens narrower than the reference and never grows on wider ones: a
    // radius of 30 becomes 15 at 540 pixels, and stays 30 at 2160.
    const int r = std::min(radius, static_cast<int>(std::floor(radius / kHitRadiusReferenceWidth * screenWidth)));
    // With r at 15 the rings lie at 3, 6, 9, 12 and 15, which makes 40 probes; with r below 3
    // there is no ring.
    for (int d = kHitRingStep; d <= r; d += kHitRingStep)
        for (const auto& [dx, dy] : kHitDirections) {
            auto check = CheckPaintPos(screenPos + glm::vec2(dx * d, dy * d));
            if (check.result == Result::Success) return check;
        }
    // The rings look in eight directions only, so narrow rooms between them can be missed; random
    // offsets in the square around the tap cover those gaps. A negative radius skips this.
    if (r >= 0) {
        auto& random = HitSearchRandom();
        for (int i = 0; i < kHitRandomTries; ++i) {
            const int dx = random.Range(-r, r + 1);
            const int dy = random.Range(-r, r + 1);
            auto check = CheckPaintPos(screenPos + glm::vec2(dx, dy));
            if (check.result == Result::Success) return check;
        }
    }
    // The failure reported is that of the exact point, not of the last probe.
    return first;
}

PaintCheckResult PaintController::CheckPaintPos(glm::vec2 screenPos) const {
    PaintCheckResult miss(nullptr, -1, -1, Result::NotHit);
    const glm::ivec2 screen = engine::Camera::ScreenSize();
    // The search also asks for points beyond the screen edge when the tap is close to it; they end
    // here, before any ray is cast.
    if (screenPos.x < 0 || screenPos.y < 0 || screenPos.x > static_cast<float>(screen.x) ||
        screenPos.y > static_cast<float>(screen.y))
        return miss;
    const auto* camera = engine::Camera::main();
    if (!camera || !m_PaintTextureData) return miss;
    const auto hit = engine::Physics::Raycast(camera->ScreenPointToRay(screenPos), 1e30f, m_PicLayerMask);
    if (!hit) return miss;
    // In the controller's own space its position, rotation and scale drop out, and the picture
    // spans m_RendererSize centred on the origin.
    const glm::vec3 local = transform().InverseTransformPoint(hit->point);
    const float w = m_RendererSize.x;
    const float h = m_RendererSize.y;
    // For a width of 10 and a local x of 2.5, u is 0.75, which in a texture 1000 pixels wide is
    // column 750. Points outside the picture are clamped to its edge.
    const float u = InverseLerp01(-w / 2, w / 2, local.x);
    const float v = InverseLerp01(-h / 2, h / 2, local.y);
    // u of exactly 1 names the column past the last one, which holds no room.
    const int gx = static_cast<int>(std::floor(u * static_cast<float>(m_PaintTextureData->width)));
    // Rows count upwards from the bottom edge, where v is 0. As with u, a v of exactly 1 names a
    // row past the last one.
    const int gy = static_cast<int>(std::floor(v * static_cast<float>(m_PaintTextureData->height)));
    return CheckPaintRoom(gx, gy);
}

// The order of the tests sets which failure is reported: a missing selection comes before a
// missing room, and a painted room counts as painted whatever its colour. Needs the runtime data
// of a started picture once a group is selected and a room is found.
PaintCheckResult PaintController::CheckPaintRoom(int gx, int gy) const {
    auto room = m_PaintProcessor->FindPaintTargetRoom(gx, gy);
    // The room goes along even without a selection, because OnLongPress and the group modes of
    // OnPressUp use it whatever the result.
    if (GetCurrentSelectedGroupID() == -1) return {std::move(room), gx, gy, Result::NoSelectedGroup};
    if (!room) return {nullptr, gx, gy, Result::NotFindRoom};
    if (m_PaintRuntimeData->IsPainted(*room)) return {std::move(room), gx, gy, Result::AlreadyPaint};
    const Result result = room->groupID == GetCurrentSelectedGroupID() ? Result::Success : Result::WrongColor;
    return {std::move(room), gx, gy, result};
}

// Judges a known room without regard to the selected group, so WrongColor cannot come out. A null
// room gives Success, which PaintRoom then ignores. The painted state is read before the room is
// moved into the result.
PaintCheckResult PaintController::__CheckPaintRoom(std::shared_ptr<Room> room, int gx, int gy) const {
    const bool painted = room && m_PaintRuntimeData->IsPainted(*room);
    return {std::move(room), gx, gy, painted ? Result::AlreadyPaint : Result::Success};
}

// Reads the current paint mode and the current view, so it has to run before painting, whose
// handlers may change either.
PaintParamsInfo PaintController::MakeParamsInfo(const PaintCheckResult& check) const {
    return {.triggeredWorldPos = GridPosToWorldPos(check.gx, check.gy),
            .triggeredScreenPos = GridPosToScreenPos(check.gx, check.gy),
            .isPaintAllGroup =
                m_PaintMode == PaintMode::PaintAllGroupOnce || m_PaintMode == PaintMode::PaintAllGroupAlways};
}

void PaintController::RaiseHitFailed(Result result) const {
    using FailedType = GameEventArgs::Paint_RoomHitFailed::FailedType;
    // PaintRoom passes only the three results without a usable hit; whatever is not one of the
    // first two becomes NotFindRoom.
    const FailedType type = result == Result::NotHit            ? FailedType::NotHit
                            : result == Result::NoSelectedGroup ? FailedType::NoSelectedGroup
                                                                : FailedType::NotFindRoom;
    GameEventManager::DispatchEvent(GameEventType::Paint_RoomHitFailed_, GameEventArgs::Paint_RoomHitFailed{type});
}

void PaintController::PaintRoom(const PaintCheckResult& checkResult, bool tween, bool checkRuntimeData, bool callEvent,
                                bool record, bool dirty) {
    if (!m_PaintTextureData) {
        engine::Log::Error("PaintController : PaintRoom(): can't paint room, because m_PaintTextureData is null!");
        return;
    }
    // The rooms as painted here keep the runtime data's view: the handlers below may reset the picture.
    const auto runtimeData = m_PaintRuntimeData;
    // Taken while the picture is certain to be there; the events raised further down carry these
    // positions.
    const PaintParamsInfo info = MakeParamsInfo(checkResult);
    switch (checkResult.result) {
    case Result::NotHit:
    case Result::NoSelectedGroup:
    case Result::NotFindRoom:
        RaiseHitFailed(checkResult.result);
        return;
    // This case and the wrong colour reach the runtime data even without checkRuntimeData;
    // callEvent alone decides whether they are announced.
    case Result::AlreadyPaint:
        if (checkResult.room)
            runtimeData->OnPaintRoom(*checkResult.room, PaintResultType::AlreadyPaint, info, callEvent);
        return;
    case Result::WrongColor:
        if (checkResult.room) runtimeData->OnPaintRoom(*checkResult.room, PaintResultType::WrongColor, info, callEvent);
        return;
    case Result::Success:
        break;
    }
    // An own reference keeps the room alive if a handler resets the picture.
    const auto room = checkResult.room;
    if (!room) return;
    // A reset or a new picture invalidates this ticket, which is how the code after the events
    // knows whether the picture is still the same one.
    const engine::RequestToken::Ticket generation = m_PictureGeneration.Current();
    // A tween asked for without an animation component falls back to the immediate fill.
    if (auto* anim = m_PaintRoomAnimation.Get(); tween && anim)
        anim->PlayPaintRoom(*m_PaintProcessor, room, checkResult.gx, checkResult.gy);
    else
        m_PaintProcessor->PaintRoom(*room);
    if (checkRuntimeData) runtimeData->OnPaintRoom(*room, PaintResultType::Success, info, callEvent);
    // A handler of the event may have reset the picture. Going on would record the step and set
    // the dirty flags for a picture that has gone.
    if (!generation) return;
    if (auto* animation = IAnimatedPictureScene::Find(); animation && m_IsUseAPScene)
        animation->OnPaintRoom(room.get());
    // The tapped pixel is stored with the room, whereas a group fill stores the middle of each
    // room.
    if (record) m_PaintRecorder->AddStep(*room, checkResult.gx, checkResult.gy);
    if (dirty) {
        // Set before the finish check, because the save without force only runs when new paint
        // exists.
        m_IsPaintDirty = m_SaveDataDirty = true;
        CheckFinishPaint(false);
    }
}

// The group form of PaintRoom, with the same order of steps. The click result decides whether
// anything is painted and gives the pixel from which the animation starts; it need not be a member
// of the list.
void PaintController::__PaintRooms(const std::vector<std::shared_ptr<Room>>& rooms,
                                   const PaintCheckResult& clickCheckResult, bool tween, bool checkRuntimeData,
                                   bool callEvent, bool record, bool dirty) {
    if (!m_PaintTextureData) {
        engine::Log::Error("PaintController : __PaintRooms(): can't paint room, because m_PaintTextureData is null!");
        return;
    }
    // A failed click paints none of the rooms and is reported once, by PaintRoom, rather than once
    // per room.
    if (clickCheckResult.result != Result::Success) {
        PaintRoom(clickCheckResult, {tween, checkRuntimeData, callEvent, record, dirty});
        return;
    }
    const auto runtimeData = m_PaintRuntimeData;
    // Held here because the recording below reads the grid after the handlers have run.
    const auto data = m_PaintTextureData;
    const PaintParamsInfo info = MakeParamsInfo(clickCheckResult);
    const engine::RequestToken::Ticket generation = m_PictureGeneration.Current();
    if (auto* anim = m_PaintRoomAnimation.Get(); tween && anim) {
        anim->PlayPaintRooms(*m_PaintProcessor, rooms, clickCheckResult.gx, clickCheckResult.gy);
    } else {
        for (const auto& room : rooms)
            if (room) m_PaintProcessor->PaintRoom(*room);
    }
    if (checkRuntimeData)
        for (const auto& room : rooms) {
            if (room) runtimeData->OnPaintRoom(*room, PaintResultType::Success, info, callEvent);
            // Tested after each room, since any of the events can reset the picture; the remaining
            // rooms are then neither counted nor recorded.
            if (!generation) return;
        }
    if (auto* animation = IAnimatedPictureScene::Find(); animation && m_IsUseAPScene)
        for (const auto& room : rooms)
            animation->OnPaintRoom(room.get());
    if (record)
        for (const auto& room : rooms)
            if (room)
                m_PaintRecorder->AddStep(*room, data->gridData->GetGX(room->centerGrid),
                                         data->gridData->GetGY(room->centerGrid));
    if (dirty) {
        m_IsPaintDirty = m_SaveDataDirty = true;
        // Asked once after the last room, so the picture cannot finish with part of the group
        // still uncounted.
        CheckFinishPaint(false);
    }
}

std::vector<std::shared_ptr<Room>> PaintController::GetRemainRoomsInGroup(int groupID) const {
    glm::vec4 color;
    return GetRemainRoomsInGroup(groupID, color);
}

std::vector<std::shared_ptr<Room>> PaintController::GetRemainRoomsInGroup(int groupID, glm::vec4& groupColor) const {
    // Set first, so that each early return below leaves white.
    groupColor = glm::vec4(1);
    if (!m_PaintTextureData) return {};
    const auto groups = m_PaintRuntimeData->GetRemainGroups(false);
    const auto group = std::ranges::find_if(groups, [&](const auto& g) { return g->groupID == groupID; });
    // An unknown group and a completed one look the same to the caller.
    if (group == groups.end() || (*group)->remainRooms.empty()) return {};
    groupColor = (*group)->color;
    std::vector<int> ids;
    ids.reserve((*group)->remainRooms.size());
    for (const auto& room : (*group)->remainRooms)
        ids.push_back(room->roomID);
    // Sorting by id gives the fill and the recording a fixed order, whatever order the remaining
    // rooms are kept in.
    std::ranges::sort(ids);
    std::vector<std::shared_ptr<Room>> rooms;
    rooms.reserve(ids.size());
    // Ids are turned back into the texture data's rooms; an id without a room there is left out.
    for (const int id : ids)
        if (auto room = m_PaintTextureData->GetRoom(id)) rooms.push_back(std::move(room));
    return rooms;
}

// Builds its check results as Success itself, so the group need not be the selected one and no tap
// is needed.
bool PaintController::PaintRoomGroup(int groupID, bool playBucketEffect, glm::vec3 startWorldPos) {
    // One save after the whole group rather than one per room.
    struct AutoSaveOff {
        AutoSaveOff() { PaintAutoSaver::Enable = false; }
        // Runs on each way out of the function, including the early returns.
        ~AutoSaveOff() { PaintAutoSaver::Enable = true; }
    } autoSaveOff;
    const bool tween = CanTween();
    glm::vec4 color;
    const auto rooms = GetRemainRoomsInGroup(groupID, color);
    if (rooms.empty()) return false;
    if (auto* bucket = GetComponent<IPaintBucketEffect>(); playBucketEffect && bucket && bucket->IsEnable()) {
        // Each cluster is filled as its trail lands, from the middle of its largest room.
        const engine::RequestToken::Ticket generation = m_PictureGeneration.Current();
        // The clusters may land after this function has returned and autoSaveOff is gone, so the
        // callback switches the auto save off again around its own painting.
        return bucket->PlayEffect(
            rooms, startWorldPos, color,
            [self = engine::Handle<PaintController>(this), generation](const BucketEffectPaintData& cluster) {
                auto* controller = self.Get();
                // Passing the ticket test means that no reset came between, so the texture data
                // read next still belongs to this picture.
                if (!controller || !generation || !cluster.targetRoom) return;
                const auto& grid = *controller->m_PaintTextureData->gridData;
                const PaintCheckResult check(cluster.targetRoom, grid.GetGX(cluster.targetRoom->centerGrid),
                                             grid.GetGY(cluster.targetRoom->centerGrid), Result::Success);
                PaintAutoSaver::Enable = false;
                // Asked anew for each cluster, because the animation may have become busy or free
                // since the effect began.
                controller->__PaintRooms(cluster.rooms, check, PaintRoomFlags::Tap(controller->CanTween()));
                PaintAutoSaver::Enable = true;
            });
    }
    // Without the bucket the whole group is filled in one go, starting from the middle of its
    // largest room.
    const auto largest = PaintUtil::GetMaxSizeRoom(rooms);
    if (!largest) return false;
    const auto& grid = *m_PaintTextureData->gridData;
    const PaintCheckResult check(largest, grid.GetGX(largest->centerGrid), grid.GetGY(largest->centerGrid),
                                 Result::Success);
    __PaintRooms(rooms, check, PaintRoomFlags::Tap(tween));
    return true;
}

// Tests the exact point without the search, so a press beside a room raises nothing. Neither
// SetPaintEnable nor the room lock affects it.
void PaintController::OnLongPress(glm::vec2 screenPos) {
    if (m_CurrentState != State::Ready) return;
    const PaintCheckResult check = CheckPaintPos(screenPos);
    if (!check.room) return;
    GameEventManager::DispatchEvent(
        GameEventType::Paint_RoomLongPress_,
        GameEventArgs::Paint_RoomLongPress{.roomID = check.room->roomID,
                                           .groupID = check.room->groupID,
                                           .isPainted = check.result == Result::AlreadyPaint});
}

void PaintController::OnAfterDragCtrlUpdate(bool dirty) {
    if (!dirty || m_CurrentState != State::Ready) return;
    if (onAfterDragCtrlUpdate) onAfterDragCtrlUpdate();
    // A view moved by a hint's focus keeps the hint standing.
    const auto* drag = m_PaintDragCtrl.Get();
    GameEventManager::DispatchEvent(GameEventType::Paint_DragCtrlChanged_,
                                    GameEventArgs::Paint_DragCtrlChanged{drag && drag->IsChangedByFocusTween()});
}

void PaintController::ShowHighlightRoomGroup(int groupID, bool isNewGroup) {
    if (m_CurrentState != State::Ready) return;
    // Starts as true so that showing the same group again never counts as its first time under the
    // Once setting.
    bool highlightedBefore = true;
    if (isNewGroup) {
        m_PaintProcessor->ShowHighlightRoomGroup(groupID, kHighlightColor);
        highlightedBefore = m_PaintRuntimeData->OnHighlightRoomGroup(groupID);
    }
    // After the processor has its new group, because the keyword is taken from the processor's
    // state.
    ApplyMarkVariant();
    bool blink = true;
    switch (PaintSetting::roomGroupHighlightBlinkType) {
    case RoomGroupHighlightBlinkType::None:
        blink = false;
        break;
    case RoomGroupHighlightBlinkType::EveryTime:
        blink = true;
        break;
    case RoomGroupHighlightBlinkType::EveryTimeNotSame:
        blink = isNewGroup;
        break;
    // Selecting A, then B, then A again blinks twice here, once for each group's first time, but
    // three times with EveryTimeNotSame.
    case RoomGroupHighlightBlinkType::Once:
        blink = isNewGroup && !highlightedBefore;
        break;
    }
    if (blink) __TweenHighlight();
    GameEventManager::DispatchEvent(GameEventType::Paint_HighlightRoomGroupChanged_,
                                    GameEventArgs::Paint_HighlightRoomGroupChanged{
                                        groupID, GameEventArgs::Paint_HighlightRoomGroupChanged::ChangeType::Show});
}

void PaintController::HideHighlightRoomGroup() {
    // Finished is accepted too, unlike in ShowHighlightRoomGroup, so a mark left from painting can
    // still be taken away.
    if (m_CurrentState != State::Ready && m_CurrentState != State::Finished) return;
    m_PaintProcessor->HideHighlightRoomGroup();
    ApplyMarkVariant();
    GameEventManager::DispatchEvent(GameEventType::Paint_HighlightRoomGroupChanged_,
                                    GameEventArgs::Paint_HighlightRoomGroupChanged{
                                        -1, GameEventArgs::Paint_HighlightRoomGroupChanged::ChangeType::Hide});
}

void PaintController::ApplyMarkVariant() {
    // Follows the processor rather than an argument, so it must be called after each change of the
    // highlight.
    if (m_PicRenderMat) m_PicRenderMat->SetKeyword("PAINT_MARK", m_PaintProcessor->IsHighlighting());
}

void PaintController::__TweenHighlight() {
    if (!_UseBlink || !m_PicRenderMat) return;
    // Two blinks at once would write the same material property against each other.
    if (auto* running = __HighlightTween.Get()) running->Kill();
    // The tween holds this bare pointer, so it must be stopped before the material is freed.
    engine::Material* mat = m_PicRenderMat.get();
    // Whole steps: the highlight is either shown or not, three times over.
    auto& tween = engine::Tweens::To<float>(
        [mat] { return mat->GetFloat("_HighlightBlinkFactor"); },
        [mat](const float& value) { mat->SetFloat("_HighlightBlinkFactor", std::round(value)); }, 1.0f, _BlinkTime);
    tween.From(0.0f);
    tween.SetEase(engine::Ease::Linear).SetLoops(kBlinkLoops, engine::LoopType::Yoyo).SetTarget(this);
    tween.OnComplete([self = engine::Handle<PaintController>(this)] {
        // The handle is empty if the controller was destroyed before the blink ended.
        if (self) self->__HighlightTween = nullptr;
    });
    __HighlightTween = &tween;
}

bool PaintController::CanFocusRoom() const {
    const auto* drag = m_PaintDragCtrl.Get();
    // Without canvas input nothing can be moving, so Ready alone is enough.
    return m_CurrentState == State::Ready && (!drag || (!drag->IsFocusTweening() && !drag->IsResetTweening()));
}

void PaintController::CalcAndApplyStartScale(const glm::vec4& outterRect, const glm::vec4& innerRect) {
    auto* drag = m_PaintDragCtrl.Get();
    const auto* picture = Rect_picRenderer();
    if (!drag || !picture) return;
    drag->SetStartScale(glm::vec2(picture->localScale()), m_PaintSizeType, outterRect, innerRect);
}

// onFinish may run before this returns: at once with false when no focus is possible, at once with
// true without canvas input, and otherwise when the move ends.
bool PaintController::FocusRoom(const Room& room, std::function<void(bool)> onFinish) {
    if (!CanFocusRoom()) {
        if (onFinish) onFinish(false);
        return false;
    }
    auto* drag = m_PaintDragCtrl.Get();
    if (!drag || !m_PaintTextureData) {
        // Without canvas input the room is in view already.
        if (onFinish) onFinish(true);
        return true;
    }
    const auto& grid = m_PaintTextureData->gridData;
    const int gx = grid ? grid->GetGX(room.centerGrid) : 0;
    const int gy = grid ? grid->GetGY(room.centerGrid) : 0;
    const glm::vec3 local = transform().InverseTransformPoint(GridPosToWorldPos(gx, gy));
    // The room's radius goes along so that the zoom can suit its size; onFinish is moved into the
    // callback and must not be used after this.
    drag->TweenFocusWithFactor(local, static_cast<float>(room.centerGridRadius), [onFinish = std::move(onFinish)] {
        if (onFinish) onFinish(true);
    });
    return true;
}

// Gives the middle of the pixel, hence the half. With a size of 10 and 1000 columns, column 750
// lies at -5 + 10 * 0.7505 = 2.505, which CheckPaintPos maps back to 750.
glm::vec3 PaintController::GridPosToLocalPos(int gx, int gy) const {
    const float w = m_RendererSize.x;
    const float h = m_RendererSize.y;
    // Without texture data the picture counts as a single pixel, which also keeps the division
    // valid.
    const auto W = static_cast<float>(m_PaintTextureData ? std::max(m_PaintTextureData->width, 1) : 1);
    const auto H = static_cast<float>(m_PaintTextureData ? std::max(m_PaintTextureData->height, 1) : 1);
    // The clamp puts pixels outside the picture on its edge, so the -1 of a missed hit becomes the
    // lower left corner.
    return {-w / 2 + w * std::clamp((static_cast<float>(gx) + 0.5f) / W, 0.0f, 1.0f),
            -h / 2 + h * std::clamp((static_cast<float>(gy) + 0.5f) / H, 0.0f, 1.0f), 0};
}

glm::vec3 PaintController::GridPosToWorldPos(int gx, int gy) const {
    return transform().TransformPoint(GridPosToLocalPos(gx, gy));
}

glm::vec2 PaintController::GridPosToScreenPos(int gx, int gy) const {
    const auto* camera = engine::Camera::main();
    if (!camera) return {0, 0};
    return glm::vec2(camera->WorldToScreenPoint(GridPosToWorldPos(gx, gy)));
}

// Gives the world origin when there is no camera or the ray misses the plane; callers that must
// tell this apart use RaycastOnPaintPlane.
glm::vec3 PaintController::ScreenPosToWorldPos(glm::vec2 screenPos) const {
    const auto* camera = engine::Camera::main();
    glm::vec3 world{0};
    if (camera) RaycastOnPaintPlane(camera->ScreenPointToRay(screenPos), world);
    return world;
}

bool PaintController::RaycastOnPaintPlane(const engine::Ray& ray, glm::vec3& worldPos) const {
    worldPos = glm::vec3(0);
    // The plane through the controller facing the camera, whose normal is the world's back direction.
    const glm::vec3 normal{0, 0, -1};
    const glm::vec3 origin = transform().position();
    const float facing = glm::dot(ray.direction, normal);
    // A ray along the plane never meets it, and the division below would blow up.
    if (std::abs(facing) < 1e-6f) return false;
    // With the plane at z 0 and a ray from z -10 straight along +z, this is -10 / -1 = 10.
    const float distance = glm::dot(origin - ray.origin, normal) / facing;
    // The plane lies behind the start of the ray; worldPos keeps the zero set above.
    if (distance < 0) return false;
    worldPos = ray.GetPoint(distance);
    return true;
}

// Works from the width and the x scale alone: size 10, scale 2 and 1000 columns make 50 pixels 1
// unit long.
float PaintController::GridLengthToWorldLength(int gridLength) const {
    const auto W = static_cast<float>(m_PaintTextureData ? std::max(m_PaintTextureData->width, 1) : 1);
    return m_RendererSize.x * transform().localScale().x / W * static_cast<float>(gridLength);
}

std::pair<glm::vec3, glm::vec3> PaintController::GridBoundsToWorldBounds(const RoomBounds& bounds) const {
    const glm::vec3 a = GridPosToWorldPos(bounds.left, bounds.down);
    // One pixel further on both axes, so that the box spans whole pixels: left 10 and right 19
    // give ten pixel widths, from 10.5 to 20.5. At the picture's edge the clamp holds it back.
    const glm::vec3 b = GridPosToWorldPos(bounds.right + 1, bounds.up + 1);
    // A turned or mirrored controller can swap the corners, so they are sorted on each axis.
    return {glm::min(a, b), glm::max(a, b)};
}

} // namespace pv
