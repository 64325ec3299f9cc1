#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A push button. A left click or a submit while it is active and
// interactable raises OnClick; code can raise it directly with
// OnClick.Invoke(), or press the button as a person would with Press().
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Event<> OnClick;

    // Raises OnClick when the button is active, enabled and interactable.
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
};

}  // namespace engine
