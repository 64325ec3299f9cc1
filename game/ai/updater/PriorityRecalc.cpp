/*
 * Deals random avoidance priorities to the characters, again and again. Start launches the endless
 * Deal routine, which waits and then calls Reshuffle; that draws without replacement from a reused
 * scratch list.
 */
#include "game/ai/updater/PriorityRecalc.h"

#include <numeric>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/math/Random.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<PriorityRecalc>("PriorityRecalc").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void PriorityRecalc::Start() {
    StartRoutine(Deal());
}

engine::Routine PriorityRecalc::Deal() {
    for (;;) {
        // The wait comes first, so no deal happens at the start itself.
        co_await engine::WaitForSeconds(Interval);
        Reshuffle();
    }
}

void PriorityRecalc::Reshuffle() {
    // A copy: a character made or destroyed by a setter must not move the walk.
    const std::vector<Ostrel::CharacterController*> characters =
        Ostrel::CharacterController::Instances();
    scratch_.resize(characters.size());
    std::iota(scratch_.begin(), scratch_.end(), 0);
    engine::Random& random = engine::Random::Shared();
    for (Ostrel::CharacterController* character : characters) {
        if (scratch_.empty()) {
            break;
        }
        // The pick is an index into the values still left, not the priority. From [0, 1, 2], pick
        // 1 gives 1 and leaves [0, 2]; pick 1 then gives 2.
        const int pick = random.Range(0, static_cast<int>(scratch_.size()));
        if (auto* movement = character->GetMovementController()) {
            movement->AvoidancePriority = scratch_[static_cast<std::size_t>(pick)];
        }
        // Removing the value keeps priorities unique. It is used up even when the character has no
        // movement part, so the dealt numbers may have gaps.
        scratch_.erase(scratch_.begin() + pick);
    }
    scratch_.clear();
}
