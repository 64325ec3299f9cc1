// Save gates and level checkpoints: which components a gate writes, the gate
// records and ids of a level's file, and restoring them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/scene/ObjectBuilder.h"
#include "game/framework/app/GameManager.h"
#include "game/framework/audio/LevelTheme.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/SerializationGate.h"
#include "tests/game/framework/save/CheckpointFixture.h"

namespace Ostrel::GameSave::CheckpointTests {
namespace {

using engine::LogCapture;
using engine::LogLevel;

TEST_F(Checkpoints, AGateCollectsDownToTheNextGate) {
    GameObject& root = Make("Root");
    root.AddComponent<Marker>();
    GameObject& child = Make("Child", &root);
    child.AddComponent<Crate>();
    GameObject& inner = Make("Inner", &root);
    inner.AddComponent<SerializationGate>();
    Make("Deep", &inner).AddComponent<Crate>();
    SerializationGate& gate = root.AddComponent<SerializationGate>();
    gate.CollectComponents();
    ASSERT_EQ(gate.Components.size(), 2u);
    EXPECT_EQ(&gate.Components[0]->GetGameObject(), &root);
    EXPECT_EQ(&gate.Components[1]->GetGameObject(), &child);
}

// The entry of a component destroyed after collection keeps its place in the
// record but names nothing: empty object, type and data, not enabled.
TEST_F(Checkpoints, AComponentDestroyedSinceCollectionIsAnEmptyEntry) {
    GameObject& root = Make("Root");
    root.AddComponent<Marker>();
    Crate& crate = Make("Child", &root).AddComponent<Crate>();
    SerializationGate& gate = root.AddComponent<SerializationGate>();
    gate.CollectComponents();
    ASSERT_EQ(gate.Components.size(), 2u);
    world.DestroyImmediate(&crate);

    engine::BinaryWriter writer;
    ASSERT_TRUE(gate.SerializeInstance(writer).Ok());
    const std::vector<std::byte> bytes = writer.TakeBytes();
    engine::BinaryReader reader(bytes);
    std::int32_t count = 0;
    ASSERT_TRUE(reader.ReadInt32(count));
    EXPECT_EQ(count, 2);
    struct Expected {
        const char* objectName;
        const char* type;
        bool enabled;
    };
    for (const Expected& expected :
         {Expected{"PrefabRoot", "Test.Save.Marker", true}, Expected{"", "", false}}) {
        SCOPED_TRACE(expected.objectName);
        std::string objectName;
        std::string type;
        bool enabled = !expected.enabled;
        std::string data = "unread";
        ASSERT_TRUE(reader.ReadString(objectName));
        ASSERT_TRUE(reader.ReadString(type));
        ASSERT_TRUE(reader.ReadBool(enabled));
        ASSERT_TRUE(reader.ReadString(data));
        EXPECT_EQ(objectName, expected.objectName);
        EXPECT_EQ(type, expected.type);
        EXPECT_EQ(enabled, expected.enabled);
        EXPECT_EQ(data, "");  // a marker has no stored members: an empty payload
    }
    EXPECT_TRUE(reader.AtEnd());
}

// A level: gate 0 on "Guard" (a crate on a child "Body" and a marker on the
// gate's object), gate 1 on "Door" (a crate on the gate's object).
class LevelCheckpoints : public Checkpoints {
protected:
    void SetUp() override {
        Checkpoints::SetUp();
        // Gates are restored into the scene that holds the level driver; it
        // stays disabled, so the level is never prepared.
        Make("Level").AddComponent<Ostrel::GameManager>().SetEnabled(false);
        GameObject& guard = Make("Guard");
        guard.AddComponent<Marker>();
        body = &Make("Body", &guard).AddComponent<Crate>();
        guardGate = &guard.AddComponent<SerializationGate>();
        guardGate->myID = 0;
        GameObject& door = Make("Door");
        doorCrate = &door.AddComponent<Crate>();
        doorGate = &door.AddComponent<SerializationGate>();
        doorGate->myID = 1;
        world.Step(1.0f / 30);
        for (SerializationGate* g : {guardGate, doorGate}) {
            g->CollectComponents();
        }
    }

    std::vector<std::byte> Save() {
        engine::BinaryWriter writer;
        auto status = SaveManager::SerializeScene(writer);
        EXPECT_TRUE(status.Ok()) << (status.Ok() ? "" : status.Error().Message());
        return writer.TakeBytes();
    }

    engine::SerialStatus Restore(const std::vector<std::byte>& bytes) {
        engine::BinaryReader reader(bytes, "save_1.data");
        return SaveManager::DeserializeScene(reader);
    }

    Crate* body = nullptr;
    Crate* doorCrate = nullptr;
    SerializationGate* guardGate = nullptr;
    SerializationGate* doorGate = nullptr;
};

TEST_F(Checkpoints, GatesMadeWithoutAnIdTakeDistinctRunTimeIds) {
    auto& first = Make("Made 1").AddComponent<SerializationGate>();
    auto& second = Make("Made 2").AddComponent<SerializationGate>();
    EXPECT_GE(first.myID, SerializationGate::kFirstRuntimeId);
    EXPECT_GE(second.myID, SerializationGate::kFirstRuntimeId);
    EXPECT_NE(first.myID, second.myID);

    // A level of the build list counts in a block of its own, so its gates never
    // take the ids of another loaded scene's.
    engine::Scene& level = world.CreateScene("Level 2");
    level.SetBuildIndex(2);
    auto& inLevel = world.CreateGameObject("Made 3", &level).AddComponent<SerializationGate>();
    EXPECT_EQ(inLevel.myID,
              SerializationGate::kFirstRuntimeId + 3 * SerializationGate::kRuntimeIdsPerScene);
    world.DestroyImmediate(&second.GetGameObject());
    auto& third = Make("Made 4").AddComponent<SerializationGate>();
    EXPECT_GT(third.myID, first.myID) << "past every id its scene holds";

    const auto authored = nlohmann::json::parse(
        R"({"id": 1, "name": "Door", "components": [
              {"id": 2, "type": "SerializationGate", "fields": {"myID": 7}}]})");
    engine::ObjectBuilder builder(world, *world.ActiveScene(), "level.json");
    GameObject* door = builder.BuildObjectTree(authored, nullptr);
    builder.Finish();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetComponent<SerializationGate>()->myID, 7) << "an authored id stays";
}

// A level as its scene file makes it, in a world of its own: the theme's
// object (its gate is made while the level wakes), a door with an authored
// gate, and a crate that gets a gate of its own while playing.
struct LoadedLevel {
    LoadedLevel() {
        engine::Scene& scene = world.CreateScene("Level 1");
        (void)world.SetActiveScene(scene);
        const auto authored = nlohmann::json::parse(R"([
            {"id": 1, "name": "Theme", "components": [
                {"id": 2, "type": "LevelTheme", "fields": {"AudioClipName": "calm"}}]},
            {"id": 3, "name": "Door", "components": [
                {"id": 4, "type": "Test.Save.Crate"},
                {"id": 5, "type": "SerializationGate", "fields": {"myID": 7}}]}])");
        engine::ObjectBuilder builder(world, scene, "level_1.json");
        for (const auto& object : authored) {
            EXPECT_NE(builder.BuildObjectTree(object, nullptr), nullptr);
        }
        builder.Finish();
        world.Step(1.0f / 30);
        GameObject& dropped = world.CreateGameObject("Dropped", &scene);
        crate = &dropped.AddComponent<Crate>();
        dropped.AddComponent<SerializationGate>();
        theme = world.FindObjectOfType<LevelTheme>();
    }

    [[nodiscard]] std::vector<std::int32_t> GateIds() {
        std::vector<std::int32_t> ids;
        for (const SerializationGate* gate : world.FindObjectsOfType<SerializationGate>()) {
            ids.push_back(gate->myID);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    engine::World world;
    LevelTheme* theme = nullptr;
    Crate* crate = nullptr;
};

TEST_F(Checkpoints, RunTimeIdsFollowTheSceneSoThatAReopenedLevelRestores) {
    std::vector<std::byte> saved;
    std::vector<std::int32_t> firstIds;
    {
        LoadedLevel level;
        ASSERT_NE(level.theme, nullptr);
        level.theme->AudioClipName = "chase";
        level.crate->Health = 12;
        firstIds = level.GateIds();
        engine::BinaryWriter writer;
        ASSERT_TRUE(SaveManager::SerializeScene(writer).Ok());
        saved = writer.TakeBytes();
    }
    LoadedLevel reopened;
    EXPECT_EQ(reopened.GateIds(), firstIds) << "the same gates, the same ids";
    EXPECT_EQ(
        std::count_if(firstIds.begin(), firstIds.end(),
                      [](std::int32_t id) { return id >= SerializationGate::kFirstRuntimeId; }),
        2)
        << "the theme's and the dropped crate's gates are made while playing";
    LogCapture log;
    engine::BinaryReader reader(saved, "save_1.data");
    ASSERT_TRUE(SaveManager::DeserializeScene(reader).Ok());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "every gate of the file is found";
    EXPECT_EQ(reopened.theme->AudioClipName, "chase");
    EXPECT_EQ(reopened.crate->Health, 12);
}

TEST_F(LevelCheckpoints, ALevelWithoutGatesIsFourBytes) {
    guardGate->GetGameObject().SetActive(false);
    doorGate->DontSerialize = true;
    const auto bytes = Save();
    EXPECT_EQ(bytes, (std::vector<std::byte>(4, std::byte{0})));
    ASSERT_TRUE(Restore(bytes).Ok());
    EXPECT_TRUE(Loads().empty());
    EXPECT_FALSE(guardGate->GetGameObject().ActiveSelf())
        << "gates not in the file keep their state";
}

TEST_F(LevelCheckpoints, RestoreAppliesEveryRecordThenActivatesAndLoadsGateByGate) {
    body->Health = 12;
    doorCrate->Open = true;
    const auto bytes = Save();
    body->Health = 100;
    doorCrate->Open = false;
    guardGate->GetGameObject().SetActive(false);

    ASSERT_TRUE(Restore(bytes).Ok());
    EXPECT_EQ(body->Health, 12);
    EXPECT_TRUE(doorCrate->Open);
    EXPECT_TRUE(guardGate->GetGameObject().ActiveSelf()) << "a restored gate's object is activated";
    const std::vector<std::string> expected{"Guard:Marker", "Body:OnLoad", "Door:OnLoad"};
    EXPECT_EQ(Loads(), expected);
}

// The gate ids of a level checkpoint and, for each gate, the object names of
// its record's entries, in file order.
std::vector<std::pair<std::int32_t, std::vector<std::string>>> GateEntries(
    const std::vector<std::byte>& bytes) {
    engine::BinaryReader reader(bytes);
    std::int32_t count = 0;
    EXPECT_TRUE(reader.ReadInt32(count));
    std::vector<std::pair<std::int32_t, std::vector<std::string>>> gates(
        static_cast<std::size_t>(count));
    for (auto& gate : gates) {
        EXPECT_TRUE(reader.ReadInt32(gate.first));
    }
    for (auto& gate : gates) {
        std::int32_t entries = 0;
        EXPECT_TRUE(reader.ReadInt32(entries));
        for (std::int32_t i = 0; i < entries; ++i) {
            std::string object;
            std::string type;
            bool enabled = false;
            std::string data;
            EXPECT_TRUE(reader.ReadString(object) && reader.ReadString(type) &&
                        reader.ReadBool(enabled) && reader.ReadString(data));
            gate.second.push_back(object);
        }
    }
    EXPECT_TRUE(reader.AtEnd());
    return gates;
}

// Three gates: "Inner", a gate of its own below the guard's, is written under
// its own id and not in the guard's record; the door's object, switched off
// after the save, is switched on by the restore.
TEST_F(LevelCheckpoints, AThreeGateLevelRoundTripsWithTheNestedGateApart) {
    GameObject& inner = Make("Inner", &guardGate->GetGameObject());
    Crate& deep = Make("Deep", &inner).AddComponent<Crate>();
    SerializationGate& innerGate = inner.AddComponent<SerializationGate>();
    innerGate.myID = 2;
    for (SerializationGate* g : {guardGate, &innerGate, doorGate}) {
        g->CollectComponents();
    }
    body->Health = 12;
    deep.Health = 3;
    deep.Items = {{"key_blue", 1}};
    doorCrate->Open = true;
    const auto bytes = Save();
    const std::vector<std::pair<std::int32_t, std::vector<std::string>>> expected{
        {0, {"PrefabRoot", "Body"}}, {2, {"Deep"}}, {1, {"PrefabRoot"}}};
    EXPECT_EQ(GateEntries(bytes), expected);

    body->Health = 100;
    deep.Health = 100;
    deep.Items.clear();
    doorCrate->Open = false;
    doorGate->GetGameObject().SetActive(false);
    ASSERT_TRUE(Restore(bytes).Ok());
    EXPECT_EQ(body->Health, 12);
    EXPECT_EQ(deep.Health, 3);
    EXPECT_EQ(deep.Items, (std::vector<Supply>{{"key_blue", 1}}));
    EXPECT_TRUE(doorCrate->Open);
    EXPECT_TRUE(doorGate->GetGameObject().ActiveSelf());
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Guard:Marker", "Body:OnLoad", "Deep:OnLoad",
                                                 "Door:OnLoad"}));
}

TEST_F(LevelCheckpoints, MissingGatesObjectsAndComponentsAreSkippedAndTheRestRestored) {
    body->Health = 12;
    doorCrate->Open = true;
    const auto bytes = Save();
    body->Health = 100;
    doorCrate->Open = false;
    guardGate->myID = 7;  // its record has no gate now
    body->GetGameObject().SetName("Renamed");

    LogCapture log;
    ASSERT_TRUE(Restore(bytes).Ok());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ненашли serializationGate на сцене с ID = 0"));
    EXPECT_TRUE(doorCrate->Open);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Door:OnLoad"}));

    // The gate is found again, but its child is not: that entry alone is skipped.
    guardGate->myID = 0;
    Loads().clear();
    ASSERT_TRUE(Restore(bytes).Ok());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "В префабе не найден обьект Body"));
    EXPECT_EQ(body->Health, 100);
    EXPECT_EQ(Loads(), (std::vector<std::string>{"Guard:Marker", "Renamed:OnLoad", "Door:OnLoad"}))
        << "the gate still activates and all its components still load";
}

TEST_F(LevelCheckpoints, ADamagedFileEndsTheRestoreBeforeAnyActivation) {
    doorCrate->Open = true;
    const auto bytes = Save();
    doorCrate->Open = false;
    guardGate->GetGameObject().SetActive(false);

    std::vector<std::byte> truncated(bytes.begin(), bytes.end() - 3);
    auto cut = Restore(truncated);
    ASSERT_FALSE(cut.Ok());
    EXPECT_NE(cut.Error().Message().find("save_1.data"), std::string::npos);
    EXPECT_TRUE(Loads().empty());
    EXPECT_FALSE(guardGate->GetGameObject().ActiveSelf());

    std::vector<std::byte> huge = bytes;
    huge[0] = std::byte{0xFF};
    huge[1] = std::byte{0xFF};
    ASSERT_FALSE(Restore(huge).Ok()) << "a gate count the bytes cannot hold";
    // An entry count beyond the bytes left, in the first record (after N and two ids).
    std::vector<std::byte> entries = bytes;
    entries[12] = std::byte{0x00};
    entries[13] = std::byte{0x00};
    entries[14] = std::byte{0x10};
    auto oversized = Restore(entries);
    ASSERT_FALSE(oversized.Ok());
    EXPECT_NE(oversized.Error().Message().find("more than the bytes left"), std::string::npos);
}

}  // namespace
}  // namespace Ostrel::GameSave::CheckpointTests
