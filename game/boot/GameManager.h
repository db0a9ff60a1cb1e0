#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "framework/runtime/core/StateMachine.h"

namespace pv {

/// The boot component of the start scene: survives scene changes, builds the start-up machine once and runs it to the
/// home page, ticking it every frame. Main thread.
class GameManager : public engine::Component {
public:
    const StateMachine* Machine() const { return appEntryMachine.get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool haveInit = false;
    std::unique_ptr<StateMachine> appEntryMachine;
};

} // namespace pv
