#pragma once

#include <functional>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Handle.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace engine::ui {
class Image;
}

namespace pv {

/// Plays a sequence of sprites on the image of its own object at a fixed rate, by game time: once, looping forward, or
/// back and forth. One frame changes per update at most. A pass is one run through the frames (there and back for
/// `CircularLoop`, which needs two frames or more). Main thread.
class FrameAnimationPlayer : public engine::Component {
public:
    ENGINE_NESTED_ENUM(LoopType, int, Once = 0, StraightLoop = 1, CircularLoop = 2);

    int Fps = 60;
    LoopType loopType = LoopType::Once;
    std::vector<engine::Sprite> imgFrames;

    /// After each pass that does not end the playing, with the passes so far.
    engine::Delegate<void(int)> finishOncePlayHandler;
    engine::Delegate<void()> finishPlayHandler;
    /// After each frame shown, with its index.
    engine::Delegate<void(int)> playFrameHandler;

    /// Forward from the first frame; `count` passes for the looping types, without end below 1. Nothing while
    /// playing; an error line without frames.
    void Play(int count);
    /// Backward from the last frame.
    void PlayInverse(int count);
    /// Frame and image stay as they are.
    void Stop(bool invokeFinishHandler);
    /// Seconds a frame; while playing it applies from the next pass. A negative interval is ignored.
    void SetInterval(float interval);
    void SetFps(int fps);
    float GetInterval() const { return m_Interval; }
    float Interval() const { return m_Interval; }
    int GetSinglePlayFrameCount() const;
    float GetSinglePlayTime() const { return m_Interval * static_cast<float>(GetSinglePlayFrameCount()); }
    bool isPlaying() const { return m_IsPlaying; }
    int CurrentFrame() const { return m_Frame; }

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void PlayForward(float time);
    void PlayBackward(float time);
    void OnPlayedLastFrame();
    void OnPlayedFirstFrame();
    /// True when the counted pass ended the playing.
    bool CheckIsFinish();
    void FinishPlay();
    void RefreshFrame();
    int LastIndex() const { return static_cast<int>(imgFrames.size()) - 1; }
    bool IsLooping() const { return loopType != LoopType::Once; }

    engine::Handle<engine::ui::Image> m_Img;
    bool m_IsPlaying = false;
    bool m_IsInverse = false;
    bool m_IsInverseStart = false;
    int m_Frame = 0;
    float m_NewInterval = 1.0f / 60.0f;
    float m_Interval = 1.0f / 60.0f;
    float m_Timer = 0;
    int m_PlayCount = 0;
    int m_FinishCount = 0;
};

} // namespace pv
