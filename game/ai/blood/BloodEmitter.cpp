/*
 * Leaves blood on the floor along two separate paths that meet only at the level's
 * BloodTrackManager, which supplies the templates. A death message starts a routine that watches
 * the animator frame by frame and then places one pool. A detector step, subscribed to in Start,
 * spends one of the prints still due and places a footprint under the matching step sound. Missing
 * templates end either path with a warning.
 */
#include "game/ai/blood/BloodEmitter.h"

#include <algorithm>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Random.h"
#include "engine/scene/Instantiate.h"
#include "game/ai/blood/BloodTrackManager.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/audio/FootStepDetector.h"
#include "game/framework/audio/StepSound.h"
#include "game/framework/config/GameSettings.h"

namespace Ostrel::AI::Controller {

namespace {

const bool kRegistered = [] {
    // needEmitSteps is registered through its setter rather than as a plain field, so a negative
    // authored value becomes 0.
    engine::RegisterType<BloodEmitter>("Ostrel.AI.Controller.BloodEmitter")
        .Base<engine::Behaviour>()
        .Field("MinInterval", &BloodEmitter::MinInterval)
        .Field("MaxInterval", &BloodEmitter::MaxInterval)
        .Property("needEmitSteps", &BloodEmitter::needEmitSteps, &BloodEmitter::SetneedEmitSteps);
    return true;
}();

constexpr std::string_view kStunState = "Stun";
constexpr std::string_view kLeftLeg = "L";
// Fixed heights above the floor (floors stand at 0): pools below prints.
constexpr float kPoolHeight = 0.02f;
constexpr float kPrintHeight = 0.025f;
// The pool spreads this far in front of the body.
constexpr float kPoolAhead = 0.5f;

}  // namespace

// The table is built once, at the first message, and shared by all emitters. A message it handles
// stops there; others go on to the base class.
bool BloodEmitter::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
    static const engine::MessageTable<BloodEmitter> table{
        {"OnDeathEvent", &BloodEmitter::OnDeathEvent}};
    return table.Dispatch(*this, name, arg) || Behaviour::ReceiveMessage(name, arg);
}

// The list is cleared first so that it holds just the sounds found now. Without a detector no step
// event arrives, and prints come only from direct calls of OnStep.
void BloodEmitter::Start() {
    stepSounds.clear();
    for (StepSound* sound : GetGameObject().GetComponentsInChildren<StepSound>(true)) {
        stepSounds.emplace_back(sound);
    }
    if (auto* detector = GetGameObject().GetComponentInChildren<FootStepDetector>(true)) {
        detector->OnStep.Add(this, &BloodEmitter::OnDetectorStep);
    }
}

// The wait for the fall spans frames, so it runs as a routine and the message handler does not
// block.
void BloodEmitter::OnDeathEvent() {
    StartRoutine(PoolAfterFall());
}

// A missing AnimationController or animator reads as not in the state, so callers need no null
// test of their own.
bool BloodEmitter::InStun() const {
    const auto* animation = GetComponent<Ostrel::Character::AnimationController>();
    const engine::Animator* animator = animation != nullptr ? animation->Animator() : nullptr;
    return animator != nullptr && animator->GetCurrentAnimatorStateInfo(0).IsName(kStunState);
}

engine::Routine BloodEmitter::PoolAfterFall() {
    const auto* character = GetComponent<CharacterController>();
    // The setting and the silent kill are read once, when the routine starts; a change during the
    // fall has no effect. A missing CharacterController counts as a kill that was not silent.
    if (!GameSettings::Settings().Blood.Value() ||
        (character != nullptr && character->IsSilentKill)) {
        co_return;
    }
    // Death is reported before the animator has to be in the state. Without this first wait the
    // second loop could end at once and the pool would appear before the fall.
    while (!InStun()) {
        co_await engine::NextFrame{};
    }
    while (InStun()) {
        co_await engine::NextFrame{};
    }
    PlacePool();
}

void BloodEmitter::PlacePool() {
    BloodTrackManager* manager = BloodTrackManager::Instance();
    // The manager is tested first because bloodFloor can be read only through it. The warning
    // repeats the test to say which of the two is missing.
    if (manager == nullptr || !manager->bloodFloor) {
        engine::Debug::LogWarningFormat("Blood of {0}: {1}; no blood pool is left", Name(),
                                        manager == nullptr
                                            ? "no BloodTrackManager in the level"
                                            : "the BloodTrackManager's bloodFloor is not set");
        return;
    }
    const engine::Transform& transform = GetTransform();
    // Only x and z of this point are used; the height is fixed. A body at (2, 0, 3) facing along
    // +z gets its pool at (2, 0.02, 3.5).
    const engine::Vector3 p = transform.Position() + transform.Forward() * kPoolAhead;
    engine::GameObject& pool = engine::Instantiate(*manager->bloodFloor);
    pool.GetTransform().SetPosition(engine::Vector3(p.x, kPoolHeight, p.z));
    // A random turn in whole degrees about the vertical keeps pools from one template from all
    // lying the same way.
    const int degrees = engine::Random::Shared().Range(0, 360);
    pool.GetTransform().SetLocalEulerAngles(engine::Vector3(0, static_cast<float>(degrees), 0));
    engine::Debug::LogDebugFormat("Blood: pool of '{0}' at ({1:F2}, {2:F2}, {3:F2})", Name(), p.x,
                                  kPoolHeight, p.z);
}

// Fits the detector's two-argument event to OnStep; the group plays no part in choosing a print.
void BloodEmitter::OnDetectorStep(const std::string& leg, const std::string& /*group*/) {
    OnStep(leg);
}

// Takes the first live step sound whose name contains the leg's text, case included, so "L"
// matches "Foot_L" but not "Foot_l". If no name matches, the first live sound stands in, and with
// no live sound the character's own position.
engine::Vector3 BloodEmitter::FootPosition(const std::string& step) const {
    const StepSound* first = nullptr;
    for (const engine::Ref<StepSound>& ref : stepSounds) {
        const StepSound* sound = ref.Get();
        if (sound == nullptr) {
            continue;
        }
        if (first == nullptr) {
            first = sound;
        }
        if (sound->Name().find(step) != std::string::npos) {
            return sound->GetTransform().Position();
        }
    }
    return first != nullptr ? first->GetTransform().Position() : GetTransform().Position();
}

void BloodEmitter::OnStep(const std::string& step) {
    if (needEmitSteps_ <= 0) {
        return;
    }
    // The step is spent before the templates are looked at, so a step that ends in a warning below
    // still uses up one print and the warnings stop when the count reaches 0.
    --needEmitSteps_;
    BloodTrackManager* manager = BloodTrackManager::Instance();
    if (manager == nullptr) {
        engine::Debug::LogWarningFormat(
            "Blood of {0}: no BloodTrackManager in the level; no footprint is left", Name());
        return;
    }
    const bool left = step == kLeftLeg;
    const auto& prints = left ? manager->leftBloodStep : manager->rightBloodStep;
    // An empty list must leave here: size() - 1 below is unsigned and would wrap to a huge number.
    if (prints.empty()) {
        engine::Debug::LogWarningFormat("Blood track manager '{0}': {1} is empty; no footprint",
                                        manager->Name(), left ? "leftBloodStep" : "rightBloodStep");
        return;
    }
    // Halving gives two steps in a row the same index, one for each foot when the legs alternate,
    // and the index falls as prints run out. With 3 prints and 6 steps due, the steps left are 5,
    // 4, 3, 2, 1, 0 and the indices 2, 2, 1, 1, 0, 0. With 10 due, the first gives 9 / 2 = 4, held
    // to 2.
    const std::size_t index =
        std::min(prints.size() - 1, static_cast<std::size_t>(needEmitSteps_ / 2));
    if (!prints[index]) {
        engine::Debug::LogWarningFormat("Blood track manager '{0}': {1}[{2}] is not set",
                                        manager->Name(), left ? "leftBloodStep" : "rightBloodStep",
                                        index);
        return;
    }
    const engine::Vector3 foot = FootPosition(step);
    // The foot gives only the place; the direction is the body's yaw. Pitch and roll are dropped
    // so that the body's tilt does not tip the print.
    const float yaw = GetTransform().EulerAngles().y;
    engine::Instantiate(*prints[index], engine::Vector3(foot.x, kPrintHeight, foot.z),
                        engine::Quaternion::Euler(engine::Vector3(0, yaw, 0)));
    engine::Debug::LogDebugFormat(
        "Blood: footprint of '{0}' at ({1:F2}, {2:F2}, {3:F2}); {4} to come", Name(), foot.x,
        kPrintHeight, foot.z, needEmitSteps_);
}

}  // namespace Ostrel::AI::Controller
