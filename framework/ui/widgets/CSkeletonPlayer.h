#pragma once

// One simple face for the skeletal animation on the same object: its clips and skins, play by name or index (looping
// or once, from the setup pose or not), pause and resume by time scale, pose at a time, play one clip from a start
// point with a one-shot completion callback, tint, and named events forwarded to listeners. Times are seconds. It
// initialises by itself when created; a play asked for before that is carried out once it has. Main thread only.

#include <map>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Delegate.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace engine {
class SkeletonAnimation;
struct SkeletonEvent;
struct TrackEntry;
} // namespace engine

namespace pv {

class CSkeletonPlayer : public engine::Component {
public:
    using Action = engine::Delegate<void()>;

    float DefaultTimeScale = 1;
    bool Loop = false;

    const std::vector<std::string>& AnimationNameList() const { return _aniNameList; }
    const std::vector<std::string>& SkinNameList() const { return _skinNameList; }
    /// Empty before a clip is chosen.
    const std::string& CurAniName() const { return _curAniName; }
    engine::SkeletonAnimation* SceneAnimPlayer() const { return m_sceneAnimPlayer.Get(); }
    bool HaveInit() const { return _haveInit; }

    void Init() { InitIfNeed(); }
    void InitIfNeed();
    void Play(bool isReset);
    void Play(bool loop, bool isReset);
    void Play(int index, bool loop, bool isReset);
    void Play(const std::string& aniName, bool loop, bool isReset);
    void Play(const std::string& aniName, Action complete, bool loop);
    void SetAnimationByStr(const std::string& aniName);
    void SetAnimationByIndex(int index);
    bool ExistsAni(const std::string& aniName) const;
    /// 0 for an unknown name or index, or without data.
    float GetAnimationDurationByStr(const std::string& aniName) const;
    float GetAnimationDurationByIndex(int index) const;
    /// False, and nothing changes, for a name that is not a clip.
    bool PoseWithAnimation(const std::string& aniStr, float t);
    /// Plays the clip once from `startT` seconds; an unknown name calls `onFinished` at once.
    void PlayAnimationSegement(const std::string& aniStr, float startT, Action onFinished);
    void Pause();
    void Resume();
    void SetTimeScale(float timeScale);
    void Stop();
    void SetToSetupPose();
    void SetSkin(int index);
    void SetSkin(const std::string& skinName);
    void SetColor(glm::vec4 c);
    void SetOrderInLayer(int index);
    void ClearCompleteAct() { act_complete = {}; }
    void AddEventListener(const std::string& eventName, Action callBack);
    void RemoveEventListener(const std::string& eventName);
    void RemoveEventListener(const std::string& eventName, const Action& callBack);
    void RemoveAllEventListener();
    void SetToTime(const std::string& aniName, float startTime, float endTime);

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void OnDisable() override { ClearCompleteAct(); }

private:
    bool Initialise();
    void OnComplete(engine::TrackEntry& entry);
    void OnEvent(engine::TrackEntry& entry, const engine::SkeletonEvent& event);

    Action act_complete;
    bool _haveInit = false;
    bool _doPlayWhenInited = false;
    bool _doPlayWhenInited_record_reset = false;
    bool _isUI = false;
    std::vector<std::string> _aniNameList;
    std::vector<std::string> _skinNameList;
    std::map<std::string, std::vector<Action>> _dic_events;
    std::string _curAniName;
    engine::Handle<engine::SkeletonAnimation> m_sceneAnimPlayer;
    bool m_Tried = false;
};

} // namespace pv
