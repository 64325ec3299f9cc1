#pragma once

#include "engine/core/math/Vector3.h"
#include "game/characters/controls/AbstractControl.h"

// Movement by dragging with the right mouse button, whatever the gamepad:
// pressing it locks and hides the pointer and takes the grab point; while
// it is held the direction is the unit vector from the grab point to the
// pointer (length 1 whatever the distance, zero where they coincide);
// releasing it shows and frees the pointer and stops.
class MouseMoveControls final : public AbstractControl {
public:
    engine::Vector3 SummOffset;
    engine::Vector3 defPos;
    bool GrabPos = false;

    void DisableControls() override;
    void EnableControls() override;
    [[nodiscard]] engine::Vector2 GetInputDirection() override;

protected:
    void Update() override;
};
