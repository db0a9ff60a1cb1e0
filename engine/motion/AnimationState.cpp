/*
 * Keeps one current entry per track, with a chain of queued entries behind it and at most one
 * outgoing entry fading beneath it. Changes and time steps don't call listeners directly: Begin,
 * Collect and Update append notices to a shared list, and Deliver runs the callbacks once the
 * tracks are consistent. Callbacks can therefore set or clear animations. Apply is separate and
 * reads the times Update left, so Update comes first in a frame.
 */
#include "engine/motion/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Tracks 0 to 63 are accepted; the limit also bounds how far Slot can grow the vector.
constexpr int MaxTracks = 64;
// A step longer than this many loops reports only the last of them.
constexpr int MaxLoopsPerStep = 100;

} // namespace

// Maps time played to the animation's own seconds. With a start of 0.5 and a span of 2, a track
// time of 5 gives 1.5 when looping and holds at 2.5 otherwise. An empty span returns the start,
// which avoids a remainder by zero.
float TrackEntry::AnimationTime() const {
    float span = Span();
    if (span <= 0) return animationStart;
    if (loop) return animationStart + std::fmod(trackTime, span);
    return animationStart + std::min(trackTime, span);
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : m_Data(std::move(data)) {}

// Callers must have rejected negative tracks. The reference is good until the vector next grows.
std::shared_ptr<TrackEntry>& AnimationState::Slot(int track) {
    if (static_cast<std::size_t>(track) >= m_Tracks.size()) m_Tracks.resize(static_cast<std::size_t>(track) + 1);
    return m_Tracks[static_cast<std::size_t>(track)];
}

// The entry holds a bare pointer to the animation, with no share in the skeleton data that owns
// it.
std::shared_ptr<TrackEntry> AnimationState::MakeEntry(int track, const Animation& animation, bool loop) {
    auto entry = std::make_shared<TrackEntry>();
    entry->animation = &animation;
    entry->track = track;
    entry->loop = loop;
    entry->animationEnd = animation.duration;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::Current(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= m_Tracks.size()) return nullptr;
    return m_Tracks[static_cast<std::size_t>(track)];
}

void AnimationState::SetMix(std::string_view from, std::string_view to, float seconds) {
    const Animation* a = m_Data->FindAnimation(from);
    const Animation* b = m_Data->FindAnimation(to);
    if (!a || !b) {
        Log::Error("animation mix {} -> {}: no such animation", from, to);
        return;
    }
    // The key is an ordered pair, so walk to run and run to walk can have different times.
    m_Mixes[{a, b}] = std::max(0.0f, seconds);
}

float AnimationState::Mix(const Animation* from, const Animation* to) const {
    auto found = m_Mixes.find({from, to});
    return found == m_Mixes.end() ? defaultMix : found->second;
}

// Makes the entry current and either starts a fade from the old one or ends it. It only queues
// notices; the caller must reach Deliver afterwards.
void AnimationState::Begin(std::shared_ptr<TrackEntry> entry, std::shared_ptr<TrackEntry> from) {
    Slot(entry->track) = entry;
    if (from) {
        // Drops the queue behind the old entry without notices, as those entries never started.
        // When a queued entry takes over, it also breaks a cycle: the old entry would own its
        // successor through `next` and be owned by it through `mixingFrom`.
        from->next = nullptr;
        // Only one fade at a time: what the outgoing entry was still fading from ends now.
        if (from->mixingFrom) {
            m_Pending.push_back({Notice::End, std::move(from->mixingFrom)});
            from->mixingFrom = nullptr;
        }
        float mix = Mix(from->animation, entry->animation);
        if (mix > 0) {
            entry->mixDuration = mix;
            entry->mixingFrom = std::move(from);
        } else {
            m_Pending.push_back({Notice::End, std::move(from)});
        }
    }
    // Queued last, so without a fade the old entry's end is heard before the new start. With a
    // fade that end comes later, from Update.
    m_Pending.push_back({Notice::Start, std::move(entry)});
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* animation = m_Data->FindAnimation(name);
    if (!animation || track < 0 || track >= MaxTracks) return nullptr;
    auto entry = MakeEntry(track, *animation, loop);
    // Copied because Begin overwrites the slot.
    std::shared_ptr<TrackEntry> current = Slot(track);
    Begin(entry, current);
    // Outside a callback, onStart has already run when the caller receives the entry. Inside one,
    // the delivery in progress gets to it later.
    Deliver();
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    const Animation* animation = m_Data->FindAnimation(name);
    if (!animation || track < 0 || track >= MaxTracks) return nullptr;
    auto entry = MakeEntry(track, *animation, loop);
    entry->delay = delay;
    std::shared_ptr<TrackEntry> last = Slot(track);
    if (!last) {
        // The entry becomes current and reports its start now, even with a delay; until the delay
        // is over, Update holds its time at 0 and Apply leaves it out.
        entry->delay = std::max(0.0f, delay);
        Begin(entry, nullptr);
        Deliver();
        return entry;
    }
    while (last->next)
        last = last->next;
    // A negative delay is kept here and starts the entry early: -0.5 behind a span of 2 means at
    // 1.5.
    last->next = entry;
    return entry;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || static_cast<std::size_t>(track) >= m_Tracks.size()) return;
    // The slot is emptied before any callback runs, so a callback that sets an animation on this
    // track finds it free.
    std::shared_ptr<TrackEntry> entry = std::move(m_Tracks[static_cast<std::size_t>(track)]);
    m_Tracks[static_cast<std::size_t>(track)] = nullptr;
    if (!entry) return;
    if (entry->mixingFrom) m_Pending.push_back({Notice::End, entry->mixingFrom});
    entry->mixingFrom = nullptr;
    entry->next = nullptr;
    m_Pending.push_back({Notice::End, entry});
    Deliver();
}

// The size is read again on each pass because callbacks may add tracks.
void AnimationState::ClearTracks() {
    for (int track = 0; track < static_cast<int>(m_Tracks.size()); ++track)
        ClearTrack(track);
}

// Queues the events and completions between two track times. A step includes its lower bound but
// not its upper one, so a key on the border of two steps is reported once, by the later.
void AnimationState::Collect(const std::shared_ptr<TrackEntry>& entry, float from, float to) {
    const Animation& animation = *entry->animation;
    float span = entry->Span();
    auto events = [&](float low, float high, bool withHigh) {
        for (const EventKey& key : animation.events) {
            if (key.time < entry->animationStart || key.time > entry->animationEnd) continue;
            float local = key.time - entry->animationStart;
            if (local >= low && (local < high || (withHigh && local == high))) {
                m_Pending.push_back({Notice::Event, entry, &key.event});
            }
        }
    };
    // With nothing to play, the first step forward reports the keys at the start and one
    // completion, even for a loop.
    if (span <= 0) {
        if (from <= 0 && to > 0) {
            events(0, 0, true);
            m_Pending.push_back({Notice::Complete, entry});
        }
        return;
    }
    if (!entry->loop) {
        if (from >= span) return;
        // The step that reaches the end includes it, as no later step would report a key there.
        // From 0.9 to 1.2 with a span of 1, it covers 0.9 to 1 and completes.
        events(from, std::min(to, span), to >= span);
        if (to >= span) m_Pending.push_back({Notice::Complete, entry});
        return;
    }
    // Splits the step at loop borders. With a span of 2, going from 1.5 to 4.5 covers 1.5 to 2,
    // then 0 to 2, then 0 to 0.5, with a completion after the first two.
    auto first = static_cast<long long>(std::floor(from / span));
    auto last = static_cast<long long>(std::floor(to / span));
    first = std::max(first, last - MaxLoopsPerStep);
    for (long long pass = first; pass <= last; ++pass) {
        float offset = static_cast<float>(pass) * span;
        // When the loop limit has raised `first`, `from` lies before that pass and the difference
        // is negative, hence the maximum.
        float low = pass == first ? std::max(from - offset, 0.0f) : 0.0f;
        events(low, std::min(to - offset, span), false);
        if (pass < last) m_Pending.push_back({Notice::Complete, entry});
    }
}

void AnimationState::Update(float seconds) {
    float step = seconds * timeScale;
    for (std::size_t track = 0; track < m_Tracks.size(); ++track) {
        std::shared_ptr<TrackEntry> entry = m_Tracks[track];
        if (!entry) continue;
        float own = step * entry->timeScale;
        if (entry->delay > 0) {
            entry->delay -= own;
            if (entry->delay > 0) continue;
            // Time beyond the wait is played: a delay of 0.1 and a step of 0.25 leave 0.15.
            own = -entry->delay;
            entry->delay = 0;
        }
        if (std::shared_ptr<TrackEntry> from = entry->mixingFrom) {
            // The outgoing entry moves on at its own speed but is not collected, so it reports no
            // events or completions while fading. The fade itself runs at the incoming entry's
            // speed.
            from->trackTime += step * from->timeScale;
            entry->mixTime += own;
            if (entry->mixTime >= entry->mixDuration) {
                entry->mixingFrom = nullptr;
                m_Pending.push_back({Notice::End, from});
            }
        }
        float before = entry->trackTime;
        entry->trackTime += own;
        Collect(entry, before, entry->trackTime);

        if (std::shared_ptr<TrackEntry> next = entry->next) {
            float startAt = entry->Span() + next->delay;
            if (entry->trackTime >= startAt) {
                // Cleared because the entry is about to be current, where a positive delay would
                // be waited for again.
                next->delay = 0;
                // The overshoot carries over: with a span of 2 and a delay of 0.5, a track time of
                // 2.6 starts the next entry at 0.1. The Collect below reports what lies in that
                // stretch.
                next->trackTime = entry->trackTime - startAt;
                Begin(next, entry);
                Collect(next, 0, next->trackTime);
            }
        }
    }
    Deliver();
}

void AnimationState::Deliver() {
    // A call from inside a callback returns here; the outer loop picks up its notices.
    if (m_Delivering) return;
    m_Delivering = true;
    // Callbacks may add notices (a new animation set from a completion); they are delivered in this same loop.
    for (std::size_t i = 0; i < m_Pending.size(); ++i) {
        // Copied because a callback may append and so move the list; the copy also keeps the entry
        // alive during its callbacks.
        Pending pending = m_Pending[i];
        TrackEntry& entry = *pending.entry;
        switch (pending.notice) {
        case Notice::Start:
            onStart.Invoke(entry);
            break;
        case Notice::Complete:
            if (entry.onComplete) entry.onComplete(entry);
            onComplete.Invoke(entry);
            break;
        case Notice::Event:
            if (entry.onEvent) entry.onEvent(entry, *pending.event);
            onEvent.Invoke(entry, *pending.event);
            break;
        case Notice::End:
            if (entry.onEnd) entry.onEnd(entry);
            onEnd.Invoke(entry);
            break;
        }
    }
    m_Pending.clear();
    m_Delivering = false;
}

// Applies the outgoing entry first, at the current entry's alpha rather than its own, then the
// incoming one over it. A quarter into the fade with an alpha of 0.5, the incoming weight is
// 0.125.
void AnimationState::ApplyEntry(const TrackEntry& entry, Skeleton& skeleton, float alpha) {
    float mix = 1;
    if (entry.mixingFrom) {
        ApplyEntry(*entry.mixingFrom, skeleton, alpha);
        mix = entry.mixDuration > 0 ? std::min(1.0f, entry.mixTime / entry.mixDuration) : 1.0f;
    }
    entry.animation->Apply(skeleton, entry.AnimationTime(), false, alpha * mix);
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // Entries blend over the pose they find, so without this reset the previous frame's pose would
    // show through partial weights.
    skeleton.SetBonesToSetupPose();
    const SkeletonData& data = skeleton.Data();
    // Relies on the skeleton's slots matching the data's by index.
    for (std::size_t i = 0; i < skeleton.Slots().size(); ++i)
        skeleton.Slots()[i].color = data.slots[i].color;
    for (const std::shared_ptr<TrackEntry>& entry : m_Tracks) {
        if (entry && entry->delay <= 0) ApplyEntry(*entry, skeleton, entry->alpha);
    }
}

} // namespace engine
