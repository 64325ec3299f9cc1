// Destination moves of the movement controller: walking distances and
// reachability, the stop distance, the arrival event, a way that is lost,
// and following a transform.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/LogCapture.h"
#include "tests/game/characters/character/MovementTestSupport.h"

namespace character_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Vector3;

// The obstacles are set up in the constructor, so the wall and the closed room are there before a
// test places its character.
class MovementDestination : public MovementFixture {
protected:
    MovementDestination() { WallAndRoom(); }

    // Where the mesh ends when walking from `from` along +x.
    static float MeshEdgeAlongX(const Vector3& from) {
        // The ray stops where the mesh does, so the start point must be on the mesh and the edge
        // within 20 m. Measuring the edge spares the tests from assuming how far it lies from the
        // floor's border, which matters when targets are placed only 0.1 m past it.
        engine::NavMeshHit hit;
        EXPECT_TRUE(engine::NavMesh::Raycast(from, from + Vector3(20, 0, 0), hit,
                                             engine::NavMesh::AllAreas));
        return hit.position.x;
    }
};

TEST_F(MovementDestination, WalkingDistancesAreThePathLengthOrMinusOne) {
    CharacterController& guard = Place({2, 0, 3});
    MovementController& movement = MovementOf(guard);
    const float edge = MeshEdgeAlongX({15, 0, 8.5f});
    ASSERT_GT(edge, 19.0f);
    struct Case {
        const char* what;
        Vector3 target;
        float minLength;  // -1: no distance
        float maxLength;
    };
    // The tolerance passed below is 0.15 m. A path that ends 0.1 m short of its target is
    // therefore accepted with its length, and one ending 0.2 m short is refused with -1. The
    // detour's range is wide because its length depends on how the path rounds the wall; the
    // straight 8 - 2 = 6 m is held to a centimetre.
    const Case cases[] = {
        {"straight, complete", {8, 0, 3}, 5.99f, 6.01f},
        {"round the wall through its gap, complete", {12, 0, 3}, 14.0f, 17.0f},
        {"partial, ending 0.1 m short", {edge + 0.1f, 0, 8.5f}, 18.0f, 20.0f},
        {"partial, ending 0.2 m short", {edge + 0.2f, 0, 8.5f}, -1, -1},
        {"inside the closed room", {16, 0, 2.5f}, -1, -1},
        {"far off the mesh", {5, 0, 40}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float length = movement.NavigateDistance(c.target, 0.15f);
        if (c.minLength < 0) {
            EXPECT_EQ(length, -1.0f);
        } else {
            EXPECT_GE(length, c.minLength);
            EXPECT_LE(length, c.maxLength);
        }
        EXPECT_EQ(movement.isPointAvailable(c.target, 0.15f), c.minLength >= 0);
        // A destination move starts exactly when the point can be reached.
        const bool started = movement.MoveToDestination(c.target, 1, 0);
        EXPECT_EQ(started, c.minLength >= 0);
        EXPECT_EQ(movement.MoveToDestinationState(), started);
        // Ends a started move before the next row. A refused request leaves a running move alone,
        // so without this the unreachable rows would still read as moving.
        movement.StopMoving();
    }
    // A wider tolerance accepts the partial path that ends 0.2 m short.
    EXPECT_GT(movement.NavigateDistance({edge + 0.2f, 0, 8.5f}, 0.3f), 18.0f);
}

TEST_F(MovementDestination, AnUnreachablePointLeavesTheRunningMoveAsItWas) {
    CharacterController& guard = Place({2, 0, 3});
    MovementController& movement = MovementOf(guard);
    int arrivals = 0;
    movement.OnEndMove.Add([&] { ++arrivals; });
    ASSERT_TRUE(movement.MoveToDestination({6, 0, 3}, 1, 0.5f));
    Frames(2);
    // Read after two frames of walking, so it is the destination of a move in progress. The
    // refused requests below must leave it exactly equal.
    const Vector3 destination = AgentOf(guard).Destination();
    for (const Vector3& unreachable : {Vector3(16, 0, 2.5f), Vector3(5, 0, 40)}) {
        // Speed 2 and stop distance 0 differ from the running move's 1 and 0.5, so a request that
        // stored its values before checking the path would be noticed.
        EXPECT_FALSE(movement.MoveToDestination(unreachable, 2, 0));
    }
    EXPECT_TRUE(movement.MoveToDestinationState());
    EXPECT_FLOAT_EQ(movement.TargetMoveSpeed(), 1);
    EXPECT_FLOAT_EQ(movement.CurrentStopDistance(), 0.5f);
    EXPECT_EQ(AgentOf(guard).Destination(), destination);
    EXPECT_TRUE(RunUntil([&] { return arrivals > 0; }, FramesIn(10)))
        << "the first move still arrives";
}

TEST_F(MovementDestination, AMoveArrivesWithinItsStopDistance) {
    struct Case {
        float stopDistance;
        float arrival;
    };
    // A stop distance of 0 is replaced by 0.3, while 0.1 is kept although it is smaller. So 0.3
    // stands in for "none given" and is not a lower limit.
    for (const Case c : {Case{0, 0.3f}, Case{1.5f, 1.5f}, Case{0.1f, 0.1f}}) {
        SCOPED_TRACE(c.stopDistance);
        CharacterController& guard = Place({2, 0, 8.5f});
        MovementController& movement = MovementOf(guard);
        int arrivals = 0;
        float remainingAtArrival = -1;
        float xAtArrival = 0;
        movement.OnEndMove.Add([&] {
            // The event comes again on each frame in range, so only the first one is recorded;
            // later values would describe a character that has already walked further in.
            if (++arrivals == 1) {
                remainingAtArrival = AgentOf(guard).RemainingDistance();
                xAtArrival = PositionOf(guard).x;
            }
        });
        ASSERT_TRUE(movement.MoveToDestination({8, 0, 8.5f}, 1, c.stopDistance));
        EXPECT_FLOAT_EQ(movement.CurrentStopDistance(), c.arrival);
        ASSERT_TRUE(RunUntil([&] { return arrivals > 0; }, FramesIn(10)));
        // Seen on the first frame in range: at most one frame's walk inside.
        const float frameWalk = movement.MovementSpeed * kFrame;
        EXPECT_LE(remainingAtArrival, c.arrival);
        EXPECT_GT(remainingAtArrival, c.arrival - frameWalk - 1e-3f);
        // The path runs straight along x, so the distance left by position and the agent's own
        // figure should agree.
        EXPECT_NEAR(8.0f - xAtArrival, remainingAtArrival, 0.01f);
        // The handler refers to this round's local variables, and the guard stays in the world.
        // Deactivating it keeps the event from being raised on later frames, after those variables
        // are gone.
        guard.GetGameObject().SetActive(false);
    }
}

TEST_F(MovementDestination, TheArrivalIsRaisedOnEveryFrameInRangeAndTheCharacterSlowsDown) {
    CharacterController& guard = Place({2, 0, 8.5f});
    MovementController& movement = MovementOf(guard);
    int arrivals = 0;
    movement.OnEndMove.Add([&] { ++arrivals; });
    ASSERT_TRUE(movement.MoveToDestination({6, 0, 8.5f}, 1, 0));
    ASSERT_TRUE(RunUntil([&] { return arrivals > 0; }, FramesIn(10)));
    // The first arrival sets only the wanted speed to 0. The actual speed and the agent's follow
    // over the next frames, which is why the agent must keep its path for now.
    EXPECT_EQ(movement.TargetMoveSpeed(), 0);
    EXPECT_GT(movement.CurrentMoveSpeed(), 0.5f) << "the speed eases down, not to 0 at once";
    const float speedAtArrival = AgentOf(guard).Speed();
    Frames(10);
    // One arrival ended the wait above and the ten frames each add another. A handler that should
    // act once has to stop the move or ignore the repeats.
    EXPECT_EQ(arrivals, 11) << "once per frame while in range";
    EXPECT_TRUE(movement.MoveToDestinationState()) << "only StopMoving clears it";
    EXPECT_LT(AgentOf(guard).Speed(), speedAtArrival);
    EXPECT_TRUE(AgentOf(guard).HasPath()) << "the agent keeps its path while it slows";
    movement.StopMoving();
    EXPECT_FALSE(movement.MoveToDestinationState());
    Frames(10);
    EXPECT_EQ(arrivals, 11) << "no arrival once the move is stopped";
    EXPECT_FALSE(AgentOf(guard).HasPath());
}

// The agent switched off and on under a running move (a restore, a
// teleport) forgets its path: the move could never arrive, so it ends.
TEST_F(MovementDestination, AMoveWhoseWayIsLostEndsInsteadOfWaitingForever) {
    CharacterController& guard = Place({2, 0, 8.5f});
    MovementController& movement = MovementOf(guard);
    int arrivals = 0;
    movement.OnEndMove.Add([&] { ++arrivals; });
    ASSERT_TRUE(movement.MoveToDestination({12, 0, 8.5f}, 1, 0));
    // Ten metres lie ahead, so ten frames leave the move well under way and the arrival counted
    // later cannot be a real one.
    Frames(10);
    ASSERT_EQ(arrivals, 0);
    LogCapture log;
    // Off and on with no frame between, so the movement never sees a disabled agent. On its next
    // frame it finds one that is enabled but has no path, while its own state still says it is
    // moving.
    AgentOf(guard).SetEnabled(false);
    AgentOf(guard).SetEnabled(true);
    Frames(1);
    // The same event serves as for a real arrival, so a listener waiting for the end of the move
    // is released. It cannot tell from the event alone whether the destination was reached.
    EXPECT_EQ(arrivals, 1) << "the driver hears that the move is over";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Guard"));
    EXPECT_FALSE(movement.MoveToDestinationState());
    EXPECT_EQ(movement.TargetMoveSpeed(), 0);
    Frames(30);
    // Unlike a real arrival this one does not repeat, because the moving state is cleared along
    // with it.
    EXPECT_EQ(arrivals, 1) << "and hears it once";
    EXPECT_TRUE(movement.MoveToDestination({12, 0, 8.5f}, 1, 0)) << "a new move starts";
}

TEST_F(MovementDestination, TheCharacterForwardsItsMovesToTheMovement) {
    CharacterController& guard = Place({2, 0, 8.5f});
    MovementController& movement = MovementOf(guard);
    // The refused request goes first, so the state checked after it cannot come from an earlier
    // move. The accepted one uses 0.5 and 1, values that differ from each other, so swapped
    // arguments would show.
    EXPECT_FALSE(guard.MoveToDestination({16, 0, 2.5f}, 1, 0));
    EXPECT_FALSE(movement.MoveToDestinationState());
    EXPECT_TRUE(guard.MoveToDestination({6, 0, 8.5f}, 0.5f, 1));
    EXPECT_TRUE(movement.MoveToDestinationState());
    EXPECT_FLOAT_EQ(movement.TargetMoveSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(movement.CurrentStopDistance(), 1);
    guard.StopMoving();
    EXPECT_FALSE(movement.MoveToDestinationState());
    EXPECT_EQ(movement.TargetMoveSpeed(), 0);
}

TEST_F(MovementDestination, RequestsWhileTheAgentIsOffAreIgnored) {
    CharacterController& guard = Place({2, 0, 8.5f});
    MovementController& movement = MovementOf(guard);
    engine::GameObject& target = Make("Target");
    target.GetTransform().SetPosition({6, 0, 8.5f});
    movement.SetMovementEnabled(false);
    EXPECT_FALSE(movement.MoveToDestination({6, 0, 8.5f}, 1, 0));
    // The transform and direction forms are called as statements, so whether they were ignored is
    // read from the state below: nothing to reach, no move and no direction.
    movement.MoveToDestination(target.GetTransform(), 1, 0);
    movement.MoveToDirection({1, 0, 0}, 1);
    EXPECT_TRUE(movement.IsDestinationReached());
    EXPECT_FALSE(movement.MoveToDestinationState());
    EXPECT_FALSE(movement.MovingToDirection);
    // Frames pass to show that none of the three requests was merely put off; the character is
    // still where it was placed.
    Frames(10);
    EXPECT_NEAR(PositionOf(guard).x, 2.0f, 0.01f);
}

TEST_F(MovementDestination, AFollowedTransformKeepsTheDestinationOnIt) {
    CharacterController& guard = Place({2, 0, 8.5f});
    MovementController& movement = MovementOf(guard);
    engine::GameObject& target = Make("Target");
    target.GetTransform().SetPosition({5, 0, 8.5f});
    int arrivals = 0;
    movement.OnEndMove.Add([&] { ++arrivals; });
    movement.MoveToDestination(target.GetTransform(), 1, 0.5f);
    // While a transform is being followed the destination counts as not reached, even before the
    // first frame.
    EXPECT_FALSE(movement.IsDestinationReached());
    Frames(FramesIn(0.5f));
    target.GetTransform().SetPosition({8, 0, 6});
    // A single frame is enough for the agent to be sent to the target's new place, well before the
    // old one is reached.
    Frames(1);
    EXPECT_LT(Vector3::Distance(AgentOf(guard).Destination(), {8, 0, 6}), 0.05f);
    ASSERT_TRUE(RunUntil([&] { return arrivals > 0; }, FramesIn(10)));
    EXPECT_TRUE(movement.IsDestinationReached()) << "arrival lets the transform go";
    // The stop distance of 0.5 plus a small margin, measured to the moved target and not to where
    // it stood when the move began.
    EXPECT_LT(Vector3::Distance(PositionOf(guard), {8, 0, 6}), 0.6f);
    target.GetTransform().SetPosition({3, 0, 3});
    Frames(5);
    // The target has moved almost 6 m from where the character stopped. Had it still been
    // followed, five frames would have brought the destination onto it, as one frame did above.
    EXPECT_GT(Vector3::Distance(AgentOf(guard).Destination(), {3, 0, 3}), 1.0f);
}

}  // namespace
}  // namespace character_test
