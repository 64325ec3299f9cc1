// The real Level_01 content: its navigation mesh is built from its floor and
// walls when it loads, its guard walks a short route out and back, its
// player is steered by a written direction and stopped by a wall, and hides
// in the level's locker until a guard pulls it out.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/graph/GraphOwner.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationService.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/save/SaveManager.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/environment/Container.h"
#include "game/world/visibility/VisibleObject.h"
#include "tests/game/ContentLevelFixture.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempFolder.h"

namespace character_test {
namespace {

using engine::Vector3;
using Ostrel::CharacterController;
using Ostrel::Character::MovementController;

constexpr float kFrame = 1.0f / 30.0f;

class MovementLevel : public test_support::ContentLevelFixture {
protected:
    MovementLevel() { scenes = &engine::SceneManager::Of(world); }

    void Load() {
        ASSERT_TRUE(scenes->LoadBuildList(STEALTH_CONTENT_DIR));
        ASSERT_NE(scenes->LoadScene("Level_01"), nullptr);
        world.Step(kFrame);
        for (CharacterController* character : CharacterController::Instances()) {
            if (character->GetGameObject().CompareTag("Player")) {
                player = character;
            } else if (guard == nullptr) {
                guard = character;
            }
        }
        // The level's guards patrol their routes; these tests drive the guard
        // by hand, so their graphs are switched off and their goals dropped.
        for (AIGuardController* controller : AIGuardController::Instances()) {
            if (controller->Tree() != nullptr) {
                controller->Tree()->SetEnabled(false);
            }
            controller->SetGoal(nullptr);
        }
        ASSERT_NE(player, nullptr);
        ASSERT_NE(guard, nullptr);
    }

    [[nodiscard]] static MovementController& Movement(const CharacterController* character) {
        return *character->GetMovementController();
    }
    [[nodiscard]] static Vector3 Position(const CharacterController* character) {
        return character->GetTransform().Position();
    }
    // Frames until `done` holds; false when `limit` frames pass first.
    template <class F>
    bool RunUntil(F&& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            world.Step(kFrame);
        }
        return done();
    }

    engine::SceneManager* scenes = nullptr;
    CharacterController* player = nullptr;
    CharacterController* guard = nullptr;
};

TEST_F(MovementLevel, TheLevelHasAMeshOnItsFloorThatItsWallsCutAndBothCharactersStandOnIt) {
    engine::LogCapture log;
    Load();
    ASSERT_NE(engine::NavigationService::CurrentMeshOf(&world), nullptr);
    EXPECT_TRUE(Movement(player).NavigationAgent()->IsOnNavMesh());
    EXPECT_TRUE(Movement(guard).NavigationAgent()->IsOnNavMesh());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "off the mesh"));
    // The floor is walkable across its middle ...
    EXPECT_GT(Movement(guard).NavigateDistance({4, 0, -4}, 0.15f), 0);
    // ... the crate wall (x 1..5 at z 2) must be walked round ...
    const float round = Movement(player).NavigateDistance({3, 0, 4}, 0.15f);
    EXPECT_GT(round, Vector3::Distance(Position(player), {3, 0, 4}) + 0.2f);
    // ... and nothing lies beyond the outer walls (the yard's south wall is
    // one; its north wall leads on into the compound).
    EXPECT_EQ(Movement(guard).NavigateDistance({0, 0, -12}, 0.15f), -1);
    engine::NavMeshHit hit;
    EXPECT_TRUE(engine::NavMesh::Raycast({0, 0, 0}, {0, 0, 11}, hit, engine::NavMesh::AllAreas));
    EXPECT_LT(hit.position.z, 9.85f) << "the north wall stops the way";
}

// The route: 3 m out from where the guard stands, and back; each leg ends
// with the arrival event, the next leg is started from it.
TEST_F(MovementLevel, TheGuardWalksAShortRouteOutAndBack) {
    Load();
    MovementController& movement = Movement(guard);
    const Vector3 start = Position(guard);
    const std::vector<Vector3> route = {start + Vector3(0, 0, -3), start};
    std::size_t leg = 0;
    std::vector<Vector3> reached;
    movement.OnEndMove.Add([&] {
        if (reached.size() > leg) {
            return;  // raised again while still in range of this leg's end
        }
        reached.push_back(Position(guard));
        if (++leg < route.size()) {
            EXPECT_TRUE(movement.MoveToDestination(route[leg], 1, 0));
        }
    });
    ASSERT_TRUE(movement.MoveToDestination(route[0], 1, 0));
    ASSERT_TRUE(RunUntil([&] { return reached.size() == route.size(); }, 30 * 12));
    for (std::size_t i = 0; i < route.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(Vector3::Distance(reached[i], route[i]), movement.StopDistance + 0.01f);
    }
    EXPECT_GT(Vector3::Dot(guard->GetTransform().Forward(), {0, 0, 1}), 0.9f)
        << "the body turned to walk back";
}

TEST_F(MovementLevel, ThePlayerIsSteeredByAWrittenDirectionUntilAWallStopsIt) {
    Load();
    MovementController& movement = Movement(player);
    const Vector3 start = Position(player);
    for (int i = 0; i < 30 * 2; ++i) {
        movement.MoveToDirection({1, 0, 0}, 1);
        world.Step(kFrame);
    }
    EXPECT_GT(Position(player).x - start.x, 2.0f);
    EXPECT_NEAR(Position(player).z, start.z, 0.05f);
    EXPECT_GT(Vector3::Dot(player->GetTransform().Forward(), {1, 0, 0}), 0.99f);
    // Towards the east wall (x 10) it stops short of it.
    for (int i = 0; i < 30 * 8; ++i) {
        movement.MoveToDirection({1, 0, 0}, 1);
        world.Step(kFrame);
    }
    EXPECT_LT(Position(player).x, 9.85f);
    EXPECT_GT(Position(player).x, 9.0f);
}

TEST_F(MovementLevel, ThePlayerHidesInTheLockerAndAGuardPullsItOutAtTheExit) {
    Load();
    engine::GameObject* locker = world.Find("Locker");
    ASSERT_NE(locker, nullptr);
    auto* slot = locker->GetComponent<Ostrel::Environment::BaseContainer>();
    auto* place = locker->GetComponent<Ostrel::Environment::Container>();
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(place, nullptr);
    ASSERT_NE(place->Exit.Get(), nullptr);

    slot->Put(*player);
    world.Step(kFrame);
    EXPECT_EQ(player->Container(), slot);
    EXPECT_TRUE(player->Hidden);
    EXPECT_FALSE(player->GetVisibleObject()->Visible()) << "drawn hidden at once";
    EXPECT_FALSE(Movement(player).MovementEnabled());
    EXPECT_TRUE(slot->UsedContainer);
    EXPECT_LT(Vector3::Distance(Position(player), slot->CharacterPoint->Position()), 1e-3f);

    EXPECT_FALSE(place->ForceExtract(*guard).has_value()) << "no animation sets: at once";
    world.Step(kFrame);
    EXPECT_EQ(player->Container(), nullptr);
    EXPECT_FALSE(player->Hidden);
    EXPECT_TRUE(player->GetVisibleObject()->Visible());
    EXPECT_TRUE(Movement(player).MovementEnabled());
    const Vector3 exit = place->Exit->Position();
    EXPECT_LT(Vector3::Distance({Position(player).x, 0, Position(player).z}, {exit.x, 0, exit.z}),
              0.05f);
}

}  // namespace
}  // namespace character_test
