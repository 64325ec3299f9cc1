/*
 * Walks a guard along a route in an endless coroutine, launched by Start and stopped by End or the
 * destructor. Each pass reads the entry at countPoint, checks that it can be reached, walks there,
 * waits if the entry has a duration, and moves on to the next index. The place on the route and
 * its direction last for the goal's life, while the stall data is reset for each walk. Once a
 * second during a walk, CheckWalk decides whether to go on, accept the position or give up.
 */
#include "game/ai/goals/GPatrol.h"

#include <cstdio>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/goals/GoalSupport.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"

using Ostrel::CharacterController;
using Ostrel::DescriptorPatrolPoint;
using Ostrel::PatrolRoute;
using Ostrel::AI::Goals::HorizontalDistance;
using Ostrel::Character::IDLEStates;

namespace {

// Arrival: horizontal distance below this (m).
constexpr float kReach = 0.1f;
// A point this close (straight distance, m) is skipped.
constexpr float kTooNear = 0.3f;
// A path may end this far from its point (m).
constexpr float kPathTolerance = 0.15f;
// A walk check that found less progress than this (m) finds the guard stalled.
constexpr float kMinProgress = 0.05f;
// Seconds between walk checks, and of the wait before a skipped point.
constexpr float kRetest = 1.0f;

}  // namespace

GPatrol::GPatrol(engine::Ref<PatrolRoute> route, float speed, bool battleMode)
    : Route(std::move(route)), Speed(speed), BattleMode(battleMode) {
    const PatrolRoute* walked = Route.Get();
    // Only the random mode draws its first point. With 4 points the index is 0 to 3, and the empty
    // check keeps the range from having no values.
    if (walked != nullptr && walked->Mode == PatrolRoute::ModeRoute::random &&
        !walked->Points.empty()) {
        countPoint = engine::Random::Shared().Range(0, static_cast<int>(walked->Points.size()));
    }
}

GPatrol::~GPatrol() {
    routine_.Stop();
}

void GPatrol::Start() {
    // Zero means that no idle has been chosen yet, which lets the first OnPatrolPointWait choose
    // one without waiting for another to end.
    frameCount = 0.0f;
    CharacterController* character = Character.Get();
    if (character == nullptr) {
        return;
    }
    ac_ = engine::Ref<Ostrel::Character::AnimationController>(character->GetAnimationController());
    // Walk and CheckWalk dereference the movement controller untested, so the routine is started
    // only when there is one.
    if (character->GetMovementController() == nullptr) {
        WarnOnce(warnedRoute_, "has no movement controller: it cannot patrol");
        return;
    }
    routine_ = character->StartRoutine(Walk());
    if (BattleMode && !character->BattleModeOn) {
        character->StartBattleMode(false);
    }
}

void GPatrol::End() {
    // The routine stops first, so it cannot order another move or idle after the calls below.
    routine_.Stop();
    CharacterController* character = Character.Get();
    if (character == nullptr) {
        return;
    }
    if (auto* movement = character->GetMovementController()) {
        movement->StopMoving();
    }
    if (auto* animation = character->GetAnimationController()) {
        animation->StopIdle();
    }
    // Only a goal made with BattleMode ends the mode; a plain patrol leaves it as it is.
    if (BattleMode) {
        character->StopBattleMode(false);
    }
}

engine::Routine GPatrol::Walk() {
    CharacterController& character = *Character.Get();
    auto& movement = *character.GetMovementController();
    if (BattleMode) {
        character.StartBattleMode(false);
    }
    for (;;) {
        Trace("пошли к точки");
        const DescriptorPatrolPoint* entry = CurrentEntry();
        // No Advance here: CurrentEntry has already moved past a broken entry, and without a route
        // there is nothing to advance along. The wait keeps the loop from spinning.
        if (entry == nullptr) {
            co_await engine::WaitForSeconds(kRetest);
            continue;
        }
        // The entry's values are copied before the first suspension, since the pointer leads into
        // the route, which may change or go away during the walk.
        const engine::Vector3 destination = entry->Point.Get()->Position();
        const engine::Vector3 facing = entry->Point.Get()->Forward();
        const float duration = entry->Duration;
        const std::vector<IDLEStates> idles = entry->Animations;
        const float distance =
            engine::Vector3::Distance(character.GetTransform().Position(), destination);
        const bool reachable = movement.NavigateDistance(destination, kPathTolerance) != -1.0f;
        Trace("countPoint=" + std::to_string(countPoint) +
              " , distance=" + std::to_string(distance) + (reachable ? " True" : " False"));
        // This distance includes height, unlike the one in Reached: a point 2 m straight above the
        // guard is not too near. A guard 0.2 m from its point skips it after a one-second wait.
        if (!reachable || distance < kTooNear) {
            Advance();
            co_await engine::WaitForSeconds(kRetest);
            continue;
        }
        Trace("нашли точку pos=" + Ostrel::AI::Goals::ToText(destination) + " , " +
              Ostrel::AI::Goals::ToText(character.GetTransform().Position()) + "," +
              std::to_string(distance) + "," + std::to_string(countPoint));
        // A refused move starts as GiveUp, so the walking loop is not entered and the point is
        // skipped.
        WalkCheck walk = character.MoveToDestination(destination, Speed, kReach)
                             ? WalkCheck::Walking
                             : WalkCheck::GiveUp;
        // The starting distance is the baseline for the first CheckWalk, one second later.
        lastCheckDistance_ = HorizontalDistance(character.GetTransform().Position(), destination);
        stalled_ = false;
        float nextCheck = Ostrel::AI::Goals::Now() + kRetest;
        // Arrival is tested every frame, the walk itself once per kRetest. An Arrived result also
        // leaves the loop and is then handled like a normal arrival.
        while (walk == WalkCheck::Walking && !Reached(destination)) {
            co_await engine::NextFrame();
            if (Ostrel::AI::Goals::Now() >= nextCheck && !Reached(destination)) {
                walk = CheckWalk(destination);
                nextCheck = Ostrel::AI::Goals::Now() + kRetest;
            }
        }
        if (walk == WalkCheck::GiveUp) {
            Report("gave up");
            Advance();
            co_await engine::WaitForSeconds(kRetest);
            continue;
        }
        Report("reached");
        // Without a duration the guard is not stopped, so the next move order follows directly on
        // this one.
        if (duration <= 0.0f) {
            if (auto* animation = ac_.Get()) {
                animation->StopIdle();
            }
            Advance();
            continue;
        }
        Trace("дошли и дуратион >0" + std::to_string(duration));
        movement.StopMoving();
        co_await engine::WaitForSeconds(0.1f);
        movement.SetFacingDirection(facing);
        Trace("повернулся " + std::to_string(duration));
        Trace("Установлено направление");
        float left = duration;
        // Counts frame time down: 2 s at 0.02 s per frame takes about 100 passes.
        // OnPatrolPointWait runs on each pass and decides itself whether a new idle is due.
        while (left > 0.0f) {
            OnPatrolPointWait(idles);
            co_await engine::WaitForEndOfFrame();
            left -= engine::Time::DeltaTime();
        }
        // An idle still playing when the time runs out may finish, so the stay can exceed the
        // duration. With an empty list nothing was played here, so there is no end to wait for.
        if (!idles.empty()) {
            Trace("время истекло на точк, ждем завершения анимации" +
                  std::string(ac_.Get() != nullptr && ac_.Get()->IdleEnd() ? "True" : "False") +
                  " , " + std::to_string(left));
            engine::WaitUntil idleEnded([this] {
                const auto* animation = ac_.Get();
                return animation == nullptr || animation->IdleEnd();
            });
            co_await idleEnded;
        }
        if (auto* animation = ac_.Get()) {
            animation->StopIdle();
        }
        Trace("ванимация завершена");
        Advance();
    }
}

const DescriptorPatrolPoint* GPatrol::CurrentEntry() {
    const PatrolRoute* route = Route.Get();
    if (route == nullptr || route->Points.empty()) {
        WarnOnce(warnedRoute_,
                 "has no patrol route, or its route has no points: it waits in place");
        return nullptr;
    }
    const DescriptorPatrolPoint* entry = route->PointAt(countPoint);
    if (entry == nullptr || entry->Point.Get() == nullptr) {
        // One flag serves the whole goal, so only the first broken entry is named; later ones are
        // skipped silently.
        WarnOnce(warnedEntry_, "has a patrol route entry without a point (index " +
                                   std::to_string(countPoint) + " of route '" +
                                   route->GetGameObject().Name() + "'): it is skipped");
        Advance();
        return nullptr;
    }
    return entry;
}

bool GPatrol::Reached(const engine::Vector3& destination) const {
    const CharacterController* character = Character.Get();
    // A missing character counts as arrived, which ends the walking loop.
    return character == nullptr ||
           HorizontalDistance(character->GetTransform().Position(), destination) < kReach;
}

// Judges the walk since the last check by the horizontal distance gained. From 3.00 m to 2.90 m is
// 0.10, enough against kMinProgress (0.05); from 3.00 m to 2.97 m is not. The first check without
// progress repeats the move order, and a second in a row gives up.
GPatrol::WalkCheck GPatrol::CheckWalk(const engine::Vector3& destination) {
    CharacterController& character = *Character.Get();
    auto& movement = *character.GetMovementController();
    const float distance = HorizontalDistance(character.GetTransform().Position(), destination);
    const bool progressed = lastCheckDistance_ - distance >= kMinProgress;
    // Stored before any return, so the next check measures only its own interval.
    lastCheckDistance_ = distance;
    if (movement.NavigateDistance(destination, kPathTolerance) == -1.0f) {
        return WalkCheck::GiveUp;
    }
    if (progressed) {
        stalled_ = false;
        return WalkCheck::Walking;
    }
    // A guard held up at 0.2 m never gets below kReach, yet is close enough to do its wait there.
    if (distance < kTooNear) {
        return WalkCheck::Arrived;
    }
    // The flag is tested first, so no further move is ordered once the walk is being abandoned.
    if (stalled_ || !character.MoveToDestination(destination, Speed, kReach)) {
        return WalkCheck::GiveUp;
    }
    stalled_ = true;
    return WalkCheck::Walking;
}

void GPatrol::OnPatrolPointWait(const std::vector<IDLEStates>& idles) {
    auto* animation = ac_.Get();
    const bool idleEnd = animation != nullptr && animation->IdleEnd();
    // Once an idle has been chosen, later calls do nothing until the animation controller reports
    // its end.
    if (!idleEnd && frameCount != 0.0f) {
        return;
    }
    frameCount = 1.0f;
    if (idles.empty()) {
        return;
    }
    const int n = static_cast<int>(idles.size());
    int i = engine::Random::Shared().Range(0, n);
    // Avoids playing the same idle twice running. With three idles and 1 played last, a draw of 1
    // becomes 2; with 2 played last, a draw of 2 becomes 1. A single idle stays at 0 and repeats.
    if (i == animationIndex) {
        if (i < n - 1) {
            ++i;
        }
        if (i == animationIndex && i > 0) {
            --i;
        }
    }
    animationIndex = i;
    if (animation != nullptr) {
        animation->PlayIdle(idles[static_cast<std::size_t>(i)], false);
        // Cleared at once, so that the next frame's call does not take the previous idle's end for
        // this one's.
        animation->SetIdleEnd(false);
    }
}

void GPatrol::Advance() {
    // The direction passes through a local and is written back, so the next step continues the way
    // this one left off.
    bool direction = nap;
    PatrolRoute::NextPoint(Route.Get(), countPoint, direction, GuardName(),
                           engine::Random::Shared());
    nap = direction;
}

// The caller's flag limits each kind of warning separately; the movement controller and route
// warnings share warnedRoute_.
void GPatrol::WarnOnce(bool& warned, const std::string& text) const {
    if (warned) {
        return;
    }
    warned = true;
    engine::Debug::LogWarning("Guard '" + GuardName() + "' " + text);
}

void GPatrol::Report(const char* what) const {
    const PatrolRoute* route = Route.Get();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", static_cast<double>(Ostrel::AI::Goals::Now()));
    engine::Debug::LogDebug(
        "Patrol: " + GuardName() + " " + what + " point " + std::to_string(countPoint) + " of '" +
        (route != nullptr ? route->GetGameObject().Name() : "") + "' at " + time + " s");
}

void GPatrol::Trace(const std::string& text) const {
    const auto* controller = dynamic_cast<const AIGuardController*>(AIController.Get());
    // Only the output depends on DebugMe; callers build the text either way.
    if (controller != nullptr && controller->DebugMe) {
        engine::Debug::Log(text);
    }
}

std::string GPatrol::GuardName() const {
    const CharacterController* character = Character.Get();
    return character != nullptr ? character->GetGameObject().Name() : std::string("(none)");
}
