/*
 * Picks rooms of the picture by size, turns their number positions into world and screen points,
 * and moves the view to a chosen one. A lookup by id goes from the current picture's room through
 * the controller to a world point, then through the main camera to the screen. No state is kept
 * here, so a result reflects the picture, controller and camera found at that moment.
 */
#include "game/paint/model/PaintUtil.h"

#include <cmath>

#include "engine/core/Routine.h"
#include "engine/scene/Camera.h"
#include "framework/runtime/core/CoroutineController.h"
#include "game/paint/canvas/IPaintRuntimeData.h"
#include "game/paint/control/PaintController.h"
#include "game/paint/model/GridCoreData.h"
#include "game/paint/model/PaintTextureData.h"

namespace pv {

std::shared_ptr<Room> PaintUtil::GetMaxSizeRoom(std::span<const std::shared_ptr<Room>> rooms) {
    std::shared_ptr<Room> largest;
    // Null entries are skipped, and the strict comparison keeps the earlier room: radii 3, 7, 7
    // give the second one.
    for (const auto& room : rooms)
        if (room && (!largest || room->centerGridRadius > largest->centerGridRadius)) largest = room;
    return largest;
}

float PaintUtil::CalcRoomGridDistance(const Room* room1, const Room* room2, bool sqr) {
    const auto grid = GridCoreData::Current();
    if (!room1 || !room2 || !grid || grid->width <= 0) return 0;
    const int dx = grid->GetGX(room1->centerGrid) - grid->GetGX(room2->centerGrid);
    const int dy = grid->GetGY(room1->centerGrid) - grid->GetGY(room2->centerGrid);
    // Offsets of 3 and 4 pixels give 25 when `sqr` is set, else 5.
    const auto squared = static_cast<float>(dx * dx + dy * dy);
    return sqr ? squared : std::sqrt(squared);
}

namespace {

PaintController* Controller() {
    return PaintController::InstanceNotAutoCreate();
}

// A picture of width 0 counts as none, which keeps the division by width in `GetRoomWorldPos` from
// dividing by zero.
std::shared_ptr<PaintTextureData> CurrentPicture() {
    PaintController* controller = Controller();
    auto data = controller ? controller->GetCurrentPaintTextureData() : nullptr;
    return data && data->width > 0 ? data : nullptr;
}

glm::vec2 ScreenOf(glm::vec3 world) {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? glm::vec2(camera->WorldToScreenPoint(world)) : glm::vec2(0);
}

// Both parameters are taken by value, so they stay valid in the coroutine while it is suspended.
engine::Routine FocusRoutine(int roomID, std::function<void(bool, glm::vec2)> onFinish) {
    while (!Controller() || !Controller()->CanFocusRoom())
        co_await engine::NextFrame{};
    // Looked up only after the wait, in the picture current by then, so even an unknown id is
    // reported no sooner than the view can move.
    const auto picture = CurrentPicture();
    const auto room = picture ? picture->GetRoom(roomID) : nullptr;
    if (!room) {
        if (onFinish) onFinish(false, {0, 0});
        co_return;
    }
    const bool started = Controller()->FocusRoom(*room, [roomID, onFinish](bool success) {
        // The position is computed when the move reports back, because it depends on where the
        // camera stands by then.
        if (onFinish) onFinish(success, success ? PaintUtil::GetRoomScreenPos(roomID) : glm::vec2(0));
    });
    if (!started && onFinish) onFinish(false, {0, 0});
}

} // namespace

glm::vec3 PaintUtil::GetRoomWorldPos(const Room* room) {
    const auto picture = CurrentPicture();
    PaintController* controller = Controller();
    if (!room || !picture || !controller) return {0, 0, 0};
    // With width 100, position 250 splits into column 50 and row 2.
    return controller->GridPosToWorldPos(room->centerGrid % picture->width, room->centerGrid / picture->width);
}

glm::vec3 PaintUtil::GetRoomWorldPos(int roomID) {
    const auto picture = CurrentPicture();
    return picture ? GetRoomWorldPos(picture->GetRoom(roomID).get()) : glm::vec3(0);
}

glm::vec2 PaintUtil::GetRoomScreenPos(int roomID) {
    const auto picture = CurrentPicture();
    const auto room = picture ? picture->GetRoom(roomID) : nullptr;
    return room ? ScreenOf(GetRoomWorldPos(room.get())) : glm::vec2(0);
}

int PaintUtil::FindPaintGuideRoom(int groupID) {
    PaintController* controller = Controller();
    const auto runtime = controller ? controller->GetCurrentRuntimeData() : nullptr;
    if (!runtime) return -1;
    std::shared_ptr<RuntimeRoomGroup> group;
    for (const auto& candidate : runtime->GetRemainGroups(false))
        if (candidate && candidate->groupID == groupID) {
            group = candidate;
            break;
        }
    if (!group || group->remainRooms.empty()) return -1;
    const auto picture = CurrentPicture();
    if (!picture) return -1;
    const engine::Camera* camera = engine::Camera::main();
    std::shared_ptr<Room> bestOnScreen, bestAny;
    // Strictly larger wins, so that the earliest stays on ties.
    const auto larger = [](const std::shared_ptr<Room>& room, const std::shared_ptr<Room>& best) {
        // Size here is the pixel count, not the number radius that `GetMaxSizeRoom` compares.
        return !best || room->GridCount() > best->GridCount();
    };
    for (const auto& remain : group->remainRooms) {
        const auto room = remain ? picture->GetRoom(remain->roomID) : nullptr;
        if (!room) continue;
        if (larger(room, bestAny)) bestAny = room;
        if (!camera) continue;
        const glm::vec3 view = camera->WorldToViewportPoint(GetRoomWorldPos(room.get()));
        // Only the number position is tested, so a room whose number is out of view counts as off
        // screen even if part of it shows.
        const bool onScreen = view.x >= 0 && view.x <= 1 && view.y >= 0 && view.y <= 1;
        if (onScreen && larger(room, bestOnScreen)) bestOnScreen = room;
    }
    // A 300-pixel room on screen beats a 900-pixel one off it; without a camera the overall
    // largest is taken.
    const auto& best = bestOnScreen ? bestOnScreen : bestAny;
    return best ? best->roomID : -1;
}

void PaintUtil::FocusRoom(int roomID, std::function<void(bool success, glm::vec2 screenPos)> onFinish) {
    CoroutineController::DoCoroutine(FocusRoutine(roomID, std::move(onFinish)));
}

} // namespace pv
