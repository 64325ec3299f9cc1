/*
 * Implements four small behaviour-graph actions and registers each under a type name with its
 * authored values during static initialisation. A graph runs a task through OnExecute, which reads
 * and writes the task's parameters. Only SetPosition ends itself; the other three return without
 * ending.
 */
#include "game/ai/tree_tasks/UtilityTasks.h"

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/graph/GraphKinds.h"
#include "game/ai/tree_tasks/Shelter.h"

namespace Ostrel::AI::Tasks {

namespace {

const bool kRegistered = [] {
    using engine::RegisterKind;
    RegisterKind<AITimerHelper>("AITimerHelper")
        .Base<engine::ActionTask>()
        .Parameter("Duration", &AITimerHelper::Duration);
    RegisterKind<ResetShelter>("ResetShelter")
        .Base<engine::ActionTask>()
        .Parameter("Shelter", &ResetShelter::Shelter);
    RegisterKind<SetPosition>("SetPosition")
        .Base<engine::ActionTask>()
        .Parameter("valueA", &SetPosition::valueA)
        .Parameter("valueB", &SetPosition::valueB);
    RegisterKind<AIAction>("AIAction")
        .Base<engine::ActionTask>()
        .Field("CheckPoint", &AIAction::CheckPoint);
    return true;
}();

// A parameter as a label shows it: its variable's name, else "value".
std::string Shown(const engine::ParameterBase& parameter) {
    return parameter.VariableName().empty() ? std::string("value") : parameter.VariableName();
}

}  // namespace

std::string AITimerHelper::Info() const {
    return "Timer=" + std::to_string(Duration.Value());
}

void AITimerHelper::OnExecute() {
    const float left = Duration.Value();
    // A value at or below zero is left alone. The last step may land under zero: 0.01 left and a
    // 0.02 s frame give -0.01, which later starts keep.
    if (left > 0.0f) {
        Duration.SetValue(left - engine::Time::DeltaTime());
    }
}

void ResetShelter::OnExecute() {
    engine::GameObject* object = Shelter.Value().Get();
    if (object == nullptr) {
        return;
    }
    Ostrel::Shelter* cover = object->GetComponent<Ostrel::Shelter>();
    // Ownership is checked before anything is cleared, so a guard whose variable names cover held
    // by another neither evicts that owner nor loses the variable.
    if (cover != nullptr && cover->Owner.Get() == Agent()) {
        cover->Owner.Reset();
        Shelter.SetValue(engine::Ref<engine::GameObject>{});
    }
}

std::string SetPosition::Info() const {
    return Shown(valueA) + " = " + Shown(valueB) + ".position";
}

void SetPosition::OnExecute() {
    if (const engine::GameObject* object = valueB.Value().Get()) {
        valueA.SetValue(object->GetTransform().Position());
    }
    // Outside the check: with no object the task still succeeds and valueA keeps its previous
    // value.
    EndAction(true);
}

void AIAction::OnExecute() {
    engine::Debug::Log("AI BB Action");
}

}  // namespace Ostrel::AI::Tasks
