#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/graph/TaskParameter.h"
#include "game/ai/tree_tasks/GuardTask.h"

namespace Ostrel::Environment {
class BaseContainer;
}

namespace Ostrel::AI::Tasks {

// The guards' graph runs this first on every tick: it turns what the
// senses and the other guards left for this tick into the variables that
// the graph's branches test, and succeeds.
//
// Sensor results stay in place over ticks that skip the sensors, so a
// result counts as new only when it differs from the copy kept at its last
// latch: another object, or (for a noise, hit or push, which the senses
// hand over for one sensor update) the same one after another sensor
// update. The copy is forgotten once the result is gone. The one-tick
// inputs (the commands, the flash) count on every tick they are set.
//
// - a new noise, hit or push, a check command, a newly discovered body or a
//   dead body recognised as murdered: CheckPos = where it came from,
//   Checking = true, Timer = CheckDuration; a body is marked discovered and
//   reported to the security manager, a murder is raised on the level's
//   events hub (OnGuardMurderDetect, with the body), and CheckCommand is set
//   for a command (the report it needs);
// - an attack command: Target = its object, LastSeen = its position,
//   Timer = CheckDuration;
// - a newly seen hiding place in use: HideSpot = it; once it is empty
//   again, HideSpot is cleared;
// - a flash: the controller's Blindness = BlindSeconds.
class GuardInputLatch final : public GuardAction {
public:
    engine::TaskParameter<engine::Vector3> CheckPos;
    engine::TaskParameter<bool> Checking = false;
    engine::TaskParameter<bool> CheckCommand = false;
    engine::TaskParameter<engine::Ref<engine::GameObject>> Target;
    engine::TaskParameter<engine::Vector3> LastSeen;
    engine::TaskParameter<engine::Ref<Environment::BaseContainer>> HideSpot;
    engine::TaskParameter<float> CheckDuration = 30.0f;
    float BlindSeconds = 5.0f;

    [[nodiscard]] std::string Info() const override { return "Входы охранника"; }

protected:
    void OnExecute() override;

private:
    // A latched copy of one sensor result: the object, where it was, and
    // the time of the sensor update that gave it.
    struct Latched {
        engine::Ref<engine::GameObject> object;
        engine::Vector3 at;
        float sensed = -1.0f;
    };
    // Whether `now`, given by the sensor update of time `sensed`, is new
    // against `copy`; `copy` follows it.
    static bool IsNew(engine::GameObject* now, float sensed, Latched& copy);

    void Check(const engine::Vector3& at, bool command);
    void LatchSenses(AIGuardController& guard);
    void LatchCommands(AIGuardController& guard);

    Latched noise_;
    Latched hit_;
    Latched push_;
    Latched body_;
    Latched murder_;
    engine::Ref<Environment::BaseContainer> hideSpot_;
};

}  // namespace Ostrel::AI::Tasks
