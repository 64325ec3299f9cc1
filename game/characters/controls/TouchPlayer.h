#pragma once

#include <optional>
#include <string>

#include "engine/core/math/Vector3.h"

namespace Ostrel::UI {

// What the touch sources do to the player's character directly, outside
// the control manager's actions. The default form acts on the local player
// (CharacterController::LocalPlayer) and does nothing while there is none;
// tests put a recorder in its place to watch the decisions of a source.
class TouchPlayer {
public:
    virtual ~TouchPlayer() = default;

    [[nodiscard]] virtual bool Exists() const;
    virtual void StartBattleMode();
    virtual void StopBattleMode();
    // Aims along `direction` (screen axes), with aim assistance.
    virtual void UpdateAim(const engine::Vector3& direction);
    virtual void Fire();
    // False when no silent kill is possible now.
    virtual bool SilentKill();
    virtual void InteractStart();
    virtual void InteractEnd();
    // The name of the current weapon slot; none without a player or a slot.
    [[nodiscard]] virtual std::optional<std::string> WeaponName() const;
    // GetDuration of the selected object when it is an interaction item,
    // seconds; 0 without a player, a selection or an interaction item.
    [[nodiscard]] virtual float SelectedInteractionDuration() const;
};

}  // namespace Ostrel::UI
