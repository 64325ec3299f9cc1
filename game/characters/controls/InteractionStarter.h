#pragma once

#include <string>
#include <vector>

#include "game/characters/controls/AbstractControl.h"

// Keys and clicks for interacting and silent kills, whatever the gamepad:
// interacting while any interaction key is held; a hit in every frame a
// silent-kill key is held, and in the frame of a left click while the right
// button is not held (while aiming, the left button fires instead).
// Keys are named as KeyFromName names them ("space", "e"); an unknown name
// is a warning naming the object and the key, and is dropped.
class InteractionStarter final : public AbstractControl {
public:
    std::vector<std::string> InteractionKeys{"space"};
    std::vector<std::string> SilentKillKeys;

    [[nodiscard]] bool CheckInteracting() override;
    [[nodiscard]] bool CheckHit() override;

protected:
    void Start() override;

private:
    void DropUnknown(std::vector<std::string>& keys, const char* field);
};
