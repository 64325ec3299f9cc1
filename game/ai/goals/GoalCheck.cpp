/*
 * Sends a guard to look at a suspicious spot and, if asked, to roam around it. Update is a small
 * state machine on Count: each frame runs one stage, and stages hand over by raising Count.
 * CheckPoint stays the centre of the search, while CurrentCheckPoint is the place being walked to
 * and is replaced as the search goes on. VS carries the last heading from one search point to the
 * next, so the roaming bends instead of jumping about.
 */
#include "game/ai/goals/GoalCheck.h"

#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "engine/core/math/Ray.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/ai/goals/GoalSupport.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"

using Ostrel::AI::Goals::HorizontalDistance;
using Ostrel::Character::IDLEStates;

namespace {
constexpr float kReach = 0.1f;
// The search ray starts this far above the check point (m).
constexpr float kRayLift = 0.5f;
// A wall hit is snapped onto the mesh within this distance (m).
constexpr float kSnap = 0.6f;
}  // namespace

GoalCheck::GoalCheck(const engine::Vector3& checkPoint, float speed, float walkSpeed,
                     float growthRate, bool battleMode, bool search, int /*alertLevel*/)
    : CurrentCheckPoint(checkPoint),
      CheckPoint(checkPoint),
      Speed(speed),
      WalkSpeed(walkSpeed),
      GrowthRate(growthRate),
      BattleMode(battleMode),
      Search(search) {}

void GoalCheck::Start() {
    Ostrel::CharacterController* character = Character.Get();
    if (character == nullptr) {
        return;
    }
    // This is the straight distance including height, while Arrived later compares horizontal
    // distances.
    FirstCheck = engine::Vector3::Distance(CheckPoint, character->GetTransform().Position()) < 0.4f;
    AnimationController =
        engine::Ref<Ostrel::Character::AnimationController>(character->GetAnimationController());
    if (BattleMode && !character->BattleModeOn) {
        character->StartBattleMode(false);
    }
    // The search radius grows from this moment, so time spent walking and looking around already
    // widens it.
    StartTime = Ostrel::AI::Goals::Now();
    Count = 0;
}

// Measured to CurrentCheckPoint, so the same test serves the first walk and every later search
// point.
bool GoalCheck::Arrived(const engine::Vector3& guard) const {
    return HorizontalDistance(CurrentCheckPoint, guard) < ArrivalDistance();
}

void GoalCheck::Update() {
    Ostrel::CharacterController* character = Character.Get();
    if (character == nullptr) {
        return;
    }
    character->StopLookAround();
    const engine::Vector3 g = character->GetTransform().Position();
    // With GrowthRate 0.5 and the starting radius 1, the radius is 4 m six seconds after Start.
    ResearchRadius = (Ostrel::AI::Goals::Now() - StartTime) * GrowthRate + StartResearchRadius;
    auto* animation = AnimationController.Get();
    switch (Count) {
        case 0:
            (void)character->MoveToDestination(CurrentCheckPoint, Speed, kReach);
            // Uses the position read at the top of the frame; the move above is ordered again each
            // frame until this holds.
            if (Arrived(g)) {
                Count = 1;
            }
            return;
        case 1:
            if (animation != nullptr) {
                animation->PlayIdle(IDLEStates::Looks, false);
            }
            Count = 2;
            frameCount = 0;
            return;
        case 2:
            ++frameCount;
            // The frame count alone is not enough: the idle is stopped only once the animator is
            // between idles. 101 frames are about 1.7 s at 60 frames a second and 3.4 s at 30.
            if (frameCount >= kLookFrames && animation != nullptr &&
                animation->IsInIdleSwitcher()) {
                animation->StopIdle();
                Count = 3;
            }
            return;
        default:
            if (Search) {
                SearchStep(g);
            }
            return;
    }
}

void GoalCheck::SearchStep(const engine::Vector3& guard) {
    Ostrel::CharacterController& character = *Character.Get();
    // The move is ordered first; if it is refused, arrival is not even tested. A point drawn here
    // is walked to from the next frame.
    if (!character.MoveToDestination(CurrentCheckPoint, WalkSpeed, kReach) || Arrived(guard)) {
        NextSearchPoint(guard);
    }
}

void GoalCheck::NextSearchPoint(const engine::Vector3& guard) {
    engine::Random& random = engine::Random::Shared();
    const float x = random.Range(-1.0f, 1.0f);
    const float z = random.Range(-1.0f, 1.0f);
    // The random part is added to the previous heading: VS (0, 0, 1) with draws 0.5 and -0.2 gives
    // (0.5, 0, 0.8). The sum is not normalized, so in the open branch its length scales the reach:
    // at radius 4 the end lies at (2, 0, 3.2) from CheckPoint.
    const engine::Vector3 nap = engine::Vector3{x, 0.0f, z} + VS;
    const engine::Vector3 lift{0.0f, kRayLift, 0.0f};
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(engine::Ray(CheckPoint + lift, nap), hit, ResearchRadius)) {
        engine::NavMeshHit snapped;
        // The lift is taken off again, so the snap is sought at the height of the check point
        // rather than of the raised ray.
        if (engine::NavMesh::SamplePosition(hit.point - lift, snapped, kSnap,
                                            engine::NavMesh::AllAreas)) {
            CurrentCheckPoint = snapped.position;
            VS = nap.Normalized();
            return;
        }
    } else {
        engine::NavMeshPath path;
        if (engine::NavMesh::CalculatePath(guard, CheckPoint + nap * ResearchRadius,
                                           engine::NavMesh::AllAreas, path) &&
            !path.Corners().empty()) {
            // The last corner is where the path really ends, which may be short of the point asked
            // for.
            CurrentCheckPoint = path.Corners().back();
            VS = nap.Normalized();
            return;
        }
    }
    // Nothing usable was found: CurrentCheckPoint stays, and a fresh heading replaces the old one
    // so that the next try is not bound to the same direction.
    VS = engine::Vector3{random.Range(-1.0f, 1.0f), 0.0f, random.Range(-1.0f, 1.0f)};
}

void GoalCheck::End() {
    if (auto* animation = AnimationController.Get()) {
        animation->StopIdle();
    }
    Ostrel::CharacterController* character = Character.Get();
    // Asks the character, not the BattleMode member, so battle mode is left even when another goal
    // had switched it on.
    if (character != nullptr && character->BattleModeOn) {
        character->StopBattleMode(false);
    }
}
