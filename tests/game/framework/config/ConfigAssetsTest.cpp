/*
 * Checks the configuration tables twice over, first against small JSON assets that each test
 * writes into its own resource folder, then against the demo campaign's own content. The tables
 * are reached through static functions and keep what they loaded, so both fixtures clear every
 * table before and after each test. A test therefore has to put its JSON in place before its first
 * lookup. Along the way the tests pin what a lookup gives for duplicate, unknown and empty ids,
 * and what reaches the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/LogCapture.h"
#include "game/framework/config/ColorManagerConfig.h"
#include "game/framework/config/ConfigBoostClass.h"
#include "game/framework/config/ConfigInventoryClass.h"
#include "game/framework/config/ConfigRoomType.h"
#include "game/framework/config/ConfigWeapons.h"
#include "game/framework/config/SerializablePrefabManager.h"
#include "tests/game/framework/FrameworkTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using namespace Ostrel::DB;

// The loaded tables are static and outlive a test, so without this a lookup could answer from the
// JSON of the test before. A further config used in these tests needs its reset added here.
void ResetConfigs() {
    ColorManagerConfig::ResetForTests();
    ConfigInventoryClass::ResetForTests();
    ConfigLevels::ResetForTests();
    ConfigBoostClass::ResetForTests();
    ConfigRoomType::ResetForTests();
    ConfigWeapons::ResetForTests();
    SerializablePrefabManager::ResetCacheForTests();
}

class ConfigAssetsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetConfigs(); }
    void TearDown() override { ResetConfigs(); }
    // The type name serves twice, in the file name and in the "type" entry:
    // "Ostrel.DB.ConfigWeapons" gives ConfigOstrel.DB.ConfigWeapons.json. The fields are pasted in
    // unescaped, so they must already be a valid JSON object.
    void Write(const std::string& type, const std::string& fields) {
        resources_.Write("Config" + type + ".json",
                         R"({"type": ")" + type + R"(", "fields": )" + fields + "}");
        engine::Resources::SetRoot(resources_.Path());
    }
    // Fixture members are destroyed after TearDown, so the tables are reset while this folder
    // object still exists.
    framework_test::ResourceFolder resources_;
};

TEST_F(ConfigAssetsTest, LookupsTakeTheFirstExactMatchInAuthoredOrder) {
    Write("Ostrel.DB.ConfigInventoryClass", R"({"Items": [
        {"Name": "RedCard", "UId": "card", "DurationApplication": 1.5},
        {"Name": "Duplicate", "UId": "card"},
        {"Name": "Key", "UId": "key", "Color": [1, 0.5, 0, 1]}]})");
    Write("Ostrel.DB.ConfigRoomType", R"({"Items": [
        {"Name": "Lobby", "UId": "lobby"}, {"Name": "Lobby", "UId": "lobby2"},
        {"Name": "Vault", "UId": "vault"}]})");
    Write("Ostrel.DB.ConfigWeapons", R"({"Weapons": [
        {"Name": "Uzi", "MaxBullets": 30, "Type": "Firearm"},
        {"Name": "Bomb", "MaxBullets": 1, "Type": "Grenade"},
        {"Name": "Uzi", "MaxBullets": 99}]})");

    const auto card = ConfigInventoryClass::GetItem("card");
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->Name, "RedCard") << "the first of two classes with one UId";
    EXPECT_FLOAT_EQ(card->DurationApplication, 1.5f);
    EXPECT_EQ(ConfigInventoryClass::GetItem("key")->Color, engine::Color(1, 0.5f, 0, 1));
    EXPECT_FALSE(ConfigInventoryClass::GetItem("Card").has_value()) << "case-sensitive";

    // GetID goes from name to UId, the reverse of GetItem. Two rooms are called Lobby and the
    // first one wins, so the answer is "lobby" and not "lobby2". An unknown name gives an empty
    // string rather than an empty optional.
    EXPECT_EQ(ConfigRoomType::GetID("Lobby"), "lobby");
    EXPECT_EQ(ConfigRoomType::GetID("Kitchen"), "");
    EXPECT_EQ(ConfigRoomType::GetItem("vault")->Name, "Vault");
    // RoomId holds only the UId and finds its title through the table, so an id that no room has
    // gives an empty title instead of failing.
    EXPECT_EQ((RoomId{"vault"}).RoomTitle(), "Vault");
    EXPECT_EQ((RoomId{"attic"}).RoomTitle(), "");
    EXPECT_EQ((RoomId{""}).RoomTitle(), "");
    EXPECT_FALSE((RoomId{""}).Item().has_value());

    const auto weapons = ConfigWeapons::Instance();
    ASSERT_NE(weapons, nullptr);
    // The later Uzi entry has 99 bullets, so 30 proves that the first entry was taken.
    EXPECT_EQ(weapons->GetWeapon("Uzi")->MaxBullets, 30);
    EXPECT_EQ(weapons->GetWeapon("Bomb")->Type, WeaponType::Grenade);
    EXPECT_FALSE(weapons->GetWeapon("uzi").has_value());
}

TEST_F(ConfigAssetsTest, EmptyIdsGiveNoneWithoutLoadingAndAMissingAssetGivesNone) {
    // This test never calls Write, so a real load attempt has no asset to find and leaves a
    // warning. The capture has to exist before the first lookup for the count below to mean
    // anything.
    const LogCapture log;
    EXPECT_FALSE(ConfigInventoryClass::GetItem("").has_value());
    EXPECT_FALSE(ConfigRoomType::GetItem("").has_value());
    EXPECT_FALSE(ConfigBoostClass::GetItem("").has_value());
    EXPECT_FALSE(ConfigLevels::GetItem("").has_value());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "nothing was loaded";

    // A non-empty id does reach the load, which shows that the zero above came from the empty ids
    // being turned away early.
    EXPECT_FALSE(ConfigInventoryClass::GetItem("card").has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ConfigOstrel.DB.ConfigInventoryClass"));
    EXPECT_EQ(ConfigRoomType::GetID("Lobby"), "");
    // The whole-table accessor reports a missing asset as null, so callers must test the pointer
    // before using it.
    EXPECT_EQ(ColorManagerConfig::Instance(), nullptr);
}

TEST_F(ConfigAssetsTest, NamedColoursFirstMatchAndAuthoringEdits) {
    // Colours may be authored as an array of components or as a hex string, and an entry may leave
    // its colour out. The hex form here has no alpha digits and loads with alpha 1.
    Write("Ostrel.DB.ColorManagerConfig", R"({"refColorList": [
        {"stringID": "A", "color": [1, 0, 0, 1]}, {"stringID": "B", "color": "#00FF00"},
        {"stringID": "C"}, {"stringID": "A", "color": [0, 0, 1, 1]}]})");
    const auto config = ColorManagerConfig::Instance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetRefColor("A")->color, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(config->GetRefColor("B")->color, engine::Color(0, 1, 0, 1));
    EXPECT_FALSE(config->GetRefColor("D").has_value());

    ColorManagerConfig edited;
    edited.refColorList = config->refColorList;
    // Taken as a copy because AddColor changes the list while this is its argument; a reference
    // into the list could be left dangling when the elements move.
    const RefColor c = edited.refColorList[2];
    const RefColor added{"New", engine::Color::White()};
    edited.AddColor(c, added);
    ASSERT_EQ(edited.refColorList.size(), 5u);
    EXPECT_EQ(edited.refColorList[2].stringID, "New") << "in front of the entry given";
    EXPECT_EQ(edited.refColorList[3].stringID, "C");
    // No entry matches the first argument, so the new colour goes to the end, making six entries.
    edited.AddColor(RefColor{"Nowhere", {}}, RefColor{"Last", {}});
    EXPECT_EQ(edited.refColorList.back().stringID, "Last");
    edited.RemoveColor(added);
    // Six entries less the removed one leave five, and "C" moves back from index 3 to index 2.
    EXPECT_EQ(edited.refColorList.size(), 5u);
    EXPECT_EQ(edited.refColorList[2].stringID, "C");
    edited.AddColor(RefColor{});
    EXPECT_EQ(edited.refColorList.back().stringID, "New Color");
}

TEST_F(ConfigAssetsTest, StoredTemplatesIndexTheFirstOfEachIdAndLogEachDuplicate) {
    resources_.Write("Stored/Crate.prefab.json", R"({"root": {"name": "Crate"}})");
    resources_.Write("Stored/Barrel.prefab.json", R"({"root": {"name": "Barrel"}})");
    resources_.Write("Stored/Box.prefab.json", R"({"root": {"name": "Box"}})");
    // Three entries share the id "a". The first is kept, so barrel and "box again" each cause one
    // error, two in all.
    Write("Ostrel.DB.SerializablePrefabManager", R"({"Items": [
        {"Name": "crate", "ID": "a", "Item": "Stored/Crate"},
        {"Name": "barrel", "ID": "a", "Item": "Stored/Barrel"},
        {"Name": "box", "ID": "b", "Item": "Stored/Box"},
        {"Name": "box again", "ID": "a", "Item": "Stored/Box"}]})");
    const LogCapture log;
    const auto a = SerializablePrefabManager::AquireItem("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Path(), "Stored/Crate");
    EXPECT_EQ(SerializablePrefabManager::AquireItem("b")->Path(), "Stored/Box");
    // An unknown id gives null and adds no error of its own, as the count of two below confirms.
    EXPECT_EQ(SerializablePrefabManager::AquireItem("c"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u) << "one error per later duplicate, index built once";
    // The two names come from different places: "barrel" is the Name in the list, while "Crate"
    // with its capital belongs to the stored prefab, whose list entry is named "crate".
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Prefab manager encountered duplicate prefab IDs: barrel is "
                             "conflicting with Crate"));
    // The rebuild meets the same two duplicates again, so the total goes from 2 to 4.
    SerializablePrefabManager::LoadCache();
    EXPECT_EQ(log.Count(LogLevel::Error), 4u) << "a forced rebuild walks the list again";
}

// The demo campaign's own tables load without a warning and carry what the
// game looks up in them.
class ShippedConfigTest : public ::testing::Test {
protected:
    void SetUp() override { ResetConfigs(); }
    void TearDown() override { ResetConfigs(); }

    // Built with the fixture, before SetUp runs, so the root already points at the shipped content
    // when a test makes its first lookup.
    const test_support::ScopedResourcesRoot resources_{std::filesystem::path(STEALTH_CONTENT_DIR) /
                                                       "resources"};
};

TEST_F(ShippedConfigTest, TablesLoadCleanAndHoldTheNamesTheGameUses) {
    // Starts before any table is loaded, so the two closing checks also see the messages written
    // while loading.
    const LogCapture log;
    const auto colours = ColorManagerConfig::Instance();
    ASSERT_NE(colours, nullptr);
    // Each of the eight kinds needs a front and a back colour, for example "Hologram Terminal" and
    // "Hologram Terminal Back", so sixteen names must be present.
    for (const char* kind :
         {"All", "Character Hero", "Character Enemy", "Interactive Object", "Enemy Object",
          "Terminal Lines In", "Terminal Lines Out", "Terminal"}) {
        const std::string name = std::string("Hologram ") + kind;
        EXPECT_TRUE(colours->GetRefColor(name).has_value()) << name;
        EXPECT_TRUE(colours->GetRefColor(name + " Back").has_value()) << name << " Back";
    }
    const auto weapons = ConfigWeapons::Instance();
    ASSERT_NE(weapons, nullptr);
    for (const char* name : {"Uzi", "Bomb", "SmokeBomb", "StunBomb"}) {
        EXPECT_TRUE(weapons->GetWeapon(name).has_value()) << name;
    }
    ASSERT_NE(ConfigInventoryClass::Get(), nullptr);
    EXPECT_GE(ConfigInventoryClass::Get()->Items.size(), 3u);
    ASSERT_NE(ConfigRoomType::Get(), nullptr);
    EXPECT_FALSE(ConfigRoomType::Get()->Items.empty());
    // This lookup also builds the prefab index, so a duplicate id in the shipped list would show
    // up in the error count below.
    EXPECT_NE(SerializablePrefabManager::AquireItem("stored_crate"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
