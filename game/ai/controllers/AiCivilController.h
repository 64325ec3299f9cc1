#pragma once

#include <cstdint>
#include <vector>

#include "game/ai/controllers/AbstractAIHumanController.h"
#include "game/framework/save/ISaved.h"

// What a civilian is doing.
enum class CivilStates : std::int32_t { Dead = 0, Stun = 1, Patrol = 2, Check = 3, Panic = 4 };

// A civilian's controller. Civilians are not handed to the AI updater, so
// their sensors and graphs never run: the controller wires its sensors,
// keeps its State and the registry of live civilians, and otherwise waits.
//
// Authored type "AiCivilController"; no authored fields of its own.
class AiCivilController final : public Ostrel::AI::Controller::AbstractAIHumanController,
                                public Ostrel::GameSave::ISaved {
public:
    // Every live civilian that has begun, in the order they began.
    [[nodiscard]] static const std::vector<AiCivilController*>& Instances();

    CivilStates State = CivilStates::Patrol;

    void OnLoad() override {}

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
