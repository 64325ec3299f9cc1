#pragma once

#include "engine/core/Ref.h"
#include "game/characters/controls/AbstractControl.h"

namespace Ostrel::UI {

class ActionWidget;

// The input source of the action widget on the same object: the action
// button raises InteractStart when pressed and InteractEnd when released,
// the change-weapon button raises WeaponToggle on each press. The actions
// are raised straight from the button events; polling raises nothing.
// Without an action widget (a warning naming the object) it raises nothing.
class UIButtons final : public AbstractControl {
public:
    // The action widget on the same object, looked up at first use.
    [[nodiscard]] ActionWidget* MyActionBtns();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;

private:
    void RaiseInteractStart() { InteractStart.Invoke(); }
    void RaiseInteractEnd() { InteractEnd.Invoke(); }
    void RaiseWeaponToggle() { WeaponToggle.Invoke(); }

    engine::Ref<ActionWidget> widget_;
};

}  // namespace Ostrel::UI
