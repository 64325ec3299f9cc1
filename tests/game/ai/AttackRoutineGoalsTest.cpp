// The attack goals that run routines: firing into smoke, the zombie's grab
// and kill, and blind firing, on real characters over a navigation mesh.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "game/ai/goals/GoalBlind.h"
#include "game/ai/goals/GoalDead.h"
#include "game/ai/goals/GoalSmokeAttack.h"
#include "game/ai/goals/GoalSupport.h"
#include "game/ai/goals/GoalZombieAttack.h"
#include "game/world/visibility/VisionManager.h"
#include "tests/game/ai/AttackTestSupport.h"

namespace ai_test {
namespace {

using character_test::FramesIn;
using Ostrel::AI::Goals::HorizontalDistance;

// How far (m, on the ground) `point` lies from the line through `from`
// along `direction`.
float OffLine(const engine::Vector3& from, const engine::Vector3& direction,
              const engine::Vector3& point) {
    // Both vectors are flattened first, so the cloud's height above the guard's feet does not
    // count as a miss.
    const engine::Vector3 d{direction.x, 0, direction.z};
    const engine::Vector3 v{point.x - from.x, 0, point.z - from.z};
    // The cross product divided by the direction's length gives the distance, so the direction
    // need not be a unit vector, but it needs a horizontal part or the division is by zero. From
    // (4, 0, 4) along +z to a cloud at (5, 1, 8), v is (1, 0, 4), the product is -1 and the result
    // 1 m.
    return std::abs(d.x * v.z - d.z * v.x) / d.Magnitude();
}

class SmokeAttack : public AttackFixture {
protected:
    // The vision manager is made with the fixture, so a test can register its cloud before the
    // goal that names it by id starts.
    SmokeAttack() { smokes = &Make("Vision").AddComponent<VisionManager>(); }
    VisionManager* smokes = nullptr;
};

TEST_F(SmokeAttack, TheGuardFiresOnceASecondWandersNearItsPlaceAndAimsAtTheCloud) {
    PlacePlayer({1, 0, 1});
    const auto cloud = smokes->RegisterSmoke({5, 1, 8}, 1.0f);
    AIGuardController& guard = ArmedGuard({4, 0, 4}, {0, 0, 1});
    // The fixed seed repeats the same draws on each run. The goal holds a plain pointer to this
    // local, so it is set before the goal starts and has to outlive the goal's routines.
    engine::Random generator(3);
    auto goal = std::make_shared<GoalSmokeAttack>(cloud->Id, 0.6f);
    goal->Generator = &generator;
    guard.SetGoal(goal);
    const engine::Vector3 start{4, 0, 4};
    // A reference to the weapon's own list, so its size grows as the frames run.
    const std::vector<std::int64_t>& shots = WeaponOf(guard).shots;
    std::size_t seen = 0;
    // Stepping one frame at a time lets the position and the look direction be read in the very
    // frame of a shot, before the next wander or aim changes them.
    for (int frame = 0; frame < FramesIn(5.5f); ++frame) {
        Frames(1);
        const engine::Vector3 at = PositionOf(CharacterOf(guard));
        // The bound is the corner of a square reaching half a metre each way from the start, about
        // 0.71 m, with 0.1 m of slack for the movement.
        ASSERT_LE(HorizontalDistance(at, start), std::sqrt(0.5f) + 0.1f) << "frame " << frame;
        if (shots.size() > seen) {
            // The aim is drawn in the same second as the shot, just before it.
            seen = shots.size();
            // The line of aim may pass the cloud's centre by the diagonal of a one-metre offset on
            // both axes, about 1.41 m, plus the same slack.
            EXPECT_LE(
                OffLine(at, MovementOf(CharacterOf(guard)).DesiredLookDirection, cloud->position),
                std::sqrt(2.0f) + 0.1f)
                << "shot " << seen;
        }
    }
    // One shot a second over 5.5 s gives five or so; one either way is allowed for where the first
    // falls.
    ASSERT_GE(shots.size(), 4u);
    ASSERT_LE(shots.size(), 6u);
    // Shots are stored as frame numbers, so their gaps are compared with a second's worth of
    // frames, give or take one.
    for (std::size_t i = 1; i < shots.size(); ++i) {
        EXPECT_NEAR(static_cast<float>(shots[i] - shots[i - 1]), FramesIn(1.0f), 1.0f)
            << "between shots " << i - 1 << " and " << i;
    }

    // The wait is a full second and two frames, so a routine that is in the middle of its
    // one-second pause wakes up and finds the cloud gone.
    smokes->UnregisterSmoke(cloud->Id);
    Frames(FramesIn(1.0f) + 2);
    EXPECT_FALSE(goal->Repositioning());
    EXPECT_FALSE(goal->Firing());
    // Copied out of the live list, so that a later shot would show as a difference.
    const std::size_t fired = shots.size();
    Frames(FramesIn(2.0f));
    EXPECT_EQ(shots.size(), fired) << "no shot once the cloud is gone";
    EXPECT_TRUE(CharacterOf(guard).BattleModeOn) << "left standing in battle mode";
    // The routines' end leaves battle mode on; it is the change of goal that switches it off.
    guard.SetGoal(std::make_shared<GoalDead>());
    EXPECT_FALSE(CharacterOf(guard).BattleModeOn);
}

TEST_F(SmokeAttack, ACloudThatIsNotRegisteredEndsBothRoutinesAtOnce) {
    PlacePlayer({1, 0, 1});
    AIGuardController& guard = ArmedGuard({4, 0, 4}, {0, 0, 1});
    // No cloud was registered, so the lookup of id 42 gives null in the goal's first frame and
    // neither routine goes on to walk or shoot.
    auto goal = std::make_shared<GoalSmokeAttack>(42, 0.6f);
    guard.SetGoal(goal);
    Frames(1);
    EXPECT_EQ(goal->Smoke, nullptr);
    EXPECT_FALSE(goal->Repositioning());
    EXPECT_FALSE(goal->Firing());
    Frames(FramesIn(2.0f));
    EXPECT_TRUE(WeaponOf(guard).shots.empty());
    EXPECT_LT(HorizontalDistance(PositionOf(CharacterOf(guard)), {4, 0, 4}), 0.05f);
}

// ---- the zombie ----

class ZombieAttack : public AttackFixture {
protected:
    std::shared_ptr<GoalZombieAttack> Attack(AIGuardController& zombie,
                                             CharacterController& victim) {
        // The test keeps a share of the goal, so its flags can still be read after the zombie has
        // been given another one.
        auto goal = std::make_shared<GoalZombieAttack>(ObjectRef(victim), 1.0f, nullptr, nullptr);
        zombie.SetGoal(goal);
        return goal;
    }
};

TEST_F(ZombieAttack, ASecondZombieWaitsAndTheVictimDiesTwoAndAHalfSecondsAfterTheGrab) {
    CharacterController& victim = PlacePlayer({4, 0, 5});
    // The first zombie starts 0.5 m from the victim, inside its reach, so the grab comes in the
    // first frame without a walk.
    AIGuardController& first = ArmedGuard({4, 0, 4.5f}, {0, 0, 1}, "Zombie 1");
    auto grab = Attack(first, victim);
    Frames(1);
    ASSERT_TRUE(grab->IsAttack) << "grabbed within 0.6 m";
    EXPECT_EQ(victim.ZombiesEatMe.Get(), &CharacterOf(first));
    EXPECT_FALSE(MovementOf(victim).MovementEnabled());

    // The second zombie comes after the grab, when the victim is already marked as being eaten,
    // which is what makes it wait.
    AIGuardController& second = ArmedGuard({4, 0, 8}, {0, 0, -1}, "Zombie 2");
    auto waiting = Attack(second, victim);
    Frames(FramesIn(1.0f));
    // The first zombie's goal is replaced: the kill goes on all the same.
    first.SetGoal(std::make_shared<GoalDead>());
    // With the second already run, this stops three frames short of 2.5 s after the grab; the four
    // frames below go one past it. The kill is thus pinned to a few frames.
    Frames(FramesIn(1.5f) - 3);
    EXPECT_FALSE(victim.Dead) << "a little before 2.5 s";
    Frames(4);
    EXPECT_TRUE(victim.Dead) << "2.5 s after the grab";
    // The kill is credited to the zombie that grabbed, although its attack goal is gone by then.
    EXPECT_EQ(victim.MyKiller.Get(), &first.GetGameObject());
    EXPECT_FALSE(waiting->IsAttack);
    EXPECT_LT(HorizontalDistance(PositionOf(CharacterOf(second)), {4, 0, 8}), 0.05f)
        << "the second zombie stopped and waited";
}

TEST_F(ZombieAttack, AZombieThatGoesDuringTheGrabLetsTheVictimGo) {
    struct Case {
        const char* what;
        bool destroy;  // else deactivated
    };
    for (const Case& c : {Case{"destroyed", true}, Case{"deactivated", false}}) {
        SCOPED_TRACE(c.what);
        // Made anew in each round, so the warning of the first case cannot satisfy the check of
        // the second.
        engine::LogCapture log;
        CharacterController& victim = PlacePlayer({4, 0, 5});
        AIGuardController& zombie = ArmedGuard({4, 0, 4.5f}, {0, 0, 1}, "Zombie");
        auto grab = Attack(zombie, victim);
        Frames(1);
        ASSERT_TRUE(grab->IsAttack);
        Frames(FramesIn(1.0f));
        if (c.destroy) {
            world.Destroy(&zombie.GetGameObject());
        } else {
            zombie.GetGameObject().SetActive(false);
        }
        // Together with the second before it this makes 4 s from the grab, well past the 2.5 s at
        // which an undisturbed grab kills.
        Frames(FramesIn(3.0f));
        EXPECT_FALSE(victim.Dead);
        EXPECT_FALSE(victim.ZombiesEatMe.IsAlive());
        EXPECT_TRUE(MovementOf(victim).MovementEnabled()) << "free to move";
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the victim is let go"));
        // The used victim is put out of play, so the next round's player is not standing on the
        // same spot as an active one.
        victim.GetGameObject().SetActive(false);
    }
}

TEST_F(ZombieAttack, WithNoDetectedPlayerTheAttackEndsWithoutMoving) {
    engine::LogCapture log;
    AIGuardController& zombie = ArmedGuard({4, 0, 4}, {0, 0, 1}, "Lonely zombie");
    // The victim reference is empty and the test places no player, so the goal has nobody to fall
    // back on.
    auto goal = std::make_shared<GoalZombieAttack>(engine::Ref<engine::GameObject>{}, 1.0f, nullptr,
                                                   nullptr);
    zombie.SetGoal(goal);
    Frames(FramesIn(1.0f));
    EXPECT_TRUE(goal->NoVictim);
    EXPECT_FALSE(goal->IsAttack);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Lonely zombie' detects no player"));
    EXPECT_LT(HorizontalDistance(PositionOf(CharacterOf(zombie)), {4, 0, 4}), 0.05f);
}

// ---- blind firing ----

class BlindFiring : public AttackFixture {};

TEST_F(BlindFiring, TheGuardWandersWithinAMetreFiresAfterEachPauseAndStaysSenseless) {
    PlacePlayer({1, 0, 1});
    AIGuardController& guard = ArmedGuard({5, 0, 5}, {0, 0, 1});
    engine::Random generator(9);
    auto goal = std::make_shared<GoalBlind>();
    goal->Generator = &generator;
    guard.SetGoal(goal);
    float farthest = 0.0f;
    for (int frame = 0; frame < FramesIn(6.0f); ++frame) {
        Frames(1);
        const float off = HorizontalDistance(PositionOf(CharacterOf(guard)), {5, 0, 5});
        ASSERT_LE(off, std::sqrt(2.0f) + 0.1f) << "frame " << frame;
        // The greatest distance is kept because the upper bound alone would also pass for a guard
        // that never moved.
        farthest = std::max(farthest, off);
        ASSERT_TRUE(guard.AISensorDisable()) << "frame " << frame;
    }
    EXPECT_GT(farthest, 0.2f) << "it wandered";
    // Pauses of half a second on average after each walk: several shots,
    // never two in one frame.
    const std::vector<std::int64_t>& shots = WeaponOf(guard).shots;
    EXPECT_GE(shots.size(), 4u);
    for (std::size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GT(shots[i], shots[i - 1]);
    }
    // No step was spent standing: each one found a point to walk to, unlike the stranded guard's
    // below.
    EXPECT_EQ(goal->StoodSteps, 0);
    // Leaving the goal gives the senses back but not battle mode, which the smoke attack's goal
    // does clear.
    guard.SetGoal(std::make_shared<GoalDead>());
    EXPECT_FALSE(guard.AISensorDisable()) << "the senses come back";
    EXPECT_TRUE(CharacterOf(guard).BattleModeOn) << "battle mode stays";
    const std::size_t fired = shots.size();
    Frames(FramesIn(2.0f));
    EXPECT_EQ(shots.size(), fired) << "the routine stopped";
}

TEST_F(BlindFiring, AGuardWithNoReachablePointNearByStandsAndStillFires) {
    engine::LogCapture log;
    // More than the snapping distance away from the floor's mesh.
    AIGuardController& guard = ArmedGuard({10, 0, 25}, {0, 0, 1}, "Stranded");
    // No generator is set here, so the result has to hold whatever points are drawn.
    auto goal = std::make_shared<GoalBlind>();
    guard.SetGoal(goal);
    Frames(FramesIn(4.0f));
    EXPECT_GE(goal->StoodSteps, 2);
    EXPECT_GE(WeaponOf(guard).shots.size(), 2u);
    EXPECT_LT(HorizontalDistance(PositionOf(CharacterOf(guard)), {10, 0, 25}), 0.05f);
    std::size_t warned = 0;
    for (const auto& entry : log.Entries()) {
        // The comparison adds 0 or 1 per entry; a plain search of the log could not tell one
        // warning from one in each failed step.
        warned += entry.message.find("'Stranded' finds no reachable point") != std::string::npos;
    }
    EXPECT_EQ(warned, 1u) << "warned once";
}

}  // namespace
}  // namespace ai_test
