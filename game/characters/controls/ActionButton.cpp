/*
 * Relays pointer events on a UI object to plain events that other code can subscribe to. The
 * pointer handlers drop the event data and raise their event directly, while the interactable
 * state is kept on the Button component alone, which Awake looks up once.
 */
#include "game/characters/controls/ActionButton.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace Ostrel::UI {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ActionButton>("Ostrel.UI.ActionButton").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void ActionButton::Awake() {
    if (engine::Button* button = GetGameObject().GetComponent<engine::Button>()) {
        ButtonRef = engine::Ref<engine::Button>(*button);
    }
}

bool ActionButton::interactable() const {
    // The reference is resolved on each call, so a missing button simply reads as not
    // interactable.
    const engine::Button* button = ButtonRef.Get();
    return button != nullptr && button->Interactable;
}

void ActionButton::SetInteractable(bool value) {
    if (engine::Button* button = ButtonRef.Get()) {
        button->Interactable = value;
    }
}

void ActionButton::OnPointerClick(engine::PointerEventData& /*eventData*/) {
    OnClick.Invoke();
}

void ActionButton::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    OnUp.Invoke();
}

void ActionButton::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    OnDown.Invoke();
}

}  // namespace Ostrel::UI
