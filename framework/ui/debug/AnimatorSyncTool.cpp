/*
 * On enable, the game time modulo the clip length becomes the start position, so copies enabled at
 * different moments share a phase.
 */
#include "framework/ui/debug/AnimatorSyncTool.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, AnimatorSyncTool);

void AnimatorSyncTool::OnEnable() {
    engine::Animator* animator = m_animator.Get();
    if (!animator) return;
    const float length = std::max(m_clip.Length(), 0.1f);
    const float t = std::fmod(engine::Time::time(), length);
    // At time 7.5 a 2 s clip starts at 0.75.
    animator->Play(m_clip.name, t / length);
}

void AnimatorSyncTool::Describe(engine::Fields& fields) {
    fields("m_animator", m_animator)("m_clip", m_clip);
}

} // namespace pv
