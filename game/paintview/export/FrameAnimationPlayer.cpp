/*
 * Steps through sprites on an image with a timer fed by Update. Play or PlayInverse sets the
 * direction and shows the first picture; PlayForward and PlayBackward then move the frame index,
 * and when it leaves the range, the handler for that end decides by loop type whether to finish,
 * wrap or turn round. CheckIsFinish closes each counted pass and FinishPlay ends the run. Frames
 * must be present before a start, and the image is looked up once in Awake.
 */
#include "game/paintview/export/FrameAnimationPlayer.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, FrameAnimationPlayer);

void FrameAnimationPlayer::Describe(engine::Fields& fields) {
    fields("Fps", Fps)("loopType", loopType);
}

void FrameAnimationPlayer::Awake() {
    m_Img = engine::Handle<engine::ui::Image>(gameObject().GetComponent<engine::ui::Image>());
    // An Fps of 0 or less is treated as 1, which avoids dividing by zero.
    m_Interval = m_NewInterval = 1.0f / static_cast<float>(std::max(1, Fps));
}

void FrameAnimationPlayer::Update() {
    if (!m_IsPlaying) return;
    if (m_IsInverse)
        PlayBackward(engine::Time::deltaTime());
    else
        PlayForward(engine::Time::deltaTime());
}

int FrameAnimationPlayer::GetSinglePlayFrameCount() const {
    const int frames = static_cast<int>(imgFrames.size());
    return loopType == LoopType::CircularLoop ? frames * 2 : frames;
}

void FrameAnimationPlayer::Play(int count) {
    if (imgFrames.empty()) {
        engine::Log::Error("imgFrames is null or 0");
        return;
    }
    if (m_IsPlaying) return;
    // `Once` ends without consulting the pass count, so `count` is not stored for it.
    if (IsLooping()) m_PlayCount = count;
    m_IsInverseStart = false;
    m_IsPlaying = true;
    m_IsInverse = false;
    m_Frame = 0;
    RefreshFrame();
    m_FinishCount = 0;
}

void FrameAnimationPlayer::PlayInverse(int count) {
    if (imgFrames.empty() || m_IsPlaying) return;
    if (IsLooping()) m_PlayCount = count;
    m_IsPlaying = true;
    m_IsInverse = true;
    // Remembers the end the run started from, because a circular pass is counted only on coming
    // back to that end.
    m_IsInverseStart = true;
    m_Frame = LastIndex();
    RefreshFrame();
    m_FinishCount = 0;
}

void FrameAnimationPlayer::Stop(bool invokeFinishHandler) {
    if (!m_IsPlaying) return;
    if (invokeFinishHandler && finishPlayHandler) finishPlayHandler();
    m_IsPlaying = false;
}

void FrameAnimationPlayer::SetInterval(float interval) {
    if (interval < 0) return;
    m_NewInterval = interval;
    // During a run the new value waits in m_NewInterval until CheckIsFinish or FinishPlay adopts
    // it, so a pass keeps one speed throughout.
    if (!m_IsPlaying) m_Interval = interval;
}

void FrameAnimationPlayer::SetFps(int fps) {
    if (fps <= 0) return;
    Fps = fps;
    SetInterval(1.0f / static_cast<float>(fps));
}

void FrameAnimationPlayer::PlayForward(float time) {
    m_Timer += time;
    if (m_Timer < m_Interval) return;
    // Time beyond one interval is dropped: a slow frame never skips a picture.
    m_Timer = 0;
    ++m_Frame;
    // imgFrames is public, so the index is tested against its present size; a list shortened
    // during play ends the pass early.
    if (m_Frame > LastIndex() || m_Frame < 0)
        OnPlayedLastFrame();
    else
        RefreshFrame();
}

void FrameAnimationPlayer::PlayBackward(float time) {
    m_Timer += time;
    if (m_Timer < m_Interval) return;
    m_Timer = 0;
    --m_Frame;
    if (m_Frame < 0 || m_Frame > LastIndex())
        OnPlayedFirstFrame();
    else
        RefreshFrame();
}

void FrameAnimationPlayer::OnPlayedLastFrame() {
    switch (loopType) {
    case LoopType::Once:
        FinishPlay();
        return;
    case LoopType::StraightLoop:
        ++m_FinishCount;
        if (CheckIsFinish()) return;
        m_Frame = 0;
        RefreshFrame();
        return;
    case LoopType::CircularLoop:
        m_IsInverse = !m_IsInverse;
        // Four frames started backward run 3 2 1 0 1 2 3, and the pass counts here. Started
        // forward, this is only the halfway turn, and OnPlayedFirstFrame does the counting.
        if (m_IsInverseStart) {
            ++m_FinishCount;
            if (CheckIsFinish()) return;
        }
        // One frame has nowhere to turn to: it stays on itself.
        m_Frame = std::max(0, LastIndex() - 1);
        RefreshFrame();
        return;
    }
}

void FrameAnimationPlayer::OnPlayedFirstFrame() {
    switch (loopType) {
    case LoopType::Once:
        FinishPlay();
        return;
    case LoopType::StraightLoop:
        ++m_FinishCount;
        if (CheckIsFinish()) return;
        m_Frame = LastIndex();
        RefreshFrame();
        return;
    case LoopType::CircularLoop:
        m_IsInverse = !m_IsInverse;
        if (!m_IsInverseStart) {
            ++m_FinishCount;
            if (CheckIsFinish()) return;
        }
        // Picture 0 was just on screen, so the way back continues with 1. With a single frame the
        // limit is 0, which keeps the index valid.
        m_Frame = std::min(1, LastIndex());
        RefreshFrame();
        return;
    }
}

bool FrameAnimationPlayer::CheckIsFinish() {
    // With a count of 2, the first pass reports 1 through finishOncePlayHandler and the second
    // goes to FinishPlay instead. A count below 1 never meets the test.
    if (m_PlayCount >= 1 && m_FinishCount >= m_PlayCount) {
        FinishPlay();
        return true;
    }
    m_Interval = m_NewInterval;
    if (finishOncePlayHandler) finishOncePlayHandler(m_FinishCount);
    return false;
}

void FrameAnimationPlayer::FinishPlay() {
    // The image keeps the last picture shown.
    m_Frame = 0;
    // Cleared before the handler is called, so that the handler can start a new run at once; Play
    // would otherwise return early.
    m_IsPlaying = false;
    m_Interval = m_NewInterval;
    if (finishPlayHandler) finishPlayHandler();
}

void FrameAnimationPlayer::RefreshFrame() {
    engine::ui::Image* image = m_Img.Get();
    // Without an image playFrameHandler stays silent as well, though the frame index keeps
    // advancing.
    if (!image) return;
    if (m_Frame < 0 || m_Frame > LastIndex()) return;
    image->SetSprite(imgFrames[static_cast<std::size_t>(m_Frame)]);
    if (playFrameHandler) playFrameHandler(m_Frame);
}

} // namespace pv
