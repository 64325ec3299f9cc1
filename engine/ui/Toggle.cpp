/*
 * Keeps a toggle's value and graphic in step: clicks, submits and SetIsOn reach
 * SetIsOnWithoutNotify, which updates both before listeners are told.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace engine {

void Toggle::Start() {
    // Reflection writes isOn_ without a setter, so the graphic is first matched to it here.
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    SetIsOnWithoutNotify(on);
    OnValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (GameObject* g = Graphic.Get()) {
        g->SetActive(isOn_);
    }
}

void Toggle::Flip() {
    if (IsActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left) {
        Flip();
    }
}

void Toggle::OnSubmit(BaseEventData&) {
    Flip();
}

}  // namespace engine
