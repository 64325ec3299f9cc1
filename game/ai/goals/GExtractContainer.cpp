/*
 * Runs one coroutine that walks a guard to a hiding place, forces the occupant out and then puts
 * the guard into battle mode. Start launches it on the guard's character, and both End and the
 * destructor stop it. The steps are separated by waits that read the goal's own Refs.
 */
#include "game/ai/goals/GExtractContainer.h"

#include <optional>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ai/goals/GoalSupport.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/environment/Container.h"

GExtractContainer::GExtractContainer(engine::Ref<Ostrel::Environment::BaseContainer> container,
                                     float speed)
    : Container(std::move(container)), Speed(speed) {}

GExtractContainer::~GExtractContainer() {
    // The coroutine reads this goal's members through its captured pointer, so it must not outlive
    // the goal.
    routine_.Stop();
}

void GExtractContainer::Start() {
    if (Ostrel::CharacterController* character = Character.Get()) {
        routine_ = character->StartRoutine(Extract());
    }
}

void GExtractContainer::End() {
    routine_.Stop();
}

engine::Routine GExtractContainer::Extract() {
    Ostrel::CharacterController& character = *Character.Get();
    Ostrel::Environment::BaseContainer* slot = Container.Get();
    auto* hidingPlace =
        slot != nullptr ? slot->GetComponent<Ostrel::Environment::Container>() : nullptr;
    if (hidingPlace == nullptr || hidingPlace->Extract.Get() == nullptr) {
        if (slot != nullptr) {
            engine::Debug::LogWarning(
                "Guard '" + character.GetGameObject().Name() + "' cannot pull anyone out of '" +
                slot->GetGameObject().Name() + "': it has no hiding place with an Extract point");
        }
        co_return;
    }
    // The position is copied, so the move and the arrival test use the same point throughout the
    // walk.
    const engine::Vector3 p = hidingPlace->Extract.Get()->Position();
    character.StopLookAround();
    (void)character.MoveToDestination(p, Speed, 0.1f);
    // The wait ends below kReach (0.35 m), while the move was given 0.1, so the explicit
    // StopMoving afterwards is what halts the guard.
    engine::WaitUntil near([this, p] {
        const Ostrel::CharacterController* guard = Character.Get();
        return guard == nullptr ||
               Ostrel::AI::Goals::HorizontalDistance(guard->GetTransform().Position(), p) < kReach;
    });
    co_await near;
    character.StopMoving();
    co_await engine::WaitForSeconds(0.1f);
    // Looked up afresh, because the container may have been destroyed during the walk and the
    // pause; the pointers taken before them are not reused.
    auto* container = Container.Get() != nullptr
                          ? Container.Get()->GetComponent<Ostrel::Environment::Container>()
                          : nullptr;
    if (container == nullptr) {
        co_return;
    }
    const std::optional<engine::RoutineHandle> extraction = container->ForceExtract(character);
    if (extraction.has_value()) {
        co_await *extraction;
    } else {
        co_await engine::NextFrame();
    }
    // Without an animation controller the wait ends at once, so battle mode still follows.
    engine::WaitUntil moving([this] {
        const Ostrel::CharacterController* guard = Character.Get();
        const auto* animation = guard != nullptr ? guard->GetAnimationController() : nullptr;
        return animation == nullptr || animation->IsInMoveState();
    });
    co_await moving;
    character.StartBattleMode(false);
}
