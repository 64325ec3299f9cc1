/*
 * Checks that copying an object shares its assets instead of loading or cloning them. Instances
 * are made from live objects and from template files, and the asset pointers they hold are
 * compared by address, at the top level and inside lists, arrays, records and children. One test
 * drives the builder directly to show how a copy names its assets: by "#" and an index into a
 * table handed over before the build. Asset paths in template files go through the resources
 * instead.
 */
#include "engine/scene/Instantiate.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectBuilder.h"
#include "tests/support/ScopedSetting.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class Skin : public Asset {
public:
    int tone = 0;
};

// Googletest finds this through the argument's namespace and uses it to print a skin in a failed
// expectation.
void PrintTo(const Skin& skin, std::ostream* os) {
    *os << "skin " << skin.tone << " '" << skin.Path() << "'";
}

// A record that holds an asset, inside a list: copies reach assets at any depth.
struct Slot {
    std::string label;
    std::shared_ptr<Skin> skin;
};

// Holds assets in each shape a copy must walk: a single pointer, a growing list, a fixed array and
// records in a list.
class Dresser : public Behaviour {
public:
    std::shared_ptr<Skin> skin;
    std::shared_ptr<Skin> spare;
    std::vector<std::shared_ptr<Skin>> wardrobe;
    std::array<std::shared_ptr<Skin>, 2> pair;
    std::vector<Slot> slots;
};

// The names given here are the keys that the json in the later tests uses under "type" and
// "fields". Registration runs during static initialisation, before any test needs them.
const bool kRegistered = [] {
    RegisterType<Skin>("Test.Copy.Skin").Field("Tone", &Skin::tone);
    RegisterType<Slot>("Test.Copy.Slot").Field("Label", &Slot::label).Field("Skin", &Slot::skin);
    RegisterType<Dresser>("Test.Copy.Dresser")
        .Base<Behaviour>()
        .Field("Skin", &Dresser::skin)
        .Field("Spare", &Dresser::spare)
        .Field("Wardrobe", &Dresser::wardrobe)
        .Field("Pair", &Dresser::pair)
        .Field("Slots", &Dresser::slots);
    return true;
}();

std::shared_ptr<Skin> MakeSkin(int tone, std::string path = {}) {
    auto skin = std::make_shared<Skin>();
    skin->tone = tone;
    skin->SetPath(std::move(path));
    return skin;
}

// Throws when the component is missing, so the test fails with the object's name instead of
// following a null pointer.
Dresser& DresserOf(GameObject& object) {
    Dresser* d = object.GetComponent<Dresser>();
    if (d == nullptr) {
        throw std::runtime_error(object.Name() + " has no dresser");
    }
    return *d;
}

class InstantiateAssets : public ::testing::Test {
protected:
    LogCapture log;
    World world;
};

// Where each asset of the original sits, and which copy it must be.
struct AssetCase {
    const char* what;
    // A pointer to member, so one loop can read the same field from both the original and the
    // copy.
    std::shared_ptr<Skin> Dresser::*field;
};

TEST_F(InstantiateAssets, ACopyHoldsTheOriginalsAssetsWithOrWithoutAPath) {
    ASSERT_TRUE(kRegistered);
    GameObject& original = world.CreateGameObject("Mannequin");
    Dresser& d = original.AddComponent<Dresser>();
    // Made in code: no resource path at all.
    d.skin = MakeSkin(1);
    // A path set in code that names no resource file: loading it again would fail.
    d.spare = MakeSkin(2, "Skins/Painted");

    GameObject& copy = Instantiate(original);
    Dresser& c = DresserOf(copy);
    ASSERT_NE(&c, &d);
    const AssetCase cases[] = {{"made in code", &Dresser::skin},
                               {"path without a file", &Dresser::spare}};
    for (const AssetCase& ac : cases) {
        SCOPED_TRACE(ac.what);
        ASSERT_NE(d.*ac.field, nullptr);
        // Shared pointers compare by address, so an equal skin loaded a second time would still
        // fail.
        EXPECT_EQ(c.*ac.field, d.*ac.field) << "the same shared asset, not a reload";
    }
    // A key that can't be resolved logs a warning, so an empty log shows that the made-up path was
    // not tried.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(InstantiateAssets, AssetsInListsArraysRecordsAndChildrenAreTheSameObjects) {
    GameObject& original = world.CreateGameObject("Rack");
    GameObject& shelf = world.CreateGameObject("Shelf");
    shelf.GetTransform().SetParent(&original.GetTransform());
    const auto red = MakeSkin(3);
    const auto blue = MakeSkin(4, "Skins/Blue");
    Dresser& top = original.AddComponent<Dresser>();
    // Holds a null and the same skin twice: the copy must keep the gap in its place and both uses
    // of the one object.
    top.wardrobe = {red, nullptr, blue, red};
    top.pair = {blue, nullptr};
    top.slots = {{"left", red}, {"empty", nullptr}, {"right", blue}};
    Dresser& low = shelf.AddComponent<Dresser>();
    low.skin = blue;

    GameObject& copy = Instantiate(original, Vector3(1, 0, 0), Quaternion::Identity());
    const Dresser& c = DresserOf(copy);
    // Compares element by element and by address, so order, gaps and repeats all have to match.
    EXPECT_EQ(c.wardrobe, top.wardrobe);
    EXPECT_EQ(c.pair, top.pair);
    ASSERT_EQ(c.slots.size(), 3u);
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.slots[i].label, top.slots[i].label);
        EXPECT_EQ(c.slots[i].skin, top.slots[i].skin);
    }
    ASSERT_EQ(copy.ChildCount(), 1u);
    EXPECT_EQ(DresserOf(copy.Child(0)).skin, blue);
    // One for the local variable, then two in the wardrobe and one in a slot for the original, and
    // the same three for the copy: 7. A table left alive after the copy would raise it, and so
    // would the second copy below, so this check comes first.
    EXPECT_EQ(red.use_count(), 1 + 3 + 3) << "the original's and the copy's holders only";
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

    // A copy of a copy still shares the assets.
    GameObject& again = Instantiate(copy);
    EXPECT_EQ(DresserOf(again).wardrobe, top.wardrobe);
}

// A copy's reader knows only the keys of its own table.
TEST_F(InstantiateAssets, KeysOutsideTheCopysTableWarnAndKeepTheDefault) {
    const auto kept = MakeSkin(5);
    // The table holds one asset, so "#0" is its only key. These are an index past the end, no
    // index, trailing letters, a negative index and a resource path. The inner quotes belong to
    // the texts, because they are pasted into the json as they are.
    const char* keys[] = {R"("#1")", R"("#")", R"("#0x")", R"("#-1")", R"("Skins/Red")"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        log.Clear();
        ObjectBuilder builder(world, world.CreateScene("Copy"), "copy");
        // Must come before the build, since the keys are looked up in this table while fields are
        // read.
        builder.TakeAssetsFrom({kept});
        GameObject* built = builder.BuildObjectTree(
            nlohmann::json::parse(std::string(R"({"name": "Copy", "components": [
                {"type": "Test.Copy.Dresser", "fields": {"Spare": "#0", "Skin": )") +
                                  key + "}}]}"),
            nullptr);
        builder.Finish();
        ASSERT_NE(built, nullptr);
        // The good key beside the bad one still works: one failed field doesn't spoil the rest of
        // the component.
        EXPECT_EQ(DresserOf(*built).spare, kept);
        EXPECT_EQ(DresserOf(*built).skin, nullptr);
        EXPECT_EQ(builder.Warnings(), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "could not be loaded"));
    }
}

// Files keep naming assets by resource path: a template instance loads them
// from the resources, and a copy of the instance holds those same assets.
TEST_F(InstantiateAssets, TemplatesReadAssetPathsFromTheResources) {
    // The process id keeps test runs going on at the same time out of each other's folder, and a
    // leftover folder with the same name is cleared first.
    const fs::path root =
        fs::temp_directory_path() / ("stealth-instantiate-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Skins");
    fs::create_directories(root / "Prefabs");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything reads it.
    std::ofstream(root / "Skins/Red.json")
        << R"({"type": "Test.Copy.Skin", "fields": {"Tone": 9}})";
    std::ofstream(root / "Prefabs/Mannequin.prefab.json") << R"({"root": {"name": "Mannequin",
        "components": [{"type": "Test.Copy.Dresser",
                        "fields": {"Skin": "Skins/Red", "Wardrobe": ["Skins/Red", null]}}]}})";
    test_support::ScopedResourcesRoot resources(root);

    const auto tmpl = Resources::Load<Template>("Prefabs/Mannequin");
    ASSERT_NE(tmpl, nullptr);
    GameObject& instance = Instantiate(*tmpl);
    const auto red = Resources::Load<Skin>("Skins/Red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->tone, 9);
    // The separate load of the same path gave the very object the instance holds, so the resources
    // hand out one shared skin per path here.
    EXPECT_EQ(DresserOf(instance).skin, red);
    EXPECT_EQ(DresserOf(instance).wardrobe, (std::vector<std::shared_ptr<Skin>>{red, nullptr}));
    GameObject& copy = Instantiate(instance);
    EXPECT_EQ(DresserOf(copy).skin, red);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);

    // The former root comes back before the folder is deleted, so the resources don't point at a
    // missing folder.
    resources.Restore();
    fs::remove_all(root);
}

}  // namespace
}  // namespace engine
