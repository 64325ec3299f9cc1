/*
 * Tests the drone's flight: a point circles round a target, is pulled in by walls, and the drone
 * flies after it. The mover updates NeedPosition each frame from TargetPos and its circling
 * factor, and the tests read those public fields directly. Fixing speeds or factors before the
 * first frame isolates one part of the motion at a time. The random generator has a fixed seed, so
 * the drawn speeds and factors repeat from run to run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "game/ai/devices/AIDronController.h"
#include "game/ai/devices/DronMover.h"
#include "tests/game/characters/character/MovementTestSupport.h"

namespace {

using Ostrel::AI::Controller::AIDronController;
using Ostrel::AI::Controller::DronMover;

float Horizontal(const engine::Vector3& a, const engine::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class DroneTest : public character_test::MovementFixture {
protected:
    DronMover& MakeDrone(const engine::Vector3& at) {
        engine::GameObject& drone = Make("Drone");
        // The position is set before the mover is added, because the mover takes its target from
        // where the drone stands at that time; the first test reads TargetPos without running a
        // frame.
        drone.GetTransform().SetPosition(at);
        engine::GameObject& body = Make("Body", &drone);
        drone.AddComponent<AIDronController>();
        auto& mover = drone.AddComponent<DronMover>();
        mover.Body = engine::Ref<engine::Transform>(body.GetTransform());
        mover.UseRandom(&random);
        return mover;
    }

    engine::Random random{7};
};

TEST_F(DroneTest, WithNoObstacleItsPointCirclesAbout385MetresOutAtAbout06Metres) {
    DronMover& drone = MakeDrone({2, 1.5f, -1});
    // The drone starts at height 1.5, but the target is laid at 0.1; x is taken over unchanged.
    EXPECT_FLOAT_EQ(drone.TargetPos.y, 0.1f);
    EXPECT_FLOAT_EQ(drone.TargetPos.x, 2.0f);
    float lastAngle = 0;
    float turned = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        const engine::Vector3 offset = drone.NeedPosition - drone.TargetPos;
        // 4 m pulled 0.15 m back along the slanted ray: 3.851 m out, 0.581 m up.
        EXPECT_NEAR(Horizontal(drone.NeedPosition, drone.TargetPos), 3.851f, 0.002f);
        // This is a world height: the target's own 0.1 plus a rise of 0.481 along the ray.
        EXPECT_NEAR(drone.NeedPosition.y, 0.581f, 0.002f);
        const float angle = std::atan2(offset.z, offset.x);
        if (frame > 0) {
            // The angle jumps by a full turn where atan2 wraps, so the difference is folded back.
            // Going from 3.1 to -3.1 gives -6.2, which becomes a small step of about 0.08 and not
            // nearly a full turn backwards.
            turned += std::remainder(angle - lastAngle, 2.0f * 3.14159265f);
        }
        lastAngle = angle;
    }
    EXPECT_GT(turned, 0.5f) << "the point goes round (counter-clockwise with a positive factor)";

    drone.MoveToDestination({-3, 4, 5}, 9.0f, 9.0f);
    // The requested height of 4 is replaced by 0.1 just as it was for the starting position.
    EXPECT_EQ(drone.TargetPos, engine::Vector3(-3, 0.1f, 5));
}

TEST_F(DroneTest, AWallPullsThePointInAndANegativeFactorCirclesTheOtherWay) {
    DronMover& drone = MakeDrone({0, 0.6f, 0});
    drone.NeedNap = -1.0f;
    drone.RandomNap = -1.0f;
    // The near face is at x 2, well inside the 3.851 m circle, so the point has to be pulled in
    // whenever it comes round to this side.
    Wall(2.0f, -10, 2.2f, 10, 3.0f);
    float lastAngle = 0;
    float turned = 0;
    float nearest = 10;
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        const engine::Vector3 offset = drone.NeedPosition - drone.TargetPos;
        const float angle = std::atan2(offset.z, offset.x);
        if (frame > 0) {
            turned += std::remainder(angle - lastAngle, 2.0f * 3.14159265f);
        }
        lastAngle = angle;
        EXPECT_LT(drone.NeedPosition.x, 2.0f) << "pulled back in front of the wall";
        nearest = std::min(nearest, Horizontal(drone.NeedPosition, drone.TargetPos));
    }
    EXPECT_LT(turned, -0.5f);
    EXPECT_LT(nearest, 2.0f) << "the point met the wall at least once";
}

TEST_F(DroneTest, AWallBeyondTheCircleLeavesThePointOnIt) {
    DronMover& drone = MakeDrone({0, 0.6f, 0});
    // Both walls begin 8 m out, twice the ray's 4 m, so a correct ray does not reach them. A
    // change in the radius here would mean that the ray looks too far.
    Wall(8.0f, -20, 8.2f, 20, 3.0f);
    Wall(-20, 8.0f, 20, 8.2f, 3.0f);
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        ASSERT_NEAR(Horizontal(drone.NeedPosition, drone.TargetPos), 3.851f, 0.002f);
    }
}

TEST_F(DroneTest, ACirclingFactorNearZeroIsDrawnAgainAwayFromIt) {
    struct Case {
        float draw;
        float min, max;  // the kept factor's range
    };
    // Factors smaller than 0.2 in size are drawn again with their sign kept, so 0.1 ends between
    // 0.2 and 2 and -0.1 between -2 and -0.2. Zero is the exception and stays zero. Rows with
    // equal bounds state that the value is returned unchanged.
    const std::vector<Case> cases = {
        {0.1f, 0.2f, 2.0f}, {0.199f, 0.2f, 2.0f}, {-0.1f, -2.0f, -0.2f}, {-0.01f, -2.0f, -0.2f},
        {0.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f},   {-1.5f, -1.5f, -1.5f}, {2.0f, 2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        // A redraw is random, so one call could land in range by luck.
        for (int i = 0; i < 20; ++i) {
            const float kept = DronMover::RedrawNap(c.draw, random);
            EXPECT_GE(kept, c.min);
            EXPECT_LE(kept, c.max);
        }
    }
}

TEST_F(DroneTest, ItFliesAtItsSpeedTowardsItsPointAndRestsWithinATenth) {
    DronMover& drone = MakeDrone({0, 0.6f, 0});
    // The random and the current speed both start at 1.5, so the step length is known from the
    // first measured frame on.
    drone.ConfigSpeed = 0;
    drone.RandomSpeed = 1.5f;
    drone.Speed = 1.5f;
    drone.SpeedRotation = 0;  // a still point at angle 0
    // The first frame places the point; the speed is measured on the next one, when the drone
    // already has somewhere to go.
    Frames(1);
    const engine::Vector3 point = drone.NeedPosition;
    EXPECT_NEAR(point.x, 3.851f, 0.002f);
    engine::Vector3 before = drone.GetTransform().Position();
    Frames(1);
    const float step = engine::Vector3::Distance(drone.GetTransform().Position(), before);
    EXPECT_NEAR(step, 1.5f * character_test::kFrame, 1e-3f);
    // The point is about 3.85 m away, which takes roughly 2.6 s at 1.5 m/s, so four seconds leave
    // time to arrive and settle.
    Seconds(4.0f);
    EXPECT_LE(engine::Vector3::Distance(drone.GetTransform().Position(), point), 0.1f + 0.05f);
    before = drone.GetTransform().Position();
    Frames(3);
    EXPECT_EQ(drone.GetTransform().Position(), before) << "within 0.1 m it holds";
    // The body faces the centre, level.
    const engine::Vector3 facing = drone.Body.Get()->Forward();
    // The drone hovers near x 3.8 and the centre is at x 0, so facing it means looking along -x.
    EXPECT_LT(facing.x, -0.95f);
    EXPECT_NEAR(facing.y, 0.0f, 1e-3f);
}

TEST_F(DroneTest, EveryFiveSecondsItDrawsASpeedWithinConfigSpeed) {
    DronMover& drone = MakeDrone({0, 0.6f, 0});
    drone.ConfigSpeed = 2.0f;
    std::vector<float> draws;
    float last = drone.RandomSpeed;
    // Draws fall at 5, 10, 15 and 20 s; the extra second keeps the fourth clear of frame rounding
    // without reaching a fifth.
    for (int frame = 0; frame < character_test::FramesIn(21.0f); ++frame) {
        Frames(1);
        if (drone.RandomSpeed != last) {
            draws.push_back(drone.RandomSpeed);
            last = drone.RandomSpeed;
        }
        EXPECT_GE(std::abs(drone.RandomNap), 0.2f);
    }
    ASSERT_EQ(draws.size(), 4u);
    for (float draw : draws) {
        EXPECT_GE(draw, 0.0f);
        EXPECT_LE(draw, 2.0f);
    }
}

TEST_F(DroneTest, TheDroneControllerIsAnInertAgentThatLeavesTheRegistry) {
    DronMover& drone = MakeDrone({0, 0.6f, 0});
    auto* controller = drone.GetGameObject().GetComponent<AIDronController>();
    EXPECT_EQ(controller->Group, 4);
    EXPECT_EQ(controller->CurrentGoal, nullptr);
    // Entered by hand, so that the empty list at the end shows the controller took itself out when
    // it was destroyed.
    AIDronController::Instances.emplace_back(controller);
    Frames(3);
    EXPECT_EQ(controller->FrameCount, 0.0f) << "no goal runs";
    world.DestroyImmediate(&drone.GetGameObject());
    EXPECT_TRUE(AIDronController::Instances.empty());
}

}  // namespace
