// The guards' behaviour-tree tasks on real guards: the goal-setting tasks'
// same-goal tests, the report and timer tasks' once-per-start rule, the
// AIParallel composite, the IfElse decorator and the shelter finder.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/graph/Blackboard.h"
#include "engine/graph/GraphAsset.h"
#include "engine/physics/BoxCollider.h"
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
#include "game/ai/tree_tasks/AIParallel.h"
#include "game/ai/tree_tasks/AttackTasks.h"
#include "game/ai/tree_tasks/CheckShelter.h"
#include "game/ai/tree_tasks/GoalTasks.h"
#include "game/ai/tree_tasks/IfElse.h"
#include "game/ai/tree_tasks/PatrolRoute.h"
#include "game/ai/tree_tasks/ReportTasks.h"
#include "game/ai/tree_tasks/Shelter.h"
#include "game/ai/tree_tasks/UtilityTasks.h"
#include "game/world/environment/BaseContainer.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

using character_test::FramesIn;
using engine::Status;
namespace T = Ostrel::AI::Tasks;

// An action that ends with Result (Running: stays running) and counts its starts.
class Outcome final : public engine::ActionTask {
public:
    engine::Status result = engine::Status::Success;
    int starts = 0;

protected:
    void OnExecute() override {
        ++starts;
        if (result != engine::Status::Running) {
            EndAction(result == engine::Status::Success);
        }
    }
};

const bool kKinds = [] {
    engine::RegisterKind<Outcome>("Test.AI.Outcome")
        .Base<engine::ActionTask>()
        .Field("Result", &Outcome::result);
    return true;
}();

class GuardTreeTasks : public AIFixture {
protected:
    // `coverWall`: a wall at x 3.5 to 3.8 that the shelter tests hide behind.
    explicit GuardTreeTasks(bool coverWall = false) {
        Floor(-10, -10, 20, 20);
        if (coverWall) {
            Wall(3.5f, 0, 3.8f, 10);
        }
        BuildMesh();
    }
    AIGuardController& Guard(const engine::Vector3& at = {0, 0, 0}) {
        GuardBuild build;
        build.at = at;
        build.graph = false;
        return MakeGuard(build);
    }
    static CharacterController& CharacterOf(const AIGuardController& guard) {
        return *guard.GetComponent<CharacterController>();
    }
    engine::Ref<engine::GameObject> Object(const std::string& name, const engine::Vector3& at) {
        engine::GameObject& object = Make(name);
        object.GetTransform().SetPosition(at);
        return engine::Ref<engine::GameObject>(object);
    }
    engine::Blackboard blackboard;
};

// ---- the goal-setting tasks ----

struct GoalRow {
    const char* task;
    // Makes the task with its parameters set.
    std::function<std::unique_ptr<engine::ActionTask>()> make;
    // A goal that passes the task's same-goal test; one of its class that
    // fails it (null: every goal of the class passes); one of another class.
    std::function<std::shared_ptr<AbstractGoal>()> same;
    std::function<std::shared_ptr<AbstractGoal>()> differs;
    Status whenSame;
    Status afterSetting;
    std::type_index made;
};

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

    const std::vector<GoalRow> rows = {
        {"AIActionPatrol",
         [&] {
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
             auto t = std::make_unique<T::AIActionStand>();
             t->speed.SetFixed(0.6f);
             return t;
         },
         [&] { return std::make_shared<GStand>(there, engine::Vector3::Forward(), 0.6f); },
         [&] { return std::make_shared<GStand>(there, engine::Vector3::Forward(), 1.0f); },
         Status::Success, Status::Success, typeid(GStand)},
        {"AIActionRetreat",
         [&] {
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
             auto t = std::make_unique<T::AIActionAttackZombie>();
             t->DetectTarget.SetFixed(shelter);
             t->Speed.SetFixed(1.0f);
             return t;
         },
         [&] { return std::make_shared<GoalZombieAttack>(otherShelter, 0.3f, nullptr, nullptr); },
         nullptr, Status::Running, Status::Running, typeid(GoalZombieAttack)},
        {"AIActionSmokeAttack",
         [&] {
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
            guard.SetGoal(c.before);
            auto task = row.make();
            const Status status = task->Run(&guard, blackboard);
            const AbstractGoal* now = guard.CurrentGoal.get();
            ASSERT_NE(now, nullptr);
            if (c.kept) {
                EXPECT_EQ(now, c.before.get()) << "the running goal is kept";
                EXPECT_EQ(status, row.whenSame);
            } else {
                EXPECT_NE(now, c.before.get()) << "a new goal replaces it";
                EXPECT_EQ(std::type_index(typeid(*now)), row.made);
                EXPECT_EQ(status, row.afterSetting);
            }
        }
    }
}

TEST_F(GuardTreeTasks, TheAttackFromCoverClearsNeedFindEnemyOnEveryExecute) {
    AIGuardController& guard = Guard();
    auto shelter = Object("Shelter", {2, 0, 2});
    ASSERT_NE(blackboard.AddVariable<bool>("NeedFindEnemy", true), nullptr);
    for (const char* round : {"a new goal", "the same goal kept"}) {
        SCOPED_TRACE(round);
        (void)blackboard.SetValue("NeedFindEnemy", true);
        T::AIActionAttackFromShelter task;
        task.Shelter.SetFixed(shelter);
        (void)task.Run(&guard, blackboard);
        EXPECT_EQ(blackboard.GetValue<bool>("NeedFindEnemy"), false);
    }
    EXPECT_NE(dynamic_cast<const GoalShieldAttack*>(guard.CurrentGoal.get()), nullptr);
}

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

TEST_F(GuardTreeTasks, AnExtractionLogsEachTimeItMeetsAnExtractionAndBeforeANewGoal) {
    AIGuardController& guard = Guard();
    auto container = engine::Ref<Ostrel::Environment::BaseContainer>(
        Make("Locker").AddComponent<Ostrel::Environment::BaseContainer>());
    engine::LogCapture log;
    guard.SetGoal(std::make_shared<GoalDead>());
    T::AIActionExtractContainer first;
    first.Container.SetFixed(container);
    ASSERT_EQ(first.Run(&guard, blackboard), Status::Success);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Иду доставать GoalDead"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "extract"));
    T::AIActionExtractContainer again;
    again.Container.SetFixed(container);
    EXPECT_EQ(again.Run(&guard, blackboard), Status::Running);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "extract"));
}

// ---- blood trail, body, report, timer, shelter release, position copy ----

std::vector<engine::Ref<engine::GameObject>>& Trail() {
    static std::vector<engine::Ref<engine::GameObject>> spots;
    return spots;
}
std::vector<engine::Ref<engine::GameObject>> TrailOf(int id) {
    return id == 7 ? Trail() : std::vector<engine::Ref<engine::GameObject>>{};
}

TEST_F(GuardTreeTasks, TheBloodTrailStepsToTheNextSpotAndSucceedsWithoutAGoalOtherwise) {
    AIGuardController& guard = Guard();
    const decltype(T::BloodTrailSpots)::Scoped scope(T::BloodTrailSpots, &TrailOf);
    Trail() = {Object("Spot 0", {1, 0, 0}), Object("Spot 1", {3, 0, 0}),
               Object("Spot 2", {5, 0, 0})};
    struct Case {
        const char* name;
        int trail;
        int from;  // index of BloodPoint in the trail
        int to;    // the spot BloodPoint holds afterwards; -1: unchanged
    };
    const std::vector<Case> cases = {
        {"a later spot exists", 7, 0, 1},
        {"the last spot", 7, 2, -1},
        {"a trail id that does not exist", 99, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guard.SetGoal(std::make_shared<GoalDead>());
        T::AIActionBloodTrack task;
        task.BloodTrack.SetFixed(c.trail);
        task.BloodPoint.SetFixed(Trail()[static_cast<std::size_t>(c.from)]);
        task.CheckPoint.SetFixed({-9, 0, -9});
        EXPECT_EQ(task.Run(&guard, blackboard), Status::Success);
        EXPECT_EQ(guard.CurrentGoal, nullptr) << "the guard is left without a goal";
        if (c.to < 0) {
            EXPECT_EQ(task.BloodPoint.Value().Get(),
                      Trail()[static_cast<std::size_t>(c.from)].Get());
            EXPECT_EQ(task.CheckPoint.Value(), engine::Vector3(-9, 0, -9));
        } else {
            const auto& next = Trail()[static_cast<std::size_t>(c.to)];
            EXPECT_EQ(task.BloodPoint.Value().Get(), next.Get());
            EXPECT_EQ(task.CheckPoint.Value(), next->GetTransform().Position());
        }
    }
}

TEST_F(GuardTreeTasks, AReportFiresOncePerStartAndAgainAfterAReset) {
    AIGuardController& guard = Guard();
    auto player = Object("Intruder", {4, 0, 4});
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
    ASSERT_EQ(reported.size(), 2u) << "again when the node is entered afresh";
    EXPECT_EQ(reported[1], player.Get());
    EXPECT_EQ(task.Info(), "Event EnemyFind");
}

TEST_F(GuardTreeTasks, TheTimerCountsDownOncePerStartByTheFramesDelta) {
    Frames(1);
    T::AITimerHelper timer;
    timer.Duration.SetFixed(1.0f);
    const float delta = engine::Time::DeltaTime();
    ASSERT_GT(delta, 0.0f);
    AIGuardController& guard = Guard();
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_EQ(timer.Run(&guard, blackboard), Status::Running);
    }
    EXPECT_FLOAT_EQ(timer.Duration.Value(), 1.0f - delta) << "three ticks, one start";
    timer.Reset();
    (void)timer.Run(&guard, blackboard);
    EXPECT_FLOAT_EQ(timer.Duration.Value(), 1.0f - 2 * delta);
    T::AITimerHelper spent;
    spent.Duration.SetFixed(0.0f);
    (void)spent.Run(&guard, blackboard);
    EXPECT_FLOAT_EQ(spent.Duration.Value(), 0.0f) << "a spent timer stays at 0";
}

TEST_F(GuardTreeTasks, ResetShelterFreesOnlyTheGuardsOwnCover) {
    AIGuardController& guard = Guard();
    AIGuardController& other = Guard({5, 0, 0});
    auto own = Object("Own cover", {1, 0, 1});
    auto& ownCover = own->AddComponent<Ostrel::Shelter>();
    ownCover.Owner = engine::Ref<CharacterController>(CharacterOf(guard));
    auto taken = Object("Taken cover", {2, 0, 1});
    auto& takenCover = taken->AddComponent<Ostrel::Shelter>();
    takenCover.Owner = engine::Ref<CharacterController>(CharacterOf(other));

    T::ResetShelter release;
    release.Shelter.SetFixed(taken);
    EXPECT_EQ(release.Run(&guard, blackboard), Status::Running);
    EXPECT_EQ(takenCover.Owner.Get(), &CharacterOf(other)) << "another guard's cover is left";
    EXPECT_EQ(release.Shelter.Value().Get(), taken.Get());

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
    T::AIActionFoundStunned none;
    EXPECT_EQ(none.Run(&guard, blackboard), Status::Success) << "no body: nothing to mark";

    ASSERT_NE(blackboard.AddVariable<engine::Vector3>("LastSeen", {}), nullptr);
    T::SetPosition copy;
    ASSERT_EQ(copy.valueA.BindTo(blackboard, "LastSeen"), engine::ParameterBindResult::Bound);
    copy.valueB.SetFixed(engine::Ref<engine::GameObject>(body.GetGameObject()));
    EXPECT_EQ(copy.Run(&guard, blackboard), Status::Success);
    EXPECT_EQ(blackboard.GetValue<engine::Vector3>("LastSeen"), engine::Vector3(3, 0, 3));
    EXPECT_EQ(copy.Info(), "LastSeen = value.position");
}

// ---- AIParallel and IfElse in graphs ----

class TreeNodes : public GuardTreeTasks {
protected:
    // A tree from its nodes' JSON, started on a guard.
    engine::Graph& Tree(const std::string& nodes, const std::string& prime = "root") {
        const std::string text =
            R"({"version": 1, "graph": "BehaviourTree", "prime": ")" + prime +
            R"(", "variables": [{"name": "Flag", "type": "bool", "value": false}],
            "nodes": [)" +
            nodes + "]}";
        asset_ = engine::GraphAsset::Parse(text, "test.graph.json");
        EXPECT_NE(asset_, nullptr);
        EXPECT_EQ(asset_->ProblemCount(), 0);
        graph_ = asset_->Instantiate();
        graph_->Start(&Guard());
        return *graph_;
    }
    static std::string Leaf(const std::string& id, const std::string& result) {
        return R"({"id": ")" + id +
               R"(", "kind": "ActionNode", "task": {"kind": "Test.AI.Outcome", "fields": {"Result": ")" +
               result + R"("}}})";
    }
    Outcome& Of(const std::string& id) const {
        return static_cast<Outcome&>(*graph_->FindNode(id)->GetTask());
    }
    void SetFlag(bool value) { (void)graph_->GetBlackboard().SetValue("Flag", value); }

    std::shared_ptr<engine::GraphAsset> asset_;
    std::unique_ptr<engine::Graph> graph_;
};

TEST_F(TreeNodes, AIParallelRestartsEveryChildEachTickAndSucceedsWhenAnyDid) {
    struct Case {
        std::vector<std::string> results;
        Status expected;
    };
    const std::vector<Case> cases = {
        {{"Running", "Running"}, Status::Running}, {{"Running", "Success"}, Status::Success},
        {{"Success", "Failure"}, Status::Success}, {{"Failure", "Failure"}, Status::Running},
        {{"Failure", "Running"}, Status::Running}, {{}, Status::Running},
    };
    for (const Case& c : cases) {
        std::string nodes = R"({"id": "root", "kind": "AIParallel", "children": [)";
        std::string leaves;
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            nodes += (i ? ", \"c" : "\"c") + std::to_string(i) + "\"";
            leaves += ", " + Leaf("c" + std::to_string(i), c.results[i]);
        }
        engine::Graph& tree = Tree(nodes + "]}" + leaves);
        SCOPED_TRACE(testing::PrintToString(c.results));
        for (int tick = 1; tick <= 3; ++tick) {
            // The root ends only with Success; a finished tree restarts anyway.
            EXPECT_EQ(tree.Tick(), c.expected) << "tick " << tick;
        }
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            EXPECT_EQ(Of("c" + std::to_string(i)).starts, 3)
                << "child " << i << " restarts each tick";
        }
    }
}

TEST_F(TreeNodes, IfElseStaticKeepsItsFirstBranchUntilResetDynamicSwitchesAtOnce) {
    const std::string flag =
        R"("task": {"kind": "CompareVariable", "fields": {"Variable": "Flag", "Value": true}})";
    struct Case {
        const char* name;
        bool dynamic;
        int children;
        std::vector<bool> flags;  // per tick
        std::vector<Status> expected;
        std::vector<const char*> ran;  // the branch running after each tick ("" for none)
    };
    const std::vector<Case> cases = {
        {"static, true then false",
         false,
         2,
         {true, false, false},
         {Status::Running, Status::Running, Status::Running},
         {"a", "a", "a"}},
        {"static, false then true while running",
         false,
         2,
         {false, true},
         {Status::Running, Status::Running},
         {"b", "b"}},
        {"dynamic, true then false",
         true,
         2,
         {true, false, true},
         {Status::Running, Status::Running, Status::Running},
         {"a", "b", "a"}},
        {"one child, false", true, 1, {false}, {Status::Failure}, {""}},
        {"one child, static, false", false, 1, {false}, {Status::Failure}, {""}},
        {"no children", true, 0, {true}, {Status::Resting}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string kids = c.children == 0 ? "" : (c.children == 1 ? R"("a")" : R"("a", "b")");
        std::string nodes = R"({"id": "root", "kind": "IfElse", "fields": {"isDynamic": )" +
                            std::string(c.dynamic ? "true" : "false") + "}, " + flag +
                            R"(, "children": [)" + kids + "]}, " + Leaf("a", "Running") + ", " +
                            Leaf("b", "Running");
        engine::Graph& tree = Tree(nodes);
        for (std::size_t t = 0; t < c.flags.size(); ++t) {
            SetFlag(c.flags[t]);
            EXPECT_EQ(tree.Tick(), c.expected[t]) << "tick " << t;
            const std::string ran = c.ran[t];
            EXPECT_EQ(Of("a").IsRunning(), ran == "a") << "tick " << t;
            EXPECT_EQ(Of("b").IsRunning(), ran == "b") << "tick " << t;
        }
    }
}

TEST_F(TreeNodes, AStaticIfElseLooksAtItsConditionAgainAfterAReset) {
    engine::Graph& tree = Tree(
        R"({"id": "root", "kind": "IfElse", "task": {"kind": "CompareVariable", "fields": {"Variable": "Flag", "Value": true}}, "children": ["a", "b"]}, )" +
        Leaf("a", "Success") + ", " + Leaf("b", "Success"));
    SetFlag(true);
    EXPECT_EQ(tree.Tick(), Status::Success);
    EXPECT_EQ(Of("a").starts, 1);
    SetFlag(false);
    EXPECT_EQ(tree.Tick(), Status::Success) << "the finished root was reset, so it looks again";
    EXPECT_EQ(Of("b").starts, 1);
}

// ---- the shelter finder ----

class ShelterFinder : public GuardTreeTasks {
protected:
    static constexpr int kShelterLayer = 12;
    ShelterFinder() : GuardTreeTasks(true) { engine::Layers::Register(kShelterLayer, "Shelter"); }
    Ostrel::Shelter& Cover(const std::string& name, const engine::Vector3& at) {
        engine::GameObject& object = Make(name);
        object.SetLayer(kShelterLayer);
        object.GetTransform().SetPosition(at);
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetCenter({0, 1, 0});  // above the cover ray's height
        box.SetSize({0.2f, 0.2f, 0.2f});
        box.SetIsTrigger(true);
        return object.AddComponent<Ostrel::Shelter>();
    }
    std::unique_ptr<T::CheckShelter> Finder(const CharacterController& target) {
        auto finder = std::make_unique<T::CheckShelter>();
        finder->Distance.SetFixed(3.5f);
        finder->Target.SetFixed(engine::Ref<engine::GameObject>(target.GetGameObject()));
        return finder;
    }
};

TEST_F(ShelterFinder, ChoosesTheCoverNearestTheTargetKeepsItAndLooksAgainOnlyLater) {
    AIGuardController& guard = Guard({-3, 0, 5});
    AIGuardController& other = Guard({-3, 0, 8});
    CharacterController& target = MakePlayer({5, 0, 5});
    Ostrel::Shelter& nearer = Cover("Cover 2 m", {3, 0, 5});
    Ostrel::Shelter& farther = Cover("Cover 3 m", {2, 0, 5});
    Cover("Open cover", {5, 0, 2.5f});  // no wall between it and the target
    Frames(2);
    auto finder = Finder(target);
    ASSERT_TRUE(finder->CheckCondition(&guard, blackboard));
    EXPECT_EQ(finder->Shelter.Value().Get(), &nearer.GetGameObject());

    nearer.Owner = engine::Ref<CharacterController>(CharacterOf(other));
    EXPECT_TRUE(finder->CheckCondition(&guard, blackboard));
    EXPECT_EQ(finder->Shelter.Value().Get(), &nearer.GetGameObject())
        << "within 0.5 s the last answer stands without a search";
    Seconds(1.0f);
    EXPECT_TRUE(finder->CheckCondition(&guard, blackboard));
    EXPECT_EQ(finder->Shelter.Value().Get(), &nearer.GetGameObject())
        << "the choice stays until the recalculation time comes (5 to 15 s)";
    Seconds(15.0f);
    EXPECT_TRUE(finder->CheckCondition(&guard, blackboard));
    EXPECT_EQ(finder->Shelter.Value().Get(), &farther.GetGameObject())
        << "another guard's cover is never a candidate";

    auto own = Finder(target);
    nearer.Owner = engine::Ref<CharacterController>(CharacterOf(guard));
    ASSERT_TRUE(own->CheckCondition(&guard, blackboard));
    EXPECT_EQ(own->Shelter.Value().Get(), &nearer.GetGameObject())
        << "the guard's own cover stays a candidate for it";
}

TEST_F(ShelterFinder, AHiddenPlayerGivesFalseAndLeavesTheStoredCoverAlone) {
    AIGuardController& guard = Guard({-3, 0, 5});
    CharacterController& target = MakePlayer({5, 0, 5});
    Ostrel::Shelter& cover = Cover("Cover 2 m", {3, 0, 5});
    Frames(2);
    auto finder = Finder(target);
    ASSERT_TRUE(finder->CheckCondition(&guard, blackboard));
    ASSERT_EQ(finder->Shelter.Value().Get(), &cover.GetGameObject());

    auto& hidingPlace = Make("Locker").AddComponent<Ostrel::Environment::BaseContainer>();
    hidingPlace.Put(target);
    Frames(1);
    ASSERT_EQ(target.Container(), &hidingPlace);
    Seconds(1.0f);
    EXPECT_FALSE(finder->CheckCondition(&guard, blackboard));
    EXPECT_EQ(finder->Shelter.Value().Get(), &cover.GetGameObject()) << "left as it was";
    finder->UseIfPlayerInContainer.SetFixed(true);
    EXPECT_TRUE(finder->CheckCondition(&guard, blackboard)) << "unless told to look all the same";
}

TEST_F(ShelterFinder, AnswersFalseWithoutATargetOrWithoutCover) {
    AIGuardController& guard = Guard({-3, 0, 5});
    CharacterController& target = MakePlayer({5, 0, 5});
    Cover("Open cover", {5, 0, 2.5f});
    Frames(2);
    T::CheckShelter none;
    EXPECT_FALSE(none.CheckCondition(&guard, blackboard)) << "no target";
    auto exposed = Finder(target);
    EXPECT_FALSE(exposed->CheckCondition(&guard, blackboard)) << "a cover in the open is none";
    EXPECT_EQ(exposed->Shelter.Value().Get(), nullptr);
}

}  // namespace
}  // namespace ai_test
