// Level_01's compound as authored: the navigation mesh reaches every room,
// the guard room's post, its hiding and stash containers and the exit from
// the spawn; a change of the level's walls rebuilds the cached mesh; every
// save id is taken once; no two walls lie in each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LightProbes.h"
#include "engine/scene/SceneManager.h"
#include "game/ai/sensors/LightSensor.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/interaction/InteractionController.h"
#include "game/framework/save/SerializationGate.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/environment/Container.h"
#include "game/world/environment/doors/DoorBase.h"
#include "tests/game/ContentLevelFixture.h"

namespace {

using engine::NavMesh;
using engine::NavMeshBuildStatus;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vector3;

constexpr float kFrame = 1.0f / 30.0f;
// Walls are this thick; two walls that meet at a corner or a T share no
// more than a square of it.
constexpr float kWallThickness = 0.3f;

// Whether two wall boxes only meet: where they share floor, the shared
// part is no bigger than a wall's thickness either way and lies at an end
// of one of them (a corner or a T, not a cross or two walls along each
// other).
bool OnlyMeet(const engine::Bounds& a, const engine::Bounds& b) {
    const float joint = kWallThickness + 0.01f;
    const float x0 = std::max(a.Min().x, b.Min().x);
    const float x1 = std::min(a.Max().x, b.Max().x);
    const float z0 = std::max(a.Min().z, b.Min().z);
    const float z1 = std::min(a.Max().z, b.Max().z);
    if (x1 <= x0 || z1 <= z0) {
        return true;
    }
    if (x1 - x0 > joint || z1 - z0 > joint) {
        return false;
    }
    const auto atAnEnd = [&](const engine::Bounds& w) {
        const bool alongX = w.Size().x >= w.Size().z;
        const float lo = alongX ? w.Min().x : w.Min().z;
        const float hi = alongX ? w.Max().x : w.Max().z;
        const float s0 = alongX ? x0 : z0;
        const float s1 = alongX ? x1 : z1;
        return s0 - lo <= joint || hi - s1 <= joint;
    };
    return atAnEnd(a) || atAnEnd(b);
}

class Level01Layout : public test_support::ContentLevelFixture {
protected:
    void Load() {
        scenes = &engine::SceneManager::Of(world);
        ASSERT_TRUE(scenes->LoadBuildList(STEALTH_CONTENT_DIR));
        scene = scenes->LoadScene("Level_01");
        ASSERT_NE(scene, nullptr);
        world.Step(kFrame);
        ASSERT_NE(engine::NavigationService::CurrentMeshOf(&world), nullptr);
    }
    [[nodiscard]] engine::GameObject& Object(const std::string& name) const {
        engine::GameObject* found = world.Find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    [[nodiscard]] Vector3 PositionOf(const std::string& name) const {
        return Object(name).GetTransform().Position();
    }
    // Where the player stands to use a container.
    [[nodiscard]] Vector3 EnterOf(const std::string& name) const {
        auto* container = Object(name).GetComponent<Ostrel::Environment::Container>();
        EXPECT_NE(container, nullptr) << name;
        EXPECT_NE(container->Enter.Get(), nullptr) << name;
        return container->Enter->Position();
    }
    // The way over the mesh from the spawn to `target` ends there.
    [[nodiscard]] ::testing::AssertionResult ReachableFromSpawn(const Vector3& target) const {
        NavMeshPath path;
        if (!NavMesh::CalculatePath(PositionOf("PlayerSpawn"), target, NavMesh::AllAreas, path)) {
            return ::testing::AssertionFailure() << "no path at all";
        }
        if (path.Status() != NavMeshPathStatus::PathComplete) {
            return ::testing::AssertionFailure() << "the path stops short";
        }
        return ::testing::AssertionSuccess();
    }
    // The world boxes of the level's walls, by object name.
    [[nodiscard]] std::map<std::string, engine::Bounds> Walls() const {
        std::map<std::string, engine::Bounds> walls;
        for (const char* group : {"Walls", "Compound walls"}) {
            const engine::Transform& parent = Object(group).GetTransform();
            for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
                engine::GameObject& wall = parent.GetChild(i).GetGameObject();
                auto* box = wall.GetComponent<engine::BoxCollider>();
                EXPECT_NE(box, nullptr) << wall.Name();
                if (box != nullptr) {
                    walls.emplace(wall.Name(), box->GetBounds());
                }
            }
        }
        return walls;
    }

    // The name of what the player is offered to use now; "" for nothing.
    [[nodiscard]] static std::string Selected(const Ostrel::CharacterController& player) {
        const auto* chosen = dynamic_cast<const engine::Component*>(
            player.GetInteractionController()->SelectedObject());
        return chosen != nullptr ? chosen->GetGameObject().Name() : std::string();
    }

    engine::SceneManager* scenes = nullptr;
    engine::Scene* scene = nullptr;
};

TEST_F(Level01Layout, TheMeshReachesEveryRoomAndThePlacesOfTheLevelFromTheSpawn) {
    engine::LogCapture log;
    Load();
    struct Case {
        const char* what;
        Vector3 at;
    };
    const std::vector<Case> rooms = {
        {"yard", {0, 0, -5}},
        {"guard room", {14, 0, -8}},
        {"store room", {25, 0, -5}},
        {"east hall", {25, 0, 5}},
        {"north hall", {0, 0, 15}},
        {"archive", {0, 0, 25}},
        {"office", {15, 0, 20}},
        {"exit room", {25, 0, 15}},
        {"exit", PositionOf("ExitZone")},
        {"guard room post", PositionOf("Guard 3")},
        {"guard room locker", EnterOf("Guard room locker")},
        {"guard room nook", EnterOf("Guard room nook")},
        {"yard locker", EnterOf("Locker")},
    };
    for (const Case& c : rooms) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ReachableFromSpawn(c.at));
    }
    EXPECT_FALSE(ReachableFromSpawn({0, 0, 32})) << "nothing lies beyond the compound's walls";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "navigation"));
}

TEST_F(Level01Layout, TheExitLiesInTheNorthEastRoomAndTheGuardRoomPostIsDark) {
    Load();
    // The light a player's sensor would read there (0 dark .. 1 lit), from
    // the level's probes at chest height.
    const auto lightAt = [](Vector3 at) {
        engine::SphericalHarmonicsL2 sample;
        EXPECT_TRUE(engine::LightProbes::GetInterpolatedProbe({at.x, 1, at.z}, sample));
        return LightSensor::AmountOf(sample);
    };
    struct Place {
        const char* what;
        Vector3 at;
        bool lit;
    };
    const std::vector<Place> places = {
        {"guard room post", PositionOf("Guard 3"), false},
        {"guard room nook", EnterOf("Guard room nook"), false},
        {"east hall", {20, 0, 7}, false},
        {"archive", {2, 0, 25}, false},
        {"north hall", {-5, 0, 15}, true},
        {"store room", {25, 0, -5}, true},
        {"exit room", {25, 0, 21}, true},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        if (p.lit) {
            EXPECT_GT(lightAt(p.at), 0.6f);
        } else {
            EXPECT_LT(lightAt(p.at), 0.15f);
        }
    }

    const Vector3 exit = PositionOf("ExitZone");
    EXPECT_GT(exit.x, 20.0f);
    EXPECT_GT(exit.z, 10.0f);
    // The post stands within the AI updater's 6 m of the way from the yard's
    // east doorway to the east hall's, which runs along x = 12.5.
    const Vector3 post = PositionOf("Guard 3");
    EXPECT_LT(post.x - 12.5f, 6.0f);
    EXPECT_GT(post.x - 12.5f, 4.0f) << "beyond the reach of a walking step's noise";
    // The stash is a few metres from the post and takes a body, not the player.
    auto* nook = Object("Guard room nook").GetComponent<Ostrel::Environment::BaseContainer>();
    ASSERT_NE(nook, nullptr);
    EXPECT_TRUE(nook->ContainEnemy);
    EXPECT_FALSE(nook->ContainPlayer);
    EXPECT_LT(Vector3::Distance(PositionOf("Guard room nook"), post), 6.0f);
    EXPECT_LT(Vector3::Distance(PositionOf("Guard room locker"), post), 5.0f);
}

TEST_F(Level01Layout, ACachedMeshServesTheSameLevelAndAChangedLevelIsBuiltAnew) {
    Load();
    engine::NavigationService& navigation = engine::NavigationService::Of(world);
    EXPECT_EQ(navigation.Build(*scene), NavMeshBuildStatus::LoadedFromCache)
        << "the first load wrote the cache";
    EXPECT_TRUE(ReachableFromSpawn(PositionOf("ExitZone")));

    // Taking away the wall between the guard room and the store room opens a
    // straight way; the cache of the walled level must not be used for it.
    NavMeshPath before;
    ASSERT_TRUE(NavMesh::CalculatePath({18, 0, -8}, {22, 0, -8}, NavMesh::AllAreas, before));
    world.DestroyImmediate(&Object("Wall Guard room east"));
    world.Step(kFrame);
    engine::LogCapture log;
    EXPECT_EQ(navigation.Build(*scene), NavMeshBuildStatus::Built);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is stale, rebuilding"));
    NavMeshPath after;
    ASSERT_TRUE(NavMesh::CalculatePath({18, 0, -8}, {22, 0, -8}, NavMesh::AllAreas, after));
    EXPECT_LT(after.Length(), before.Length() - 2.0f) << "the new mesh runs through the gap";
}

// The player standing at the nook's front is offered it only while carrying
// a body, and the action puts the body in.
TEST_F(Level01Layout, TheGuardRoomNookTakesACarriedBodyFromItsFront) {
    Load();
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    auto* guard = Object("Guard 3").GetComponent<Ostrel::CharacterController>();
    ASSERT_NE(guard, nullptr);
    auto* nook = Object("Guard room nook").GetComponent<Ostrel::Environment::BaseContainer>();
    ASSERT_NE(nook, nullptr);
    const auto selected = [player] { return Selected(*player); };

    player->GetTransform().SetPosition(EnterOf("Guard room nook"));
    player->SetLookLocation(PositionOf("Guard room nook"));
    world.RunFrames(20, kFrame);
    EXPECT_NE(selected(), "Guard room nook") << "no hiding place for the player";

    guard->Stun(nullptr, 60);
    player->OnDrag(*guard);
    guard->OnDragMe(*player);
    world.RunFrames(5, kFrame);
    ASSERT_EQ(selected(), "Guard room nook") << "offered with a body in the arms";
    player->InteractStart();
    world.RunFrames(2, kFrame);
    EXPECT_EQ(guard->Container(), nook);
    EXPECT_TRUE(nook->UsedContainer);
    EXPECT_EQ(player->PersonalContainer()->Contents(), nullptr) << "the arms are empty again";
}

// The guard room's locker is offered to the player at its front and hides it.
TEST_F(Level01Layout, TheGuardRoomLockerHidesThePlayer) {
    Load();
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    player->GetTransform().SetPosition(EnterOf("Guard room locker"));
    player->SetLookLocation(PositionOf("Guard room locker"));
    world.RunFrames(20, kFrame);
    ASSERT_EQ(Selected(*player), "Guard room locker");
    player->InteractStart();
    world.RunFrames(2, kFrame);
    ASSERT_NE(player->Container(), nullptr);
    EXPECT_EQ(&player->Container()->GetGameObject(), &Object("Guard room locker"));
    EXPECT_TRUE(player->Hidden);
}

// The second door, between the north hall and the office, is closed at the
// start and opens for the player standing in front of it; no terminal holds it.
TEST_F(Level01Layout, TheOfficeDoorOpensForThePlayer) {
    Load();
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    ASSERT_NE(player, nullptr);
    auto* door = Object("Office door").GetComponent<Ostrel::Environment::Doors::DoorBase>();
    ASSERT_NE(door, nullptr);
    EXPECT_FALSE(door->Open);
    EXPECT_FALSE(door->Locked());

    const Vector3 at = PositionOf("Office door");
    player->GetTransform().SetPosition(at + Vector3(-1.2f, 0, 0));
    player->SetLookLocation(at);
    world.RunFrames(20, kFrame);
    ASSERT_EQ(Selected(*player), "Office door");
    player->InteractStart();
    player->InteractEnd();
    world.RunFrames(2, kFrame);
    EXPECT_TRUE(door->Open);
}

TEST_F(Level01Layout, EverySaveIdIsTakenOnce) {
    Load();
    std::map<int, std::vector<std::string>> owners;
    for (const auto* gate : world.FindObjectsOfType<SerializationGate>(true)) {
        owners[gate->myID].push_back(gate->GetGameObject().Name());
    }
    EXPECT_GE(owners.size(), 15u) << "the level's saved objects were found";
    for (const auto& [id, names] : owners) {
        SCOPED_TRACE(id);
        EXPECT_GE(id, 0) << names.front() << " has no save id";
        EXPECT_EQ(names.size(), 1u) << names.front() << " and " << names.back();
    }
}

TEST_F(Level01Layout, NoWallLiesInAnotherAndAllStandInsideTheCompound) {
    Load();
    const auto walls = Walls();
    ASSERT_GE(walls.size(), 20u);
    const float joint = kWallThickness / 2 + 0.01f;
    for (auto a = walls.begin(); a != walls.end(); ++a) {
        SCOPED_TRACE(a->first);
        const Vector3 lo = a->second.Min();
        const Vector3 hi = a->second.Max();
        EXPECT_GE(lo.x, -10.0f - joint);
        EXPECT_LE(hi.x, 30.0f + joint);
        EXPECT_GE(lo.z, -10.0f - joint);
        EXPECT_LE(hi.z, 30.0f + joint);
        EXPECT_NEAR(lo.y, 0.0f, 0.01f) << "standing on the floor";
        for (auto b = std::next(a); b != walls.end(); ++b) {
            EXPECT_TRUE(OnlyMeet(a->second, b->second)) << "overlaps " << b->first;
        }
    }
}

}  // namespace
