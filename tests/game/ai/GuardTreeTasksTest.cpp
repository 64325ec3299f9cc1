// The guards' behaviour-tree tasks on real guards: the goal-setting tasks'
// same-goal tests, and the blood-trail, body, report, timer, shelter-release
// and position tasks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/graph/Blackboard.h"
#include "game/ai/goals/GExtractContainer.h"
#include "game/ai/goals/GPatrol.h"
#include "game/ai/goals/GSmokeEffect.h"
#include "game/ai/goals/GStand.h"
#include "game/ai/goals/GoalAttack.h"
#include "game/ai/goals/GoalBlind.h"
#include "game/ai/goals/GoalCheck.h"
#include "game/ai/goals/GoalDead.h"
#include "game/ai/goals/GoalRetreat.h"
#include "game/ai/goals/GoalShelter.h"
#include "game/ai/goals/GoalShieldAttack.h"
#include "game/ai/goals/GoalSmokeAttack.h"
#include "game/ai/goals/GoalZombieAttack.h"
#include "game/ai/tree_tasks/AttackTasks.h"
#include "game/ai/tree_tasks/GoalTasks.h"
#include "game/ai/tree_tasks/PatrolRoute.h"
#include "game/ai/tree_tasks/ReportTasks.h"
#include "game/ai/tree_tasks/Shelter.h"
#include "game/ai/tree_tasks/UtilityTasks.h"
#include "game/world/environment/BaseContainer.h"
#include "tests/game/ai/GuardTreeTestSupport.h"

namespace ai_test {
namespace {

using engine::Status;
namespace T = Ostrel::AI::Tasks;

// ---- the goal-setting tasks ----

struct GoalRow {
    // Used only to label failures through SCOPED_TRACE; nothing is looked up by it.
    const char* task;
    // Makes the task with its parameters set.
    std::function<std::unique_ptr<engine::ActionTask>()> make;
    // A goal that passes the task's same-goal test; one of its class that
    // fails it (null: every goal of the class passes); one of another class.
    std::function<std::shared_ptr<AbstractGoal>()> same;
    std::function<std::shared_ptr<AbstractGoal>()> differs;
    // What Run returns when the running goal is kept. It varies between tasks, so each row states
    // it.
    Status whenSame;
    // What Run returns after putting a new goal in place, whether a parameter or the whole class
    // differed.
    Status afterSetting;
    // The exact class of the goal the task creates. The loop also uses it to pick a starting goal
    // of some other class.
    std::type_index made;
};

// For each row the guard is given a prepared goal, a fresh task is run once, and the test looks at
// whether the guard still holds that same goal object and at the status returned.
TEST_F(GuardTreeTasks, GoalTasksKeepAnEqualRunningGoalAndReplaceAnyOther) {
    AIGuardController& guard = Guard();
    auto route =
        engine::Ref<Ostrel::PatrolRoute>(Make("Route").AddComponent<Ostrel::PatrolRoute>());
    auto otherRoute =
        engine::Ref<Ostrel::PatrolRoute>(Make("Other route").AddComponent<Ostrel::PatrolRoute>());
    auto shelter = Object("Shelter", {2, 0, 2});
    auto otherShelter = Object("Other shelter", {3, 0, 2});
    auto container = engine::Ref<Ostrel::Environment::BaseContainer>(
        Make("Locker").AddComponent<Ostrel::Environment::BaseContainer>());
    const engine::Vector3 point{1, 0, 1};
    const engine::Vector3 there{4, 0, 1};

    // The lambdas capture the routes, shelters and points above by reference and run only in the
    // loop below, so those locals must stay declared before the table and outlive it.
    const std::vector<GoalRow> rows = {
        {"AIActionPatrol",
         [&] {
             // The two goals differ only in their route and share the speed 0.6, so the route
             // alone forces the replacement.
             auto t = std::make_unique<T::AIActionPatrol>();
             t->Route.SetFixed(route);
             t->speed.SetFixed(0.6f);
             t->BattleMode.SetFixed(true);  // ignored by the test
             return t;
         },
         [&] { return std::make_shared<GPatrol>(route, 0.6f, false); },
         [&] { return std::make_shared<GPatrol>(otherRoute, 0.6f, false); }, Status::Running,
         Status::Success, typeid(GPatrol)},
        {"AIActionStand",
         [&] {
             // Speed decides: a goal at 0.6 is kept although it was made for a place the task was
             // never given, and one at 1.0 is replaced.
             auto t = std::make_unique<T::AIActionStand>();
             t->speed.SetFixed(0.6f);
             return t;
         },
         [&] { return std::make_shared<GStand>(there, engine::Vector3::Forward(), 0.6f); },
         [&] { return std::make_shared<GStand>(there, engine::Vector3::Forward(), 1.0f); },
         Status::Success, Status::Success, typeid(GStand)},
        {"AIActionRetreat",
         [&] {
             // The matching goal lies 1e-6 away in x. As a float, 1 + 1e-6 is not equal to 1, so
             // keeping the goal requires a comparison with a tolerance.
             auto t = std::make_unique<T::AIActionRetreat>();
             t->Position.SetFixed(point);
             t->Speed.SetFixed(1.0f);
             return t;
         },
         [&] {
             return std::make_shared<GoalRetreat>(point + engine::Vector3{1e-6f, 0, 0}, 1.0f);
         },
         [&] { return std::make_shared<GoalRetreat>(there, 1.0f); }, Status::Success,
         Status::Success, typeid(GoalRetreat)},
        {"AiActionDead", [] { return std::make_unique<T::AiActionDead>(); },
         [] { return std::make_shared<GoalDead>(); }, nullptr, Status::Running, Status::Success,
         typeid(GoalDead)},
        {"AIActionCheck",
         [&] {
             // The two goals differ only in their fourth argument, 0.5 against 0.7, which shows
             // that GrowthRate takes part in the comparison.
             auto t = std::make_unique<T::AIActionCheck>();
             t->CheckPoint.SetFixed(point);
             t->Speed.SetFixed(1.0f);
             t->GrowthRate.SetFixed(0.5f);
             t->WalkSpeed.SetFixed(0.3f);  // not part of the test
             return t;
         },
         [&] { return std::make_shared<GoalCheck>(point, 1.0f, 0.6f, 0.5f, false, false, 0); },
         [&] { return std::make_shared<GoalCheck>(point, 1.0f, 0.6f, 0.7f, false, false, 0); },
         Status::Success, Status::Success, typeid(GoalCheck)},
        {"AIActionShelter",
         [&] {
             auto t = std::make_unique<T::AIActionShelter>();
             t->Shelter.SetFixed(shelter);
             t->Speed.SetFixed(1.0f);
             return t;
         },
         [&] { return std::make_shared<GoalShelter>(shelter, 1.0f); },
         [&] { return std::make_shared<GoalShelter>(otherShelter, 1.0f); }, Status::Success,
         Status::Success, typeid(GoalShelter)},
        {"AIActionExtractContainer",
         [&] {
             // The same container is not enough: the second goal has it too, but its speed of 0.5
             // against the task's 1.0 gets it replaced.
             auto t = std::make_unique<T::AIActionExtractContainer>();
             t->Container.SetFixed(container);
             t->Speed.SetFixed(1.0f);
             return t;
         },
         [&] { return std::make_shared<GExtractContainer>(container, 1.0f); },
         [&] { return std::make_shared<GExtractContainer>(container, 0.5f); }, Status::Running,
         Status::Success, typeid(GExtractContainer)},
        {"AIActionAttack",
         [&] {
             // Speed decides here, 1.0 against 0.8. This task returns Running even after setting a
             // new goal, so its status does not tell whether the goal was replaced.
             auto t = std::make_unique<T::AIActionAttack>();
             t->DetectTarget.SetFixed(otherShelter);  // another target keeps the attack
             t->Speed.SetFixed(1.0f);
             return t;
         },
         [&] { return std::make_shared<GoalAttack>(shelter, 1.0f, true); },
         [&] { return std::make_shared<GoalAttack>(shelter, 0.8f, true); }, Status::Running,
         Status::Running, typeid(GoalAttack)},
        {"AIActionAttackFromShelter",
         [&] {
             // Both goals have the task's speed, so the shelter object is what makes the
             // difference.
             auto t = std::make_unique<T::AIActionAttackFromShelter>();
             t->Shelter.SetFixed(shelter);
             t->Speed.SetFixed(1.0f);
             t->IsDetectPlayer.SetFixed(true);  // not part of the test
             return t;
         },
         [&] { return std::make_shared<GoalShieldAttack>(shelter, 1.0f, false); },
         [&] { return std::make_shared<GoalShieldAttack>(otherShelter, 1.0f, false); },
         Status::Running, Status::Success, typeid(GoalShieldAttack)},
        {"AIActionAttackZombie",
         [&] {
             // The kept goal differs from the task in both its target and its speed, 0.3 against
             // 1.0. Any goal of this class passes, which is why the row has no differing goal.
             auto t = std::make_unique<T::AIActionAttackZombie>();
             t->DetectTarget.SetFixed(shelter);
             t->Speed.SetFixed(1.0f);
             return t;
         },
         [&] { return std::make_shared<GoalZombieAttack>(otherShelter, 0.3f, nullptr, nullptr); },
         nullptr, Status::Running, Status::Running, typeid(GoalZombieAttack)},
        {"AIActionSmokeAttack",
         [&] {
             // The smoke id decides: id 3 is kept although its speed is 0.5 and not 1.0, and id 4
             // is replaced although its speed matches.
             auto t = std::make_unique<T::AIActionSmokeAttack>();
             t->SmokeId.SetFixed(3);
             t->speed.SetFixed(1.0f);
             return t;
         },
         [&] { return std::make_shared<GoalSmokeAttack>(3, 0.5f); },
         [&] { return std::make_shared<GoalSmokeAttack>(4, 1.0f); }, Status::Success,
         Status::Success, typeid(GoalSmokeAttack)},
        {"AIActionBlindless", [] { return std::make_unique<T::AIActionBlindless>(); },
         [] { return std::make_shared<GoalBlind>(); }, nullptr, Status::Running, Status::Success,
         typeid(GoalBlind)},
        {"AIActionSmokeEffect", [] { return std::make_unique<T::AIActionSmokeEffect>(); },
         [] { return std::make_shared<GSmokeEffect>(10.0f); }, nullptr, Status::Success,
         Status::Success, typeid(GSmokeEffect)},
    };
    for (const GoalRow& row : rows) {
        SCOPED_TRACE(row.task);
        struct Case {
            const char* name;
            std::shared_ptr<AbstractGoal> before;
            bool kept;
        };
        std::vector<Case> cases = {{"same goal", row.same(), true}};
        // An empty std::function tests as false, so rows with nullptr skip this case instead of
        // calling it, which would throw.
        if (row.differs) {
            cases.push_back({"a parameter differs", row.differs(), false});
        }
        // Another goal class: a dead goal, or a patrol for the death task.
        cases.push_back(
            {"another goal class",
             row.made == typeid(GoalDead)
                 ? std::shared_ptr<AbstractGoal>(std::make_shared<GPatrol>(route, 0.6f, false))
                 : std::shared_ptr<AbstractGoal>(std::make_shared<GoalDead>()),
             false});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The goal must be set again for every case, since the previous run may have replaced
            // it.
            guard.SetGoal(c.before);
            auto task = row.make();
            const Status status = task->Run(&guard, blackboard);
            const AbstractGoal* now = guard.CurrentGoal.get();
            ASSERT_NE(now, nullptr);
            if (c.kept) {
                // The pointers are compared, so a new goal with equal parameters would fail. The
                // case's shared_ptr keeps the old goal alive through the run, so a new goal cannot
                // turn up at the same address.
                EXPECT_EQ(now, c.before.get()) << "the running goal is kept";
                EXPECT_EQ(status, row.whenSame);
            } else {
                EXPECT_NE(now, c.before.get()) << "a new goal replaces it";
                // typeid on the object gives its real class, so a goal of a derived class would
                // not pass as the expected one.
                EXPECT_EQ(std::type_index(typeid(*now)), row.made);
                EXPECT_EQ(status, row.afterSetting);
            }
        }
    }
}

// The flag has to be cleared on both paths through the task, when it sets a goal and when it keeps
// the running one.
TEST_F(GuardTreeTasks, TheAttackFromCoverClearsNeedFindEnemyOnEveryExecute) {
    AIGuardController& guard = Guard();
    auto shelter = Object("Shelter", {2, 0, 2});
    ASSERT_NE(blackboard.AddVariable<bool>("NeedFindEnemy", true), nullptr);
    // The second round uses a new task object, but the guard still has the goal set in the first
    // round, and that leads into the path that keeps it.
    for (const char* round : {"a new goal", "the same goal kept"}) {
        SCOPED_TRACE(round);
        (void)blackboard.SetValue("NeedFindEnemy", true);
        // The flag was raised again just above; otherwise the second round would find it already
        // false and pass without the task doing anything.
        T::AIActionAttackFromShelter task;
        task.Shelter.SetFixed(shelter);
        (void)task.Run(&guard, blackboard);
        EXPECT_EQ(blackboard.GetValue<bool>("NeedFindEnemy"), false);
    }
    EXPECT_NE(dynamic_cast<const GoalShieldAttack*>(guard.CurrentGoal.get()), nullptr);
}

// The task gets a speed but no position, so the goal's StartPoint can only come from the guard
// itself, which was made at (2, 0, 3).
TEST_F(GuardTreeTasks, TheStandTaskSendsTheGuardBackToItsPoseBeforeItsFirstFrame) {
    AIGuardController& guard = Guard({2, 0, 3});
    Frames(1);
    T::AIActionStand task;
    task.speed.SetFixed(0.8f);
    ASSERT_EQ(task.Run(&guard, blackboard), Status::Success);
    const auto* stand = dynamic_cast<const GStand*>(guard.CurrentGoal.get());
    ASSERT_NE(stand, nullptr);
    EXPECT_LT(engine::Vector3::Distance(stand->StartPoint, {2, 0, 3}), 1e-4f);
    EXPECT_FLOAT_EQ(stand->Speed, 0.8f);
}

// A dead goal is replaced first, then a second task meets the extraction goal that the first one
// left behind. Each path has its own log message.
TEST_F(GuardTreeTasks, AnExtractionLogsEachTimeItMeetsAnExtractionAndBeforeANewGoal) {
    AIGuardController& guard = Guard();
    auto container = engine::Ref<Ostrel::Environment::BaseContainer>(
        Make("Locker").AddComponent<Ostrel::Environment::BaseContainer>());
    // Started after the guard is made, so messages from its creation are not searched.
    engine::LogCapture log;
    guard.SetGoal(std::make_shared<GoalDead>());
    T::AIActionExtractContainer first;
    first.Container.SetFixed(container);
    ASSERT_EQ(first.Run(&guard, blackboard), Status::Success);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Иду доставать GoalDead"));
    // The capture keeps everything logged so far, so this absence can only be checked before the
    // second task runs.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "extract"));
    // A new task object has no run of its own behind it, so the Running below comes from the goal
    // the guard already has.
    T::AIActionExtractContainer again;
    again.Container.SetFixed(container);
    EXPECT_EQ(again.Run(&guard, blackboard), Status::Running);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "extract"));
}

// ---- blood trail, body, report, timer, shelter release, position copy ----

std::vector<engine::Ref<engine::GameObject>>& Trail() {
    // Kept in a static so that TrailOf, a plain function without captures, can reach it. The
    // contents outlast a test, so each test that uses the list must fill it first.
    static std::vector<engine::Ref<engine::GameObject>> spots;
    return spots;
}
// Only id 7 has a trail; any other id gives an empty list. The list is returned by value, so the
// caller cannot change the stored one.
std::vector<engine::Ref<engine::GameObject>> TrailOf(int id) {
    return id == 7 ? Trail() : std::vector<engine::Ref<engine::GameObject>>{};
}

// The next spot is written into the task's own parameters, while the guard's goal is cleared in
// every case, even when there is no step to take.
TEST_F(GuardTreeTasks, TheBloodTrailStepsToTheNextSpotAndSucceedsWithoutAGoalOtherwise) {
    AIGuardController& guard = Guard();
    // A named local, so it lives until the end of the test and covers every Run in the loop.
    const decltype(T::BloodTrailSpots)::Scoped scope(T::BloodTrailSpots, &TrailOf);
    Trail() = {Object("Spot 0", {1, 0, 0}), Object("Spot 1", {3, 0, 0}),
               Object("Spot 2", {5, 0, 0})};
    struct Case {
        const char* name;
        int trail;
        int from;  // index of BloodPoint in the trail
        int to;    // the spot BloodPoint holds afterwards; -1: unchanged
    };
    // From index 0 the task moves to spot 1 at (3, 0, 0). Index 2 is the last of three and has no
    // successor. Trail 99 is empty, so the point given is not found in it.
    const std::vector<Case> cases = {
        {"a later spot exists", 7, 0, 1},
        {"the last spot", 7, 2, -1},
        {"a trail id that does not exist", 99, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the guard a goal to lose; without it the null check after the run would hold even
        // if the task did nothing.
        guard.SetGoal(std::make_shared<GoalDead>());
        T::AIActionBloodTrack task;
        task.BloodTrack.SetFixed(c.trail);
        task.BloodPoint.SetFixed(Trail()[static_cast<std::size_t>(c.from)]);
        // Matches none of the spots, so an unchanged value can be told from one the task wrote.
        task.CheckPoint.SetFixed({-9, 0, -9});
        EXPECT_EQ(task.Run(&guard, blackboard), Status::Success);
        EXPECT_EQ(guard.CurrentGoal, nullptr) << "the guard is left without a goal";
        if (c.to < 0) {
            EXPECT_EQ(task.BloodPoint.Value().Get(),
                      Trail()[static_cast<std::size_t>(c.from)].Get());
            EXPECT_EQ(task.CheckPoint.Value(), engine::Vector3(-9, 0, -9));
        } else {
            // Both outputs have to move together: BloodPoint to the next spot and CheckPoint to
            // that spot's position.
            const auto& next = Trail()[static_cast<std::size_t>(c.to)];
            EXPECT_EQ(task.BloodPoint.Value().Get(), next.Get());
            EXPECT_EQ(task.CheckPoint.Value(), next->GetTransform().Position());
        }
    }
}

// One task object is used throughout, since what is tested is its memory of having been started.
// Only Reset makes the next Run count as a new start.
TEST_F(GuardTreeTasks, AReportFiresOncePerStartAndAgainAfterAReset) {
    AIGuardController& guard = Guard();
    auto player = Object("Intruder", {4, 0, 4});
    // Filled by the handler through a reference, so it records every call in order, and its size
    // is the number of reports sent.
    std::vector<engine::GameObject*> reported;
    (void)hub->OnGuardStateEnemyFind.Add(
        guard, [&](AIAgent*, engine::GameObject* target) { reported.push_back(target); });
    T::SecuritySendEvent task;
    task.SecurityEvent = T::SecurityEvents::EnemyFind;
    task.Target.SetFixed(player);
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(task.Run(&guard, blackboard), Status::Running) << "it never ends by itself";
    }
    EXPECT_EQ(reported.size(), 1u) << "once while the node stays active";
    task.Reset();
    (void)task.Run(&guard, blackboard);
    // An ASSERT, because the next line reads the second element, which does not exist if the
    // report was not repeated.
    ASSERT_EQ(reported.size(), 2u) << "again when the node is entered afresh";
    EXPECT_EQ(reported[1], player.Get());
    EXPECT_EQ(task.Info(), "Event EnemyFind");
}

// Duration is itself the remaining time: the task subtracts from the parameter, so the value can
// be read back after each start.
TEST_F(GuardTreeTasks, TheTimerCountsDownOncePerStartByTheFramesDelta) {
    Frames(1);
    T::AITimerHelper timer;
    timer.Duration.SetFixed(1.0f);
    // Read after a frame has run, so that there is a delta to subtract. No further frame runs in
    // the test, so the same amount applies to both starts.
    const float delta = engine::Time::DeltaTime();
    ASSERT_GT(delta, 0.0f);
    AIGuardController& guard = Guard();
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(timer.Run(&guard, blackboard), Status::Running);
    }
    EXPECT_FLOAT_EQ(timer.Duration.Value(), 1.0f - delta) << "three ticks, one start";
    timer.Reset();
    (void)timer.Run(&guard, blackboard);
    // The second start goes on from what was left and does not restore the full second: with a
    // delta of 0.02 the value is 0.98 after the first start and 0.96 after this one.
    EXPECT_FLOAT_EQ(timer.Duration.Value(), 1.0f - 2 * delta);
    // Starting at zero shows the lower limit: one more subtraction would give minus delta.
    T::AITimerHelper spent;
    spent.Duration.SetFixed(0.0f);
    (void)spent.Run(&guard, blackboard);
    EXPECT_FLOAT_EQ(spent.Duration.Value(), 0.0f) << "a spent timer stays at 0";
}

// Two covers, one owned by the acting guard and one by another, are released through separate
// tasks, so each parameter can be checked on its own.
TEST_F(GuardTreeTasks, ResetShelterFreesOnlyTheGuardsOwnCover) {
    AIGuardController& guard = Guard();
    AIGuardController& other = Guard({5, 0, 0});
    auto own = Object("Own cover", {1, 0, 1});
    auto& ownCover = own->AddComponent<Ostrel::Shelter>();
    ownCover.Owner = engine::Ref<CharacterController>(CharacterOf(guard));
    auto taken = Object("Taken cover", {2, 0, 1});
    auto& takenCover = taken->AddComponent<Ostrel::Shelter>();
    takenCover.Owner = engine::Ref<CharacterController>(CharacterOf(other));

    // A refusal is silent: the task still returns Running, and both the owner and the task's
    // Shelter parameter stay as they were.
    T::ResetShelter release;
    release.Shelter.SetFixed(taken);
    EXPECT_EQ(release.Run(&guard, blackboard), Status::Running);
    EXPECT_EQ(takenCover.Owner.Get(), &CharacterOf(other)) << "another guard's cover is left";
    EXPECT_EQ(release.Shelter.Value().Get(), taken.Get());

    // A real release has two effects: the cover loses its owner, and the task's parameter is
    // emptied so it no longer points at the freed cover.
    T::ResetShelter mine;
    mine.Shelter.SetFixed(own);
    (void)mine.Run(&guard, blackboard);
    EXPECT_EQ(ownCover.Owner.Get(), nullptr);
    EXPECT_EQ(mine.Shelter.Value().Get(), nullptr);
}

TEST_F(GuardTreeTasks, TheBodyAndPositionTasksWriteThroughAndSucceed) {
    AIGuardController& guard = Guard();
    AIGuardController& body = Guard({3, 0, 3});
    T::AIActionFoundStunned found;
    found.Body.SetFixed(engine::Ref<engine::GameObject>(body.GetGameObject()));
    EXPECT_EQ(found.Run(&guard, blackboard), Status::Success);
    EXPECT_TRUE(CharacterOf(body).DiscoveredStunned);
    // Body is left unset here, so the task has to cope with an empty reference and still succeed.
    T::AIActionFoundStunned none;
    EXPECT_EQ(none.Run(&guard, blackboard), Status::Success) << "no body: nothing to mark";

    // The variable has to exist before BindTo below can attach valueA to it by name.
    ASSERT_NE(blackboard.AddVariable<engine::Vector3>("LastSeen", {}), nullptr);
    T::SetPosition copy;
    // With the binding in place, writing valueA changes the blackboard variable, which is why the
    // result is read from the blackboard and not from the task.
    ASSERT_EQ(copy.valueA.BindTo(blackboard, "LastSeen"), engine::ParameterBindResult::Bound);
    copy.valueB.SetFixed(engine::Ref<engine::GameObject>(body.GetGameObject()));
    EXPECT_EQ(copy.Run(&guard, blackboard), Status::Success);
    // No frame is run between making the body at (3, 0, 3) and the copy, so the guard has not
    // moved and an exact comparison holds.
    EXPECT_EQ(blackboard.GetValue<engine::Vector3>("LastSeen"), engine::Vector3(3, 0, 3));
    // The bound side appears under its variable's name, while the fixed side has no name and shows
    // as "value".
    EXPECT_EQ(copy.Info(), "LastSeen = value.position");
}

}  // namespace
}  // namespace ai_test
