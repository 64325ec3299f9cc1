#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class Button;
}

namespace Ostrel::UI {

// An on-screen button of the touch controls that tells its press (OnDown),
// its release (OnUp) and its click (OnClick) to whoever listens. It sits on
// the object of a toolkit button (ButtonRef, found when it begins), whose
// interactable flag `interactable` forwards to; without one it reads false
// and writes are dropped. Main thread only.
class ActionButton final : public engine::UIBehaviour,
                           public engine::IPointerClickHandler,
                           public engine::IPointerUpHandler,
                           public engine::IPointerDownHandler {
public:
    engine::Event<> OnDown;
    engine::Event<> OnUp;
    engine::Event<> OnClick;
    engine::Ref<engine::Button> ButtonRef;

    [[nodiscard]] bool interactable() const;
    void SetInteractable(bool value);

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
};

}  // namespace Ostrel::UI
