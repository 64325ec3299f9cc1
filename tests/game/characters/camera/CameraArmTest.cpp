// The follow camera: snap, damped follow with the focus blend, the height
// override, the screen-to-ground conversion and its game axes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/LogCapture.h"
#include "game/characters/camera/CameraArm.h"
#include "game/characters/camera/CameraFocusPoint.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kThirtieth = 1.0f / 30.0f;
// sin 45° and cos 45°, the size of the x and z parts of a unit vector at the arm's default yaw of
// 225 degrees.
const float kHalfRoot2 = std::sqrt(0.5f);

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A test calls Player() and Arm(), then steps the world once so the camera snaps to its target and
// fixes its game axes. It then disturbs one input (position, damping, weight, override) and
// compares the camera with a pose computed apart from the follow code.
class CameraArmTest : public CharacterFixture {
protected:
    // The character gets a focus arm, and the CameraFocusPoint is hung below it, so `focus` stays
    // null in a test that never calls this.
    CharacterController& Player(const Vector3& at = {}) {
        CharacterController& player =
            MakeCharacter({.name = "Player", .tag = "Player", .guard = false, .focusArm = true});
        player.GetTransform().SetPosition(at);
        engine::Transform* arm = player.CameraFocusArm();
        focus = &Make("CameraFocusPoint", &arm->GetGameObject()).AddComponent<CameraFocusPoint>();
        return player;
    }
    // The yaw is set before any frame runs because the first snap fixes the movement axes from it,
    // and a later change leaves them alone.
    CameraArm& Arm(float rotationOffset = 225.0f) {
        CameraArm& arm = Make("Main Camera").AddComponent<CameraArm>();
        arm.RotationOffset = rotationOffset;
        return arm;
    }
    // Where the arm puts the camera for anchor `anchor`.
    static Vector3 ArmAt(const CameraArm& arm, const Vector3& anchor) {
        // Despite its name this is the direction the arm faces, so subtracting it moves the camera
        // behind the anchor. At 225 degrees it is about (-0.707, 0, -0.707), which puts the camera
        // on the +x, +z side.
        const Vector3 back =
            engine::Quaternion::AngleAxis(arm.RotationOffset, Vector3::Up()) * Vector3::Forward();
        return anchor + Vector3::Up() * arm.Height() - back * arm.Distance();
    }
    CameraFocusPoint* focus = nullptr;
};

TEST_F(CameraArmTest, SnapPutsTheCameraAboveAndBehindTheTargetLookingAtIt) {
    CharacterController& player = Player({2, 0, 3});
    CameraArm& arm = Arm();
    Frames(1);
    const Vector3 position = arm.GetTransform().Position();
    // Literal numbers here, not ArmAt, so a change of the default height 3.4 or distance 1.05 is
    // noticed. 1.05 * 0.7071 is about 0.742, giving (2.742, 3.4, 3.742).
    ExpectNear(position, {2 + 1.05f * kHalfRoot2, 3.4f, 3 + 1.05f * kHalfRoot2});
    ExpectNear(arm.GetTransform().Forward(),
               (player.GetTransform().Position() - position).Normalized());
}

TEST_F(CameraArmTest, TheFollowClosesTheDampingFractionOfTheGapEachFrame) {
    struct Case {
        const char* what;
        float distanceDamping;
        float fraction;
    };
    // The fraction is damping times frame time, held to at most 1: 5 / 30 is 1/6, while 100 / 30
    // would be 3.33 and overshoot without the clamp.
    const std::vector<Case> cases = {
        {"5 per second at 30 frames per second", 5.0f, 1.0f / 6.0f},
        {"0 freezes the position", 0.0f, 0.0f},
        {"a rate above the frame rate is clamped to the whole gap", 100.0f, 1.0f},
    };
    Player();
    CameraArm& arm = Arm();
    Frames(1);
    const Vector3 desired = arm.GetTransform().Position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arm.DistanceDamping = c.distanceDamping;
        // Each case starts from the same offset, so no case inherits the last one's progress. With
        // 1/6 closed, (6, 3, -6) shrinks to (5, 2.5, -5).
        const Vector3 start = desired + Vector3(6, 3, -6);
        arm.GetTransform().SetPosition(start);
        // An explicit step, since the expected fraction holds only for a frame of exactly 1/30 s.
        world.Step(kThirtieth);
        ExpectNear(arm.GetTransform().Position(), start + (desired - start) * c.fraction);
    }
}

TEST_F(CameraArmTest, TheFocusWeightMovesTheAnchorThreeQuartersAndTheLookAllTheWay) {
    struct Case {
        float weight;
        float anchorShare;  // of the way from the target to the focus point
    };
    // The anchor share is 0.75 times the weight: 0.5 * 0.75 = 0.375.
    const std::vector<Case> cases = {{0.0f, 0.0f}, {0.5f, 0.375f}, {1.0f, 0.75f}};
    CharacterController& player = Player({1, 0.5f, -2});
    CameraArm& arm = Arm();
    // Rates this high clamp to the whole gap, so one frame brings the camera to its final pose and
    // damping does not blur the comparison.
    arm.DistanceDamping = 1000;
    arm.AngleDamping = 1000;
    Frames(1);
    focus->SetDistance(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight);
        focus->SetWeight(c.weight);
        Frames(1);
        const Vector3 t = player.GetTransform().Position();
        const Vector3 f = focus->GetTransform().Position();
        // If the focus point stood on the target, all the shares would give the same anchor and
        // the checks below would prove nothing.
        ASSERT_GT(Vector3::Distance(t, f), 3.9f) << "the point stands 4 m ahead";
        const Vector3 position = arm.GetTransform().Position();
        ExpectNear(position, ArmAt(arm, t + (f - t) * c.anchorShare));
        // The look point blends by the full weight, and the target's part is taken at height 0,
        // whereas the anchor above keeps the target's own height. At weight 0 the camera therefore
        // looks at the ground point (t.x, 0, t.z).
        const Vector3 look = f * c.weight + Vector3(t.x, 0, t.z) * (1 - c.weight);
        ExpectNear(arm.GetTransform().Forward(), (look - position).Normalized());
    }
}

TEST_F(CameraArmTest, TheOverrideHeightReplacesTheHeightOnlyAboveZero) {
    struct Case {
        const char* what;
        float override;
        bool reset;
        float height;
    };
    // The cases share one arm and run in order: 0 comes right after 10 m, so it also shows that
    // the earlier override does not linger. An override is not taken over unchanged, as 10 yields
    // a height of 8.
    const std::vector<Case> cases = {
        {"none", -1.0f, false, 3.4f},        {"10 m", 10.0f, false, 8.0f},
        {"0 falls back", 0.0f, false, 3.4f}, {"negative falls back", -5.0f, false, 3.4f},
        {"reset", 10.0f, true, 3.4f},
    };
    CharacterController& player = Player();
    CameraArm& arm = Arm();
    arm.DistanceDamping = 1000;
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arm.SetOverrideHeight(c.override);
        if (c.reset) {
            arm.ResetOverrideHeight();
        }
        // Height() answers at once, before any frame; the check after the frame shows that the
        // camera really moved there.
        EXPECT_FLOAT_EQ(arm.Height(), c.height);
        Frames(1);
        EXPECT_NEAR(arm.GetTransform().Position().y - player.GetTransform().Position().y, c.height,
                    1e-4f);
    }
}

TEST_F(CameraArmTest, ScreenToGroundFollowsTheGameAxesWithTheInputsLength) {
    struct Case {
        Vector2 screen;
        Vector3 ground;
    };
    // The default yaw of 225 degrees: up on screen is between world back and
    // left, right on screen 90 degrees clockwise of it.
    const Vector3 forward(-kHalfRoot2, 0, -kHalfRoot2);
    // Forward turned 90 degrees clockwise seen from above: (cos 225°, 0, -sin 225°).
    const Vector3 right(-kHalfRoot2, 0, kHalfRoot2);
    // The lengths matter as much as the directions: (-2, 0) must not be cut to 1, and (0.3, 0.4)
    // must come out 0.5 long.
    const std::vector<Case> cases = {
        {{0, 1}, forward},
        {{1, 0}, right},
        {{0.5f, 0}, right * 0.5f},
        {{-2, 0}, right * -2.0f},
        {{0.3f, 0.4f}, forward * 0.4f + right * 0.3f},
    };
    Player();
    CameraArm& arm = Arm();
    Frames(1);
    ExpectNear(arm._GameForward, forward);
    ExpectNear(arm._GameRight, right);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << ", " << c.screen.y);
        const Vector3 ground = arm.Screen2WorldVector(c.screen, false);
        ExpectNear(ground, c.ground);
        EXPECT_NEAR(ground.Magnitude(), c.screen.Magnitude(), 1e-5f);
    }
}

TEST_F(CameraArmTest, AimingAxesFollowTheCameraWhileMovementAxesStayFixed) {
    Player();
    CameraArm& arm = Arm(0);
    Frames(1);
    ExpectNear(arm.Screen2WorldVector({0, 1}, true), {0, 0, 1});
    // The pitch of 50 degrees is there to be ignored: aiming input must still give a flat vector
    // of length 1. No frame runs before the checks, as the follow would turn the camera again.
    arm.GetTransform().SetRotation(engine::Quaternion::Euler(50, 90, 0));
    ExpectNear(arm.Screen2WorldVector({0, 1}, true), {1, 0, 0});
    ExpectNear(arm.Screen2WorldVector({1, 0}, true), {0, 0, -1});
    SCOPED_TRACE("movement keeps its axes");
    ExpectNear(arm.Screen2WorldVector({0, 1}, false), {0, 0, 1});
    // The frame lets the follow run with the new yaw, so the last check shows that the axes are
    // not recomputed along with the camera.
    arm.RotationOffset = 90;
    Frames(1);
    SCOPED_TRACE("a later yaw does not change the game axes");
    ExpectNear(arm.Screen2WorldVector({0, 1}, false), {0, 0, 1});
}

// Until a target exists the movement axes are unset and input converts to zero. The first frame
// with a player must snap all the way, not follow with damping, and fix the axes.
TEST_F(CameraArmTest, WithoutATargetAtStartTheAxesAreFixedByTheFirstSnapWithOne) {
    CameraArm& arm = Arm(0);
    Frames(2);
    EXPECT_FALSE(arm.AxesFixed());
    EXPECT_EQ(arm.Screen2WorldVector({0, 1}, false), Vector3::Zero());
    const Vector3 still = arm.GetTransform().Position();
    EXPECT_EQ(still, Vector3::Zero()) << "no target: the camera stays where it is";

    Player({3, 0, 3});
    Frames(1);
    EXPECT_TRUE(arm.AxesFixed());
    ExpectNear(arm.Screen2WorldVector({0, 1}, false), {0, 0, 1});
    ExpectNear(arm.Screen2WorldVector({1, 0}, false), {1, 0, 0});
    // With yaw 0 the camera stands at (3, 3.4, 1.95), reached in a single frame from the origin.
    ExpectNear(arm.GetTransform().Position(), ArmAt(arm, {3, 0, 3}));
}

TEST_F(CameraArmTest, TheOverrideTargetIsFollowedUntilItIsGone) {
    CharacterController& player = Player();
    CameraArm& arm = Arm();
    engine::GameObject& other = Make("Cutscene point");
    other.GetTransform().SetPosition({10, 0, 10});
    // The override is held through a Ref, which lets Target() notice that the object was destroyed
    // and return to the player.
    arm.OverrideTarget = engine::Ref<engine::Transform>(&other.GetTransform());
    EXPECT_EQ(arm.Target(), &other.GetTransform());
    // Snapping by hand needs no frame, so the camera reaches the override at once.
    arm.SnapToTarget();
    ExpectNear(arm.GetTransform().Position(), ArmAt(arm, {10, 0, 10}));
    world.Destroy(&other);
    Frames(1);
    EXPECT_EQ(arm.Target(), &player.GetTransform()) << "a destroyed override falls back";
}

TEST_F(CameraArmTest, AtTimeScaleZeroTheCameraHoldsStill) {
    Player();
    CameraArm& arm = Arm();
    arm.DistanceDamping = 5;
    arm.AngleDamping = 5;
    Frames(1);
    // A pose far from the follow pose, in both position and facing, so the slightest follow step
    // would show in the exact comparisons below.
    arm.GetTransform().SetPositionAndRotation({5, 5, 5}, engine::Quaternion::Identity());
    world.GetClock().SetTimeScale(0);
    Frames(10);
    world.GetClock().SetTimeScale(1);
    EXPECT_EQ(arm.GetTransform().Position(), Vector3(5, 5, 5));
    EXPECT_EQ(arm.GetTransform().Forward(), Vector3::Forward());
}

TEST_F(CameraArmTest, TheCharactersAimTurnsWithTheCamerasCurrentAxes) {
    CharacterController& player = Player();
    CameraArm& arm = Arm();
    Frames(1);
    player.BattleModeOn = true;
    player.UpdateAim({0, 1, 0}, false);
    // The camera still has its snapped yaw here, so its flattened forward equals the game forward.
    ExpectNear(player.GetMovementController()->DesiredLookDirection, arm._GameForward);
    // Now the two sets of axes differ: screen right is world right for the camera at yaw 0, but
    // not for the game axes at 225 degrees. UpdateAim is called without a frame between, which
    // keeps this rotation in place.
    arm.GetTransform().SetRotation(engine::Quaternion::Euler(50, 0, 0));
    player.UpdateAim({1, 0, 0}, false);
    ExpectNear(player.GetMovementController()->DesiredLookDirection, Vector3::Right());
}

TEST_F(CameraArmTest, ACameraStandingAtItsAimPointSkipsTheFrameAndSaysWhere) {
    Player({1, 0, 2});
    CameraArm& arm = Arm();
    arm.DistanceDamping = 5;
    Frames(1);
    // The camera now coincides with the point it looks at, so the look direction has no length.
    // Damping of 5 would normally lift the camera back towards its arm position; staying put shows
    // that the whole frame is skipped.
    arm.GetTransform().SetPosition({1, 0, 2});
    const engine::LogCapture log;
    Frames(1);
    EXPECT_EQ(arm.GetTransform().Position(), Vector3(1, 0, 2));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "aim point"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, Vector3(1, 0, 2).ToString()));
    Frames(1);
    EXPECT_EQ(arm.GetTransform().Position(), Vector3(1, 0, 2)) << "still at the aim point";
}

TEST(CameraArmAxes, SnapInputAxesToWorldTakesTheClosestAxisAndTheFirstOfEquals) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // Ties reveal the order of preference: forward beats right, right beats back, back beats left.
    // An input with no part along the ground axes, such as straight up or zero, gives zero rather
    // than an arbitrary axis.
    const std::vector<Case> cases = {
        {{0.2f, 0, 1}, Vector3::Forward()}, {{1, 0, 0.2f}, Vector3::Right()},
        {{1, 0, 1}, Vector3::Forward()},    {{1, 0, -1}, Vector3::Right()},
        {{-1, 0, -1}, Vector3::Back()},     {{-1, 0, 0.5f}, Vector3::Left()},
        {{0, 1, 0}, Vector3::Zero()},       {{0, 0, 0}, Vector3::Zero()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.ToString());
        EXPECT_EQ(CameraArm::SnapInputAxesToWorld(c.in), c.out);
    }
}

}  // namespace
}  // namespace character_test
