#pragma once

// BezierLineJumper: a UI image that hops from station to station along quadratic Bezier arcs, 140 units above the
// higher of the two stations. A tap starts the next hop; a tap during a hop queues one more. The hop advances a
// fixed step per frame. The stations, the player and its standing and jumping sprites come from the template; with
// fewer than two stations it stays where it is. Main thread only.

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace pv {

class BezierLineJumper : public engine::Component {
public:
    enum class PlayerStatus { Stand = 0, Jump = 1 };

    std::vector<engine::Handle<engine::ui::RectTransform>> m_transList;
    PlayerStatus m_currentStatus = PlayerStatus::Stand;
    engine::Handle<engine::ui::RectTransform> m_playerTrans;
    engine::Handle<engine::ui::Image> m_playerImage;
    bool m_continueJump = false;
    bool m_doJump = false;
    int m_startIndex = 0;
    int m_targetIndex = 1;
    float m_progress = 0;
    /// Progress of a hop per frame.
    float m_step = 0.035f;
    /// 0: standing, 1: jumping.
    std::vector<engine::Sprite> m_spriteList;

    void Describe(engine::Fields& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    int StationCount() const { return static_cast<int>(m_transList.size()); }
    glm::vec2 StationPosition(int index) const;
    void RequestJump();
    void Logic();
    void Display();
};

} // namespace pv
