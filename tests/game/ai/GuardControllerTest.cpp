// The guard controller: the goal runner, one-tick inputs, countdowns, the
// sensor step after a long pause, the graph's bound properties and the
// nearest-guard queries.

#include "game/ai/controllers/AIGuardController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "game/ai/controllers/AiCivilController.h"
#include "game/ai/controllers/GuardSaver.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

// A goal that writes what happens to it into a shared journal.
class JournalGoal final : public AbstractGoal {
public:
    // The journal is held by reference, so goals made with the same one write into a single list
    // in call order; that list has to outlive them.
    JournalGoal(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    void Start() override { journal_.push_back(name_ + ".Start"); }
    void Update() override { journal_.push_back(name_ + ".Update"); }
    void End() override { journal_.push_back(name_ + ".End"); }

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

class GuardController : public AIFixture {
protected:
    std::vector<std::string> journal;
    // Goals from here share the fixture's journal, which is what lets a test see the order of A's
    // calls against B's. They come back as the base type, ready for SetGoal and for comparison
    // with CurrentGoal and OldGoal.
    std::shared_ptr<AbstractGoal> Goal(const std::string& name) {
        return std::make_shared<JournalGoal>(name, journal);
    }
};

// One run of the goal runner: A is set, some frames pass, then B or nothing replaces it. The name
// also becomes the guard's name.
struct GoalCase {
    const char* name;
    // Frames run after setting A before B is set (0: same frame).
    int framesOfA;
    // False means SetGoal(nullptr), so the guard ends up with no goal at all.
    bool setB;
    std::vector<std::string> expected;  // the journal after B's frame
};

// Start and the first Update share a frame. Two frames of A therefore write A.Start, A.Update,
// A.Update; replacing it adds A.End, and the one frame after that adds B.Start and B.Update. With
// no frame in between, A leaves no trace in the journal.
TEST_F(GuardController, SetGoalStartsEndsAndDropsGoalsAsTheRunnerReachesThem) {
    const std::vector<GoalCase> cases = {
        {"a goal that never ran is dropped without End", 0, true, {"B.Start", "B.Update"}},
        {"a started goal ends at once; its successor starts next frame",
         2,
         true,
         {"A.Start", "A.Update", "A.Update", "A.End", "B.Start", "B.Update"}},
        {"none ends the current goal and leaves the guard without one",
         1,
         false,
         {"A.Start", "A.Update", "A.End"}},
    };
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal belongs to the fixture and is shared by the cases, so each one has to start
        // from an empty list.
        journal.clear();
        AIGuardController& guard = MakeGuard({{1, 0, 1}, c.name});
        auto a = Goal("A");
        guard.SetGoal(a);
        // The goal gets its controller and character inside SetGoal, before any frame runs, so
        // Start can already rely on both.
        EXPECT_EQ(a->AIController.Get(), &guard);
        EXPECT_EQ(a->Character.Get(), guard.Character());
        Frames(c.framesOfA);
        auto b = c.setB ? Goal("B") : nullptr;
        guard.SetGoal(b);
        // Checked only for a goal that has run; with zero frames A never started and there is
        // nothing to end.
        if (c.framesOfA > 0) {
            EXPECT_EQ(guard.OldGoal, a) << "the ended goal is kept until the next frame";
        }
        // Replacing the goal sets the count back to 0 at once, so it counts the frames of the
        // current goal only.
        EXPECT_EQ(guard.FrameCount, 0.0f);
        Frames(1);
        EXPECT_EQ(guard.OldGoal, nullptr);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(guard.CurrentGoal, b);
        // The guard has to go before the next case: left alive, it would keep updating B and add
        // B.Update lines to the next journal. The extra frame lets the destruction take effect.
        world.Destroy(&guard.GetGameObject());
        Frames(1);
    }
}

// Setting the same goal again must not restart it. Two frames, the repeated call and one more
// frame give one A.Start, three A.Update and a count of 3; a restart would show as an A.End, a
// second A.Start or a count of 1.
TEST_F(GuardController, SetGoalWithTheCurrentGoalChangesNothing) {
    AIGuardController& guard = MakeGuard({{1, 0, 1}});
    auto a = Goal("A");
    guard.SetGoal(a);
    Frames(2);
    guard.SetGoal(a);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Start", "A.Update", "A.Update", "A.Update"}));
    EXPECT_EQ(guard.FrameCount, 3.0f);
}

TEST_F(GuardController, OneTickInputsAreSeenInExactlyOneTickAndCountdownsStopAtZero) {
    AIGuardController& guard = MakeGuard({{1, 0, 1}});
    engine::GameObject& spot = Make("Spot");
    Frames(1);
    // This tick comes before the inputs and is the baseline: it records step 0 with both flags
    // false.
    guard.AIUpdate();
    // Both inputs are set between two ticks, so the next tick, step 1, is the one that must see
    // them. Step 2 being false again proves that the controller clears them itself.
    guard.SetSocketCheckTargetCommand(engine::Ref<engine::GameObject>(spot));
    guard.SocketBlindlessEffect = true;
    // Over four ticks of 1 s the timer goes 0.5, 0, 0, 0, 0 and the blindness 3, 2, 1, 0, 0. Both
    // run past their end, so a missing clamp would show as a negative value.
    guard.SetTimer(0.5f);
    guard.SetBlindness(3.0f);
    for (int tick = 0; tick < 4; ++tick) {
        Seconds(1.0f);
        guard.AIUpdate();
    }
    // Each AIUpdate records one step: the baseline and the four of the loop make five. The vectors
    // compared below depend on that count.
    const auto& steps = StepsOf(guard);
    ASSERT_EQ(steps.size(), 5u);
    std::vector<bool> checking;
    std::vector<bool> flashed;
    for (const Step& step : steps) {
        checking.push_back(step.checking);
        flashed.push_back(step.flashed);
    }
    EXPECT_EQ(checking, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(flashed, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(guard.Timer(), 0.0f) << "0.5 s less 4 s stops at 0";
    EXPECT_EQ(guard.Blindness(), 0.0f) << "3 s less 4 s stops at 0";
}

// The ticks are unevenly spaced on purpose: 1 s takes 3 down to 2, and 2 s take it to 0. A fixed
// amount per tick would fail one of the two checks.
TEST_F(GuardController, BlindnessFallsByTheScaledTimeBetweenTicks) {
    AIGuardController& guard = MakeGuard({{1, 0, 1}});
    Frames(1);
    guard.AIUpdate();
    guard.SetBlindness(3.0f);
    Seconds(1.0f);
    guard.AIUpdate();
    EXPECT_NEAR(guard.Blindness(), 2.0f, 1e-4f);
    Seconds(2.0f);
    guard.AIUpdate();
    EXPECT_EQ(guard.Blindness(), 0.0f);
}

TEST_F(GuardController, TheGraphWritesStateThroughItsBoundVariableAndTheEventSeesIt) {
    AIGuardController& guard = MakeGuard({{1, 0, 1}});
    std::vector<GuardStates> seen;
    // The handler reads State() while the event is being raised, so the new value must already be
    // in place by then.
    guard.OnGuardStateChanged.Add(guard,
                                  [&seen](AIGuardController* g) { seen.push_back(g->State()); });
    Frames(1);
    EXPECT_EQ(guard.State(), GuardStates::Patrol);
    // The graph runs in this call, not in the frame before it, which is why the state is still
    // Patrol one line above.
    guard.AIUpdate();
    EXPECT_EQ(guard.State(), GuardStates::Check) << "the test graph sets State 4";
    EXPECT_EQ(seen, (std::vector<GuardStates>{GuardStates::Patrol, GuardStates::Check}))
        << "the first frame's Patrol is raised too";
}

TEST_F(GuardController, AGuardWithoutAGraphSaysSoAndIsStillTicked) {
    // The capture is opened before the guard is made, so it also holds whatever is logged while
    // the guard is set up and in its first frame.
    engine::LogCapture log;
    AIGuardController& guard = MakeGuard({{1, 0, 1}, "Empty", false});
    Frames(1);
    // The message ends with the guard's name, Empty, which tells the reader of a log which guard
    // lacks its graph.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Нет графа в BehaviourTree Empty"));
    guard.AIUpdate();
    // The countdown serves as proof of ticking: 1 s less the 0.5 s between the two updates leaves
    // 0.5, although Initialized() stays false.
    guard.SetTimer(1.0f);
    Seconds(0.5f);
    guard.AIUpdate();
    EXPECT_FALSE(guard.Initialized());
    EXPECT_NEAR(guard.Timer(), 0.5f, 1e-4f);
}

// The sensor step after a stun: the whole time decays, at most 0.25 s fills.
TEST_F(GuardController, AfterAStunTheFirstSensorUpdateFillsByAQuarterSecondAndDecaysByAll) {
    AIGuardController& guard = MakeGuard({{1, 0, 1}, "Guard", true, true});
    SonicSensor& hearing = *guard.SonicSensor();
    Frames(1);
    // With this on, AIUpdate also runs the sensor update; the single vision step after the first
    // call is the starting point for the counts below.
    guard.autoUpdateSensor = true;
    guard.AIUpdate();
    auto& vision = *guard.GetComponent<FakeVision>();
    ASSERT_EQ(vision.steps.size(), 1u);
    guard.Character()->Stunned = true;
    hearing.NoiseRegister = 8.0f;
    // These 3 s pass with the guard stunned. The tick neither steps the sensors nor uses the time
    // up, so it is still owed at the next sensor update.
    Seconds(3.0f);
    guard.AIUpdate();
    EXPECT_EQ(vision.steps.size(), 1u) << "no sensor update while stunned";
    EXPECT_EQ(hearing.NoiseRegister, 8.0f) << "nor decay";
    guard.Character()->Stunned = false;
    Seconds(1.0f);
    guard.AIUpdate();
    ASSERT_EQ(vision.steps.size(), 2u);
    const SensorStep step = vision.steps.back();
    // The 3 s of the stun and the 1 s after it add up to 4. Decay takes all of it, bringing the
    // register from 8 to 4, while the fill is capped, so a guard coming round does not notice
    // everything in one jump.
    EXPECT_NEAR(step.elapsed, 4.0f, 0.05f);
    EXPECT_FLOAT_EQ(step.fill, SensorStep::MaxFill);
    EXPECT_NEAR(hearing.NoiseRegister, 4.0f, 0.05f) << "the register decays by the whole time";
    Seconds(0.125f);
    guard.AIUpdate();
    EXPECT_NEAR(vision.steps.back().fill, 0.125f, 1e-4f) << "short steps fill in full";
}

// A sensor switched off (a guard kept asleep) is passed over by the sensor
// update; the others still run.
TEST_F(GuardController, ASwitchedOffSensorSensesNothingUntilSwitchedOn) {
    AIGuardController& guard = MakeGuard({{1, 0, 1}, "Guard", true, true});
    SonicSensor& hearing = *guard.SonicSensor();
    Frames(1);
    guard.autoUpdateSensor = true;
    auto& vision = *guard.GetComponent<FakeVision>();
    vision.SetEnabled(false);
    hearing.NoiseRegister = 8.0f;
    Seconds(1.0f);
    guard.AIUpdate();
    EXPECT_TRUE(vision.steps.empty()) << "the switched-off sight is not stepped";
    EXPECT_LT(hearing.NoiseRegister, 8.0f) << "the hearing, on, still decays";
    vision.SetEnabled(true);
    // This is the second sensor update but the first one the sight takes part in, hence one step
    // and not two.
    Seconds(0.1f);
    guard.AIUpdate();
    EXPECT_EQ(vision.steps.size(), 1u);
}

// Where the nearest-guard queries stand: the test floor (a wall across x = 10
// with a gap at the far side, a closed room at x 14..18, z 1..4).
struct NearCase {
    const char* name;
    engine::Vector3 target;
    // Expected index into the guards below, -1 for none.
    int walking;
    // Guards in order of straight distance, nearest first. The tie case names two; the third place
    // is cut off before comparing.
    std::vector<int> straight;  // the count form with count 3
};

// The single form goes by walking distance and the count form by straight distance. For target (9,
// 0, 2), Behind is 3 m away in a straight line and East about 3.6 m, so the count form puts Behind
// first; on foot Behind must go round by the gap, so East wins the single form.
TEST_F(GuardController, GetNearSkipsUnavailableAndUnreachableGuardsAndBreaksTiesByCreation) {
    WallAndRoom();
    // 0 and 1 mirror each other around x = 5; 2 stands behind the wall; 3 in
    // the closed room; 4 stunned, 5 dead, 6 attacking, all close to (5, 5).
    std::vector<AIGuardController*> guards = {
        &MakeGuard({{3, 0, 5}, "West"}),         &MakeGuard({{7, 0, 5}, "East"}),
        &MakeGuard({{12, 0, 2}, "Behind"}),      &MakeGuard({{16, 0, 2.5f}, "Shut"}),
        &MakeGuard({{5, 0, 4}, "Stunned"}),      &MakeGuard({{5, 0, 6}, "Dead"}),
        &MakeGuard({{5.5f, 0, 5}, "Attacking"}),
    };
    Frames(2);
    // These three stand closest to (5, 5), at 0.5 to 1 m against 2 m for West and East. If the
    // filter let one through, it would win the first case.
    guards[4]->Character()->Stunned = true;
    guards[5]->Character()->Dead = true;
    guards[6]->SetState(GuardStates::Attack);
    const std::vector<NearCase> cases = {
        {"a tie goes to the earlier created", {5, 0, 5}, 0, {0, 1}},
        {"straight distance ignores the wall", {9, 0, 2}, 1, {2, 1, 0}},
        {"the closed room's guard counts only in a straight line", {16, 0, 5}, 2, {3, 2, 1}},
    };
    // A tie needs exactly equal floats. If the two paths differed even slightly, the first case
    // would pass or fail by distance and say nothing about creation order.
    ASSERT_FLOAT_EQ(guards[0]->GetDistance({5, 0, 5}), guards[1]->GetDistance({5, 0, 5}))
        << "the first case is a true tie";
    for (const NearCase& c : cases) {
        SCOPED_TRACE(c.name);
        AIGuardController* nearest = AIGuardController::GetNear(c.target, true);
        EXPECT_EQ(nearest, c.walking < 0 ? nullptr : guards[c.walking]);
        std::vector<int> chosen;
        for (AIGuardController* guard : AIGuardController::GetNear(c.target, true, 3)) {
            // Pointers become indexes by creation order; a guard from outside the list would come
            // out as 7, the list's size, and fail the comparison.
            chosen.push_back(
                static_cast<int>(std::find(guards.begin(), guards.end(), guard) - guards.begin()));
        }
        if (c.straight.size() == 2) {
            ASSERT_GE(chosen.size(), 2u);
            chosen.resize(2);
        }
        EXPECT_EQ(chosen, c.straight);
    }
    // -1 stands for no walking path, since the room is closed. It must not be taken for a very
    // short distance when guards are compared.
    EXPECT_EQ(guards[3]->GetDistance({5, 0, 5}), -1.0f);
    EXPECT_EQ(AIGuardController::GetNear({5, 0, 5}, false), guards[6])
        << "without the filter the attacking guard is nearest";
}

TEST_F(GuardController, ACheckpointPutsADeadGuardBackAtItsSavedPoseAndLeavesTheLivingAlone) {
    WallAndRoom();
    for (bool dead : {true, false}) {
        SCOPED_TRACE(dead ? "dead" : "living");
        AIGuardController& guard = MakeGuard({{2, 0, 2}, dead ? "Dead" : "Living"});
        auto& saver = guard.GetGameObject().AddComponent<GuardSaver>();
        Frames(1);
        EXPECT_EQ(saver.Position(), (engine::Vector3{2, 0, 2})) << "reads the live pose";
        // Set before OnLoad, which decides by this flag whether the saved pose is applied.
        guard.Character()->Dead = dead;
        const engine::Quaternion turned = engine::Quaternion::Euler(0, 90, 0);
        saver.SetPosition({6, 0, 5});
        saver.SetRotation(turned);
        EXPECT_EQ(guard.GetTransform().Position(), (engine::Vector3{2, 0, 2})) << "only stored";
        saver.OnLoad();
        const engine::Vector3 expected = dead ? engine::Vector3{6, 0, 5} : engine::Vector3{2, 0, 2};
        EXPECT_LT((guard.GetTransform().Position() - expected).Magnitude(), 1e-3f);
        EXPECT_TRUE(AgentOf(*guard.Character()).Enabled()) << "the agent is switched back";
        // The frames give the agent time to act. Had it kept its old place, it would pull the
        // revived guard back from (6, 0, 5) to (2, 0, 2).
        Frames(2);
        EXPECT_LT((guard.GetTransform().Position() - expected).Magnitude(), 0.05f)
            << "the agent keeps the restored place";
    }
}

TEST_F(GuardController, ACivilianWiresItsSensorsAndIsListedFromItsFirstFrameUntilDestroyed) {
    CharacterController& civilian = Place({4, 0, 4});
    engine::GameObject& object = civilian.GetGameObject();
    // The hearing is added before the controller, which finds and wires it while being added: the
    // owner checks below pass without a single frame having run.
    auto& hearing = object.AddComponent<SonicSensor>();
    auto& controller = object.AddComponent<AiCivilController>();
    EXPECT_EQ(hearing.AIOwner(), &controller);
    EXPECT_EQ(hearing.CharacterOwner.Get(), &civilian);
    EXPECT_EQ(controller.State, CivilStates::Patrol);
    EXPECT_TRUE(AiCivilController::Instances().empty());
    Frames(1);
    EXPECT_EQ(AiCivilController::Instances(), (std::vector<AiCivilController*>{&controller}));
    EXPECT_TRUE(AIGuardController::Instances().empty()) << "a civilian is no guard";
    // Destroying takes effect with the next frame, so the list is checked for emptiness only after
    // it.
    world.Destroy(&object);
    Frames(1);
    EXPECT_TRUE(AiCivilController::Instances().empty());
}

}  // namespace
}  // namespace ai_test
