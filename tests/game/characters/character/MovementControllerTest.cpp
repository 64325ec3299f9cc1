// The least movement driver: the navigation agent switched with the
// character's state, and a character without an agent.

#include "game/characters/character/MovementController.h"

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/navigation/NavMeshAgent.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Adds nothing to the shared fixture; it only gives these tests a group name of their own.
class MovementDriver : public CharacterFixture {};

TEST_F(MovementDriver, SwitchingMovementSwitchesTheAgentAndTheBodyTurnsItself) {
    CharacterController& guard = MakeCharacter();
    MovementController& movement = *guard.GetMovementController();
    engine::NavMeshAgent& agent = *movement.NavigationAgent();
    EXPECT_FALSE(agent.UpdateRotation()) << "the character turns its body, not the agent";
    // Both states are entered twice, so switching back on after an off is covered as well as the
    // first change. The movement's own flag and the agent's must agree after each call.
    for (bool enabled : {false, true, false, true}) {
        SCOPED_TRACE(enabled);
        movement.SetMovementEnabled(enabled);
        EXPECT_EQ(movement.MovementEnabled(), enabled);
        EXPECT_EQ(agent.Enabled(), enabled);
        // Switching on must not start or resume a destination move by itself.
        EXPECT_FALSE(movement.MoveToDestinationState());
    }
    EXPECT_EQ(movement.Velocity(), engine::Vector3::Zero());
    EXPECT_EQ(movement.RotationDirection(), 0);
    EXPECT_TRUE(guard.idle());
}

TEST_F(MovementDriver, ACharacterWithoutAnAgentIsWarnedOfAndStandsStill) {
    // Has to exist before the component is added, because the warning is raised while the movement
    // looks for its agent.
    LogCapture log;
    engine::GameObject& object = Make("Statue");
    MovementController& movement = object.AddComponent<MovementController>();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Statue"));
    movement.SetMovementEnabled(false);
    movement.SetMovementEnabled(true);
    movement.StopMoving();
    // The flag is held by the movement itself, so it still follows the last call although there is
    // no agent to pass it on to. The getters fall back to zero and false in the same way.
    EXPECT_TRUE(movement.MovementEnabled());
    EXPECT_EQ(movement.NavigationAgent(), nullptr);
    EXPECT_EQ(movement.Velocity(), engine::Vector3::Zero());
    EXPECT_FALSE(movement.isRun());
}

}  // namespace
}  // namespace character_test
