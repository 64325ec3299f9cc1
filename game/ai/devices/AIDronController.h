#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "game/ai/controllers/AbstractAIController.h"
#include "game/framework/core/AIAgent.h"

namespace Ostrel::AI::Controller {

// A drone as an AI agent of the level (group Camera). It adds no behaviour
// of its own: no sensors, no events, no terminal link; with no goal
// assigned the inherited goal runner does nothing. Its flight is DronMover's.
//
// Instances: the registry of drones. Nothing adds to it; a drone that is
// destroyed removes itself.
//
// Authored type "Ostrel.AI.Controller.AIDronController"; field "Group".
class AIDronController final : public AbstractAIController, public AIAgent {
public:
    std::int32_t Group = 4;  // NPCGroup flags: Camera

    static inline std::vector<engine::Ref<AIDronController>> Instances;

protected:
    void OnDestroy() override;
};

}  // namespace Ostrel::AI::Controller
