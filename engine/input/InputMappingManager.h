#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/InputMap.h"
#include "engine/input/InputPlayer.h"

namespace engine {

// The input-mapping layer's manager: a component, usually made from a
// template and kept for the whole run, that turns its map asset into
// players. The first manager to wake is the current one; a second one while
// it lives is a warning and stays idle. Players are shared: holders keep
// them valid after the manager is gone (they then read the raw input of
// whatever world is current).
class InputMappingManager : public Behaviour {
public:
    std::shared_ptr<InputMap> Map;  // authored ("Map": "Input/input")

    // The current manager, or null.
    [[nodiscard]] static InputMappingManager* Current();

    // The player with this id (not the system player), or null.
    [[nodiscard]] std::shared_ptr<InputPlayer> GetPlayer(int id) const;
    // The system player, or null when the map has none.
    [[nodiscard]] std::shared_ptr<InputPlayer> GetSystemPlayer() const;
    [[nodiscard]] const std::vector<std::shared_ptr<InputPlayer>>& Players() const {
        return players_;
    }

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::shared_ptr<InputPlayer>> players_;
};

}  // namespace engine
