/*
 * Moves the player image through a two-state cycle, standing and jumping, driven once per frame by
 * Update. A tap is handled before Logic, so a hop requested while standing begins in the same
 * frame. Logic advances the progress and the station indices, and Display derives position, facing
 * and sprite from them without changing them.
 */
#include "framework/ui/animation/BezierLineJumper.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/TypeName.h"
#include "framework/runtime/util/InputSystemHelper.h"
#include "framework/runtime/util/MathUtil.h"

namespace pv {

ENGINE_REGISTER_CLASS(engine::Component, BezierLineJumper);

void BezierLineJumper::Describe(engine::Fields& fields) {
    fields("m_transList", m_transList)("m_playerTrans", m_playerTrans)("m_playerImage", m_playerImage)("m_step",
                                                                                                       m_step);
}

void BezierLineJumper::Awake() {
    m_currentStatus = PlayerStatus::Stand;
    // Display gives up with fewer than two stations, so a lone station gets its player placed
    // here.
    if (engine::ui::RectTransform* player = m_playerTrans.Get(); player && StationCount() > 0)
        player->SetAnchoredPosition(StationPosition(0));
    m_continueJump = false;
    m_doJump = false;
    m_progress = 0;
    m_startIndex = 0;
    m_targetIndex = 1;
    Display();
}

void BezierLineJumper::Update() {
    if (InputSystemHelper::GetClickDown()) RequestJump();
    Logic();
}

// An index out of range or a station that no longer exists counts as the origin, so callers need
// no check.
glm::vec2 BezierLineJumper::StationPosition(int index) const {
    if (index < 0 || index >= StationCount()) return glm::vec2(0.0f);
    const engine::ui::RectTransform* station = m_transList[static_cast<std::size_t>(index)].Get();
    return station ? station->anchoredPosition() : glm::vec2(0.0f);
}

void BezierLineJumper::RequestJump() {
    if (StationCount() < 2) return;
    if (m_currentStatus == PlayerStatus::Stand) {
        m_doJump = true;
        // The modulo leads from the last station back to the first: with 3 stations, a start at 2
        // gives target 0.
        m_targetIndex = (m_startIndex + 1) % StationCount();
    } else {
        // A flag, not a counter: three taps during one hop still queue a single further hop.
        m_continueJump = true;
    }
}

void BezierLineJumper::Logic() {
    if (StationCount() < 2) return;
    if (m_doJump) {
        if (m_currentStatus == PlayerStatus::Jump) {
            // With the default step of 0.035 the 28th step gives 0.98 and the 29th passes 1, so a
            // hop lands after 29 steps.
            m_progress += m_step;
            if (m_progress >= 1) {
                m_progress = 0;
                m_currentStatus = PlayerStatus::Stand;
                m_doJump = false;
                // The start moves on together with the reset of the progress. Progress 0 from the
                // new start is the landing point; with the old start the player would snap back.
                // The target moves on too, so the standing player already faces the next station.
                m_startIndex = m_targetIndex;
                m_targetIndex = (m_targetIndex + 1) % StationCount();
            }
        } else {
            m_progress = 0;
            m_currentStatus = PlayerStatus::Jump;
        }
    }
    Display();
    if (m_doJump) return;
    // Reached only while standing, so RequestJump takes its starting branch and the queued hop
    // begins in the next frame.
    if (m_continueJump) {
        m_continueJump = false;
        RequestJump();
    }
}

void BezierLineJumper::Display() {
    if (StationCount() < 2) return;
    const glm::vec2 start = StationPosition(m_startIndex);
    const glm::vec2 target = StationPosition(m_targetIndex);
    engine::ui::RectTransform* player = m_playerTrans.Get();
    if (!player) return;
    // The player faces where it is going.
    player->SetLocalScale(target.x > start.x ? glm::vec3(2, 2, 2) : glm::vec3(-2, 2, 2));
    const auto sprite = static_cast<std::size_t>(m_currentStatus == PlayerStatus::Jump ? 1 : 0);
    // A sprite missing from the list leaves the current picture in place.
    if (engine::ui::Image* image = m_playerImage.Get(); image && sprite < m_spriteList.size())
        image->SetSprite(m_spriteList[sprite]);
    // The curve is drawn towards the control point but does not reach it: between two stations at
    // y 0 the control is at 140 and the hop peaks at 70.
    const glm::vec2 control{(start.x + target.x) / 2, std::max(start.y, target.y) + 140};
    player->SetAnchoredPosition(MathUtil::CalcBezierPoint(start, control, target, m_progress));
}

} // namespace pv
