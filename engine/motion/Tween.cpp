/*
 * Changes values over time, through single tweens, shakes and punches, and sequences of tweens and
 * callbacks. Advance, Goto, Restart and Complete all lead to SetElapsed, which turns a time into a
 * loop and an eased progress, hands them to Render and fires the callbacks. A Shaker renders an
 * offset from a base value taken at startup, while a Sequence renders by setting the elapsed time
 * of its children. Startup runs once, when the delay has passed, and a killed tween no longer
 * moves. A sequence must be put together before it starts.
 */
#include "engine/motion/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "engine/core/Log.h"

namespace engine {

// Drops any curve, because EasedProgress prefers a curve and would otherwise ignore this ease.
Tween& Tween::SetEase(Ease ease, EaseShape shape) {
    m_Ease = ease;
    m_Shape = shape;
    m_CurveEase.reset();
    return *this;
}

Tween& Tween::SetEase(Curve curve) {
    m_CurveEase = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    m_Delay = std::max(0.0f, seconds);
    return *this;
}

// Any negative count means endless, and 0 is raised to 1.
Tween& Tween::SetLoops(int loops, LoopType type) {
    m_Loops = loops < 0 ? Infinite : std::max(1, loops);
    m_LoopType = type;
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    m_Unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    m_TimeScale = std::max(0.0f, scale);
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    m_AutoKill = autoKill;
    return *this;
}

Tween& Tween::SetId(int id) {
    m_Id = id;
    return *this;
}

Tween& Tween::SetTarget(const Handle<Tracked>& target) {
    m_Target = target;
    return *this;
}

// Watches through a handle, so the wait also ends when the tween is gone without having completed.
Until Tween::WaitForEnd() const {
    return Until([tween = Handle<const Tween>(this)] { return !tween || tween->IsComplete(); });
}

Tween& Tween::OnStart(TweenCallback callback) {
    m_OnStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(TweenCallback callback) {
    m_OnUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(TweenCallback callback) {
    m_OnStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(TweenCallback callback) {
    m_OnComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(TweenCallback callback) {
    m_OnKill = std::move(callback);
    return *this;
}

// The delay counts once, not once per loop.
float Tween::FullDuration() const {
    if (m_Loops == Infinite) return std::numeric_limits<float>::infinity();
    return m_Delay + Duration() * static_cast<float>(m_Loops);
}

float Tween::EasedProgress(float progress) const {
    if (m_CurveEase) return m_CurveEase->Evaluate(progress);
    return Evaluate(m_Ease, progress, m_Shape);
}

// Takes an absolute time, so it serves steps, jumps and rewinds alike. With delay 1, duration 2
// and three loops, 6 seconds leave 5 active: two full passes, so loop 2 at position 1, progress
// 0.5.
void Tween::SetElapsed(float seconds) {
    if (m_Killed) return;
    m_Elapsed = std::clamp(seconds, 0.0f, FullDuration());
    if (!m_Started) {
        if (m_Elapsed < m_Delay) return;
        m_Started = true;
        Startup();
        Fire(m_OnStart);
        if (m_Killed) return;
    }

    float duration = Duration();
    float active = std::max(0.0f, m_Elapsed - m_Delay);
    bool finite = m_Loops != Infinite;
    int loop = 0;
    float position = duration;
    bool complete = false;
    if (duration <= 0) {
        // Nothing to play: it is at its end at once, even when it loops forever.
        loop = finite ? m_Loops - 1 : 0;
        position = 0;
        complete = true;
    } else {
        double passes = std::floor(static_cast<double>(active) / duration);
        // At the very end the passes equal the loops. Staying in the last loop at full position
        // shows its end instead of the start of a loop that does not exist.
        if (finite && passes >= m_Loops) {
            loop = m_Loops - 1;
            complete = true;
        } else {
            loop = static_cast<int>(passes);
            position = active - static_cast<float>(passes) * duration;
        }
    }
    // Progress is reversed before easing, so the way back retraces the same values.
    bool backward = m_LoopType == LoopType::Yoyo && loop % 2 == 1;
    float progress = duration > 0 ? position / duration : 1.0f;
    float eased = EasedProgress(backward ? 1 - progress : progress);

    int previousLoop = m_Loop;
    bool wasComplete = m_Complete;
    m_Loop = loop;
    m_Complete = complete;
    Render(position, eased, loop, backward);
    Fire(m_OnUpdate);
    // Fires once for each loop left behind, even when one step crosses several. The last loop has
    // no successor, so completion fires for it below: a jump from loop 0 to the end of three loops
    // gives 2 + 1. Going back fires none.
    for (int i = previousLoop; i < loop && !m_Killed; ++i)
        Fire(m_OnStepComplete);
    if (complete && !wasComplete) {
        Fire(m_OnStepComplete);
        Fire(m_OnComplete);
    }
}

void Tween::Advance(float seconds) {
    if (m_Killed || !m_Playing || m_Complete) return;
    SetElapsed(m_Elapsed + seconds * m_TimeScale);
    if (m_Complete && m_AutoKill) Kill();
}

void Tween::Goto(float seconds, bool andPlay) {
    if (m_Killed) return;
    m_Playing = andPlay;
    SetElapsed(seconds);
    if (m_Complete && m_AutoKill) Kill();
}

// Leaves `m_Started` set, so Startup and OnStart do not run again.
void Tween::Restart() {
    if (m_Killed) return;
    m_Loop = 0;
    m_Complete = false;
    m_Playing = true;
    SetElapsed(0);
}

void Tween::Complete() {
    if (m_Killed || m_Complete) return;
    float duration = Duration();
    // An endless tween has no final time, so it goes to where its current loop ends.
    float end = m_Loops == Infinite ? m_Delay + duration * static_cast<float>(m_Loop + 1) : FullDuration();
    SetElapsed(end);
    if (m_Complete && m_AutoKill) Kill();
}

// Complete may already kill through auto-kill, hence the second test. The flag is set before any
// callback runs, so a nested Kill returns at once.
void Tween::Kill(bool complete) {
    if (m_Killed) return;
    if (complete) Complete();
    if (m_Killed) return;
    m_Killed = true;
    m_Playing = false;
    OnKilled();
    MarkDestroyed();
    if (m_OnKill) {
        // Once only, and it may let go of what it captured.
        TweenCallback onKill = std::move(m_OnKill);
        m_OnKill = nullptr;
        onKill();
    }
}

// Shakes and punches.

namespace {

std::mt19937& SharedShakeRandom() {
    // Shared by all shakes without a seed of their own. The start is fixed, so the same shakes in
    // the same order come out the same.
    static std::mt19937 random(0x5eed);
    return random;
}

template <class T>
T Scale(const T& strength, glm::vec2 unit);

template <>
float Scale(const float& strength, glm::vec2 unit) {
    return strength * unit.x;
}
template <>
glm::vec2 Scale(const glm::vec2& strength, glm::vec2 unit) {
    return strength * unit;
}
template <>
glm::vec3 Scale(const glm::vec3& strength, glm::vec2 unit) {
    return {strength.x * unit.x, strength.y * unit.y, 0};
}

} // namespace

void SetShakeSeed(std::uint32_t seed) {
    SharedShakeRandom().seed(seed);
}

template <class T>
Shaker<T>::Shaker(Kind kind, Getter getter, Setter setter, T strength, float duration, ShakeSettings settings)
    : m_Kind(kind), m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_Strength(strength),
      m_Duration(duration), m_Settings(settings) {}

template <class T>
void Shaker<T>::Startup() {
    if (m_Getter) m_Base = m_Getter();
    if (m_Kind != Kind::Shake) return;
    constexpr float Pi = std::numbers::pi_v<float>;
    std::mt19937 own(m_Settings.seed.value_or(0));
    std::mt19937& random = m_Settings.seed ? own : SharedShakeRandom();
    std::uniform_real_distribution<float> anyAngle(0, 2 * Pi);
    float spread = std::clamp(m_Settings.randomness, 0.0f, 180.0f) * Pi / 180;
    std::uniform_real_distribution<float> turn(-spread, spread);

    // The first and last points stay at zero, so a shake begins and ends on its base. Vibrato 10
    // over 0.5 seconds gives 5 swings and 6 points, which fade through 0.8, 0.6, 0.4 and 0.2.
    int swings = std::max(2, static_cast<int>(std::lround(m_Settings.vibrato * m_Duration)));
    m_Points.assign(static_cast<std::size_t>(swings) + 1, glm::vec2(0));
    float angle = anyAngle(random);
    for (int i = 1; i < swings; ++i) {
        float size = m_Settings.fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(swings) : 1.0f;
        m_Points[static_cast<std::size_t>(i)] = size * glm::vec2(std::cos(angle), std::sin(angle));
        // Each swing heads roughly back the way the last one came.
        angle += Pi + turn(random);
    }
}

template <class T>
void Shaker<T>::Render(float, float eased, int, bool) {
    if (!m_Setter) return;
    glm::vec2 unit(0);
    float t = std::clamp(eased, 0.0f, 1.0f);
    if (m_Kind == Kind::Shake) {
        float at = t * static_cast<float>(m_Points.size() - 1);
        // At t = 1 the index would be the last point, which has no successor. The cap picks the
        // last pair and blends fully to its end.
        auto i = std::min(static_cast<std::size_t>(at), m_Points.size() - 2);
        unit = glm::mix(m_Points[i], m_Points[i + 1], at - static_cast<float>(i));
    } else {
        // A punch is a sine that fades to nothing by t = 1. Elasticity scales only the swing to
        // the far side, so 0 removes it.
        float wave = std::sin(2 * std::numbers::pi_v<float> * std::max(m_Settings.vibrato, 0.5f) * t);
        if (wave < 0) wave *= std::clamp(m_Settings.elasticity, 0.0f, 1.0f);
        unit = glm::vec2((1 - t) * wave);
    }
    m_Setter(m_Base + Scale(m_Strength, unit));
}

// The member templates are defined in this source file, so another value type needs its own line
// here.
template class Shaker<float>;
template class Shaker<glm::vec2>;
template class Shaker<glm::vec3>;

// Sequences.

Sequence::Sequence() {
    SetDefaultEase(Ease::Linear);
}

Sequence::~Sequence() = default;

namespace {

// How long a tween occupies on a sequence's timeline: a child that loops forever counts as one loop.
float Placement(const Tween& tween) {
    int loops = tween.Loops() == Tween::Infinite ? 1 : tween.Loops();
    return tween.Delay() + tween.Duration() * static_cast<float>(loops);
}

} // namespace

// The child's length is taken now, so later changes to its delay or loops do not alter
// `m_Duration`. Only tweens move `m_LastStart`, so Join ignores callbacks.
Sequence& Sequence::Place(float time, std::unique_ptr<Tween> tween, TweenCallback callback) {
    if (Started()) {
        Log::Error("a sequence cannot take more tweens once it has started");
        return *this;
    }
    if (!tween && !callback) return *this;
    time = std::max(0.0f, time);
    float end = time + (tween ? Placement(*tween) : 0.0f);
    m_Duration = std::max(m_Duration, end);
    if (tween) m_LastStart = time;
    // Kept in start order, so that a forward pass shows earlier tweens first; equal starts keep their order.
    auto at =
        std::upper_bound(m_Items.begin(), m_Items.end(), time, [](float t, const Item& i) { return t < i.start; });
    m_Items.insert(at, {time, std::move(tween), std::move(callback)});
    return *this;
}

Sequence& Sequence::Append(std::unique_ptr<Tween> tween) {
    return Place(m_Duration, std::move(tween), nullptr);
}

Sequence& Sequence::Join(std::unique_ptr<Tween> tween) {
    return Place(m_LastStart, std::move(tween), nullptr);
}

Sequence& Sequence::Insert(float time, std::unique_ptr<Tween> tween) {
    return Place(time, std::move(tween), nullptr);
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!Started()) m_Duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (Started()) return *this;
    seconds = std::max(0.0f, seconds);
    for (Item& item : m_Items)
        item.start += seconds;
    m_Duration += seconds;
    m_LastStart += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    return Place(m_Duration, nullptr, std::move(callback));
}

Sequence& Sequence::InsertCallback(float time, TweenCallback callback) {
    return Place(time, nullptr, std::move(callback));
}

// `m_Shown` is the time last shown; below 0 it means that nothing of this pass has been shown,
// which lets callbacks at time 0 fire.
void Sequence::Render(float, float eased, int loop, bool) {
    float time = eased * m_Duration;
    // Tweens not yet reached go back to their start, latest first, so that on a shared property the earlier
    // tweens that are reached show over them; reached tweens follow in timeline order.
    auto show = [this](float from, float to) {
        bool forward = to >= from;
        for (auto item = m_Items.rbegin(); item != m_Items.rend() && !IsKilled(); ++item) {
            // Tweens that never started are skipped, since setting one without a delay to 0 would
            // start it too early.
            if (item->tween && item->start > to && item->tween->Started()) item->tween->SetElapsed(0);
        }
        for (Item& item : m_Items) {
            if (IsKilled() || item.start > to) break;
            if (item.tween) {
                // SetElapsed never auto-kills, so a finished child can still be shown again in the
                // next loop or a rewind.
                item.tween->SetElapsed(to - item.start);
            } else if (forward && item.callback && item.start > from) {
                item.callback();
            }
        }
        m_Shown = to;
    };
    if (m_Shown >= 0 && loop != m_ShownLoop) {
        // Finish the loop that was left, so that what lies at its end shows and fires, then begin the new one.
        bool leftForward = !(Looping() == LoopType::Yoyo && m_ShownLoop % 2 == 1);
        show(m_Shown, leftForward ? m_Duration : 0.0f);
        bool newForward = !(Looping() == LoopType::Yoyo && loop % 2 == 1);
        if (newForward) m_Shown = -1;
    }
    m_ShownLoop = loop;
    if (!IsKilled()) show(m_Shown, time);
}

void Sequence::OnKilled() {
    for (Item& item : m_Items) {
        if (item.tween) item.tween->Kill();
    }
}

} // namespace engine
