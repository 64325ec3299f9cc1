// The check, take-cover, extraction and smoke goals on real characters
// over a navigation mesh.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshHit.h"
#include "game/ai/goals/GExtractContainer.h"
#include "game/ai/goals/GSmokeEffect.h"
#include "game/ai/goals/GoalCheck.h"
#include "game/ai/goals/GoalDead.h"
#include "game/ai/goals/GoalShelter.h"
#include "game/ai/goals/GoalSupport.h"
#include "game/ai/tree_tasks/Shelter.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/environment/Container.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

using character_test::FramesIn;
using Ostrel::AI::Goals::HorizontalDistance;

// Each test hands a goal straight to a guard, steps the world, and watches the goal's public
// progress fields together with the character's position, look direction and idle animation. The
// goals walk real characters over a navigation mesh, so most waits are bounded by a time limit
// instead of a fixed frame count. Replacing a goal ends the one before it, and several tests use
// this to check what an ended goal undoes and what it leaves in place.
class CheckCover : public AIFixture {
protected:
    CheckCover() { WallAndRoom(); }
    AIGuardController& Guard(const engine::Vector3& at, const std::string& name = "Guard") {
        GuardBuild build;
        build.at = at;
        build.name = name;
        // With no graph, no behaviour tree sets goals of its own over the one a test gives.
        build.graph = false;
        return MakeGuard(build);
    }
    static CharacterController& CharacterOf(const AIGuardController& guard) {
        return *guard.GetComponent<CharacterController>();
    }
    // Reads the idle from the Animator on the child named Model, which the guard must have. A
    // value of -1 means that no idle is playing.
    static int CurrentIdle(const AIGuardController& guard) {
        return guard.GetTransform()
            .Find("Model")
            ->GetGameObject()
            .GetComponent<engine::Animator>()
            ->GetInteger("CurrentIdle");
    }
};

TEST_F(CheckCover, TheCheckArrivesAtATenthOfAMetreOnlyWhenItBeganNearThePoint) {
    struct Case {
        engine::Vector3 start;
        bool firstCheck;
        float minArrival;  // horizontal distance when the look begins
        float maxArrival;
    };
    const engine::Vector3 point{6, 0, 5};
    // The first guard starts 0.3 m from the point, which counts as a first check, so it must come
    // within 0.1 m before looking. The second starts 3 m away and must stop sooner, between 0.1
    // and 0.4 m.
    for (const Case& c :
         {Case{{6.3f, 0, 5}, true, 0.0f, 0.1f}, Case{{3, 0, 5}, false, 0.1f, 0.4f}}) {
        AIGuardController& guard = Guard(c.start);
        auto goal = std::make_shared<GoalCheck>(point, 1.0f, 0.5f, 0.0f, false, false, 0);
        guard.SetGoal(goal);
        // Count leaves zero when the look begins, so stopping on that frame lets the distance
        // below be measured at the moment of arrival.
        ASSERT_TRUE(RunUntil([&] { return goal->Count > 0; }, FramesIn(20))) << c.start.x;
        EXPECT_EQ(goal->FirstCheck, c.firstCheck) << c.start.x;
        const float at = HorizontalDistance(PositionOf(CharacterOf(guard)), point);
        EXPECT_GE(at, c.minArrival) << c.start.x;
        EXPECT_LT(at, c.maxArrival) << c.start.x;
        guard.SetGoal(nullptr);
        // The guard is switched off so that it does not stand on the point the next one has to
        // reach.
        guard.GetGameObject().SetActive(false);
    }
}

TEST_F(CheckCover, TheLookAroundLastsAtLeast101FramesAndEndsBetweenIdles) {
    AIGuardController& guard = Guard({6, 0, 5});
    auto goal =
        std::make_shared<GoalCheck>(engine::Vector3{6, 0, 5}, 1.0f, 0.5f, 0.0f, false, false, 0);
    guard.SetGoal(goal);
    ASSERT_TRUE(RunUntil([&] { return goal->Count == 2; }, FramesIn(5)));
    EXPECT_EQ(CurrentIdle(guard), static_cast<int>(Ostrel::Character::IDLEStates::Looks));
    int frames = 0;
    // Steps one frame at a time to measure how long the look lasts. The 30 second limit keeps a
    // look that does not end from hanging the test; the check for Count == 3 then fails instead.
    while (goal->Count == 2 && frames < FramesIn(30)) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(goal->Count, 3) << "the animator came back between idles";
    EXPECT_GE(frames, GoalCheck::kLookFrames);
    EXPECT_EQ(CurrentIdle(guard), -1) << "the idle was stopped";
}

TEST_F(CheckCover, TheSearchRadiusGrowsAtItsRate) {
    AIGuardController& guard = Guard({6, 0, 5});
    auto goal =
        std::make_shared<GoalCheck>(engine::Vector3{6, 0, 5}, 1.0f, 0.5f, 0.5f, false, true, 0);
    guard.SetGoal(goal);
    Frames(1);
    Frames(FramesIn(10));
    // Growth of 0.5 a second over ten seconds adds 5, which on top of a starting radius of 1 gives
    // 6. The tolerance leaves room for the extra frame stepped first.
    EXPECT_NEAR(goal->ResearchRadius, 6.0f, 0.05f);
}

TEST_F(CheckCover, ASearchByAWallKeepsChoosingPointsOnTheMesh) {
    // The wall at x 9.8 is within the search radius from the start.
    AIGuardController& guard = Guard({9, 0, 3});
    auto goal =
        std::make_shared<GoalCheck>(engine::Vector3{9, 0, 3}, 1.0f, 0.6f, 0.2f, false, true, 0);
    guard.SetGoal(goal);
    // Count reaches 3 once the look around is over, so the points gathered from here on belong to
    // the search.
    ASSERT_TRUE(RunUntil([&] { return goal->Count == 3; }, FramesIn(30)));
    std::set<std::tuple<float, float>> chosen;
    for (int i = 0; i < FramesIn(30); ++i) {
        Frames(1);
        const engine::Vector3 p = goal->CurrentCheckPoint;
        // The insert succeeds only for a position not met before, so each distinct point is tested
        // once however many frames it stays current.
        if (chosen.insert({p.x, p.z}).second) {
            engine::NavMeshHit hit;
            // The small sampling distance matters: a wide one would find some mesh near a point
            // inside the wall and accept it.
            EXPECT_TRUE(engine::NavMesh::SamplePosition(p, hit, 0.05f, engine::NavMesh::AllAreas))
                << "search point off the mesh: " << p.x << ", " << p.z;
        }
    }
    EXPECT_GE(chosen.size(), 6u) << "the search went on choosing points";
    EXPECT_GT(engine::Vector3::Distance(PositionOf(CharacterOf(guard)), {9, 0, 3}), 0.0f);
}

TEST_F(CheckCover, AGuardTakesAFreeShelterAndTurnsButLeavesATakenOneAlone) {
    AIGuardController& other = Guard({2, 0, 8}, "Other");
    engine::GameObject& taken = Make("Taken shelter");
    taken.GetTransform().SetPosition({6, 0, 8});
    taken.AddComponent<Ostrel::Shelter>();
    // Ownership is set directly, so the other guard needs no goal of its own to hold this shelter.
    Ostrel::ShelterManager::SetOwner(&taken, &CharacterOf(other));
    engine::GameObject& free = Make("Free shelter");
    free.GetTransform().SetPosition({6, 0, 5});
    free.GetTransform().SetForward({-1, 0, 0});
    auto& freeShelter = free.AddComponent<Ostrel::Shelter>();

    AIGuardController& guard = Guard({3, 0, 5});
    auto refused = std::make_shared<GoalShelter>(engine::Ref<engine::GameObject>(taken), 1.0f);
    guard.SetGoal(refused);
    // Three seconds would be enough to set off towards the shelter, so still being within 5 cm of
    // the start shows that the goal was refused.
    Frames(FramesIn(3));
    EXPECT_LT(engine::Vector3::Distance(PositionOf(CharacterOf(guard)), {3, 0, 5}), 0.05f);
    EXPECT_EQ(taken.GetComponent<Ostrel::Shelter>()->Owner.Get(), &CharacterOf(other));
    EXPECT_FALSE(refused->NeedRotate);

    auto goal = std::make_shared<GoalShelter>(engine::Ref<engine::GameObject>(free), 1.0f);
    guard.SetGoal(goal);
    Frames(1);
    // The claim is made on the first frame, while the guard is still about 3 m away, so the
    // shelter is already owned during the walk.
    EXPECT_EQ(freeShelter.Owner.Get(), &CharacterOf(guard)) << "claimed at the start";
    ASSERT_TRUE(RunUntil([&] { return !goal->NeedRotate; }, FramesIn(15)));
    EXPECT_LT(engine::Vector3::Distance(PositionOf(CharacterOf(guard)), {6, 0, 5}), 0.2f);
    Frames(FramesIn(2));
    // The guard walks along +x while the shelter faces -x, so it has to turn right round: keeping
    // the walking direction would give a dot product near -1. A value of 0.95 allows about 18
    // degrees of error.
    EXPECT_GT(engine::Vector3::Dot(MovementOf(CharacterOf(guard)).DesiredLookDirection, {-1, 0, 0}),
              0.95f)
        << "looking along the shelter's forward";
    guard.SetGoal(std::make_shared<GoalDead>());
    EXPECT_EQ(freeShelter.Owner.Get(), &CharacterOf(guard)) << "the end keeps the ownership";
}

TEST_F(CheckCover, TheExtractionPullsThePlayerOutOnceTheGuardStandsAtARaisedExtractPoint) {
    CharacterController& player = PlacePlayer({2, 0, 2});
    engine::GameObject& locker = Make("Locker");
    locker.GetTransform().SetPosition({7, 0, 8});
    auto& place = locker.AddComponent<Ostrel::Environment::Container>();
    engine::GameObject& exit = Make("Exit", &locker);
    exit.GetTransform().SetPosition({7, 0, 7});
    engine::GameObject& extract = Make("Extract", &locker);
    // Authored half a metre above the floor: only the horizontal distance counts.
    extract.GetTransform().SetPosition({7, 0.5f, 6.5f});
    place.Exit = &exit.GetTransform();
    place.Extract = &extract.GetTransform();
    Ostrel::Environment::BaseContainer& slot = *place.PersonalContainer();
    // The player is put into the container directly, so the test covers only the guard's part.
    slot.Put(player);
    ASSERT_EQ(slot.Contents(), static_cast<Ostrel::Environment::IWearable*>(&player));

    AIGuardController& guard = Guard({3, 0, 5});
    guard.SetGoal(std::make_shared<GExtractContainer>(
        engine::Ref<Ostrel::Environment::BaseContainer>(slot), 1.0f));
    bool pulledEarly = false;
    const bool out = RunUntil(
        [&] {
            const float d = HorizontalDistance(PositionOf(CharacterOf(guard)), {7, 0, 6.5f});
            // Checked on each poll and latched, so an extraction made from more than a metre away
            // is remembered after the wait ends.
            pulledEarly = pulledEarly || (slot.IsEmpty() && d > 1.0f);
            return slot.IsEmpty();
        },
        FramesIn(20));
    EXPECT_TRUE(out) << "the guard pulled the player out";
    EXPECT_FALSE(pulledEarly) << "only once it stood at the extract point";
    // Directly below the raised point the horizontal distance is 0, while a three-dimensional one
    // would still be 0.5 m.
    EXPECT_LT(HorizontalDistance(PositionOf(CharacterOf(guard)), {7, 0, 6.5f}),
              GExtractContainer::kReach + 0.05f);
}

TEST_F(CheckCover, ASmokeEffectCoughsAndSilencesTheSensesUntilReplaced) {
    AIGuardController& guard = Guard({3, 0, 5});
    guard.SetGoal(std::make_shared<GSmokeEffect>(40.0f));
    Frames(2);
    const int idle = CurrentIdle(guard);
    // Any idle from the first cough to the last is accepted, so the test does not depend on which
    // one the effect plays.
    EXPECT_GE(idle, static_cast<int>(Ostrel::Character::IDLEStates::Cought1));
    EXPECT_LE(idle, static_cast<int>(Ostrel::Character::IDLEStates::Cought3));
    EXPECT_TRUE(guard.AISensorDisable());
    Frames(FramesIn(5));
    EXPECT_TRUE(guard.AISensorDisable());
    // Replacing the goal is what ends the effect: the senses come back and the cough stops at
    // once, with no frame stepped in between.
    guard.SetGoal(std::make_shared<GoalDead>());
    EXPECT_FALSE(guard.AISensorDisable());
    EXPECT_EQ(CurrentIdle(guard), -1);
}

}  // namespace
}  // namespace ai_test
