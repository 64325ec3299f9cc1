// The look direction, the facing of the standing body and the player's
// auto-aim.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/Mathf.h"
#include "tests/game/characters/character/MovementTestSupport.h"

namespace character_test {
namespace {

using engine::Vector3;

// A level unit vector turned from +z towards +x: 0 gives (0, 0, 1) and 90 gives (1, 0, 0), so an
// angle given here is also the angle off a guard standing along +z.
Vector3 Yaw(float degrees) {
    const float r = degrees * engine::Mathf::Deg2Rad;
    return {std::sin(r), 0, std::cos(r)};
}

class MovementLook : public MovementFixture {
protected:
    MovementLook() {
        // The floor has to exist before BuildMesh, which builds from the colliders made so far.
        Floor(-10, -10, 10, 10);
        BuildMesh();
    }
};

struct AimCase {
    const char* what;
    float distance;  // of the guard along +z from the player
    float offDegrees;
    bool wall;
    bool stunned;
    bool bent;
};

TEST_F(MovementLook, AutoAimBendsTheAimOntoAVisibleAwakeGuardNearIt) {
    // The cases sit on either side of three limits: a dot of 0.9 (about 25.8 degrees), a range of
    // 3 m and a clear line to the guard. The stunned guard meets all three and must still be
    // ignored.
    const AimCase cases[] = {
        {"20 degrees off at 2 m", 2, 20, false, false, true},
        {"straight at it", 2, 0, false, false, true},
        {"30 degrees off (dot 0.87)", 2, 30, false, false, false},
        {"behind a wall", 2, 20, true, false, false},
        {"knocked out", 2, 20, false, true, false},
        {"3.5 m away", 3.5f, 20, false, false, false},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterController& player = PlacePlayer({0, 0, 0});
        CharacterController& guard = Place({0, 0, c.distance});
        engine::GameObject* wall = nullptr;
        if (c.wall) {
            // Spans z 1 to 1.2, between the player at z 0 and the guard at z 2.
            wall = &Wall(-1, 1, 1, 1.2f);
        }
        Frames(1);
        guard.Stunned = c.stunned;
        MovementController& movement = MovementOf(player);
        const Vector3 raw = Yaw(c.offDegrees);
        const Vector3 aimed = movement.ApplyAutoAim(raw);
        if (c.bent) {
            const Vector3 dir{0, 0, 1};
            // The bend grows from 0 at a dot of 0.9 to 1 at a dot of 1. At 20 degrees the dot is
            // 0.940, so t is about 0.4; at 0 degrees t is 1 and the aim stays on the guard.
            const float t = (Vector3::Dot(raw, dir) - 0.9f) / 0.1f;
            EXPECT_LT(Vector3::Distance(aimed, Vector3::Lerp(raw, dir, t).Normalized()), 1e-5f)
                << aimed.ToString();
            EXPECT_NEAR(aimed.Magnitude(), 1, 1e-5f);
            EXPECT_TRUE(movement.CheckVisibility(guard));
        } else {
            EXPECT_EQ(aimed, raw);
        }
        // Visibility depends on neither the aim angle nor the stun: the guard 30 degrees off and
        // the knocked-out one are both visible although the aim is not bent to them.
        EXPECT_EQ(movement.CheckVisibility(guard), !c.wall && c.distance < 3);
        // Both characters go before the next case places its own pair, so a leftover guard cannot
        // draw the aim.
        world.DestroyImmediate(&player.GetGameObject());
        world.DestroyImmediate(&guard.GetGameObject());
        if (wall != nullptr) {
            world.DestroyImmediate(wall);
        }
    }
}

TEST_F(MovementLook, AutoAimAtTwentyDegreesSnapsFortyPercentOfTheWay) {
    CharacterController& player = PlacePlayer({0, 0, 0});
    (void)Place({0, 0, 2});
    Frames(1);
    MovementController& movement = MovementOf(player);
    // The direction has length 4 to show that length does not matter: the 12.1 degrees below come
    // out only if it is normalized before its dot is compared with 0.9.
    movement.SetLookDirection(Yaw(20) * 4, true);
    // dot 0.940 gives t 0.40: the aim turns from 20 degrees to 12.1.
    const float yaw = std::atan2(movement.DesiredLookDirection.x, movement.DesiredLookDirection.z) *
                      engine::Mathf::Rad2Deg;
    EXPECT_NEAR(yaw, 12.1f, 0.2f);
    EXPECT_TRUE(movement.OverrideLookDirection);
    EXPECT_EQ(movement.ApplyAutoAim(Vector3::Zero()), Vector3::Zero());
}

TEST_F(MovementLook, AVerticalLookLeavesTheDesiredDirectionZeroAndTheOverrideAsItWas) {
    CharacterController& guard = Place({0, 0, 0});
    MovementController& movement = MovementOf(guard);
    // Both starting values are tried, since a single one could not tell an untouched flag from one
    // that is always set or always cleared.
    for (bool overrideBefore : {false, true}) {
        SCOPED_TRACE(overrideBefore);
        movement.OverrideLookDirection = overrideBefore;
        movement.SetLookDirection({0, 5, 0}, false);
        EXPECT_EQ(movement.DesiredLookDirection, Vector3::Zero());
        EXPECT_EQ(movement.OverrideLookDirection, overrideBefore);
    }
    // Looking at nothing in particular keeps every direction a number.
    Frames(FramesIn(1));
    // The loop ends with the override on and a zero desired direction, a pair that would give NaN
    // if the zero vector were divided by its length.
    EXPECT_TRUE(movement.RealLookDirection.IsFinite());
    EXPECT_TRUE(movement.FacingDirection().IsFinite());
    const engine::Quaternion rotation = guard.GetTransform().Rotation();
    EXPECT_TRUE(std::isfinite(rotation.x) && std::isfinite(rotation.y) &&
                std::isfinite(rotation.z) && std::isfinite(rotation.w));
    EXPECT_NEAR(Vector3::Dot(guard.GetTransform().Forward(), {0, 0, 1}), 1, 1e-4f);
}

TEST_F(MovementLook, TheStandingBodyTurnsToWhatItLooksAtOnceTheLookIsFarOff) {
    CharacterController& guard = Place({0, 0, 0});
    MovementController& movement = MovementOf(guard);
    movement.ResetLookDirection(true);
    EXPECT_EQ(movement.RealLookDirection, Vector3(0, 0, 1));
    // Seen from the origin the height of 3 is dropped and the rest normalized, which leaves (1, 0,
    // 0), 90 degrees from the body's forward.
    movement.SetLookPosition(Vector3(5, 3, 0));  // to the right, above
    EXPECT_LT(Vector3::Distance(movement.DesiredLookDirection, {1, 0, 0}), 1e-5f);
    // One frame turns the look by 1.5 x 5 x frame x 60 degrees.
    const float step = 1.5f * 5 * kFrame * 60;
    Frames(1);
    EXPECT_NEAR(Vector3::Angle(movement.RealLookDirection, {0, 0, 1}), step, 0.01f);
    EXPECT_EQ(movement.FacingDirection(), Vector3::Zero()) << "within 30 degrees of the body";
    Frames(2);
    EXPECT_NE(movement.FacingDirection(), Vector3::Zero()) << "beyond 30 degrees the body follows";
    // The body turns until it is within 30 degrees of the look and stops
    // there: the rest is the torso's.
    Frames(FramesIn(1));
    const float off = Vector3::Angle(guard.GetTransform().Forward(), {1, 0, 0});
    EXPECT_LE(off, movement.LookDirectionAngle);
    // The body turns in whole steps, so its last one may carry it below the limit, but by less
    // than one step.
    EXPECT_GT(off, movement.LookDirectionAngle - step);
    EXPECT_EQ(movement.FacingDirection(), Vector3::Zero());
    Frames(5);
    EXPECT_NEAR(Vector3::Angle(guard.GetTransform().Forward(), {1, 0, 0}), off, 1e-3f);
    movement.ResetLookDirection(false);
    EXPECT_FALSE(movement.OverrideLookDirection);
}

TEST_F(MovementLook, AFacingDirectionTurnsTheStandingBodyAndSwitchingMovementOffClearsIt) {
    CharacterController& guard = Place({0, 0, 0});
    MovementController& movement = MovementOf(guard);
    Frames(1);
    movement.SetFacingDirection({-1, 0, 0});
    Frames(1);
    const float step = 1.5f * 5 * kFrame * 60;
    EXPECT_NEAR(Vector3::Angle(guard.GetTransform().Forward(), {0, 0, 1}), step, 0.05f);
    ASSERT_TRUE(
        RunUntil([&] { return movement.FacingDirection() == Vector3::Zero(); }, FramesIn(2)))
        << "reached, the facing is cleared";
    EXPECT_LT(Vector3::Angle(guard.GetTransform().Forward(), {-1, 0, 0}), 0.1f);
    // A new quarter turn is begun and given one frame, so the facing is still pending when
    // movement goes off and its clearing cannot come from having arrived.
    movement.SetFacingDirection({0, 0, 1});
    Frames(1);
    movement.SetMovementEnabled(false);
    EXPECT_EQ(movement.FacingDirection(), Vector3::Zero());
    const Vector3 stopped = guard.GetTransform().Forward();
    Frames(5);
    EXPECT_LT(Vector3::Distance(guard.GetTransform().Forward(), stopped), 1e-5f)
        << "a body without movement does not turn";
}

}  // namespace
}  // namespace character_test
