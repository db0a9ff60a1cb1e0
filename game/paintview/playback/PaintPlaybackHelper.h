#pragma once

// The time-lapse replay: a painted picture redrawn room by room, in the order the player painted it, into an
// off-screen render target that windows show, the export saves and the video recorder captures. There is one replay
// at a time; it belongs to the picture it was last prepared for, and calls that name another picture do nothing.
//
//     PaintPlaybackHelper::BreakAndResetPlayback();
//     PaintPlaybackHelper::Preprocess(pic, PaintPlaybackType::OnPaintFinish, [pic](bool ok) {
//         image->texture = PaintPlaybackHelper::GetPlaybackTexture();
//         PaintPlaybackHelper::Play(pic, [] { /* the replay has ended */ });
//     });
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"

namespace engine {
class RenderTarget;
}

namespace pv {

class PaintTextureData;

/// Where the replay's processed picture comes from.
ENGINE_ENUM(PaintPlaybackType, std::int32_t,
            /// The replay processes the picture itself from its package.
            Normal = 0,
            /// Right after the player finished the picture: the paint engine's processed picture and its loaded
            /// animated scene are taken over instead of processing the picture again.
            OnPaintFinish = 1);

/// Corners of the canvas picture in UI world space.
struct CornerInfo {
    glm::vec3 bottomLeft{0};
    glm::vec3 topLeft{0};
    glm::vec3 topRight{0};
    glm::vec3 bottomRight{0};
};

/// The parameters and callbacks of one video recording. The caller makes one per recording; the recorder keeps it
/// until the next one.
class PaintPlaybackRecordContextData {
public:
    /// Frame size in pixels.
    int width = 768;
    int height = 768;
    /// Most frames that show painting steps.
    int maxFrameCount = 450;
    /// Fewest paint steps one painting frame stands for; below 2 counts as 1.
    int minStepCountPerFrame = 2;
    /// Frames that hold the finished animated picture after the last step.
    int apPicVideoEndingFrameCount = 300;
    bool useWaterMark = true;
    /// Progress 0 to 1, after each frame.
    engine::Delegate<void(float)> onFrame;
    /// Once, when the recording has ended: the planned frame count, or 0 when the frames are not a whole video (the
    /// picture has no step record, or a frame file could not be written). Not called when the recording is stopped
    /// or the replay reset.
    engine::Delegate<void(int)> onAllFinish;

    /// The frame size by the shape of the replay's picture (768 x 768, 640 x 1280 for a tall one) once a replay has
    /// made its render target; the ending hold from the catalogue when it gives one.
    void InitDefaultParams(const std::string& picNameID);
};

class PaintPlaybackHelper {
public:
    /// `onFinish(false)` for an empty id, a missing package or a picture that cannot be processed. An animated
    /// picture also loads its scene.
    static void Preprocess(const std::string& picNameID, std::function<void(bool)> onFinish);
    static void Preprocess(const std::string& picNameID, PaintPlaybackType playbackType,
                           std::function<void(bool)> onFinish);
    /// Never loads an animated scene.
    static void PreprocessWithoutAPScene(const std::string& picNameID, std::function<void(bool)> onFinish);
    /// Plays the prepared replay without recording. `onFinish` runs when it ends by itself or is run to its end;
    /// never for another picture, before preparation has finished, or after a reset.
    static void Play(const std::string& picNameID, std::function<void()> onFinish);
    /// Plays and records video frames with the context; see PaintPlaybackRecordContextData for how it ends.
    static void PlayAndRecord(const std::string& picNameID, std::shared_ptr<PaintPlaybackRecordContextData> context);
    /// Stops the recording of the running replay: the native recorder is told, and onAllFinish does not come.
    static void StopRecord();
    /// Runs the rest of a playing replay now; its end callback runs before this returns. Stop a recording first:
    /// what this paints is not recorded.
    static void PlayToEnd();
    /// The render target the replay draws into; it stays the same across replays of one size, also after a reset.
    static engine::RenderTarget* GetPlaybackTexture();
    /// The processed picture while the replay is ready, playing or finished, else none.
    static std::shared_ptr<PaintTextureData> GetPlaybackTxtureData();
    /// Abandons a load in progress and resets the replay; a finish replay gives the paint engine's data back untouched.
    static void BreakAndResetPlayback();
    /// Where the corners of the canvas picture are in UI world space. Throws std::logic_error without a paint
    /// controller.
    static CornerInfo ConvertScenePaintTexCornerToUIPos();

    static void _DoPreprocess(const std::string& picNameID, PaintPlaybackType playbackType, bool allowUseAPScene,
                              std::function<void(bool)> onFinish);
};

} // namespace pv
