/*
 * Looks through the live cameras and holds at the first one that shares a group bit and currently
 * detects the player.
 */
#include "game/missions/quests/CameraObserveCondition.h"

#include "game/ai/devices/AICameraController.h"

bool CameraObserveCondition::Check() {
    using Ostrel::AI::Controller::AICameraController;
    for (const AICameraController* camera : AICameraController::Instances()) {
        if (camera != nullptr && (camera->Group & Group) != 0 &&
            camera->DetectPlayer() != nullptr) {
            return true;
        }
    }
    return false;
}
