// The player's direct steering: sliding along obstacles or pushing into
// them, the damped speed, and the avoidance priorities of the characters.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/Mathf.h"
#include "game/characters/character/MovementSliding.h"
#include "tests/game/characters/character/MovementTestSupport.h"

namespace character_test {
namespace {

using engine::Vector3;
using Ostrel::Character::SlideContact;
using Ostrel::Character::SlideDirection;

// A direction `degrees` off the inward normal of a wall facing -x.
Vector3 IntoWallAt(float degrees) {
    const float r = degrees * engine::Mathf::Deg2Rad;
    return {std::cos(r), 0, std::sin(r)};
}

TEST(MovementSlide, NearTheNormalTheCharacterPushesElseItSlides) {
    // The contact lies close to the obstacle's centre: its surface normal.
    const SlideContact contact{{9.8f, 0.3f, 3.5f}, {-1, 0, 0}, {10, 0.3f, 3.5f}};
    const Vector3 position{9.5f, 0, 3.5f};
    struct Case {
        float degrees;
        bool push;
    };
    for (const Case c : {Case{0, true}, Case{10, true}, Case{17, true}, Case{18, false},
                         Case{45, false}, Case{80, false}}) {
        SCOPED_TRACE(c.degrees);
        const Vector3 direction = IntoWallAt(c.degrees);
        const Vector3 result = SlideDirection(direction, position, contact);
        if (c.push) {
            EXPECT_NEAR(result.x, std::cos(c.degrees * engine::Mathf::Deg2Rad), 1e-5f);
            EXPECT_NEAR(result.z, 0, 1e-5f);
        } else {
            EXPECT_NEAR(result.x, 0, 1e-5f);
            EXPECT_NEAR(result.z, std::sin(c.degrees * engine::Mathf::Deg2Rad), 1e-5f);
        }
    }
    EXPECT_EQ(SlideDirection(Vector3::Zero(), position, contact), Vector3::Zero());
}

TEST(MovementSlide, AContactFarFromTheCentreUsesThePlaneThroughItTurnedToTheCharacter) {
    // A long thin wall along z (centre at z 3.5) met 2.5 m from its middle;
    // the surface normal there is off (an end face), the plane through the
    // wall's vertical axis and the contact is the wall's own.
    const Vector3 centre{10, 1, 3.5f};
    struct Case {
        Vector3 contact;
        Vector3 position;
        Vector3 direction;
        bool push;
    };
    const Case cases[] = {
        {{9.85f, 0.3f, 6}, {9.5f, 0, 6}, IntoWallAt(5), true},
        {{9.85f, 0.3f, 6}, {9.5f, 0, 6}, IntoWallAt(40), false},
        // From the other side the normal turns round.
        {{10.15f, 0.3f, 6}, {10.5f, 0, 6}, -IntoWallAt(5), true},
        {{10.15f, 0.3f, 6}, {10.5f, 0, 6}, -IntoWallAt(40), false},
    };
    for (const Case& c : cases) {
        const SlideContact contact{c.contact, {0, 0, 1}, centre};
        const Vector3 result = SlideDirection(c.direction, c.position, contact);
        const Vector3 wallNormal =
            (c.position - c.contact).x > 0 ? Vector3(1, 0, 0) : Vector3(-1, 0, 0);
        const float acrossWall = std::abs(Vector3::Dot(result.Normalized(), wallNormal));
        if (c.push) {
            EXPECT_GT(acrossWall, 0.99f) << result.ToString();
        } else {
            EXPECT_LT(acrossWall, 0.1f) << result.ToString();
        }
    }
}

TEST(MovementSlide, ADegeneratePlaneFallsBackToTheSurfaceNormalAndNeverGivesNaN) {
    // The contact straight below the centre of a tall thin obstacle: the
    // three points are on one vertical line and make no plane.
    const SlideContact contact{{10, 0.3f, 3.5f}, {-1, 0, 0}, {10, 5, 3.5f}};
    struct Case {
        Vector3 direction;
        Vector3 expected;
    };
    const float cos10 = std::cos(10 * engine::Mathf::Deg2Rad);
    const float sin40 = std::sin(40 * engine::Mathf::Deg2Rad);
    for (const Case& c :
         {Case{IntoWallAt(10), {cos10, 0, 0}}, Case{IntoWallAt(40), {0, 0, sin40}},
          Case{IntoWallAt(90), IntoWallAt(90)}, Case{Vector3::Zero(), Vector3::Zero()}}) {
        const Vector3 result = SlideDirection(c.direction, {9.5f, 0, 3.5f}, contact);
        EXPECT_TRUE(result.IsFinite());
        EXPECT_LT(Vector3::Distance(result, c.expected), 1e-5f) << result.ToString();
    }
}

class MovementSteering : public MovementFixture {
protected:
    // Steers the character every frame for `seconds`.
    void Steer(CharacterController& character, const Vector3& direction, float seconds,
               float speedMult = 1) {
        for (int i = 0; i < FramesIn(seconds); ++i) {
            MovementOf(character).MoveToDirection(direction, speedMult);
            Frames(1);
        }
    }
};

TEST_F(MovementSteering, AStuckPlayerSlidesAlongAWallAtFullSpeedOrPushesIntoIt) {
    Floor(0, 0, 20, 10);
    // Thin, so that the plane through its middle and a contact is its face.
    Wall(9.8f, 0, 9.9f, 7);
    BuildMesh();
    struct Case {
        float degrees;
        bool slides;
    };
    for (const Case c : {Case{10, false}, Case{30, true}}) {
        SCOPED_TRACE(c.degrees);
        CharacterController& player = PlacePlayer({9.4f, 0, 5});
        Steer(player, IntoWallAt(c.degrees), 1.0f);  // up to speed against the wall
        ASSERT_LT(PositionOf(player).x, 9.6f);
        const float z0 = PositionOf(player).z;
        const float speed = AgentOf(player).Speed();
        Steer(player, IntoWallAt(c.degrees), 0.25f);
        const float travelled = PositionOf(player).z - z0;
        if (c.slides) {
            // Along the wall at the whole speed, not at its sin(30) share.
            EXPECT_NEAR(travelled, speed * 0.25f, 0.06f);
            EXPECT_GT(MovementOf(player).Velocity().Normalized().z, 0.97f);
        } else {
            // Steering as it was would slide at its sin(10) share: 0.07 m.
            EXPECT_LT(travelled, 0.03f) << "pushing into the wall";
        }
        world.DestroyImmediate(&player.GetGameObject());
    }
}

TEST_F(MovementSteering, SteeringDampsTheSpeedAndStopsAnyPath) {
    Floor(0, 0, 20, 10);
    BuildMesh();
    CharacterController& player = PlacePlayer({2, 0, 5});
    MovementController& movement = MovementOf(player);
    Frames(1);
    movement.MoveToDirection({3, 0, 0}, 1);
    EXPECT_TRUE(movement.MovingToDirection);
    EXPECT_FLOAT_EQ(movement.TargetMoveSpeed(), 1);
    Frames(1);
    // lerp(0, 1, frame x SpeedDamping)
    EXPECT_NEAR(movement.CurrentMoveSpeed(), kFrame * 2, 1e-5f);
    EXPECT_NEAR(AgentOf(player).Speed(), kFrame * 2 * 1.75f, 1e-5f);
    Steer(player, {3, 0, 0}, 2);
    EXPECT_GT(movement.CurrentMoveSpeed(), 0.95f);
    EXPECT_TRUE(movement.isRun()) << "1.75 m/s is at least the noise threshold";
    EXPECT_NEAR(movement.Velocity().Magnitude(), AgentOf(player).Speed(), 0.01f);
    EXPECT_GT(Vector3::Dot(player.GetTransform().Forward(), {1, 0, 0}), 0.99f)
        << "the body turned to the velocity";
    Steer(player, Vector3::Zero(), 0.5f);
    EXPECT_FALSE(movement.MovingToDirection);
    EXPECT_EQ(movement.TargetMoveSpeed(), 0);
    EXPECT_LT(movement.CurrentMoveSpeed(), 0.5f);
    EXPECT_GT(movement.CurrentMoveSpeed(), 0.1f) << "slowing, not stopped dead";
    EXPECT_FALSE(movement.isRun());
    EXPECT_FALSE(AgentOf(player).HasPath());
}

class MovementPriority : public MovementFixture {
protected:
    MovementPriority() {
        Floor(0, 0, 20, 10);
        BuildMesh();
    }
};

// The counter is never reset, so the test reads where it stands.
TEST_F(MovementPriority, ThePlayerIsFirstAndOthersFollowTheOrderTheyBeganIn) {
    for (bool playerFirst : {true, false}) {
        SCOPED_TRACE(playerFirst);
        const int before = MovementController::Counter;
        CharacterController* player = nullptr;
        if (playerFirst) {
            player = &PlacePlayer({2, 0, 2});
        }
        CharacterController& guard = Place({6, 0, 5});
        if (!playerFirst) {
            player = &PlacePlayer({2, 0, 2});
        }
        Frames(1);
        EXPECT_EQ(MovementController::Counter, before + 2);
        EXPECT_EQ(MovementOf(*player).AvoidancePriority, 1);
        EXPECT_EQ(AgentOf(*player).AvoidancePriority(), 1);
        EXPECT_EQ(MovementOf(guard).AvoidancePriority, before + (playerFirst ? 3 : 2));
        EXPECT_EQ(AgentOf(guard).AvoidancePriority(), 100) << "standing still";
        ASSERT_TRUE(MovementOf(guard).MoveToDestination({12, 0, 5}, 1, 0));
        Frames(FramesIn(0.5f));
        EXPECT_EQ(AgentOf(guard).AvoidancePriority(), MovementOf(guard).AvoidancePriority);
        EXPECT_EQ(AgentOf(*player).AvoidancePriority(), 1) << "the player's never changes";
        world.DestroyImmediate(&player->GetGameObject());
        world.DestroyImmediate(&guard.GetGameObject());
    }
}

TEST_F(MovementPriority, ALongRunPassesOneHundredAndTheOrderStillHolds) {
    MovementController::Counter = 250;
    CharacterController& guard = Place({6, 0, 5});
    Frames(1);
    EXPECT_EQ(MovementOf(guard).AvoidancePriority, 252);
    ASSERT_TRUE(MovementOf(guard).MoveToDestination({12, 0, 5}, 1, 0));
    Frames(FramesIn(0.5f));
    EXPECT_EQ(AgentOf(guard).AvoidancePriority(), 252) << "kept as it is, not capped";
    MovementOf(guard).StopMoving();
    Frames(FramesIn(3));
    EXPECT_EQ(AgentOf(guard).AvoidancePriority(), 100);
    // A driver that takes the priority over (smoke) turns the update off.
    MovementOf(guard).UpdatePriority = false;
    AgentOf(guard).SetAvoidancePriority(0);
    ASSERT_TRUE(MovementOf(guard).MoveToDestination({2, 0, 5}, 1, 0));
    Frames(FramesIn(0.5f));
    EXPECT_EQ(AgentOf(guard).AvoidancePriority(), 0);
}

}  // namespace
}  // namespace character_test
