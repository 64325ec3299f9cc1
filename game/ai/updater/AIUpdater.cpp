/*
 * Spreads the guards' AI work over frames so that at most one guard is stepped per loop in a
 * frame. Register fills the list, Initialize walks it once and then starts the near and far loops,
 * which run side by side on that same list. Each loop asks its own qualifying test and hands the
 * guard to Tick. The two share LastUpdate, so a tick by either one delays the next far tick.
 */
#include "game/ai/updater/AIUpdater.h"

#include <limits>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "game/characters/character/CharacterController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AIUpdater>("AIUpdater").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void AIUpdater::Register(engine::GraphOwner* tree, AIGuardController* controller) {
    AIUpdater* updater = Instance();
    if (updater == nullptr || tree == nullptr || controller == nullptr) {
        // The warning takes the name from whichever part exists, the controller first; with
        // neither it says None.
        const std::string name = controller != nullptr ? controller->GetGameObject().Name()
                                 : tree != nullptr     ? tree->GetGameObject().Name()
                                                       : std::string("None");
        engine::Debug::LogWarning("AIUpdater: the guard '" + name + "' is not registered: " +
                                  (updater == nullptr
                                       ? "the level has no AIUpdater"
                                       : "it lacks its graph runner or its AIGuardController"));
        return;
    }
    // Duplicates are not looked for, so a guard registered twice would hold two entries and be
    // walked twice.
    updater->guards_.push_back(GuardDescriptor{engine::Ref<engine::GraphOwner>(tree),
                                               engine::Ref<AIGuardController>(controller), 0.0f});
}

bool AIUpdater::IsLoading() {
    const AIUpdater* updater = Instance();
    return updater == nullptr || !updater->guardsInitialized_;
}

void AIUpdater::OnEnable() {
    SingletonBehaviour<AIUpdater>::OnEnable();
    // Enabling can happen more than once, but a second Initialize would add a second pair of
    // loops, so the routine is started on the first enable only.
    if (!started_) {
        started_ = true;
        StartRoutine(Initialize());
    }
}

bool AIUpdater::Ready(const GuardDescriptor& guard) {
    const engine::GraphOwner* tree = guard.Tree.Get();
    const AIGuardController* controller = guard.Controller.Get();
    return tree != nullptr && controller != nullptr && !controller->IsDestroying() &&
           tree->HasBegun() && controller->IsActiveAndEnabled();
}

float AIUpdater::DistanceToPlayer(const AIGuardController& guard) {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    if (player == nullptr) {
        // Infinity makes the near test (<= 6) fail and the far test (> 6) pass, so without a
        // player the guards keep thinking at the slow rate.
        return std::numeric_limits<float>::infinity();
    }
    return (guard.GetTransform().Position() - player->GetTransform().Position()).Magnitude();
}

bool AIUpdater::NearQualifies(std::size_t index) const {
    const GuardDescriptor& guard = guards_[index];
    const AIGuardController* controller = guard.Controller.Get();
    if (controller == nullptr) {
        return false;
    }
    // A pending command lets a distant guard through at the near rate. Exactly 6 m still counts as
    // near, and the far test's strict comparison keeps that distance out of the other loop.
    return (controller->isSocketCommand() || DistanceToPlayer(*controller) <= FAR_DISTANCE) &&
           Ready(guard);
}

bool AIUpdater::FarQualifies(std::size_t index, float now) const {
    const GuardDescriptor& guard = guards_[index];
    const AIGuardController* controller = guard.Controller.Get();
    // The interval must be exceeded: a guard last ticked at 12.0 s is refused at 13.0 and accepted
    // at 13.1. This cheap test comes before the distance is computed.
    if (controller == nullptr || now - guard.LastUpdate <= FarInterval) {
        return false;
    }
    return DistanceToPlayer(*controller) > FAR_DISTANCE && Ready(guard);
}

void AIUpdater::Tick(std::size_t index, bool sensors) {
    // Not checked for null: both loops call this right after a qualifying test, whose Ready has
    // found the controller alive, with no frame in between.
    AIGuardController* controller = guards_[index].Controller.Get();
    controller->autoUpdateSensor = sensors;
    controller->AIUpdate();
    // The tick may have registered guards: the list is indexed afresh.
    guards_[index].LastUpdate = engine::Time::CurrentTime();
    if (!sensors) {
        // Looked up again because the guard may have been destroyed by its own update. The flag is
        // off only while a far tick runs.
        if (AIGuardController* still = guards_[index].Controller.Get()) {
            still->autoUpdateSensor = true;
        }
    }
}

engine::Routine AIUpdater::Initialize() {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    for (std::size_t i = 0; i < guards_.size(); ++i) {
        if (Ready(guards_[i])) {
            AIGuardController* controller = guards_[i].Controller.Get();
            controller->autoUpdateSensor = false;
            controller->AIInit();
        }
        // Outside the check, so the frame passes even for a guard that was skipped.
        co_await engine::NextFrame();
    }
    guardsInitialized_ = true;
    StartRoutine(NearLoop());
    StartRoutine(FarLoop());
}

engine::Routine AIUpdater::NearLoop() {
    for (;;) {
        for (std::size_t i = 0; i < guards_.size(); ++i) {
            if (!NearQualifies(i)) {
                continue;
            }
            Tick(i, true);
            co_await engine::NextFrame();
        }
        // This wait also keeps the endless loop from spinning within one frame when no guard
        // qualifies. With three near guards a round takes four frames: three ticks and this one.
        co_await engine::NextFrame();
    }
}

engine::Routine AIUpdater::FarLoop() {
    for (;;) {
        for (std::size_t i = 0; i < guards_.size(); ++i) {
            // The time is read anew for each guard, since frames pass between the steps of one
            // walk.
            if (!FarQualifies(i, engine::Time::CurrentTime())) {
                continue;
            }
            Tick(i, false);
            co_await engine::NextFrame();
            co_await engine::NextFrame();
        }
        co_await engine::NextFrame();
    }
}
