#pragma once

#include <cstdint>

#include "game/missions/quests/QuestCondition.h"

// Some live surveillance camera (AICameraController::Instances) whose Group
// shares a bit of Group (NPCGroup flags; 4 = Camera) detects the player now:
// its sight fully detected the player at its last step (DetectPlayer). A
// switched-off camera detects nobody.
//
// Mission files name it "CameraObserveCondition" with the field "Group".
class CameraObserveCondition final : public QuestCondition {
public:
    std::int32_t Group = 4;
    [[nodiscard]] bool Check() override;
};
