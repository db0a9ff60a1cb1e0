/*
 * Copies a saved record's steps behind those already held, so a clean list needs Reset first.
 */
#include "game/paint/canvas/PaintRecorder.h"

namespace pv {

void PaintRecorder::SetFrom(const PictureSaveData* picSaveData) {
    if (!picSaveData) return;
    const auto& steps = picSaveData->record.steps;
    m_StepList.insert(m_StepList.end(), steps.begin(), steps.end());
}

} // namespace pv
