// The player's pose through checkpoints: saved as Position and Rotation,
// restored into a freshly opened level, and re-applied by OnLoad with the
// navigation agent switched the other way and back.

#include "game/characters/character/PlayerSaver.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/math/Quaternion.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationService.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/Surrogates.h"
#include "tests/engine/navigation/NavTestSupport.h"

namespace Ostrel::Character {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Quaternion;
using engine::Vector3;

// Puts a PlayerSaver on a player, moves the pose through it or through a save, and compares the
// transform that results. PlayerLevel supplies a complete level with a navigation mesh, while the
// last two tests use a bare world because they need no agent. In the checkpoint test the bytes are
// the sole link between two levels, since the first is destroyed before the second is built. The
// OnLoad tests skip the save and set the properties by hand before calling it. Positions are
// compared axis by axis and rotations by the angle between them.
constexpr float kFrame = 1.0f / 30;

// The tolerance applies to each axis by itself, not to the distance. The checks are non-fatal, so
// one failure reports every axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A level in a world of its own: a 12 x 12 m floor with its navigation mesh
// and the player, authored at the origin facing +z, with an agent, the
// saver and a checkpoint gate.
struct PlayerLevel {
    // The steps depend on each other: the mesh is built before the player, so the agent has a
    // floor to stand on when it starts. GoogleTest's fatal assertions cannot be used in a
    // constructor, so a failed build leaves the pointers null and the tests must check them.
    PlayerLevel() {
        engine::Scene& scene = world.CreateScene("Level_01");
        (void)world.SetActiveScene(scene);
        // The floor spans -6 to 6 on both axes, so every pose and destination used with this
        // level, such as (-5, 0, 5), lies inside it.
        const auto status = engine::NavigationService::Of(world).Build(
            scene, engine::nav_test::TestConfig(),
            engine::nav_test::Geometry({engine::nav_test::Floor(-6, -6, 6, 6)}));
        EXPECT_EQ(status, engine::NavMeshBuildStatus::Built);
        const auto authored = nlohmann::json::parse(R"({"id": 1, "name": "Player",
            "tag": "Player", "position": [0, 0, 0], "components": [
            {"id": 2, "type": "engine.NavMeshAgent"},
            {"id": 3, "type": "Ostrel.Character.PlayerSaver"},
            {"id": 4, "type": "SerializationGate", "fields": {"myID": 7}}]})");
        engine::ObjectBuilder builder(world, scene, "level_01.json");
        player = builder.BuildObjectTree(authored, nullptr);
        builder.Finish();
        EXPECT_EQ(builder.Warnings(), 0);
        // One frame runs before a test gets the level, so the tests start from a player that has
        // already been updated.
        world.Step(kFrame);
        if (player != nullptr) {
            agent = player->GetComponent<engine::NavMeshAgent>();
            saver = player->GetComponent<PlayerSaver>();
        }
    }

    // Dereferences player unchecked. A non-null saver or agent proves that player was built, so
    // tests assert one of those first.
    [[nodiscard]] engine::Transform& Pose() const { return player->GetTransform(); }

    // Owns everything the pointers below refer to. They are borrowed and must not be used after
    // the level goes out of scope.
    engine::World world;
    engine::GameObject* player = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    PlayerSaver* saver = nullptr;
};

class PlayerSaverTest : public ::testing::Test {
protected:
    // Runs before each test, so a test started on its own has the surrogates set up as well.
    void SetUp() override { GameSave::Serialization::Surrogates::Init(); }
};

TEST_F(PlayerSaverTest, ThePoseSurvivesACheckpointIntoAFreshLevel) {
    const Vector3 saved{3.0f, 0.0f, -2.0f};
    const Quaternion facing = Quaternion::Euler({0, 135, 0});
    // Declared outside the block so that the bytes outlive the level they were taken from.
    std::vector<std::byte> file;
    {
        PlayerLevel level;
        ASSERT_NE(level.saver, nullptr);
        level.Pose().SetPositionAndRotation(saved, facing);
        // Gives the agent two updates after the move. The check that follows would fail if it had
        // drawn the player back to the origin.
        level.world.RunFrames(2, kFrame);
        ExpectNear(level.saver->Position(), saved);
        engine::BinaryWriter writer;
        ASSERT_TRUE(GameSave::SaveManager::SerializeScene(writer).Ok());
        file = writer.TakeBytes();
    }

    // This player starts at the origin facing +z, so a restore that did nothing could not pass the
    // checks below.
    PlayerLevel reopened;
    ASSERT_NE(reopened.agent, nullptr);
    // Walking away when the restore comes: the old path must not pull the
    // player back off the restored spot.
    ASSERT_TRUE(reopened.agent->SetDestination({-5, 0, 5}));
    reopened.world.RunFrames(5, kFrame);
    ASSERT_TRUE(reopened.agent->HasPath());

    // Starts only after the level is set up, so the counts cover the restore alone.
    LogCapture log;
    engine::BinaryReader reader(file, "save_1.data");
    ASSERT_TRUE(GameSave::SaveManager::DeserializeScene(reader).Ok());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    ExpectNear(reopened.Pose().Position(), saved);
    // The angle is compared because q and -q describe the same rotation, which a component check
    // would call different.
    EXPECT_LT(Quaternion::Angle(reopened.Pose().Rotation(), facing), 0.01f);

    EXPECT_TRUE(reopened.agent->Enabled());
    EXPECT_TRUE(reopened.agent->IsOnNavMesh());
    EXPECT_FALSE(reopened.agent->HasPath()) << "switched off and on, the agent starts afresh";
    // Thirty frames of 1/30 s make one second, time enough for a leftover path to (-5, 0, 5) to
    // show as movement.
    reopened.world.RunFrames(30, kFrame);
    ExpectNear(reopened.Pose().Position(), saved);
    EXPECT_LT(Quaternion::Angle(reopened.Pose().Rotation(), facing), 0.01f);
}

TEST_F(PlayerSaverTest, OnLoadReappliesThePoseAndLeavesTheAgentAsItWas) {
    struct Case {
        const char* name;
        bool agentEnabled;
        Vector3 restored;
        Vector3 after;  // where the player stands after OnLoad
    };
    // The last two rows restore the same pose, (-1, 0.4, 3), and differ only in the agent's state:
    // enabled ends at height 0, disabled keeps 0.4.
    const Case cases[] = {
        {"enabled agent: taken up on the mesh", true, {2, 0, 1}, {2, 0, 1}},
        {"enabled agent: a pose above the floor lands on the mesh",
         true,
         {-1, 0.4f, 3},
         {-1, 0, 3}},
        {"disabled agent: the pose exactly as restored", false, {-1, 0.4f, 3}, {-1, 0.4f, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerLevel level;
        ASSERT_NE(level.saver, nullptr);
        // Set before OnLoad, because this is the state OnLoad has to leave behind.
        level.agent->SetEnabled(c.agentEnabled);
        const Quaternion facing = Quaternion::Euler({0, -60, 0});
        // The two setters stand in for the restore, which fills the same properties before OnLoad
        // is called.
        level.saver->SetPosition(c.restored);
        level.saver->SetRotation(facing);
        level.saver->OnLoad();
        EXPECT_EQ(level.agent->Enabled(), c.agentEnabled);
        ExpectNear(level.Pose().Position(), c.after);
        EXPECT_LT(Quaternion::Angle(level.Pose().Rotation(), facing), 0.01f);
        if (c.agentEnabled) {
            EXPECT_TRUE(level.agent->IsOnNavMesh());
            EXPECT_TRUE(level.agent->SetDestination({4, 0, 4})) << "the agent walks from there";
        }
    }
}

TEST_F(PlayerSaverTest, APlayerWithoutAnAgentIsNamedAndKeepsTheRestoredPose) {
    engine::World world;
    engine::GameObject& player = world.CreateGameObject("Player_NoAgent");
    auto& saver = player.AddComponent<PlayerSaver>();
    // There is no mesh or agent here, so the height of 2 has to survive unchanged.
    saver.SetPosition({1, 2, 3});
    saver.SetRotation(Quaternion::Euler({0, 30, 0}));
    LogCapture log;
    saver.OnLoad();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Player_NoAgent"));
    ExpectNear(player.GetTransform().Position(), {1, 2, 3});
    EXPECT_LT(Quaternion::Angle(player.GetTransform().Rotation(), Quaternion::Euler({0, 30, 0})),
              0.01f);
}

TEST_F(PlayerSaverTest, ThePropertiesAreTheWorldPoseUnderAParent) {
    engine::World world;
    engine::GameObject& lift = world.CreateGameObject("Lift");
    lift.GetTransform().SetPosition({0, 5, 0});
    lift.GetTransform().SetRotation(Quaternion::Euler({0, 90, 0}));
    engine::GameObject& player = world.CreateGameObject("Player");
    player.GetTransform().SetParent(&lift.GetTransform(), false);
    player.GetTransform().SetLocalPosition({0, 0, 1});
    auto& saver = player.AddComponent<PlayerSaver>();
    // The parent's quarter turn about y carries local (0, 0, 1) to (1, 0, 0); adding its position
    // (0, 5, 0) gives (1, 5, 0).
    ExpectNear(saver.Position(), {1, 5, 0});
    EXPECT_LT(Quaternion::Angle(saver.Rotation(), Quaternion::Euler({0, 90, 0})), 0.01f);
    saver.SetPosition({2, 5, 0});
    // The way back: (2, 5, 0) less the parent's (0, 5, 0) is (2, 0, 0), and undoing the quarter
    // turn gives (0, 0, 2).
    ExpectNear(player.GetTransform().LocalPosition(), {0, 0, 2});
}

}  // namespace
}  // namespace Ostrel::Character
