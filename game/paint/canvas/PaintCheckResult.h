#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/paint/model/Room.h"

namespace pv {

/// Where a paint was triggered.
struct PaintParamsInfo {
    glm::vec3 triggeredWorldPos{0};
    /// Screen pixels.
    glm::vec2 triggeredScreenPos{0};
    /// Made by one of the whole-group paint modes.
    bool isPaintAllGroup = false;
};

/// A tap tested against the picture. gx and gy count pixels from the left and from the bottom row; -1, -1 when the
/// tap missed the picture.
struct PaintCheckResult {
    enum class Result {
        NotHit = 0,
        NoSelectedGroup = 1,
        NotFindRoom = 2,
        AlreadyPaint = 3,
        WrongColor = 4,
        Success = 5
    };

    std::shared_ptr<Room> room;
    int gx = -1;
    int gy = -1;
    Result result = Result::NotHit;

    PaintCheckResult() = default;
    PaintCheckResult(std::shared_ptr<Room> room, int gx, int gy, Result result)
        : room(std::move(room)), gx(gx), gy(gy), result(result) {}

    /// `Success`, or with `successOnly` false also `AlreadyPaint`.
    bool IsCorrect(bool successOnly) const {
        return result == Result::Success || (!successOnly && result == Result::AlreadyPaint);
    }
};

} // namespace pv
