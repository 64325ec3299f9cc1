// The open attack and the attack from cover on real characters over a
// navigation mesh, with a weapon whose line-of-fire check the test sets, and
// the cover attack's phase timer on a fake clock and a seeded generator.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "game/ai/goals/GoalAttack.h"
#include "game/ai/goals/GoalDead.h"
#include "game/ai/goals/GoalShieldAttack.h"
#include "game/ai/tree_tasks/Shelter.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/environment/Container.h"
#include "tests/game/ai/AttackTestSupport.h"

namespace ai_test {
namespace {

using character_test::FramesIn;
using character_test::kFrame;

class AttackGoals : public AttackFixture {};

// Each case gets its own guard and target in a lane along z, 1.5 m from the last one, and both are
// switched off at its end, which keeps the cases apart in the one world they share.
TEST_F(AttackGoals, TheOpenAttackFiresWithinTwoMetresBacksOffInsideOneAndClosesInFromFarther) {
    struct Case {
        const char* what;
        float distance;  // guard to target along +z, metres
        bool reach;      // the weapon's line-of-fire check
        bool targetDead;
        bool fires;
        // Read by its sign: +0.15 asks for more than 15 cm of added distance, -0.5 for more than
        // half a metre less, and 0 for a change of at most 5 cm either way.
        float moved;  // expected change of the distance after a second (sign and least size)
    };
    const std::vector<Case> cases = {
        {"1.5 m: stands and fires", 1.5f, true, false, true, 0.0f},
        {"1.5 m, the check refuses: stands, no shot", 1.5f, false, false, false, 0.0f},
        {"1.5 m, a dead target: no shot", 1.5f, true, true, false, 0.0f},
        {"0.8 m: backs off while firing", 0.8f, true, false, true, +0.15f},
        {"5 m: walks towards it without firing", 5.0f, true, false, false, -0.5f},
    };
    float x = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AIGuardController& guard = ArmedGuard({x, 0, 2}, {0, 0, 1}, std::string("Guard ") + c.what);
        // A target that is not the local player, so that its death does not
        // stop the goal as the player's would.
        CharacterController& target = Place({x, 0, 2 + c.distance});
        target.Dead = c.targetDead;
        WeaponOf(guard).reach = c.reach;
        auto goal = std::make_shared<GoalAttack>(ObjectRef(target), 1.0f, false);
        guard.SetGoal(goal);
        Frames(FramesIn(1.0f));
        const float after =
            engine::Vector3::Distance(PositionOf(CharacterOf(guard)), PositionOf(target));
        EXPECT_TRUE(CharacterOf(guard).BattleModeOn);
        EXPECT_EQ(!WeaponOf(guard).shots.empty(), c.fires);
        if (c.moved > 0.0f) {
            EXPECT_GT(after - c.distance, c.moved) << "backed away";
        } else if (c.moved < 0.0f) {
            EXPECT_LT(after - c.distance, c.moved) << "closed in";
            // After a second of walking the guard has to be still out of range; were it already
            // inside, the case's lack of shots would say nothing about distance.
            EXPECT_GT(after, goal->MaxBattleDistance);
        } else {
            EXPECT_NEAR(after, c.distance, 0.05f) << "stood";
        }
        guard.SetGoal(std::make_shared<GoalDead>());
        EXPECT_FALSE(CharacterOf(guard).BattleModeOn) << "the end leaves battle mode";
        guard.GetGameObject().SetActive(false);
        target.GetGameObject().SetActive(false);
        x += 1.5f;
    }
}

TEST_F(AttackGoals, TheDelayHoldsTheOpenAttackForHalfASecondBeforeTheGuardTurns) {
    struct Case {
        bool useDelay;
        int firstTurn;  // least frame (after SetGoal) at which the guard looks at the target
        int lastTurn;   // the latest
    };
    float x = 2.0f;
    for (const Case& c : {Case{false, 1, 2}, Case{true, FramesIn(0.5f), FramesIn(0.5f) + 2}}) {
        SCOPED_TRACE(c.useDelay ? "with the delay" : "without");
        // Facing away from a target 1.5 m behind it.
        AIGuardController& guard = ArmedGuard({x, 0, 5}, {0, 0, 1});
        CharacterController& target = Place({x, 0, 3.5f});
        guard.SetGoal(std::make_shared<GoalAttack>(ObjectRef(target), 1.0f, c.useDelay));
        int frame = 0;
        // Counts the frames until the wanted look direction comes within about 26 degrees of the
        // target (a dot product of 0.9). A guard that never turns leaves at the two-second limit
        // and fails the upper bound below.
        while (frame < FramesIn(2.0f) &&
               engine::Vector3::Dot(MovementOf(CharacterOf(guard)).DesiredLookDirection,
                                    {0, 0, -1}) < 0.9f) {
            EXPECT_TRUE(WeaponOf(guard).shots.empty()) << "no shot before the turn";
            Frames(1);
            ++frame;
        }
        EXPECT_GE(frame, c.firstTurn);
        EXPECT_LE(frame, c.lastTurn);
        guard.SetGoal(nullptr);
        guard.GetGameObject().SetActive(false);
        target.GetGameObject().SetActive(false);
        x += 2.0f;
    }
}

// The target is the local player here, unlike in the test of the distances, where the goal keeps
// running with a dead target: this covers the player's own death in the middle of an attack.
TEST_F(AttackGoals, TheOpenAttackHoldsItsFireOnceThePlayerIsDead) {
    AIGuardController& guard = ArmedGuard({3, 0, 2}, {0, 0, 1});
    CharacterController& player = PlacePlayer({3, 0, 3.5f});
    guard.SetGoal(std::make_shared<GoalAttack>(ObjectRef(player), 1.0f, false));
    Frames(FramesIn(1.0f));
    ASSERT_FALSE(WeaponOf(guard).shots.empty());
    player.Kill(nullptr, false, true);
    // Counted after the kill and before the next frame, so even one shot in the following second
    // fails the test.
    const std::size_t shots = WeaponOf(guard).shots.size();
    Frames(FramesIn(1.0f));
    EXPECT_EQ(WeaponOf(guard).shots.size(), shots);
}

// ---- the attack from cover ----

TEST(ShieldPhaseTimer, EachExpiryTurnsCoverIntoAttackAndAttackIntoGoingToCover) {
    struct Case {
        const char* what;
        int phase;
        float time;
        float dt;
        int phaseAfter;
        bool redrawn;  // PhaseTime drawn anew in [3, 6]
    };
    // Phases are 0 for going to cover, 1 for in cover and 2 for attacking. A period expires only
    // below zero: 1.0 - 1.0 leaves 0 and the phase runs on, while 0.1 - 0.2 gives -0.1 and
    // expires. Expiry in phase 0 draws a new period but leaves the phase.
    const std::vector<Case> cases = {
        {"running", 1, 5.0f, 1.0f, 1, false},
        {"exactly used up is not yet expired", 2, 1.0f, 1.0f, 2, false},
        {"in cover, expired: attack", 1, 0.1f, 0.2f, 2, true},
        {"attacking, expired: back to cover", 2, 0.1f, 0.2f, 0, true},
        {"going to cover, expired: stays", 0, 0.1f, 0.2f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Random generator(17);
        // Seeded alike, the twin yields the numbers the timer will draw, as long as both are asked
        // for the same draws in the same order.
        engine::Random twin(17);
        int phase = c.phase;
        float time = c.time;
        GoalShieldAttack::AdvancePhaseTimer(phase, time, c.dt, generator);
        EXPECT_EQ(phase, c.phaseAfter);
        if (c.redrawn) {
            // The new time is the draw itself: the 0.1 s by which the old period was overrun is
            // dropped, not taken off the new one.
            EXPECT_FLOAT_EQ(time, twin.Range(3.0f, 6.0f));
            EXPECT_GE(time, 3.0f);
            EXPECT_LE(time, 6.0f);
        } else {
            EXPECT_FLOAT_EQ(time, c.time - c.dt);
            EXPECT_EQ(generator.NextUInt(), twin.NextUInt()) << "nothing drawn";
        }
    }
}

TEST(ShieldPhaseTimer, OnAFakeClockItExpiresAtTheDrawnTimesAndAlternatesCoverAndAttack) {
    engine::Random generator(5);
    engine::Random twin(5);
    int phase = 1;
    float time = 5.0f;
    // The periods: 5 s, then each one drawn at the expiry before.
    std::vector<float> periods = {5.0f};
    // Three draws for the three expiries that start a checked period. The fourth expiry draws once
    // more from the generator, but the loop ends there and that period is not checked.
    for (int i = 0; i < 3; ++i) {
        periods.push_back(twin.Range(3.0f, 6.0f));
    }
    std::vector<float> expiries;
    std::vector<int> phases;  // the phase after each expiry
    float clock = 0.0f;
    // The periods add up to at most 5 + 3 x 6 = 23 s, so the 60 s limit is met only if the timer
    // fails to expire.
    while (expiries.size() < periods.size() && clock < 60.0f) {
        const float before = time;
        GoalShieldAttack::AdvancePhaseTimer(phase, time, kFrame, generator);
        clock += kFrame;
        // A frame lowers the time except at an expiry, where a draw of 3 s or more replaces a
        // value shorter than one frame, so a rise marks an expiry.
        if (time > before) {
            expiries.push_back(clock);
            phases.push_back(phase);
        }
    }
    ASSERT_EQ(expiries.size(), periods.size());
    float last = 0.0f;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        // A period runs out in the first frame that takes it below 0.
        EXPECT_GT(expiries[i] - last, periods[i]) << "expiry " << i;
        EXPECT_LE(expiries[i] - last, periods[i] + kFrame + 1e-4f) << "expiry " << i;
        last = expiries[i];
    }
    // Going to cover is left by reaching the cover, never by the timer.
    EXPECT_EQ(phases, (std::vector<int>{2, 0, 0, 0}));
}

class ShieldAttack : public AttackFixture {
protected:
    engine::GameObject& Cover(const engine::Vector3& at, const engine::Vector3& forward) {
        engine::GameObject& object = Make("Cover");
        object.GetTransform().SetPosition(at);
        object.GetTransform().SetForward(forward);
        object.AddComponent<Ostrel::Shelter>();
        return object;
    }
};

TEST_F(ShieldAttack, TheGuardTakesCoverLooksOutThenAttacksAndReturnsAtTheTimersExpiries) {
    CharacterController& player = PlacePlayer({2, 0, 8});
    engine::GameObject& cover = Cover({6, 0, 5}, {-1, 0, 0});
    AIGuardController& guard = ArmedGuard({3, 0, 5}, {1, 0, 0});
    engine::Random generator(11);
    engine::Random twin(11);
    auto goal =
        std::make_shared<GoalShieldAttack>(engine::Ref<engine::GameObject>(cover), 1.0f, false);
    // Handed over before the goal starts, so that its first draw is also the twin's first.
    goal->Generator = &generator;
    guard.SetGoal(goal);
    Frames(1);
    const float startedAt = engine::Time::CurrentTime();
    // The shelter is held from the goal's first frame, while the guard is still on its way, not
    // from its arrival.
    EXPECT_EQ(cover.GetComponent<Ostrel::Shelter>()->Owner.Get(), &CharacterOf(guard));

    ASSERT_TRUE(RunUntil([&] { return goal->BattlePhase == 1; }, FramesIn(6)));
    EXPECT_LT(engine::Vector3::Distance(PositionOf(CharacterOf(guard)), {6, 0, 5}), 0.3f);
    Frames(FramesIn(0.5f));
    EXPECT_GT(engine::Vector3::Dot(MovementOf(CharacterOf(guard)).DesiredLookDirection, {-1, 0, 0}),
              0.95f)
        << "looking out along the cover's forward";

    // The first period is 5 s from the end of the half-second hold: the
    // player stands in the open, so every frame sees something along the
    // line of sight.
    ASSERT_TRUE(RunUntil([&] { return goal->BattlePhase == 2; }, FramesIn(6)));
    const float attackAt = engine::Time::CurrentTime();
    const float period = twin.Range(3.0f, 6.0f);
    EXPECT_FLOAT_EQ(goal->PhaseTime, period);
    // The walk to the cover is part of the 5 s: the change comes 5.5 s after the start, not 5 s
    // after the arrival.
    EXPECT_NEAR(attackAt - startedAt, GoalShieldAttack::kDelay + 5.0f, 3 * kFrame);
    const engine::Vector3 inCover = PositionOf(CharacterOf(guard));
    Frames(FramesIn(1.0f));
    EXPECT_LT(engine::Vector3::Distance(PositionOf(CharacterOf(guard)), PositionOf(player)),
              engine::Vector3::Distance(inCover, PositionOf(player)) - 0.3f)
        << "stepped out towards the player";

    ASSERT_TRUE(RunUntil([&] { return goal->BattlePhase == 0; }, FramesIn(7)));
    EXPECT_NEAR(engine::Time::CurrentTime() - attackAt, period, 2 * kFrame) << "the drawn period";
    ASSERT_TRUE(RunUntil([&] { return goal->BattlePhase == 1; }, FramesIn(6))) << "back into cover";

    // Replacing the goal while the guard is in cover has to give the shelter back; otherwise it
    // would stay taken by a guard that no longer uses it.
    guard.SetGoal(std::make_shared<GoalDead>());
    EXPECT_EQ(cover.GetComponent<Ostrel::Shelter>()->Owner.Get(), nullptr) << "released";
    EXPECT_FALSE(CharacterOf(guard).BattleModeOn);
}

TEST_F(ShieldAttack, ADetectedPlayerIsAttackedFromTheMomentTheGuardReachesCover) {
    PlacePlayer({2, 0, 8});
    engine::GameObject& cover = Cover({6, 0, 5}, {-1, 0, 0});
    AIGuardController& guard = ArmedGuard({4, 0, 5}, {1, 0, 0});
    auto goal =
        std::make_shared<GoalShieldAttack>(engine::Ref<engine::GameObject>(cover), 1.0f, true);
    guard.SetGoal(goal);
    // Stops at whichever phase comes first on arrival, 1 or 2; one frame later it has to be 2,
    // without the wait in cover that the test above goes through.
    ASSERT_TRUE(RunUntil([&] { return goal->BattlePhase != 0; }, FramesIn(6)));
    Frames(1);
    EXPECT_EQ(goal->BattlePhase, 2);
    EXPECT_GT(goal->PhaseTime, 3.0f) << "the timer did not run out for it";
}

TEST_F(ShieldAttack, InTheAttackPhaseAPlayerInAHidingPlaceIsLeftAlone) {
    // The player stands at a locker whose box blocks the line of sight, so
    // that the goal gets past its look for the player either way.
    CharacterController& player = PlacePlayer({2, 0, 4});
    engine::GameObject& locker = Make("Locker");
    locker.GetTransform().SetPosition({2, 0, 4});
    auto& place = locker.AddComponent<Ostrel::Environment::Container>();
    Box("Locker box", {1.5f, 0, 3.5f}, {2.5f, 2, 4.5f}, character_test::kFloorLayer);
    engine::GameObject& cover = Cover({7, 0, 4}, {-1, 0, 0});
    // The open case runs first since the player, once put into the locker, stays there. Both cases
    // share the cover and the locker; only the guard and its goal are new.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "in the open");
        if (hidden) {
            place.PersonalContainer()->Put(player);
            ASSERT_NE(player.Container(), nullptr);
        }
        AIGuardController& guard = ArmedGuard({7, 0, 4}, {0, 0, 1});
        auto goal =
            std::make_shared<GoalShieldAttack>(engine::Ref<engine::GameObject>(cover), 1.0f, false);
        guard.SetGoal(goal);
        Frames(1);
        // The frame before lets the goal start before its fields are overwritten. Phase 2 with 100
        // s left keeps the timer from ending the attack during the case, which runs about two
        // seconds.
        goal->BattlePhase = 2;
        goal->PhaseTime = 100.0f;
        Frames(FramesIn(0.5f));
        // Taken after half a second, so that turns made while the goal was starting do not count,
        // only those of the next 1.5 s.
        const engine::Vector3 look = MovementOf(CharacterOf(guard)).DesiredLookDirection;
        Frames(FramesIn(1.5f));
        EXPECT_LT(goal->PhaseTime, 99.0f) << "the frames got past the look for the player";
        const float walked = engine::Vector3::Distance(PositionOf(CharacterOf(guard)), {7, 0, 4});
        if (hidden) {
            EXPECT_LT(walked, 0.05f) << "did not move";
            EXPECT_LT((MovementOf(CharacterOf(guard)).DesiredLookDirection - look).Magnitude(),
                      1e-4f)
                << "did not turn";
        } else {
            EXPECT_GT(walked, 0.5f) << "went for the player";
        }
        // Ends the goal so that the cover is free for the next case's guard.
        guard.SetGoal(nullptr);
        guard.GetGameObject().SetActive(false);
    }
}

TEST_F(ShieldAttack, WithoutAShelterTheGuardAttacksInTheOpen) {
    struct Case {
        const char* what;
        bool object;  // an object without a Shelter instead of none
    };
    float x = 2.0f;
    for (const Case& c : {Case{"no shelter object", false}, Case{"no Shelter on it", true}}) {
        SCOPED_TRACE(c.what);
        // A log for each case, so that the first case's warning cannot satisfy the second.
        engine::LogCapture log;
        CharacterController& player = PlacePlayer({x, 0, 3.5f});
        // Stays empty in the first case; in the second it refers to an existing object that has no
        // Shelter. Both have to lead to the same fallback.
        engine::Ref<engine::GameObject> shelter;
        if (c.object) {
            shelter = engine::Ref<engine::GameObject>(Make("Bare crate"));
        }
        AIGuardController& guard = ArmedGuard({x, 0, 2}, {0, 0, 1}, "Coverless");
        auto goal = std::make_shared<GoalShieldAttack>(shelter, 1.0f, false);
        guard.SetGoal(goal);
        Frames(FramesIn(1.5f));
        // The goal falls back on an open attack of its own; no target was passed in, so it has to
        // find the player itself.
        ASSERT_NE(goal->OpenAttack(), nullptr);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Coverless' was given no shelter"));
        EXPECT_FALSE(WeaponOf(guard).shots.empty()) << "fires at the player 1.5 m away";
        guard.SetGoal(std::make_shared<GoalDead>());
        // Ending the cover attack has to end the open attack inside it too, or the guard would
        // stay in battle mode.
        EXPECT_FALSE(CharacterOf(guard).BattleModeOn);
        guard.GetGameObject().SetActive(false);
        player.GetGameObject().SetActive(false);
        x += 3.0f;
    }
}

}  // namespace
}  // namespace ai_test
