/*
 * Answers yes-or-no questions for the graph about a destination, an object reference and a
 * distance; the registration makes the conditions and their parameters known by name.
 */
#include "game/ai/tree_tasks/SmallConditions.h"

#include "engine/core/Transform.h"
#include "engine/graph/GraphKinds.h"
#include "engine/navigation/NavMesh.h"

namespace Ostrel::AI::Tasks {

namespace {

const bool kRegistered = [] {
    using engine::RegisterKind;
    RegisterKind<CheckNavReachable>("CheckNavReachable")
        .Base<engine::ConditionTask>()
        .Parameter("Destination", &CheckNavReachable::Destination);
    RegisterKind<CheckNull>("CheckNull")
        .Base<engine::ConditionTask>()
        .Parameter("Obj", &CheckNull::Obj);
    RegisterKind<CheckPointsReached>("CheckPointsReached")
        .Base<engine::ConditionTask>()
        .Parameter("Point", &CheckPointsReached::Point)
        .Parameter("MinDistance", &CheckPointsReached::MinDistance);
    return true;
}();

}  // namespace

bool CheckNavReachable::OnCheck() {
    const engine::GameObject* destination = Destination.Value().Get();
    if (destination == nullptr) {
        return false;
    }
    engine::NavMeshHit hit;
    // Only nearness to the mesh is tested: no path from the agent is computed, so a point on a
    // cut-off part of the mesh passes too.
    return engine::NavMesh::SamplePosition(destination->GetTransform().Position(), hit, kSnap,
                                           engine::NavMesh::AllAreas);
}

bool CheckPointsReached::OnCheck() {
    // Height counts and the bound itself is excluded: with MinDistance 0.5, a point 0.4 to the
    // side and 0.4 up is about 0.57 away and fails.
    return engine::Vector3::Distance(Point.Value(), Agent()->GetTransform().Position()) <
           MinDistance.Value();
}

}  // namespace Ostrel::AI::Tasks
