/*
 * Coughing fit of a guard caught in smoke. Start turns the senses off and hands the cough to a
 * routine hosted on the character; End reverses this by restoring the senses and stopping the
 * routine and the idle. The senses hang on the AI controller and the cough on the character, so
 * each part is skipped on its own when its object is absent.
 */
#include "game/ai/goals/GSmokeEffect.h"

#include "engine/core/Debug.h"
#include "engine/core/math/Random.h"
#include "game/ai/controllers/AbstractAIHumanController.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"

using Ostrel::Character::IDLEStates;

GSmokeEffect::GSmokeEffect(float duration) : Duration(duration) {}

GSmokeEffect::~GSmokeEffect() {
    // Cough reads Duration and AC through this goal, so it must not be resumed after the goal is
    // gone, even when End was not called.
    routine_.Stop();
}

void GSmokeEffect::Start() {
    engine::Debug::Log("Start GSMOKE");
    Ostrel::CharacterController* character = Character.Get();
    if (character != nullptr) {
        AC = engine::Ref<Ostrel::Character::AnimationController>(
            character->GetAnimationController());
        routine_ = character->StartRoutine(Cough());
    }
    SetSensesOff(true);
}

void GSmokeEffect::End() {
    SetSensesOff(false);
    routine_.Stop();
    if (auto* animation = AC.Get()) {
        animation->StopIdle();
    }
}

void GSmokeEffect::SetSensesOff(bool off) {
    auto* controller =
        dynamic_cast<Ostrel::AI::Controller::AbstractAIHumanController*>(AIController.Get());
    if (controller != nullptr) {
        controller->SetAISensorDisable(off);
    }
}

engine::Routine GSmokeEffect::Cough() {
    Character.Get()->StopMoving();
    // 0 gives Cought1, 1 gives Cought2, and every other draw falls to Cought3.
    const int r = engine::Random::Shared().Range(0, 4);
    const IDLEStates cough = r == 0   ? IDLEStates::Cought1
                             : r == 1 ? IDLEStates::Cought2
                                      : IDLEStates::Cought3;
    if (auto* animation = AC.Get()) {
        animation->PlayIdle(cough, false);
    }
    // Nothing follows the wait: the idle and the senses are left for End to settle.
    co_await engine::WaitForSeconds(Duration);
}
