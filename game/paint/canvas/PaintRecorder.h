#pragma once

#include <vector>

#include "game/core/storage/FileHelper.h"
#include "game/paint/model/Room.h"

namespace pv {

/// The paint steps of the current picture in painting order: the room and the grid pixel that painted it. Main thread.
class PaintRecorder {
public:
    void Reset() { m_StepList.clear(); }
    void AddStep(const Room& room, int gx, int gy) { m_StepList.push_back({room.roomID, gx, gy}); }
    /// The steps recorded so far, for the step file.
    RecordInfo GetResult() const { return {m_StepList}; }
    /// Appends the steps of a saved record; nothing without one.
    void SetFrom(const PictureSaveData* picSaveData);
    const std::vector<StepInfo>& Steps() const { return m_StepList; }

private:
    std::vector<StepInfo> m_StepList;
};

} // namespace pv
