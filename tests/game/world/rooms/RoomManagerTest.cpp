/*
 * Checks the component that finds the room map of its own scene, answers room queries from it and
 * fills the shared IRoomMap link while it lives. The resource path is built from the scene's name,
 * and the map is loaded on first use, not when the component is added. The outcome of that first
 * load is kept, even when it is a miss, so a test has to write its file before the first query.
 * Each test has its own world and resource folder.
 */
#include "game/world/rooms/RoomManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "tests/game/framework/FrameworkTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Vector3;

// A single room with the single tile (4, -2), so any point that rounds elsewhere has no room.
const char* const kOneRoom =
    R"({"type": "LevelRoomData", "fields": {"rooms": [{"name": "Vault", "isSteet": true,
        "tiles": [{"x": 4, "z": -2}]}]}})";

// A world whose resources are a fresh folder; the room-map seam starts
// unfilled and is put back as it was after the test.
class RoomManagerTest : public ::testing::Test {
protected:
    // The object is created in the new scene, whose name decides which resource the manager looks
    // for. Nothing is loaded here yet.
    RoomManager& AddManager(const std::string& sceneName) {
        engine::Scene& scene = world.CreateScene(sceneName);
        return world.CreateGameObject("Rooms", &scene).AddComponent<RoomManager>();
    }
    [[nodiscard]] static std::string NameOf(const ILevelRoom* room) {
        return room != nullptr ? room->RoomName() : "(none)";
    }

    // The order of these members matters, as they are destroyed in reverse. The world goes first,
    // with its managers, then the folder, and the link is put back last, when no manager is left
    // to change it.
    Seam<IRoomMap>::Scoped seam{IRoomMap::Link};
    framework_test::ResourceFolder resources;
    engine::World world;
};

TEST_F(RoomManagerTest, TheMapIsTheResourceNamedAfterTheScene) {
    // The scene's name appears twice, as the folder and as the start of the file name. The path
    // carries no extension, while the files written below end in .json.
    EXPECT_EQ(RoomManager::ResourcePath("Level_03_2"),
              "Levels/Level_03_2/Level_03_2_LevelRoomData");
    resources.Write("Levels/Level_05/Level_05_LevelRoomData.json", kOneRoom);
    RoomManager& manager = AddManager("Level_05");
    ASSERT_TRUE(manager.HasLevelRoomData());
    // x 3.6 rounds to 4 and z -2.4 to -2, which is the Vault's tile; the height of 1.8 plays no
    // part.
    const ILevelRoom* room = manager.GetRoom(Vector3(3.6f, 1.8f, -2.4f));
    EXPECT_EQ(NameOf(room), "Vault");
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->IsSteet());
    EXPECT_EQ(manager.GetRoom(Vector3(0, 0, 0)), nullptr);
}

TEST_F(RoomManagerTest, TheSceneIsTheManagersNotTheActiveOne) {
    resources.Write("Levels/Level_05/Level_05_LevelRoomData.json", kOneRoom);
    // The folder holds no map for Level_01, so a manager that went by the active scene would find
    // nothing.
    engine::Scene& active = world.CreateScene("Level_01");
    ASSERT_TRUE(world.SetActiveScene(active));
    RoomManager& manager = AddManager("Level_05");
    EXPECT_TRUE(manager.HasLevelRoomData());
}

TEST_F(RoomManagerTest, TheMapIsLoadedOnFirstUseAndKept) {
    RoomManager& manager = AddManager("Level_05");
    // Written after the manager was created: the first use still finds it.
    resources.Write("Levels/Level_05/Level_05_LevelRoomData.json", kOneRoom);
    const auto first = manager.LevelRoomData();
    ASSERT_NE(first, nullptr);
    // With the file gone and the resource cache emptied, a second load could not succeed, so the
    // same pointer can only come from the manager itself.
    std::filesystem::remove(resources.Path() / "Levels/Level_05/Level_05_LevelRoomData.json");
    engine::Resources::ClearCache();
    EXPECT_EQ(manager.LevelRoomData(), first);
}

TEST_F(RoomManagerTest, ALevelWithoutAMapHasNoRoomsAndSaysSoOnceAtDebugLevel) {
    RoomManager& manager = AddManager("Level_09");
    // Capturing starts before the first use, which is when the missing map is reported.
    const LogCapture log;
    EXPECT_EQ(manager.LevelRoomData(), nullptr);
    EXPECT_FALSE(manager.HasLevelRoomData());
    EXPECT_EQ(manager.GetRoom(Vector3()), nullptr);
    EXPECT_EQ(manager.LevelRoomData(), nullptr);
    std::size_t mentions = 0;
    for (const engine::LogEntry& entry : log.Entries()) {
        // A bool adds as 0 or 1, so this counts the entries that name the path. Four queries were
        // made above, yet only the first may log it.
        mentions +=
            entry.message.find("Levels/Level_09/Level_09_LevelRoomData") != std::string::npos;
    }
    EXPECT_EQ(mentions, 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Levels/Level_09/Level_09_LevelRoomData"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    // A map that appears later is not looked for again.
    resources.Write("Levels/Level_09/Level_09_LevelRoomData.json", kOneRoom);
    // The miss was kept, so the file just written changes nothing for this manager.
    EXPECT_FALSE(manager.HasLevelRoomData());
}

TEST_F(RoomManagerTest, AnUnreadableMapIsAWarningNamingTheFileAndNoRooms) {
    // The text breaks off after its first member. The file is there but cannot be parsed, which
    // earns a warning, whereas a missing map gets only a debug line.
    resources.Write("Levels/Level_05/Level_05_LevelRoomData.json", "{\"type\": \"LevelRoomData\",");
    RoomManager& manager = AddManager("Level_05");
    const LogCapture log;
    EXPECT_FALSE(manager.HasLevelRoomData());
    EXPECT_EQ(manager.GetRoom(Vector3(4, 0, -2)), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Level_05_LevelRoomData"));
}

// The JSON is well formed, but its type is that of a single room and not of a map, so it is
// refused with a warning.
TEST_F(RoomManagerTest, AResourceOfAnotherTypeIsAWarningAndNoRooms) {
    resources.Write("Levels/Level_05/Level_05_LevelRoomData.json",
                    R"({"type": "LevelRoom", "fields": {}})");
    RoomManager& manager = AddManager("Level_05");
    const LogCapture log;
    EXPECT_FALSE(manager.HasLevelRoomData());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Level_05_LevelRoomData"));
}

TEST_F(RoomManagerTest, TheManagerIsTheRoomMapWhileItLives) {
    resources.Write("Levels/Level_05/Level_05_LevelRoomData.json", kOneRoom);
    // Makes sure the link starts empty, so that the manager added next is what fills it.
    ASSERT_EQ(IRoomMap::Instance(), nullptr);
    RoomManager& manager = AddManager("Level_05");
    EXPECT_EQ(RoomManager::Instance(), &manager);
    // No frame has run, so the link is filled while the component is being added.
    ASSERT_EQ(IRoomMap::Instance(), &manager);
    EXPECT_TRUE(IRoomMap::Instance()->HasLevelRoomData());
    EXPECT_EQ(NameOf(IRoomMap::Instance()->GetRoom(Vector3(4, 0, -2))), "Vault");

    // Destroyed at once and not at the end of a frame, so both instances must already be cleared
    // on the next line.
    world.DestroyImmediate(&manager.GetGameObject());
    EXPECT_EQ(IRoomMap::Instance(), nullptr);
    EXPECT_EQ(RoomManager::Instance(), nullptr);

    // The next level's manager fills it anew.
    RoomManager& next = AddManager("Level_06");
    // The link is filled even though Level_06 has no map; HasLevelRoomData is how a caller tells
    // the difference.
    EXPECT_EQ(IRoomMap::Instance(), &next);
    EXPECT_FALSE(IRoomMap::Instance()->HasLevelRoomData());
}

TEST_F(RoomManagerTest, ASecondLiveManagerIsAnErrorAndLeavesTheFirstInPlace) {
    RoomManager& first = AddManager("Level_05");
    // Capturing starts after the first manager, so the error counted below comes from adding the
    // second.
    const LogCapture log;
    (void)AddManager("Level_06");
    EXPECT_GE(log.Count(LogLevel::Error), 1u);
    // The second manager must not take over the link, or users would be switched to another
    // scene's map while the first is still alive.
    EXPECT_EQ(IRoomMap::Instance(), &first);
    EXPECT_EQ(RoomManager::Instance(), &first);
}

}  // namespace
