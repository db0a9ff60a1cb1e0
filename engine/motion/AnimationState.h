#pragma once

// Plays a skeleton's animations on numbered tracks. A higher track is applied over a lower one; on each track a new
// animation cross-fades from the one it replaces over the mix time. Update advances time and reports completions and
// events (after its own state is updated, so that a callback may set new animations); Apply poses a skeleton.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/motion/Skeleton.h"

namespace engine {

/// One animation playing on a track. The state owns it; keep the shared pointer to change it while it plays.
struct TrackEntry {
    const Animation* animation = nullptr;
    int track = 0;
    bool loop = false;
    float timeScale = 1;
    /// How much of the pose this track gives (over the tracks below it).
    float alpha = 1;
    /// Seconds played, from 0 at the start of this entry.
    float trackTime = 0;
    /// The part of the animation that plays, in its own seconds; the end defaults to its duration.
    float animationStart = 0;
    float animationEnd = 0;
    /// Seconds still to wait before a queued entry starts, counted once the entry before it is current.
    float delay = 0;
    float mixDuration = 0;
    float mixTime = 0;

    /// At the end of the played part, and at the end of each loop.
    std::function<void(TrackEntry&)> onComplete;
    std::function<void(TrackEntry&, const SkeletonEvent&)> onEvent;
    /// When the entry stops playing: replaced (after its mix), cleared or ended.
    std::function<void(TrackEntry&)> onEnd;

    /// The seconds of the animation shown now.
    float AnimationTime() const;
    /// animationEnd - animationStart.
    float Span() const { return animationEnd - animationStart; }

    std::shared_ptr<TrackEntry> mixingFrom;
    std::shared_ptr<TrackEntry> next;
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    /// Replaces what plays on the track now, cross-fading over the mix time. None (nothing changes) for a name that
    /// is not an animation.
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    /// Plays after what is queued on the track: `delay` seconds after the last queued entry's played part ends (its
    /// first pass when it loops). On an empty track it plays at once, after the delay.
    std::shared_ptr<TrackEntry> AddAnimation(int track, std::string_view name, bool loop, float delay = 0);
    std::shared_ptr<TrackEntry> Current(int track) const;
    /// Ends what plays on the track (onEnd runs) without touching the pose.
    void ClearTrack(int track);
    void ClearTracks();

    /// The cross-fade time from one animation to another; `defaultMix` for pairs that were not set.
    void SetMix(std::string_view from, std::string_view to, float seconds);
    float Mix(const Animation* from, const Animation* to) const;
    float defaultMix = 0;

    /// Advances every track by `seconds` times the state's and each entry's time scale.
    void Update(float seconds);
    /// Poses the skeleton: bones and slot colours from the setup pose, then every track in order. Attachments and the
    /// draw order change only where a timeline keys them.
    void Apply(Skeleton& skeleton) const;

    float timeScale = 1;
    const SkeletonData& Data() const { return *m_Data; }

    /// For every entry, after the entry's own callbacks.
    DelegateList<void(TrackEntry&)> onStart;
    DelegateList<void(TrackEntry&)> onComplete;
    DelegateList<void(TrackEntry&, const SkeletonEvent&)> onEvent;
    DelegateList<void(TrackEntry&)> onEnd;

private:
    enum class Notice { Start, Complete, Event, End };
    struct Pending {
        Notice notice;
        std::shared_ptr<TrackEntry> entry;
        const SkeletonEvent* event = nullptr;
    };

    std::shared_ptr<TrackEntry> MakeEntry(int track, const Animation& animation, bool loop);
    std::shared_ptr<TrackEntry>& Slot(int track);
    void Begin(std::shared_ptr<TrackEntry> entry, std::shared_ptr<TrackEntry> from);
    void Collect(const std::shared_ptr<TrackEntry>& entry, float from, float to);
    void Deliver();
    static void ApplyEntry(const TrackEntry& entry, Skeleton& skeleton, float alpha);

    std::shared_ptr<const SkeletonData> m_Data;
    std::vector<std::shared_ptr<TrackEntry>> m_Tracks;
    std::map<std::pair<const Animation*, const Animation*>, float> m_Mixes;
    std::vector<Pending> m_Pending;
    bool m_Delivering = false;
};

} // namespace engine
