// A character's inventory: its operations over a table of sequences, counts
// clamped at the int range, authored items, and Items through a checkpoint.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectBuilder.h"
#include "game/characters/interaction/Inventory.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/SerializationGate.h"
#include "game/framework/save/Surrogates.h"

namespace Ostrel::Character {

// Printed by gtest when a comparison of Items fails.
inline void PrintTo(const ItemDescriptor& item, std::ostream* out) {
    *out << '{' << '"' << item.Key << "\", " << item.Count << '}';
}

namespace {

using engine::LogCapture;
using engine::LogLevel;

// The ends of the int range push counts to and past the clamp. In the removal case 10 - kMin would
// be 2147483658, one step of 11 beyond kMax, so the count has to stop at kMax.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// One call on the inventory and, for Remove and Contain, its answer.
struct Step {
    // Selects the call that Run makes; a new operation needs a branch in its switch and a helper
    // beside the three below.
    enum Op { kAdd, kRemove, kContain } op;
    std::string key;
    int value = 0;
    // Run compares this for kRemove and kContain; for kAdd it is not read, so Add fills in false.
    bool answer = false;
};

Step Add(std::string key, int amount) {
    return {Step::kAdd, std::move(key), amount, false};
}
Step Remove(std::string key, int value, bool answer) {
    return {Step::kRemove, std::move(key), value, answer};
}
Step Contain(std::string key, bool answer) {
    return {Step::kContain, std::move(key), 0, answer};
}

struct Case {
    const char* name;
    std::vector<Step> steps;
    // Compared whole with Items, so the order of entries and those with zero or negative counts
    // matter as much as the keys.
    std::vector<ItemDescriptor> items;  // afterwards
    // An exact number, not a minimum: a case that leaves it at 0 also asserts that nothing was
    // logged as a warning.
    std::size_t warnings = 0;           // count clamped at the int range
};

class InventoryOperations : public ::testing::Test {
protected:
    engine::World world;
    // Initialised from world, so it must stay declared after it. The object's name is what the
    // clamping test looks for in the log.
    Inventory& inventory = world.CreateGameObject("Player").AddComponent<Inventory>();

    // Plays the steps in order on the shared inventory. The checks are non-fatal, so a wrong
    // answer is reported with its step and key and the rest of the case still runs.
    void Run(const Case& c) {
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " key \"" + step.key + "\"");
            switch (step.op) {
                case Step::kAdd:
                    inventory.Add(step.key, step.value);
                    break;
                case Step::kRemove:
                    EXPECT_EQ(inventory.Remove(step.key, step.value), step.answer);
                    break;
                case Step::kContain:
                    EXPECT_EQ(inventory.Contain(step.key), step.answer);
                    break;
            }
        }
    }
};

TEST_F(InventoryOperations, FollowTheTableOfCases) {
    // Together the cases fix the arithmetic. Remove answers whether the key has an entry, not
    // whether enough was held. A removal at or above the count leaves 0 (3 less 5 gives 0, -3 less
    // -3 gives 0); a smaller one subtracts (-3 less -5 gives 2, 1 less -4 gives 5). Contain is
    // true for counts above 0. Entries are not erased at 0, which is why a used-up key still
    // removes.
    const std::vector<Case> cases{
        {"a count fallen to 0 is not held, but its key still removes",
         {Add("Key_Red", 2), Contain("Key_Red", true), Remove("Key_Red", 2, true),
          Contain("Key_Red", false), Remove("Key_Red", 1, true)},
         {{"Key_Red", 0}}},
        {"removing a key never added answers false and adds nothing",
         {Add("Key_Red", 1), Remove("Card_Blue", 1, false), Contain("Card_Blue", false)},
         {{"Key_Red", 1}}},
        {"removing from an empty inventory adds nothing", {Remove("Key_Red", 0, false)}, {}},
        {"removing more than is held leaves 0",
         {Add("Gas_Mask", 3), Remove("Gas_Mask", 5, true)},
         {{"Gas_Mask", 0}}},
        {"removing less than is held subtracts",
         {Add("Gas_Mask", 5), Remove("Gas_Mask", 2, true), Contain("Gas_Mask", true)},
         {{"Gas_Mask", 3}}},
        {"the same key twice is one entry with the sum",
         {Add("Key_Red", 2), Add("Card_Blue", 1), Add("Key_Red", 3)},
         {{"Key_Red", 5}, {"Card_Blue", 1}}},
        {"entries keep the order of first addition",
         {Add("C", 1), Add("A", 1), Add("B", 1), Add("A", 1), Add("C", 1)},
         {{"C", 2}, {"A", 2}, {"B", 1}}},
        {"the empty key matches only itself",
         {Add("", 1), Contain("", true), Contain(" ", false), Remove(" ", 1, false),
          Remove("Key_Red", 1, false)},
         {{"", 1}}},
        {"keys match case-sensitively",
         {Add("Key_Red", 1), Contain("key_red", false), Remove("KEY_RED", 1, false)},
         {{"Key_Red", 1}}},
        {"adding 0 makes an entry that is not held",
         {Add("Key_Red", 0), Contain("Key_Red", false)},
         {{"Key_Red", 0}}},
        {"a negative addition lowers the count below 0",
         {Add("Key_Red", 2), Add("Key_Red", -5), Contain("Key_Red", false)},
         {{"Key_Red", -3}}},
        {"a negative removal below a negative count subtracts",
         {Add("Key_Red", -3), Remove("Key_Red", -5, true)},
         {{"Key_Red", 2}}},
        {"a removal equal to the count leaves 0",
         {Add("Key_Red", -3), Remove("Key_Red", -3, true)},
         {{"Key_Red", 0}}},
        {"a negative removal adds",
         {Add("Key_Red", 1), Remove("Key_Red", -4, true)},
         {{"Key_Red", 5}}},
        {"sums up to the int range are exact",
         {Add("Key_Red", kMax), Add("Key_Red", kMin), Add("Card_Blue", kMin)},
         {{"Key_Red", -1}, {"Card_Blue", kMin}}},
        {"a sum past the top stays at the top",
         {Add("Key_Red", kMax), Add("Key_Red", 1), Contain("Key_Red", true)},
         {{"Key_Red", kMax}},
         1},
        {"a sum past the bottom stays at the bottom",
         {Add("Key_Red", -2), Add("Key_Red", kMin)},
         {{"Key_Red", kMin}},
         1},
        {"a removal past the top stays at the top",
         {Add("Key_Red", 10), Remove("Key_Red", kMin, true)},
         {{"Key_Red", kMax}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One inventory serves the whole table, so entries left by the previous case would
        // otherwise add to this one.
        inventory.Items.clear();
        // A new capture for each case keeps the warnings of one case out of the count of the next.
        LogCapture log;
        Run(c);
        EXPECT_EQ(inventory.Items, c.items);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
    }
}

TEST_F(InventoryOperations, AClampedCountNamesTheObjectAndTheKey) {
    LogCapture log;
    inventory.Add("Key_Red", kMax);
    // The first addition reaches kMax exactly and fits; this second one overflows and brings the
    // warning.
    inventory.Add("Key_Red", kMax);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Player")) << "the object";
    // Searched for with its quotation marks, so the message has to set the key off from the text
    // around it.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Key_Red\"")) << "the key";
}

// Surrogates must be set up before checkpoint members are written or read.
class InventoryCheckpoints : public ::testing::Test {
protected:
    void SetUp() override { GameSave::Serialization::Surrogates::Init(); }
};

// A level with a player that carries authored items and a checkpoint gate,
// built from scene JSON in a world of its own.
struct PlayerLevel {
    PlayerLevel() {
        engine::Scene& scene = world.CreateScene("Level 1");
        (void)world.SetActiveScene(scene);
        const auto authored = nlohmann::json::parse(R"({"id": 1, "name": "Player", "components": [
            {"id": 2, "type": "Ostrel.Character.Inventory", "fields": {"Items": [
                {"Key": "Key_Red", "Count": 1}, {"Key": "Gas_Mask", "Count": 2}]}},
            {"id": 3, "type": "SerializationGate", "fields": {"myID": 4}}]})");
        engine::ObjectBuilder builder(world, scene, "level_1.json");
        // The builder matches components and fields by the names in the JSON, so renaming the type
        // or its Items field has to be followed there.
        GameObject* player = builder.BuildObjectTree(authored, nullptr);
        builder.Finish();
        // Read after Finish so that warnings from that stage count too, and copied out because the
        // builder ends with the constructor.
        warnings = builder.Warnings();
        world.Step(1.0f / 30);
        if (player != nullptr) {
            // Stays null if the object or its component was not built; the tests assert on that
            // before using it. The pointer belongs to world and is valid only while this level
            // lives.
            inventory = player->GetComponent<Inventory>();
        }
    }

    using GameObject = engine::GameObject;
    engine::World world;
    Inventory* inventory = nullptr;
    int warnings = 0;
};

TEST_F(InventoryCheckpoints, AuthoredItemsLoadFromTheScene) {
    PlayerLevel level;
    ASSERT_NE(level.inventory, nullptr);
    EXPECT_EQ(level.warnings, 0);
    const std::vector<ItemDescriptor> authored{{"Key_Red", 1}, {"Gas_Mask", 2}};
    EXPECT_EQ(level.inventory->Items, authored);
    EXPECT_TRUE(level.inventory->Contain("Gas_Mask"));
}

TEST_F(InventoryCheckpoints, ARestoreReplacesTheItemsWithTheSavedList) {
    // Both live outside the block below so that the first level is gone before the second is
    // opened, and nothing but the bytes and the expected list carries over.
    std::vector<std::byte> saved;
    std::vector<ItemDescriptor> expected;
    {
        PlayerLevel level;
        ASSERT_NE(level.inventory, nullptr);
        // From the authored {Key_Red 1, Gas_Mask 2}, these calls add a new entry, bring one to
        // zero, and make one with an empty key and a negative count.
        level.inventory->Add("Card_Blue", 3);
        ASSERT_TRUE(level.inventory->Remove("Key_Red", 1));
        level.inventory->Add("", -4);
        // A copy, since the inventory itself is destroyed with its level at the end of the block.
        expected = level.inventory->Items;
        engine::BinaryWriter writer;
        ASSERT_TRUE(GameSave::SaveManager::SerializeScene(writer).Ok());
        saved = writer.TakeBytes();
    }
    // Checks the expected list itself, so the comparison after the restore cannot pass on two
    // lists that are wrong in the same way.
    ASSERT_EQ(expected, (std::vector<ItemDescriptor>{
                            {"Key_Red", 0}, {"Gas_Mask", 2}, {"Card_Blue", 3}, {"", -4}}));

    // Starts again with the authored items, Key_Red at 1 among them. A restore that merged instead
    // of replacing would leave that count behind.
    PlayerLevel reopened;
    ASSERT_NE(reopened.inventory, nullptr);
    // Begins after the level is built, so the count below covers the restore alone.
    LogCapture log;
    engine::BinaryReader reader(saved, "save_1.data");
    ASSERT_TRUE(GameSave::SaveManager::DeserializeScene(reader).Ok());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(reopened.inventory->Items, expected) << "zero and negative counts, in order";
    // The saved 0 has to win over the authored 1.
    EXPECT_FALSE(reopened.inventory->Contain("Key_Red"));
    EXPECT_TRUE(reopened.inventory->Contain("Card_Blue"));
}

}  // namespace
}  // namespace Ostrel::Character
