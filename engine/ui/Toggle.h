#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off switch. A click or submit flips IsOn and raises OnValueChanged.
// Graphic (optional) is shown while on and hidden while off.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Event<bool> OnValueChanged;
    Ref<GameObject> Graphic;

    [[nodiscard]] bool IsOn() const { return isOn_; }
    // Raises OnValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

protected:
    void Start() override;

private:
    void Flip();
    void ShowGraphic();

    bool isOn_ = true;
    friend struct UiReflection;
};

}  // namespace engine
