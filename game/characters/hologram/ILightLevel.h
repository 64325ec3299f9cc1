#pragma once

namespace Ostrel::Character {

// How much light falls on a character, as its light sensor measures it: 0
// total darkness, 1 and above well lit. The see-through view's dark
// highlight reads it on the local player's object. The sensors are built
// with the AI, after the characters, so the characters declare what they ask
// of one and the sensor implements it.
class ILightLevel {
public:
    virtual ~ILightLevel() = default;
    [[nodiscard]] virtual float MeasuredLight() const = 0;
};

}  // namespace Ostrel::Character
