#pragma once

#include <memory>

#include "engine/ui/EventHandlers.h"
#include "game/characters/controls/AbstractControl.h"
#include "game/characters/controls/TouchPlayer.h"

// An input source on a screen area (an image that takes pointers, on this
// object or below it): a touch performs a silent kill when one is possible
// and otherwise starts the selected interaction; its release ends the
// interaction. It acts on the player directly and raises no actions.
class ScreenInteraction final : public AbstractControl,
                                public engine::IPointerDownHandler,
                                public engine::IPointerUpHandler {
public:
    // What the area does to the player; the local player by default.
    std::shared_ptr<Ostrel::UI::TouchPlayer> Player = std::make_shared<Ostrel::UI::TouchPlayer>();

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
};
