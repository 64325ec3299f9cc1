#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector3.h"
#include "game/framework/core/LocalPlayerLink.h"

namespace stealth {

// The demo level's stand-in for the player's character, until the character
// layer brings the real one: it registers as the local player, stands in its
// move state at once, and logs at debug level what the level asks of it.
class DemoPlayer final : public engine::Behaviour, public ILocalPlayer {
public:
    [[nodiscard]] engine::Vector3 PlayerPosition() const override;
    [[nodiscard]] bool IsInMoveState() const override { return true; }
    void InteractEnd() override;
    void StopBattleMode(bool immidiate) override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
};

}  // namespace stealth
