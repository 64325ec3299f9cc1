// Scene files, templates and the build list written to hurt the loader: each
// gives a warning or error naming the file, and the game goes on.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using nlohmann::json;

// Carries no data; it is a component that scene text can name, used to fill an object up to the
// build limit.
class Marker final : public Behaviour {};
// Runs during static initialisation, before any test, so the type name is known when a builder
// meets it. The returned true only gives the variable something to hold.
const bool kRegistered = [] {
    RegisterType<Marker>("Test.Hostile.Marker").Base<Behaviour>();
    return true;
}();

// Counts the object itself as well as everything below it, so a leaf gives 1.
std::size_t CountTree(GameObject& object) {
    std::size_t n = 1;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        n += CountTree(object.Child(i));
    }
    return n;
}

// A leaf has depth 1. The recursion goes as deep as the tree, which stays small here because the
// builder cuts trees off at its own depth bound.
int DepthOf(GameObject& object) {
    int deepest = 0;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        deepest = std::max(deepest, DepthOf(object.Child(i)));
    }
    return deepest + 1;
}

class HostileScenes : public ::testing::Test {
protected:
    // The build list must be on disk before it is loaded, and "Level" must be in it for LoadLevel
    // to ask for that scene by name.
    void SetUp() override {
        folder.Write("build.json", R"({"version": 1, "scenes": ["Level"]})");
        Resources::SetRoot(folder / "resources");
        ASSERT_TRUE(manager.LoadBuildList(folder.Path()));
    }
    // Runs before the members are destroyed, so the resources root no longer points into the
    // temporary folder when that goes.
    void TearDown() override { Resources::SetRoot({}); }

    // Overwrites the same scene file each time and loads it by name; a refused file gives null.
    Scene* LoadLevel(const std::string& text) {
        folder.Write("scenes/Level.json", text);
        return manager.LoadScene("Level");
    }
    // Writes the template first and sets the resources root afterwards, so the file is there when
    // the root is taken.
    void AddTemplate(const std::string& path, const std::string& text) {
        folder.Write("resources/" + path + ".prefab.json", text);
        Resources::SetRoot(folder / "resources");
    }
    std::size_t ObjectsIn(Scene& scene) {
        std::size_t n = 0;
        for (GameObject* root : scene.GetRootGameObjects()) {
            n += CountTree(*root);
        }
        return n;
    }

    ~HostileScenes() override {}
    // The order of these members matters. The log is built first and destroyed last, so it covers
    // the world's whole life, and the manager is a reference obtained from the world, so it must
    // come after it.
    LogCapture log;
    test_support::TempFolder folder{"hostile-scenes"};
    World world;
    SceneManager& manager = SceneManager::Of(world);
};

TEST_F(HostileScenes, ATemplateHoldingItselfThreeTimesIsBuiltOnceWithAWarningNamingIt) {
    AddTemplate("Prefabs/Bomb", R"({"root": {"name": "Bomb", "children": [
        {"template": "Prefabs/Bomb"}, {"template": "Prefabs/Bomb"}, {"template": "Prefabs/Bomb"}]}})");
    Scene* scene = LoadLevel(R"({"version": 1, "objects": [{"template": "Prefabs/Bomb"}]})");
    ASSERT_NE(scene, nullptr);
    // Only the outer object remains: the three inner references are dropped and leave no empty
    // objects in their place.
    EXPECT_EQ(ObjectsIn(*scene), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Prefabs/Bomb: Prefabs/Bomb: template 'Prefabs/Bomb' contains itself "
                             "(Prefabs/Bomb > Prefabs/Bomb)"));

    // Through another template, and when instantiated from code.
    AddTemplate("Prefabs/Ping", R"({"name": "Ping", "children": [{"template": "Prefabs/Pong"}]})");
    // These two files hold the object directly, while the first wraps it in "root"; both forms are
    // accepted.
    AddTemplate("Prefabs/Pong", R"({"name": "Pong", "children": [{"template": "Prefabs/Ping"}]})");
    log.Clear();
    // Started from code, the chain begins with the template itself, so the warning lists Ping,
    // then Pong, then Ping again.
    GameObject& ping = Instantiate(*Resources::Load<Template>("Prefabs/Ping"));
    EXPECT_LE(CountTree(ping), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Prefabs/Pong: Prefabs/Ping: template 'Prefabs/Ping' contains itself "
                             "(Prefabs/Ping > Prefabs/Pong > Prefabs/Ping)"));
}

TEST_F(HostileScenes, AFanOfTemplatesStopsAtTheObjectBoundOfOneLoadNamingTheTemplate) {
    // Four children per level, nine levels: 4^9 objects, far past the bound.
    constexpr int kLevels = 9;
    // L0 to L7 each name the next level four times and L8 holds four plain leaves. Built in full,
    // that would be 1 + 4 + 16 and so on up to 262144 leaves, 349525 objects in all.
    for (int i = 0; i < kLevels; ++i) {
        const std::string next = "Prefabs/L" + std::to_string(i + 1);
        const std::string child = i + 1 < kLevels ? R"({"template": ")" + next + R"("})"
                                                  : std::string(R"({"name": "Leaf"})");
        AddTemplate("Prefabs/L" + std::to_string(i), R"({"name": "L", "children": [)" + child +
                                                         "," + child + "," + child + "," + child +
                                                         "]}");
    }
    Scene* scene =
        LoadLevel(R"({"version": 1, "objects": [{"template": "Prefabs/L0"}, {"name": "After"}]})");
    ASSERT_NE(scene, nullptr);
    // The count is exact, so "After" can't have been built either: the bound covers the whole
    // load, not one root.
    EXPECT_EQ(ObjectsIn(*scene), ObjectBuilder::kDefaultObjectLimit);
    std::size_t boundWarnings = 0;
    for (const LogEntry& e : log.Entries()) {
        boundWarnings +=
            e.message.find("objects and components made, the most one load may make") !=
                    std::string::npos
                ? 1
                : 0;
    }
    // Thousands of references are skipped after the bound is met, but only the first may be
    // reported, or the log itself would be flooded.
    EXPECT_EQ(boundWarnings, 1u);
    // The quoted name is left open after "L", since the test doesn't fix which level reaches the
    // bound.
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "65536 objects and components made, the most one load may make; "
                             "the rest, from template 'Prefabs/L"));
}

TEST_F(HostileScenes, ABuildStopsAtItsObjectLimitAcrossTemplates) {
    World& w = world;
    Scene& scene = w.CreateScene("Small");
    // The transparent comparison lets the loader below look up a string_view without making a
    // string.
    std::map<std::string, std::shared_ptr<Template>, std::less<>> templates;
    templates["Pair"] = std::make_shared<Template>(json::parse(R"({"name": "Pair",
        "children": [{"name": "A"}, {"name": "B"}]})"));
    // The path differs from the map key "Pair", which shows that the warnings name a template by
    // its path.
    templates["Pair"]->SetPath("Prefabs/Pair");
    ObjectBuilder builder(w, scene, "Small.json");
    builder.SetObjectLimit(7);
    builder.loadTemplate = [&templates](std::string_view path) {
        auto it = templates.find(path);
        return it == templates.end() ? nullptr : it->second;
    };
    json roots = json::parse(R"([{"template": "Pair"}, {"template": "Pair"}, {"template": "Pair"},
        {"name": "Late"}])");
    for (const json& root : roots) {
        // Each pair makes 3 objects. Two pairs give 6, the third pair's root is the seventh, and
        // its children and "Late" are skipped. The calls go on after the limit without adding
        // objects or warnings.
        builder.BuildObjectTree(root, nullptr);
    }
    builder.Finish();
    EXPECT_EQ(builder.ObjectsBuilt(), 7u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Prefabs/Pair: Pair: 7 objects and components made, the most one "
                             "load may make; the rest, from template "
                             "'Prefabs/Pair' on, is skipped"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);

    // Components count too: one object with many stops at the bound.
    ASSERT_TRUE(kRegistered);
    log.Clear();
    ObjectBuilder crowded(w, scene, "Crowded.json");
    // The object itself takes one of the five places, so 4 of the 20 markers fit.
    crowded.SetObjectLimit(5);
    json many = {{"name", "Crowd"}, {"components", json::array()}};
    for (int i = 0; i < 20; ++i) {
        // The json library reads a braced list of pairs that start with strings as an object, so
        // this appends one object with the key "type".
        many["components"].push_back({{"type", "Test.Hostile.Marker"}});
    }
    GameObject* crowd = crowded.BuildObjectTree(many, nullptr);
    crowded.Finish();
    ASSERT_NE(crowd, nullptr);
    EXPECT_EQ(crowd->GetComponents<Marker>().size(), 4u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Crowded.json: Crowd: 5 objects and components "
                             "made, the most one load may make; the rest, "
                             "from the file itself on, is skipped"));
}

TEST_F(HostileScenes, DeepNestingIsRefusedWithAnErrorInsteadOfOverflowingTheStack) {
    // A file 10,000 objects deep is refused whole, with the place.
    std::string deep = R"({"version": 1, "objects": [)";
    for (int i = 0; i < 10000; ++i) {
        deep += R"({"name": "n", "children": [)";
    }
    for (int i = 0; i < 10000; ++i) {
        deep += "]}";
    }
    deep += "]}";
    EXPECT_EQ(LoadLevel(deep), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Level.json: line 1, column "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, ": nested deeper than 512 levels"));

    // A tree that the JSON bound lets through (or one made in memory) stops
    // at the object depth bound, the rest loads.
    json tree = {{"name", "leaf"}};
    // Built from the inside out: 200 rounds around the leaf give a tree 201 objects deep, well
    // past the bound of 128.
    for (int i = 0; i < 200; ++i) {
        // Two children a level: the one warning covers them all.
        tree = json{{"name", "n"}, {"children", json::array({tree, json{{"name", "side"}}})}};
    }
    log.Clear();
    // Handing over json already in memory bypasses the text parser and its nesting bound, so only
    // the builder's object depth can stop this tree.
    Scene* scene = manager.LoadSceneFromJson(json{{"version", 1}, {"objects", json::array({tree})}},
                                             "Deep", "Deep.json", LoadSceneMode::Single);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->RootCount(), 1u);
    EXPECT_EQ(DepthOf(*scene->GetRootGameObjects()[0]), ObjectBuilder::kMaxObjectDepth);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Deep.json: n: objects nest deeper than 128 levels; the deeper ones "
                             "are skipped"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(HostileScenes, AVersionThatIsNoNumberIsAWarningAndTheSceneLoads) {
    // Each text goes into the file unchanged and is looked for unchanged in the warning, so the
    // object is written without spaces. The last one is a proper number, but not the version that
    // is read.
    for (const char* version : {R"("1")", "null", "[1]", "1.5", R"({"major":1})", "2"}) {
        SCOPED_TRACE(version);
        // Without this, a warning left by an earlier version text could still be in the log.
        log.Clear();
        Scene* scene = LoadLevel(std::string(R"({"version": )") + version +
                                 R"(, "objects": [{"name": "Floor"}]})");
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->RootCount(), 1u);
        EXPECT_TRUE(log.Contains(
            LogLevel::Warning,
            std::string("Level.json: scene format version ") + version + ", this program reads 1"));
    }
}

TEST_F(HostileScenes, NumbersThatDoNotFitAreRefusedInsteadOfWrapping) {
    struct Case {
        const char* object;
        const char* warning;
    };
    // 4294967299 is 2^32 + 3 and -4294967293 is 3 - 2^32; cut to 32 bits, both would pass as layer
    // 3. The id is 2^64 - 1, which would turn into -1 as a signed 64-bit value.
    const Case cases[] = {
        {R"({"name": "Wall", "layer": 4294967299})", "Wall: \"layer\" 4294967299 is outside 0..31"},
        {R"({"name": "Wall", "layer": -4294967293})", "Wall: \"layer\" -4294967293 is outside"},
        {R"({"name": "Wall", "layer": 32})", "Wall: \"layer\" 32 is outside 0..31"},
        {R"({"name": "Wall", "id": 18446744073709551615})",
         "Wall: \"id\" must be an integer of at most 64 bits"},
    };
    Scene& scene = world.CreateScene("Numbers");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        log.Clear();
        // A new builder for each case starts its warning count at zero, so exactly one is expected
        // every time.
        ObjectBuilder builder(world, scene, "Numbers.json");
        GameObject* wall = builder.BuildObjectTree(json::parse(c.object), nullptr);
        builder.Finish();
        ASSERT_NE(wall, nullptr);
        // A refused value leaves the default layer, and the object is still built.
        EXPECT_EQ(wall->Layer(), 0);
        EXPECT_EQ(builder.Warnings(), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("Numbers.json: ") + c.warning));
    }
}

TEST_F(HostileScenes, SyntaxErrorsGiveTheFileLineAndColumn) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"build.json", "{\"version\": 1,\n  \"scenes\": [\"Level\",]\n}",
         "build.json: line 2, column 22: "},
        {"scenes/Level.json", "{\"version\": 1,\n\"objects\": [\n  {\"name\": tru}]}",
         "Level.json: line 3, column 15: "},
        {"scenes/Level.json", "{\"version\": 1, \"objects\": [", "Level.json: line 1, column 28: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log.Clear();
        folder.Write(c.file, c.text);
        if (std::string(c.file) == "build.json") {
            EXPECT_FALSE(manager.LoadBuildList(folder.Path()));
        } else {
            EXPECT_EQ(manager.LoadScene("Level"), nullptr);
        }
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected));
        // The broken build list is replaced and loaded again, because the cases after it ask for
        // "Level" by name.
        if (std::string(c.file) == "build.json") {
            folder.Write("build.json", R"({"version": 1, "scenes": ["Level"]})");
            ASSERT_TRUE(manager.LoadBuildList(folder.Path()));
        }
    }

    AddTemplate("Prefabs/Broken", "{\"name\": \"Broken\",\n\n   \"children\": [}");
    log.Clear();
    EXPECT_EQ(Resources::Load<Template>("Prefabs/Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Broken.prefab.json: line 3, column 17: "));
}

}  // namespace
}  // namespace engine
