#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ai/goals/AbstractGoal.h"

namespace Ostrel::Environment {
class BaseContainer;
}

// Pull the player out of a hiding place: walk to its Extract point until
// within 0.35 m of it (horizontal distance), stop, wait 0.1 s, pull the
// occupant out (waiting for an animated extraction's routine, or one frame
// for an instant one), wait until the animator is back in "Move", then
// enter battle mode. A hiding place without a Container component (or
// without an Extract point, or gone) leaves the guard doing nothing. The
// routine is hosted on the guard's character; End stops it.
class GExtractContainer final : public AbstractGoal {
public:
    static constexpr float kReach = 0.35f;

    GExtractContainer(engine::Ref<Ostrel::Environment::BaseContainer> container, float speed);
    ~GExtractContainer() override;
    GExtractContainer(const GExtractContainer&) = delete;
    GExtractContainer& operator=(const GExtractContainer&) = delete;

    void Start() override;
    void End() override;

    engine::Ref<Ostrel::Environment::BaseContainer> Container;
    float Speed = 1.0f;

private:
    engine::Routine Extract();
    engine::RoutineHandle routine_;
};
