#pragma once

namespace Ostrel::Character {

// The player's camera-focus point as the character sees it: the point the
// follow camera shifts towards while the character aims. The camera is
// built after the characters, so the character declares what it asks of the
// point (found among the character's children) and the camera implements it.
class ICameraFocusPoint {
public:
    virtual ~ICameraFocusPoint() = default;
    // How far the camera has shifted towards the point: 0 none .. 1 full.
    [[nodiscard]] virtual float Weight() const = 0;
    // Asks for a shift `weight` (0 .. 1); the point stores its own mapping of
    // it, which Weight() then answers.
    virtual void SetWeight(float weight) = 0;
    // Puts the point `distance` metres ahead of the character's focus arm.
    virtual void SetDistance(float distance) = 0;
};

}  // namespace Ostrel::Character
