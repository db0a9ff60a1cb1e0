#pragma once

#include <any>
#include <functional>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace pv {

class CoroutineInfo;
class PaintController;

/// Replays the recorded steps of a finished picture on the canvas itself, one room a frame. The replay ends without
/// its callback when the picture leaves the Finished state or the painting is left. Owned by the paint controller.
/// Main thread.
class PaintPlaybackOnFinish : public engine::Tracked {
public:
    void Init(PaintController* pc);
    void Destroy();
    /// Nothing, and no callback, when no step was recorded.
    void StartPlayback(std::function<void()> onFinish);
    bool IsPlaying() const;

private:
    void OnExit(const std::any& args);
    static engine::Routine Replay(engine::Handle<PaintController> controller, std::function<void()> onFinish);

    engine::Handle<PaintController> m_PaintController;
    std::shared_ptr<CoroutineInfo> m_PlaybackCoroutine;
};

} // namespace pv
