// The quiet guard goals on a real character over a navigation mesh: the
// patrol's route orders, waits, idles and its handling of missing or
// unreachable points; the return to the base point; the retreat.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "game/ai/goals/GPatrol.h"
#include "game/ai/goals/GStand.h"
#include "game/ai/goals/GoalDead.h"
#include "game/ai/goals/GoalRetreat.h"
#include "game/ai/goals/GoalSupport.h"
#include "game/ai/tree_tasks/PatrolRoute.h"
#include "game/characters/character/IdleHelper.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

using character_test::FramesIn;
using Ostrel::DescriptorPatrolPoint;
using Ostrel::PatrolRoute;
using Ostrel::AI::Goals::HorizontalDistance;
using Ostrel::Character::AnimationController;
using Ostrel::Character::IDLEStates;
using Ostrel::Character::MovementController;
using Mode = PatrolRoute::ModeRoute;

// A patrol point as a test writes it. The defaults describe a point that is merely walked through,
// so most cases give just the place.
struct PointSpec {
    engine::Vector3 at;
    float duration = 0.0f;
    std::vector<IDLEStates> idles = {};
    engine::Vector3 forward = {1, 0, 0};
};

class Goals : public AIFixture {
protected:
    // The floor with its wall and room is built before any test body runs, so guards and routes
    // are placed on a finished mesh.
    Goals() { WallAndRoom(); }

    // Builds a route whose points are child objects. The order of the list gives the indexes that
    // countPoint later shows, so entries inserted by a test shift the ones behind them.
    PatrolRoute& Route(Mode mode, const std::vector<PointSpec>& points) {
        engine::GameObject& object = Make("Route");
        auto& route = object.AddComponent<PatrolRoute>();
        route.Mode = mode;
        for (const PointSpec& spec : points) {
            engine::GameObject& point = Make("Point", &object);
            point.GetTransform().SetPosition(spec.at);
            point.GetTransform().SetForward(spec.forward);
            route.Points.push_back(
                DescriptorPatrolPoint{engine::Ref<engine::Transform>(point.GetTransform()),
                                      spec.duration, false, spec.idles});
        }
        return route;
    }
    // A guard without a graph whose model reports idle ends.
    AIGuardController& Guard(const engine::Vector3& at) {
        // Without a graph nothing but the test sets goals, so a goal stays in charge until the
        // test replaces it.
        GuardBuild build;
        build.at = at;
        build.graph = false;
        AIGuardController& guard = MakeGuard(build);
        guard.GetTransform()
            .Find("Model")
            ->GetGameObject()
            .AddComponent<Ostrel::Character::IdleHelper>();
        return guard;
    }
    static CharacterController& CharacterOf(const AIGuardController& guard) {
        return *guard.GetComponent<CharacterController>();
    }
    // The goal is returned as well as set, because tests read its countPoint and animationIndex
    // while the guard runs it. A null route is allowed and is one of the tested cases.
    std::shared_ptr<GPatrol> Patrol(AIGuardController& guard, PatrolRoute* route) {
        auto goal = std::make_shared<GPatrol>(engine::Ref<PatrolRoute>(route), 1.0f, false);
        guard.SetGoal(goal);
        return goal;
    }
    // The points a patrol walks to, in order, over `seconds`: each index
    // once per stay, as countPoint shows it.
    std::vector<int> Walked(const GPatrol& goal, float seconds) {
        // The list opens with the point the patrol is heading for now. An index is added only on a
        // change between two frames, so a long stay counts once and a point skipped within a frame
        // never appears.
        std::vector<int> walked{goal.countPoint};
        for (int i = 0; i < FramesIn(seconds); ++i) {
            Frames(1);
            if (goal.countPoint != walked.back()) {
                walked.push_back(goal.countPoint);
            }
        }
        return walked;
    }
};

// Going there and back turns at the ends without naming them twice: 0, 1, 2, 1, 0. Going round
// jumps from 2 straight to 0.
TEST_F(Goals, APatrolWalksItsRouteInTheRoutesOrder) {
    struct Case {
        const char* name;
        Mode mode;
        std::vector<int> walked;
    };
    const std::vector<Case> cases = {
        {"there and back", Mode::rouddtrip, {0, 1, 2, 1, 0, 1, 2}},
        {"round", Mode::round, {0, 1, 2, 0, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        AIGuardController& guard = Guard({2, 0, 5});
        PatrolRoute& route = Route(c.mode, {{{4, 0, 5}}, {{6, 0, 5}}, {{6, 0, 8}}});
        std::shared_ptr<GPatrol> goal = Patrol(guard, &route);
        std::vector<int> walked{0};
        int frames = 0;
        // Ends when enough points have been seen, or after 60 s of frames, so a stuck guard gives
        // a failed comparison and not an endless loop.
        while (walked.size() < c.walked.size() && frames++ < FramesIn(60)) {
            // The index before the frame names the point just left. At the moment of the change
            // the guard must stand within 0.1 m of it, which catches a patrol that moves on early.
            const int before = goal->countPoint;
            Frames(1);
            if (goal->countPoint != before) {
                const engine::Vector3 left = route.Points[before].Point->Position();
                EXPECT_LT(HorizontalDistance(PositionOf(CharacterOf(guard)), left), 0.1f)
                    << c.name << ": left point " << before << " before reaching it";
                walked.push_back(goal->countPoint);
            }
        }
        EXPECT_EQ(walked, c.walked) << c.name;
        // Each case puts its guard at the same start. The old one is stopped and switched off so
        // that it neither walks on nor stands in the next one's way.
        guard.SetGoal(nullptr);
        guard.GetGameObject().SetActive(false);
    }
}

// The same middle point is tried with 0 s and with 3 s. Only the stay with a duration makes the
// guard turn to the point's direction; a point passed through must leave the facing alone.
TEST_F(Goals, APointWithoutDurationIsPassedThroughAndOneWithDurationHoldsTheGuard) {
    struct Case {
        float duration;
        float minStay;  // seconds from arrival to leaving
        float maxStay;
        bool turns;
    };
    const engine::Vector3 facing{0, 0, -1};
    for (const Case& c : {Case{0.0f, 0.0f, 0.1f, false}, Case{3.0f, 3.0f, 3.3f, true}}) {
        AIGuardController& guard = Guard({2, 0, 5});
        PatrolRoute& route =
            Route(Mode::round, {{{4, 0, 5}}, {{7, 0, 5}, c.duration, {}, facing}, {{7, 0, 8}}});
        std::shared_ptr<GPatrol> goal = Patrol(guard, &route);
        MovementController& movement = MovementOf(CharacterOf(guard));
        const engine::Vector3 middle = route.Points[1].Point->Position();
        // The stay is counted from the frame in which the guard comes within 0.1 m of the point,
        // so the walk there is not part of it.
        ASSERT_TRUE(RunUntil(
            [&] { return HorizontalDistance(PositionOf(CharacterOf(guard)), middle) < 0.1f; },
            FramesIn(20)));
        int frames = 0;
        bool turned = false;
        // Runs for as long as the patrol still names the middle point; the limit of 10 s is well
        // above the longest allowed stay of 3.3 s.
        while (goal->countPoint == 1 && frames < FramesIn(10)) {
            Frames(1);
            ++frames;
            // Remembered once seen, since the guard faces another way as soon as it leaves for the
            // next point.
            turned = turned || movement.FacingDirection() == facing;
        }
        const float stay = static_cast<float>(frames) * character_test::kFrame;
        EXPECT_GE(stay, c.minStay) << "duration " << c.duration;
        EXPECT_LE(stay, c.maxStay) << "duration " << c.duration;
        EXPECT_EQ(turned, c.turns) << "duration " << c.duration;
        guard.SetGoal(nullptr);
        guard.GetGameObject().SetActive(false);
    }
}

TEST_F(Goals, IdlesAtAPointNeverRepeatWhenThereAreTwoOrMore) {
    struct Case {
        std::vector<IDLEStates> idles;
        bool repeats;
    };
    const std::vector<Case> cases = {
        {{IDLEStates::Looks, IDLEStates::Clean}, false},
        {{IDLEStates::Looks, IDLEStates::Clean, IDLEStates::Talk}, false},
        {{IDLEStates::Looks}, true},
    };
    for (const Case& c : cases) {
        AIGuardController& guard = Guard({2, 0, 5});
        // The 1000 s keep the guard at the first point throughout, so the changes seen come from
        // its idles and not from walking on.
        PatrolRoute& route = Route(Mode::round, {{{4, 0, 5}, 1000.0f, c.idles}, {{6, 0, 5}}});
        std::shared_ptr<GPatrol> goal = Patrol(guard, &route);
        AnimationController& animation = *CharacterOf(guard).GetAnimationController();
        // The index is negative until the first idle starts, which happens only after the guard
        // has arrived.
        ASSERT_TRUE(RunUntil([&] { return goal->animationIndex >= 0; }, FramesIn(20)));
        std::vector<int> played{goal->animationIndex};
        // Sixty follow-ups are enough to expose a free choice: with two idles, picks that ignored
        // the last one would repeat almost at once. With a single idle the index stays the same,
        // and the repeat is expected.
        for (int i = 0; i < 60; ++i) {
            animation.SetIdleEnd(true);  // the running idle ends: the next one starts
            Frames(1);
            // The flag was raised just before the frame. Finding it lowered means the next idle
            // has started, so the index read below is a new pick.
            ASSERT_FALSE(animation.IdleEnd()) << "an ended idle is followed at once";
            played.push_back(goal->animationIndex);
        }
        bool repeated = false;
        for (std::size_t i = 1; i < played.size(); ++i) {
            repeated = repeated || played[i] == played[i - 1];
        }
        EXPECT_EQ(repeated, c.repeats) << c.idles.size() << " idles";
        guard.SetGoal(nullptr);
        guard.GetGameObject().SetActive(false);
    }
}

TEST_F(Goals, ThePatrolWaitsForTheRunningIdleToEnd) {
    AIGuardController& guard = Guard({2, 0, 5});
    // The long idle runs 6 s; the point's time is 1 s.
    PatrolRoute& route =
        Route(Mode::round, {{{4, 0, 5}, 1.0f, {IDLEStates::IdleLong}}, {{6, 0, 5}}});
    std::shared_ptr<GPatrol> goal = Patrol(guard, &route);
    AnimationController& animation = *CharacterOf(guard).GetAnimationController();
    ASSERT_TRUE(RunUntil([&] { return goal->animationIndex == 0; }, FramesIn(20)));
    // Three seconds lie between the point's 1 s and the idle's 6 s, so only the running idle can
    // be holding the guard here.
    Frames(FramesIn(3));
    EXPECT_EQ(goal->countPoint, 0) << "the point's time is over but the idle runs on";
    // The end is reported by hand, which ties the departure to this signal and not to the passing
    // of time.
    animation.SetIdleEnd(true);
    Frames(2);
    EXPECT_EQ(goal->countPoint, 1) << "the idle's end lets the guard go on";
}

TEST_F(Goals, AMissingOrEmptyRouteOrANullEntryMakesTheGuardWaitAndSaySoOnce) {
    struct Case {
        const char* name;
        int route;  // 0: none, 1: empty, 2: only a null entry
        const char* warning;
    };
    const std::vector<Case> cases = {
        {"no route", 0, "has no patrol route"},
        {"empty route", 1, "has no patrol route"},
        {"null entry", 2, "entry without a point"},
    };
    for (const Case& c : cases) {
        // A capture of its own for each case, so that the count of one warning does not include
        // the case before it.
        engine::LogCapture log;
        AIGuardController& guard = Guard({2, 0, 5});
        PatrolRoute* route = nullptr;
        if (c.route > 0) {
            route = &Route(Mode::round, {});
            if (c.route == 2) {
                // A default entry has no point. It makes the route non-empty yet gives the guard
                // nowhere to go, hence the different warning.
                route->Points.emplace_back();
            }
        }
        std::shared_ptr<GPatrol> goal = Patrol(guard, route);
        // Over 5 s the goal is updated many times. A warning given on each update would be counted
        // far more than once below.
        Frames(FramesIn(5));
        EXPECT_LT(engine::Vector3::Distance(PositionOf(CharacterOf(guard)), {2, 0, 5}), 0.05f)
            << c.name;
        std::size_t said = 0;
        for (const auto& entry : log.Entries()) {
            said += entry.message.find(c.warning) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(said, 1u) << c.name;
        guard.SetGoal(nullptr);
        guard.GetGameObject().SetActive(false);
    }
}

TEST_F(Goals, ANullEntryIsSkippedForTheRoutesOtherPoints) {
    AIGuardController& guard = Guard({2, 0, 5});
    PatrolRoute& route = Route(Mode::round, {{{4, 0, 5}}, {{6, 0, 5}}});
    // The null entry takes index 1 and moves the second real point to index 2. The walk must
    // therefore read 0, 2, 0, with 1 never seen between frames.
    route.Points.insert(route.Points.begin() + 1, DescriptorPatrolPoint{});
    std::shared_ptr<GPatrol> goal = Patrol(guard, &route);
    // The null entry is passed over in the frame it comes up.
    const std::vector<int> walked = Walked(*goal, 20);
    ASSERT_GE(walked.size(), 5u);
    EXPECT_EQ(std::vector<int>(walked.begin(), walked.begin() + 5),
              (std::vector<int>{0, 2, 0, 2, 0}));
}

TEST_F(Goals, AnUnreachablePointIsSkipped) {
    // The guard starts on the room's side of the wall, so the outer two points are easy to reach
    // and only the middle one is shut off.
    AIGuardController& guard = Guard({12, 0, 2});
    // The middle point is inside the closed room.
    PatrolRoute& route = Route(Mode::round, {{{12, 0, 5}}, {{16, 0, 2.5f}}, {{12, 0, 8}}});
    std::shared_ptr<GPatrol> goal = Patrol(guard, &route);
    // The unreachable point is passed over in the frame it comes up.
    const std::vector<int> walked = Walked(*goal, 25);
    ASSERT_GE(walked.size(), 5u);
    EXPECT_EQ(std::vector<int>(walked.begin(), walked.begin() + 5),
              (std::vector<int>{0, 2, 0, 2, 0}));
    // The order of indexes alone does not show where the guard went; this confirms that it did not
    // end up at the point in the room.
    EXPECT_GT(engine::Vector3::Distance(PositionOf(CharacterOf(guard)), {16, 0, 2.5f}), 1.0f);
}

TEST_F(Goals, APointWhosePathEndsShortOfItDoesNotHoldTheGuard) {
    AIGuardController& guard = Guard({5, 0, 3});
    const MovementController& movement = MovementOf(CharacterOf(guard));
    // A point just off the mesh by the wall: its path ends farther than the
    // 0.1 m of arrival but within the 0.15 m a move accepts.
    engine::Vector3 shortOf{0, 0, 0};
    // The exact edge of the mesh is not assumed but searched for, in steps of 5 mm towards the
    // wall. A point fits if a path is accepted at 0.15 m and refused, with -1, at 0.1 m; the last
    // fit is kept.
    for (float x = 9.3f; x < 9.8f; x += 0.005f) {
        const engine::Vector3 p{x, 0, 3};
        if (movement.NavigateDistance(p, 0.15f) != -1.0f &&
            movement.NavigateDistance(p, 0.1f) == -1.0f) {
            shortOf = p;
        }
    }
    ASSERT_NE(shortOf.x, 0.0f) << "no point with a path ending 0.1 to 0.15 m short";
    PatrolRoute& route = Route(Mode::round, {{{5, 0, 5}}, {shortOf}});
    std::shared_ptr<GPatrol> goal = Patrol(guard, &route);
    // A patrol that waited to be within 0.1 m would stop at index 1 for good. Seeing 0, 1, 0, 1
    // shows that it goes on from where the path ends.
    const std::vector<int> walked = Walked(*goal, 30);
    ASSERT_GE(walked.size(), 4u) << "the guard stayed at the point it cannot reach";
    EXPECT_EQ(std::vector<int>(walked.begin(), walked.begin() + 4), (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(Goals, ReplacingAPatrolStopsTheWalkAndTheIdle) {
    AIGuardController& guard = Guard({2, 0, 5});
    PatrolRoute& route = Route(Mode::round, {{{8, 0, 5}}, {{8, 0, 8}}});
    Patrol(guard, &route);
    Frames(FramesIn(1));
    const MovementController& movement = MovementOf(CharacterOf(guard));
    // The walk must be under way after one second, or the check after the replacement would prove
    // nothing.
    ASSERT_TRUE(movement.MoveToDestinationState());
    guard.SetGoal(std::make_shared<GoalDead>());
    // No frame has run since SetGoal, so the order to walk is withdrawn by the replacement itself.
    EXPECT_FALSE(movement.MoveToDestinationState());
    const engine::Vector3 stopped = PositionOf(CharacterOf(guard));
    Frames(FramesIn(3));
    EXPECT_LT(engine::Vector3::Distance(PositionOf(CharacterOf(guard)), stopped), 0.5f)
        << "the guard only eases to a stop";
    EXPECT_FALSE(movement.MoveToDestinationState());
}

// The first guard is 0.2 m from its base and may shift by 0.05 m at most; the second is 4 m away
// and has to come back. Both must end within 0.3 m of the base, facing the given way.
TEST_F(Goals, AGuardNearItsBaseStaysAndOneAwayWalksBack) {
    struct Case {
        engine::Vector3 at;
        float maxMove;  // how far the guard may move (m)
    };
    const engine::Vector3 base{4, 0, 5};
    const engine::Vector3 look{0, 0, -1};
    for (const Case& c : {Case{{4.2f, 0, 5}, 0.05f}, Case{{8, 0, 5}, 10.0f}}) {
        AIGuardController& guard = Guard(c.at);
        guard.SetGoal(std::make_shared<GStand>(base, look, 1.0f));
        Frames(FramesIn(12));
        const CharacterController& character = CharacterOf(guard);
        EXPECT_LE(engine::Vector3::Distance(PositionOf(character), c.at), c.maxMove);
        EXPECT_LE(engine::Vector3::Distance(PositionOf(character), base), 0.3f);
        // A dot product above 0.95 allows about 18 degrees between the two directions.
        EXPECT_GT(engine::Vector3::Dot(character.GetTransform().Forward(), look), 0.95f)
            << "turned to the start direction";
        guard.SetGoal(nullptr);
        guard.GetGameObject().SetActive(false);
    }
}

TEST_F(Goals, ARetreatStandsForFiveSecondsThenWalks) {
    AIGuardController& guard = Guard({2, 0, 5});
    const engine::Vector3 start = PositionOf(CharacterOf(guard));
    guard.SetGoal(std::make_shared<GoalRetreat>(engine::Vector3{7, 0, 5}, 1.0f));
    // The two checks close in on the five seconds: still standing at 4.8 s, walking at 5.2 s.
    Frames(FramesIn(4.8f));
    EXPECT_LT(engine::Vector3::Distance(PositionOf(CharacterOf(guard)), start), 0.05f);
    EXPECT_FALSE(MovementOf(CharacterOf(guard)).MoveToDestinationState());
    Frames(FramesIn(0.4f));
    EXPECT_TRUE(MovementOf(CharacterOf(guard)).MoveToDestinationState());
    EXPECT_TRUE(RunUntil(
        [&] {
            return HorizontalDistance(PositionOf(CharacterOf(guard)), {7, 0, 5}) < 0.3f;
        },
        FramesIn(20)));
}

TEST_F(Goals, ARetreatReplacedDuringItsWaitNeverWalks) {
    AIGuardController& guard = Guard({2, 0, 5});
    guard.SetGoal(std::make_shared<GoalRetreat>(engine::Vector3{7, 0, 5}, 1.0f));
    // The retreat is dropped after 2 s and watched until 8 s, well past the moment its walk would
    // have begun. A start left pending would move the guard.
    Frames(FramesIn(2));
    guard.SetGoal(std::make_shared<GoalDead>());
    Frames(FramesIn(6));
    EXPECT_LT(engine::Vector3::Distance(PositionOf(CharacterOf(guard)), {2, 0, 5}), 0.05f);
}

}  // namespace
}  // namespace ai_test
