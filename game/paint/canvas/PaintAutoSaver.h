#pragma once

#include <any>

#include "engine/scene/Component.h"

namespace pv {

/// Writes the step file while the player paints: at each tenth of the picture, and on a paint that comes ten seconds
/// or more after the last save. Both rules are tested only when a room is painted; the step of the paint that
/// triggers a save is recorded after it, so it goes into the next one. A component of the paint scene, listening
/// from its creation to its destruction; main thread.
class PaintAutoSaver : public engine::Component {
public:
    /// Off while a whole colour is painted at once, which would otherwise save per room.
    static inline bool Enable = true;

    /// The progress of the next save after progress p: the next whole tenth above it up to 90 %, else -1 (none).
    static float CalcNextSaveProgress(float p);
    float NextSaveProgress() const { return m_NextSaveProgress; }

    /// Handlers of the game events it listens to.
    void OnInitFinish(const std::any& args);
    void OnPaintRoom(const std::any& args);
    void OnExit(const std::any& args);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Save();

    bool m_Start = false;
    float m_NextSaveProgress = -1;
    /// Seconds of game time.
    float m_LastSaveTime = 0;
};

} // namespace pv
