/*
 * Funnels left clicks and submits into Press, whose one check keeps OnClick silent while the
 * button is inactive, disabled or not interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace engine {

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    OnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left) {
        Press();
    }
}

void Button::OnSubmit(BaseEventData&) {
    Press();
}

}  // namespace engine
