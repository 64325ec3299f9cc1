/*
 * Turns the press and release events of the ActionWidget's buttons into the InteractStart,
 * InteractEnd and WeaponToggle actions, with Awake making the connections and the Raise methods
 * passing each event on.
 */
#include "game/characters/controls/UIButtons.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/characters/controls/ActionButton.h"
#include "game/characters/controls/ActionWidget.h"

namespace Ostrel::UI {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<UIButtons>("Ostrel.UI.UIButtons").Base<AbstractControl>();
    return true;
}();

}  // namespace

ActionWidget* UIButtons::MyActionBtns() {
    // The lookup runs again whenever the kept reference is not alive, so a failed search is
    // repeated at the next call.
    if (!widget_.IsAlive()) {
        if (ActionWidget* widget = GetGameObject().GetComponent<ActionWidget>()) {
            widget_ = engine::Ref<ActionWidget>(*widget);
        }
    }
    return widget_.Get();
}

void UIButtons::Awake() {
    ActionWidget* widget = MyActionBtns();
    if (widget == nullptr) {
        engine::Debug::LogWarningFormat(
            "UIButtons on {0}: no ActionWidget on the same object; the buttons raise nothing",
            Name());
        return;
    }
    // Each button is tested by itself, so a widget with only one of them still gets that one
    // connected.
    if (UI::ActionButton* action = widget->ActionButton.Get()) {
        action->OnDown.Add(this, &UIButtons::RaiseInteractStart);
        action->OnUp.Add(this, &UIButtons::RaiseInteractEnd);
    }
    if (UI::ActionButton* change = widget->ChangeWeapon.Get()) {
        change->OnDown.Add(this, &UIButtons::RaiseWeaponToggle);
    }
}

}  // namespace Ostrel::UI
