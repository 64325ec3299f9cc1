// Level_01's guards run the guards' graph from their template: a shot heard
// by a patrolling guard sends it to check the place, writing its State, and
// once the check's time is up it walks its route again. A player seen hiding
// is pulled out; one hiding unseen is searched for until the search gives up,
// and a guard back at its post after that checks the next noise it hears.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/graph/GraphOwner.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/SceneManager.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/goals/GExtractContainer.h"
#include "game/ai/goals/GPatrol.h"
#include "game/ai/goals/GStand.h"
#include "game/ai/goals/GoalCheck.h"
#include "game/ai/security/SecurityManager.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/core/GlobalEvents.h"
#include "game/weapons/firearms/GunNoise.h"
#include "game/world/environment/BaseContainer.h"
#include "tests/game/ContentLevelFixture.h"

namespace ai_test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

class GuardGraphLevel : public test_support::ContentLevelFixture {
protected:
    void Load() {
        auto& scenes = engine::SceneManager::Of(world);
        ASSERT_TRUE(scenes.LoadBuildList(STEALTH_CONTENT_DIR));
        ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
        ApplicationManager::FinishLoadScene = true;
        world.Step(kFrame);
    }
    static void Place(Ostrel::CharacterController& character, const engine::Vector3& at) {
        character.GetTransform().SetPosition(at);
        if (auto* agent = character.GetComponent<engine::NavMeshAgent>()) {
            (void)agent->Warp(at);
        }
    }
    // Steps until `done` holds, at most `seconds`; whether it held.
    template <class F>
    bool StepUntil(F&& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) {
                return true;
            }
            world.Step(kFrame);
        }
        return done();
    }
};

TEST_F(GuardGraphLevel, AHeardShotIsCheckedAndTheGuardThenWalksItsRouteAgain) {
    engine::LogCapture log;
    Load();
    ASSERT_FALSE(AIGuardController::Instances().empty());
    for (const AIGuardController* guard : AIGuardController::Instances()) {
        ASSERT_NE(guard->Tree(), nullptr);
        EXPECT_NE(guard->Tree()->GraphInstance(), nullptr) << guard->GetGameObject().Name();
    }
    AIGuardController& guard = *AIGuardController::Instances().front();
    guard.CheckPointDuration = 6.0f;
    ASSERT_TRUE(StepUntil([&] { return dynamic_cast<GPatrol*>(guard.CurrentGoal.get()); }, 3.0f))
        << "the graph gives the guard its patrol";
    EXPECT_EQ(guard.State(), GuardStates::Patrol);

    // The shot comes from behind the guard on its left, out of its sight and
    // away from the level's exit.
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    const engine::Transform& body = guard.GetTransform();
    const engine::Vector3 behind =
        body.Position() - (body.Forward() + body.Right()).Normalized() * 2.5f;
    Place(*player, behind);
    Ostrel::Weapon::EmitGunNoise.Call(player->GetGameObject(),
                                      Ostrel::Weapon::GunNoiseKind::GunNoise);
    ASSERT_TRUE(StepUntil([&] { return guard.State() == GuardStates::Check; }, 3.0f));
    // The player goes back to its spawn, out of the guard's hearing.
    Place(*player, {0, 0, -8});
    const auto* check = dynamic_cast<const GoalCheck*>(guard.CurrentGoal.get());
    ASSERT_NE(check, nullptr);
    EXPECT_LT(engine::Vector3::Distance(check->CheckPoint, behind), 1.0f)
        << "the check goes where the shot was heard";

    ASSERT_TRUE(StepUntil([&] { return guard.State() == GuardStates::Patrol; }, 10.0f))
        << "the check ends when its time is up";
    EXPECT_NE(dynamic_cast<GPatrol*>(guard.CurrentGoal.get()), nullptr);
    EXPECT_GT(engine::Time::TimeScale(), 0.0f) << "the level still runs";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "is Check at"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Нет графа"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

// The first guard posted (no route) by the level's locker under the east
// lamp, looking at it, the second guard out of play, and the lit place in
// front of the locker where the guard sees the player.
class GuardAtPost : public GuardGraphLevel {
protected:
    // `alsoKept`: another guard left in play, without its route.
    void LoadAtPost(const std::string& alsoKept = {}) {
        auto& scenes = engine::SceneManager::Of(world);
        ASSERT_TRUE(scenes.LoadBuildList(STEALTH_CONTENT_DIR));
        ASSERT_NE(scenes.LoadScene("Level_01"), nullptr);
        for (AIGuardController* controller : AIGuardController::Instances()) {
            controller->PatrolRoute = {};
            const std::string& name = controller->GetGameObject().Name();
            if (name == "Guard") {
                guard = controller;
            } else if (name != alsoKept) {
                controller->GetGameObject().SetActive(false);
            }
        }
        ASSERT_NE(guard, nullptr);
        auto* body = guard->GetComponent<Ostrel::CharacterController>();
        ASSERT_NE(body, nullptr);
        Place(*body, kPost);
        guard->GetTransform().SetForward({1, 0, 0});
        ApplicationManager::FinishLoadScene = true;
        world.Step(kFrame);
        player = Ostrel::CharacterController::LocalPlayer();
        ASSERT_NE(player, nullptr);
        locker = world.Find("Locker");
        ASSERT_NE(locker, nullptr);
        slot = locker->GetComponent<Ostrel::Environment::BaseContainer>();
        ASSERT_NE(slot, nullptr);
    }
    static constexpr engine::Vector3 kPost{2, 0, -6};
    static constexpr engine::Vector3 kLit{4.2f, 0, -5.9f};
    // Behind the guard, within its hearing range of the updater but out of sight.
    static constexpr engine::Vector3 kBehind{-1, 0, -6};

    bool Detected() const { return guard->DetectPlayer().Get() == &player->GetGameObject(); }

    AIGuardController* guard = nullptr;
    Ostrel::CharacterController* player = nullptr;
    engine::GameObject* locker = nullptr;
    Ostrel::Environment::BaseContainer* slot = nullptr;
};

TEST_F(GuardAtPost, APlayerSeenHidingIsPulledOutOfTheHidingPlace) {
    engine::LogCapture log;
    LoadAtPost();
    ASSERT_FALSE(HasFatalFailure());
    Place(*player, kLit);
    ASSERT_TRUE(StepUntil([&] { return Detected(); }, 12.0f)) << "the lit player is detected";
    ASSERT_TRUE(StepUntil([&] { return guard->State() == GuardStates::Attack; }, 2.0f));
    slot->Put(*player);  // hides while the guard looks on
    ASSERT_TRUE(StepUntil([&] { return guard->State() == GuardStates::ContainerExtractor; }, 2.0f))
        << "the guard goes for the hiding place it saw the player enter";
    EXPECT_NE(dynamic_cast<const GExtractContainer*>(guard->CurrentGoal.get()), nullptr);
    EXPECT_TRUE(StepUntil([&] { return player->Container() == nullptr; }, 30.0f))
        << "the guard pulls the player out";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Иду доставать"));
}

TEST_F(GuardAtPost, APlayerHidingUnseenIsSearchedForUntilTheSearchGivesUp) {
    LoadAtPost();
    ASSERT_FALSE(HasFatalFailure());
    guard->CheckPointDuration = 8.0f;
    Place(*player, kLit);
    ASSERT_TRUE(StepUntil([&] { return Detected(); }, 12.0f));
    // Out of the guard's sight, and then into the locker unseen.
    Place(*player, kBehind);
    ASSERT_TRUE(StepUntil([&] { return guard->State() == GuardStates::EnemyFind; }, 3.0f))
        << "the guard searches where it saw the player last";
    slot->Put(*player);
    world.Step(kFrame);
    ASSERT_EQ(player->Container(), slot);
    const auto* search = dynamic_cast<const GoalCheck*>(guard->CurrentGoal.get());
    ASSERT_NE(search, nullptr);
    EXPECT_LT(engine::Vector3::Distance(search->CheckPoint, kLit), 1.0f);
    ASSERT_TRUE(StepUntil([&] { return guard->State() == GuardStates::Patrol; }, 12.0f))
        << "the search gives up when its time is up";
    EXPECT_EQ(player->Container(), slot) << "the hidden player was not found";
    EXPECT_NE(dynamic_cast<const GStand*>(guard->CurrentGoal.get()), nullptr)
        << "a guard without a route goes back to its post";
}

TEST_F(GuardAtPost, AfterAGivenUpSearchAHeardShotIsCheckedWhereItWasHeard) {
    LoadAtPost();
    ASSERT_FALSE(HasFatalFailure());
    guard->CheckPointDuration = 4.0f;
    Place(*player, kLit);
    ASSERT_TRUE(StepUntil([&] { return Detected(); }, 12.0f));
    Place(*player, kBehind);
    ASSERT_TRUE(StepUntil([&] { return guard->State() == GuardStates::EnemyFind; }, 3.0f));
    slot->Put(*player);
    ASSERT_TRUE(StepUntil([&] { return guard->State() == GuardStates::Patrol; }, 8.0f))
        << "the search gives up";
    ASSERT_TRUE(
        StepUntil([&] { return dynamic_cast<const GStand*>(guard->CurrentGoal.get()); }, 1.0f));

    // Someone else fires behind the guard while the player stays hidden.
    engine::GameObject& shooter =
        world.CreateGameObject("Shooter", engine::SceneManager::Of(world).ActiveScene());
    const engine::Vector3 shot{0.5f, 0, -6};
    shooter.GetTransform().SetPosition(shot);
    Ostrel::Weapon::EmitGunNoise.Call(shooter, Ostrel::Weapon::GunNoiseKind::GunNoise);
    ASSERT_TRUE(StepUntil([&] { return guard->State() != GuardStates::Patrol; }, 3.0f))
        << "the shot is heard";
    EXPECT_EQ(guard->State(), GuardStates::Check)
        << "a shot heard after the search is checked, not taken for the player lost before";
    const auto* check = dynamic_cast<const GoalCheck*>(guard->CurrentGoal.get());
    ASSERT_NE(check, nullptr);
    EXPECT_LT(engine::Vector3::Distance(check->CheckPoint, shot), 1.0f)
        << "the check goes where the shot was heard";
    EXPECT_EQ(player->Container(), slot);
}

// Sight marks a dead body discovered itself on its second pass in view; the
// guard must still react to it, once.
TEST_F(GuardAtPost, ADeadGuardInSightIsCheckedReportedAndSpokenOfOnce) {
    engine::LogCapture log;
    LoadAtPost("Guard 2");
    ASSERT_FALSE(HasFatalFailure());
    engine::GameObject* other = world.Find("Guard 2");
    ASSERT_NE(other, nullptr);
    auto* body = other->GetComponent<Ostrel::CharacterController>();
    ASSERT_NE(body, nullptr);
    constexpr engine::Vector3 kInView{3.5f, 0, -6.3f};
    Place(*body, kInView);
    body->Kill(nullptr, false, true);
    Place(*player, kBehind);
    std::vector<engine::GameObject*> murders;
    auto* hub = Ostrel::Events::GlobalEvents::Instance();
    ASSERT_NE(hub, nullptr);
    hub->OnGuardMurderDetect.Add(
        *hub, [&murders](AIAgent*, engine::GameObject* seen) { murders.push_back(seen); });

    ASSERT_TRUE(StepUntil([&] { return guard->State() == GuardStates::Check; }, 5.0f))
        << "the guard goes to check the body";
    const auto* check = dynamic_cast<const GoalCheck*>(guard->CurrentGoal.get());
    ASSERT_NE(check, nullptr);
    EXPECT_LT(engine::Vector3::Distance(check->CheckPoint, kInView), 1.0f);
    EXPECT_TRUE(body->DiscoveredStunned);
    EXPECT_FALSE(Detected()) << "the player behind the guard stays unseen";
    StepUntil([] { return false; }, 3.0f);
    EXPECT_EQ(murders, (std::vector<engine::GameObject*>{other})) << "reported once";
    const SecurityManager* security = SecurityManager::Instance();
    ASSERT_NE(security, nullptr);
    EXPECT_TRUE(security->IsRedAlert()) << "a murder raises the level's alert";
    const auto spoken =
        std::count_if(log.Entries().begin(), log.Entries().end(), [](const auto& e) {
            return e.message.find("Voice: Guard says \"check_body\"") != std::string::npos;
        });
    EXPECT_EQ(spoken, 1) << "the guard speaks of the body once";
}

}  // namespace
}  // namespace ai_test
