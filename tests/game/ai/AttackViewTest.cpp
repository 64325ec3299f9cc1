// What the window shows of a guard's fight: a tracer after each shot and a
// ring at the feet of the attack's target, both scene objects.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/ai/attack_view/AttackView.h"
#include "game/ai/goals/GoalAttack.h"
#include "game/ai/goals/GoalDead.h"
#include "game/ai/goals/GoalSupport.h"
#include "tests/game/ai/AttackTestSupport.h"

namespace ai_test {
namespace {

using character_test::FramesIn;

class AttackViewing : public AttackFixture {
protected:
    // Reads the line of one of the view's objects. The object must exist and carry a line
    // renderer, so the test asserts that both pointers are set before it calls this.
    static engine::LineRenderer& LineOf(engine::GameObject* object) {
        return *object->GetComponent<engine::LineRenderer>();
    }
};

TEST_F(AttackViewing, EachShotShowsATracerToWhatItHitsAndTheTargetWearsARing) {
    engine::LogCapture log;
    AIGuardController& guard = ArmedGuard({4, 0, 2}, {0, 0, 1}, "Shooter");
    auto& view = guard.GetGameObject().AddComponent<AttackView>();
    CharacterController& target = Place({4, 0, 3.5f}, {.name = "Target"});
    // One frame lets the view make its tracer and ring; both exist from then on and are only
    // enabled when there is something to show.
    Frames(1);
    ASSERT_NE(view.Tracer(), nullptr);
    ASSERT_NE(view.TargetMarker(), nullptr);
    EXPECT_FALSE(LineOf(view.Tracer()).Enabled());
    EXPECT_FALSE(LineOf(view.TargetMarker()).Enabled()) << "no attack, no target";

    guard.SetGoal(std::make_shared<GoalAttack>(ObjectRef(target), 1.0f, false));
    const TestWeapon& weapon = WeaponOf(guard);
    // The view looks after the frame's updates, in the frame of the shot.
    ASSERT_TRUE(RunUntil([&] { return !weapon.shots.empty(); }, FramesIn(1.0f)));
    EXPECT_EQ(view.Shots(), 1);
    engine::LineRenderer& tracer = LineOf(view.Tracer());
    ASSERT_TRUE(tracer.Enabled());
    ASSERT_EQ(tracer.PositionCount(), 2);
    // Point 1 is the tracer's far end. It stops at the body's surface, so it may be a capsule
    // radius away from the target's centre.
    EXPECT_LT(Ostrel::AI::Goals::HorizontalDistance(tracer.GetPosition(1), PositionOf(target)),
              character_test::kCapsuleRadius + 0.05f)
        << "ends on the target it hit";
    engine::LineRenderer& ring = LineOf(view.TargetMarker());
    EXPECT_TRUE(ring.Enabled());
    // Any point of the ring lies one radius from its centre, so checking the first shows both its
    // size and that it is centred on the target.
    EXPECT_NEAR(Ostrel::AI::Goals::HorizontalDistance(ring.GetPosition(0), PositionOf(target)),
                AttackView::kRingRadius, 1e-3f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "Shot: Shooter fires at Target: health 20"));

    Frames(FramesIn(1.0f));
    // The weapon's own record is the measure here: a shot the view missed or counted twice would
    // make the two differ.
    EXPECT_EQ(view.Shots(), static_cast<int>(weapon.shots.size()));
    guard.SetGoal(std::make_shared<GoalDead>());
    // Even a shot fired in the last frame before the change of goal has used up its tracer time by
    // then.
    Frames(FramesIn(AttackView::kTracerTime) + 2);
    EXPECT_FALSE(tracer.Enabled()) << "the tracer fades after the last shot";
    EXPECT_FALSE(ring.Enabled()) << "the ring goes with the attack";
}

}  // namespace
}  // namespace ai_test
