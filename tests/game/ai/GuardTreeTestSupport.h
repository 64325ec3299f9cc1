#pragma once

// What the tests of the guards' tree tasks share: a floor with a navigation
// mesh (and, for the shelter tests, a wall to hide behind), guards without a
// graph, plain scene objects and a blackboard for tasks run by hand.

#include <string>

#include "engine/core/Transform.h"
#include "engine/graph/Blackboard.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {

class GuardTreeTasks : public AIFixture {
protected:
    // `coverWall`: a wall at x 3.5 to 3.8 that the shelter tests hide behind.
    explicit GuardTreeTasks(bool coverWall = false) {
        Floor(-10, -10, 20, 20);
        if (coverWall) {
            Wall(3.5f, 0, 3.8f, 10);
        }
        BuildMesh();
    }
    AIGuardController& Guard(const engine::Vector3& at = {0, 0, 0}) {
        GuardBuild build;
        build.at = at;
        build.graph = false;
        return MakeGuard(build);
    }
    static CharacterController& CharacterOf(const AIGuardController& guard) {
        return *guard.GetComponent<CharacterController>();
    }
    engine::Ref<engine::GameObject> Object(const std::string& name, const engine::Vector3& at) {
        engine::GameObject& object = Make(name);
        object.GetTransform().SetPosition(at);
        return engine::Ref<engine::GameObject>(object);
    }
    engine::Blackboard blackboard;
};

}  // namespace ai_test
