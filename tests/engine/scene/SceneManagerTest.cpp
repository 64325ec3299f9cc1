/*
 * Checks scene loading, resource lookup and object copying against a small project that is written
 * to a temporary folder before each test. Recorder components append their lifecycle calls to one
 * shared log, and tests prove ordering by counting or locating entries in it. Background loads and
 * unloads move forward as the world is stepped, so the tests drive the frames by hand. The log,
 * the layer names and the resource root outlive a single test, so they must be reset around each
 * use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/TestComponents.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::CallLog;
using Log = std::vector<std::string>;

// A component that points at another object; copies must remap it.
class Pointer : public Behaviour {
public:
    // A reference to an object; together with the component reference below it covers both kinds
    // that copying has to remap.
    Ref<GameObject> target;
    Ref<Pointer> peer;
    int value = 0;
};

// The defaults differ from the values in Speed.json (4 and "fast"), so a load that left the fields
// unread would show up.
class Config : public Asset {
public:
    int speed = 1;
    std::string label;
};

// Runs during static initialization, before the tests start. The registered names must match the
// "type" strings in the JSON that the fixture writes.
const bool kRegistered = [] {
    RegisterType<test::Recorder>("Test.Scene.Recorder");
    RegisterType<Pointer>("Test.Scene.Pointer")
        .Field("target", &Pointer::target)
        .Field("peer", &Pointer::peer)
        .Field("value", &Pointer::value);
    RegisterType<Config>("Test.Scene.Config")
        .Field("speed", &Config::speed)
        .Field("label", &Config::label);
    return true;
}();

// An output stream does not create folders, so the parents are made first. The stream is a
// temporary that closes at the end of its statement, so the text is on disk when this returns. An
// existing file is truncated, which lets a test replace one that SetUp wrote.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Gives each object one Recorder, so the number of entries for a hook equals the number of objects
// that received it. The name is inserted without escaping and must not contain quotes or
// backslashes.
std::string Object(const std::string& name, int id) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
           R"(", "components": [{"type": "Test.Scene.Recorder"}]})";
}

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the tests of this process; entries from an earlier test would spoil
        // the counts.
        CallLog().clear();
        // The process id and the test name keep test runs in parallel processes out of each
        // other's files.
        root = fs::temp_directory_path() /
               ("stealth-scenes-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an aborted run may still be here.
        fs::remove_all(root);
        Write(root / "build.json", R"({"version": 1, "scenes": ["Boot", "Level_01", "Big"]})");
        Write(root / "scenes/Boot.json",
              R"({"version": 1, "objects": [)" + Object("BootObject", 1) + "]}");
        Write(root / "scenes/Level_01.json", R"({"version": 1, "objects": [)" + Object("Floor", 1) +
                                                 "," + Object("Wall", 2) + "]}");
        // Builds objects o0 to o6 with ids 1 to 7. The comma goes in front of every object but the
        // first, since JSON allows no trailing one.
        std::string big = R"({"version": 1, "objects": [)";
        for (int i = 0; i < 7; ++i) {
            big += (i ? "," : "") + Object("o" + std::to_string(i), i + 1);
        }
        Write(root / "scenes/Big.json", big + "]}");
        // Objects and components share one id space within the file: "target" refers to 3, the
        // child Head, and "peer" refers to 2, the very component that holds it.
        Write(root / "resources/Prefabs/Guard.prefab.json", R"({"root": {"id": 1, "name": "Guard",
            "components": [{"id": 2, "type": "Test.Scene.Pointer", "fields": {"target": {"ref": 3}, "peer": {"ref": 2}, "value": 7}}],
            "children": [{"id": 3, "name": "Head"}]}})");
        Write(root / "resources/Configs/Speed.json",
              R"({"type": "Test.Scene.Config", "fields": {"speed": 4, "label": "fast"}})");
        Write(root / "resources/Texts/Note.txt", "hello");
        Resources::SetRoot(root / "resources");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its build list.
        ASSERT_TRUE(manager.LoadBuildList(root));
    }
    void TearDown() override {
        // The resource root is static state and must not keep naming a folder that the next line
        // deletes.
        Resources::SetRoot({});
        fs::remove_all(root);
    }

    // Log entries end in a colon and the hook's name. Matching the colon too keeps a hook from
    // being counted when its name is merely the tail of a longer one.
    static std::size_t CountHook(const char* hook) {
        std::size_t n = 0;
        for (const auto& e : CallLog()) {
            n += e.ends_with(std::string(":") + hook) ? 1 : 0;
        }
        return n;
    }

    fs::path root;
    World world;
    // Must stay below the world it is obtained from, because members are initialized in the order
    // of declaration.
    SceneManager& manager = SceneManager::Of(world);
};

TEST_F(Scenes, TheBuildListNamesTheProjectsLayersAndSkipsBadEntries) {
    // Layer names are shared by the whole process, so the test starts from the defaults and puts
    // them back at the end.
    Layers::ResetToDefaults();
    // Three entries are good, and 31 is the highest index accepted. The other five each fail in
    // their own way: index too high, index negative, key not a number, name empty, name not a
    // string. Hence the five warnings expected below.
    Write(root / "build.json", R"({"version": 1, "scenes": ["Boot"], "layers": {
        "8": "Interaction", "9": "Visibility", "31": "Last",
        "32": "TooHigh", "-1": "Negative", "x9": "NotANumber", "10": "", "11": 7}})");
    LogCapture log;
    ASSERT_TRUE(manager.LoadBuildList(root));
    EXPECT_EQ(manager.BuildList(), (std::vector<std::string>{"Boot"}));
    EXPECT_EQ(Layers::NameToLayer("Interaction"), 8);
    EXPECT_EQ(Layers::NameToLayer("Visibility"), 9);
    EXPECT_EQ(Layers::NameToLayer("Last"), 31);
    for (const char* bad : {"TooHigh", "Negative", "NotANumber"}) {
        EXPECT_EQ(Layers::NameToLayer(bad), -1) << bad;
    }
    EXPECT_TRUE(Layers::LayerToName(10).empty());
    EXPECT_TRUE(Layers::LayerToName(11).empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 5u);
    for (const char* key : {"\"32\"", "\"-1\"", "\"x9\"", "\"10\"", "\"11\""}) {
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("layer ") + key)) << key;
    }

    // An array in place of the object discards the layers as a whole, yet the load still succeeds.
    Write(root / "build.json", R"({"version": 1, "scenes": ["Boot"], "layers": ["Interaction"]})");
    log.Clear();
    EXPECT_TRUE(manager.LoadBuildList(root)) << "bad layers never cost the scenes";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"layers\" must be an object"));
    Layers::ResetToDefaults();
}

TEST_F(Scenes, BuildListAndSingleAndAddedLoads) {
    EXPECT_EQ(manager.BuildList(), (std::vector<std::string>{"Boot", "Level_01", "Big"}));
    // Name lookups ignore case, and the index is the position in the build list, counted from 0.
    EXPECT_EQ(manager.BuildIndexOf("level_01"), 1);
    Scene* boot = manager.LoadScene(0);
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(manager.ActiveScene(), boot);
    EXPECT_EQ(boot->BuildIndex(), 0);

    Scene* level = manager.LoadScene("LEVEL_01", LoadSceneMode::Additive);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(manager.SceneCount(), 2u);
    EXPECT_EQ(manager.ActiveScene(), boot) << "an added scene does not become active";
    EXPECT_EQ(manager.GetSceneByName("level_01"), level);
    EXPECT_EQ(manager.GetSceneByBuildIndex(1), level);
    EXPECT_EQ(level->RootCount(), 2u);

    // No mode is given, so this also pins the default: a single load, which leaves one scene where
    // there were two.
    manager.LoadScene("Boot");
    EXPECT_EQ(manager.SceneCount(), 1u) << "a single load replaces the loaded scenes";
}

TEST_F(Scenes, UnknownSceneAndBadFileAreErrorsNamingThem) {
    LogCapture log;
    EXPECT_EQ(manager.LoadScene("Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
    // Replaces the valid file from SetUp. The scene is still in the build list, so this failure
    // comes from parsing and has to name the file.
    Write(root / "scenes/Big.json", "{ not json");
    EXPECT_EQ(manager.LoadScene("Big"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Big.json"));
    // The list has three entries, so 99 is out of range and yields null.
    EXPECT_EQ(manager.LoadScene(99), nullptr);
}

TEST_F(Scenes, PersistentObjectsSurviveASingleLoad) {
    manager.LoadScene("Boot");
    GameObject& keeper = world.CreateGameObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    // The reference tests false once its object is destroyed, so the survival check needs no raw
    // pointer that might dangle.
    Ref<GameObject> ref(keeper);
    manager.LoadScene("Level_01");
    EXPECT_TRUE(ref);
    EXPECT_EQ(world.Find("BootObject"), nullptr);
    EXPECT_NE(world.Find("Keeper"), nullptr);
}

TEST_F(Scenes, BackgroundLoadCreatesEverythingBeforeAnyStartAtTimeScaleZero) {
    manager.LoadScene("Boot");
    // Lets Boot's object get its first frame over with before the log is cleared, so the counts
    // below belong to Big alone.
    world.Step(1.0f / 30);
    CallLog().clear();
    // Loading must advance with frames, not with scaled game time, which stands still here.
    world.GetClock().SetTimeScale(0);
    manager.SetObjectsPerFrame(2);
    auto op = manager.LoadSceneAsync("Big", LoadSceneMode::Additive);
    std::vector<float> progress;
    int frames = 0;
    // The limit of 20 frames turns a load that never finishes into a failed assertion instead of
    // an endless loop.
    while (!op->IsDone() && frames < 20) {
        world.Step(1.0f / 30);
        ++frames;
        progress.push_back(op->Progress());
        if (!op->IsDone()) {
            EXPECT_EQ(CountHook("Awake"), 0u) << "no lifecycle before the whole scene exists";
        }
    }
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    // The frames create 2, 2, 2 and 1 objects, which makes 4.
    EXPECT_EQ(frames, 4) << "7 objects at 2 per frame";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(CountHook("Awake"), 7u);
    EXPECT_EQ(CountHook("OnEnable"), 7u);
    world.Step(1.0f / 30);
    EXPECT_EQ(CountHook("Start"), 7u);
    const auto firstStart =
        std::find_if(CallLog().begin(), CallLog().end(),
                     [](const std::string& e) { return e.ends_with(":Start"); });
    // The base of a reverse iterator points one past the element found. If the last OnEnable is at
    // index 13, this is index 14, so a Start directly after it, also at 14, satisfies the
    // less-or-equal check.
    const auto lastEnable =
        std::find_if(CallLog().rbegin(), CallLog().rend(), [](const std::string& e) {
            return e.ends_with(":OnEnable");
        }).base();
    EXPECT_LE(lastEnable - CallLog().begin(), firstStart - CallLog().begin())
        << "every Awake and OnEnable of the scene precedes its first Start";
    EXPECT_EQ(manager.SceneCount(), 2u);
}

TEST_F(Scenes, BackgroundLoadReportsAProblemWithTheFileOnce) {
    // Version 2 draws a warning but does not stop the load. With three objects at one per frame
    // the load spans several frames, so a check repeated per frame would warn more than once.
    Write(root / "scenes/Big.json", R"({"version": 2, "objects": [)" + Object("a", 1) + "," +
                                        Object("b", 2) + "," + Object("c", 3) + "]}");
    LogCapture log;
    manager.SetObjectsPerFrame(1);
    auto op = manager.LoadSceneAsync("Big", LoadSceneMode::Additive);
    for (int i = 0; i < 10 && !op->IsDone(); ++i) {
        world.Step(1.0f / 30);
    }
    ASSERT_TRUE(op->IsDone());
    std::size_t versionWarnings = 0;
    for (const LogEntry& e : log.Entries()) {
        versionWarnings += e.message.find("scene format version 2") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(versionWarnings, 1u) << "the file is checked once, not on every frame of the load";
    EXPECT_EQ(manager.GetSceneByName("Big")->RootCount(), 3u);
}

// A service that records the scene hooks the world calls.
class SceneHooks : public WorldService {
public:
    explicit SceneHooks(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void BeginFrame() override { log_->push_back("frame"); }
    // Logs the root count to show that the scene's objects still exist when the hook is called.
    void SceneUnloading(Scene& scene) override {
        log_->push_back("unloading " + scene.Name() + " roots " +
                        std::to_string(scene.RootCount()));
    }

private:
    std::shared_ptr<Log> log_;  // shared: the world outlives the test body
};

TEST_F(Scenes, LoadedEventAfterAwakeBeforeStartAndUnloadingHookWhileObjectsExist) {
    auto shared = std::make_shared<Log>();
    Log& log = *shared;
    world.AddService<SceneHooks>(shared);
    manager.sceneLoaded.Add([&](Scene& scene, LoadSceneMode mode) {
        log.push_back("loaded " + scene.Name() +
                      (mode == LoadSceneMode::Single ? " single" : " added") + " awakes " +
                      std::to_string(CountHook("Awake")) + " starts " +
                      std::to_string(CountHook("Start")));
    });
    manager.LoadScene("Level_01");
    // Seven objects at four per frame need two frames, matching the two steps below.
    manager.SetObjectsPerFrame(4);
    auto op = manager.LoadSceneAsync("Big", LoadSceneMode::Additive);
    world.Step(1.0f / 30);
    world.Step(1.0f / 30);
    ASSERT_TRUE(op->IsDone());
    manager.LoadScene("Boot");
    // Awakes add up as 2 from Level_01, 9 with Big's 7, and 10 with Boot's 1. Big's event still
    // sees 2 starts, while Boot's sees 9 with no step in between, so Big's objects start later in
    // the same step that raised its event. Both old scenes are unloaded before Boot's event.
    const Log expected{"loaded Level_01 single awakes 2 starts 0",
                       "frame",
                       "frame",
                       "loaded Big added awakes 9 starts 2",
                       "unloading Level_01 roots 2",
                       "unloading Big roots 7",
                       "loaded Boot single awakes 10 starts 9"};
    EXPECT_EQ(log, expected);
}

TEST_F(Scenes, TimeSinceLevelLoadCountsFromTheLastSingleLoad) {
    // Runs up 1.5 seconds first, so a load that failed to reset the count would be noticed. The
    // step lengths are exact in binary, so the sums carry no rounding error.
    world.RunFrames(3, 0.5f);
    manager.LoadScene("Boot");
    world.RunFrames(2, 0.25f);
    EXPECT_DOUBLE_EQ(world.GetClock().TimeSinceLevelLoad(), 0.5);
    manager.LoadScene("Big", LoadSceneMode::Additive);
    world.Step(0.25f);
    EXPECT_DOUBLE_EQ(world.GetClock().TimeSinceLevelLoad(), 0.75) << "added scenes do not count";
    auto op = manager.LoadSceneAsync("Level_01");
    while (!op->IsDone()) {
        world.Step(0.25f);
    }
    // The loop stops right after the step that finished the load, and that step's own 0.25 seconds
    // are not counted for the new scene.
    EXPECT_DOUBLE_EQ(world.GetClock().TimeSinceLevelLoad(), 0.0);
}

TEST_F(Scenes, UnloadsRunOnePerFrame) {
    manager.LoadScene("Boot");
    Scene* a = manager.LoadScene("Level_01", LoadSceneMode::Additive);
    Scene* b = manager.LoadScene("Big", LoadSceneMode::Additive);
    // Both unloads are requested before any step. The first step completes only the earlier
    // request, the next step the other.
    auto first = manager.UnloadSceneAsync(*a);
    auto second = manager.UnloadSceneAsync(*b);
    world.Step(1.0f / 30);
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(second->IsDone());
    world.Step(1.0f / 30);
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(manager.SceneCount(), 1u);
    // Two objects from Level_01 and seven from Big; Boot stays loaded, so its object adds nothing.
    EXPECT_EQ(CountHook("OnDestroy"), 9u);
}

TEST_F(Scenes, ResourcesByPathIgnoringCaseCachedAndMissingWarned) {
    LogCapture log;
    // The lookup ignores case and the path has no extension; the asset reports its path in the
    // spelling used on disk.
    auto config = Resources::Load<Config>("configs/SPEED");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->speed, 4);
    EXPECT_EQ(config->label, "fast");
    EXPECT_EQ(config->Path(), "Configs/Speed");
    EXPECT_EQ(Resources::Load<Config>("Configs/Speed"), config) << "cached";
    auto note = Resources::Load<TextAsset>("Texts/Note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Text(), "hello");
    EXPECT_EQ(Resources::Load<Config>("Configs/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Configs/Missing"));
    EXPECT_EQ(Resources::Load<Config>("Texts/Note"), nullptr) << "wrong type";
    EXPECT_EQ(Resources::LoadAll<Config>("Configs").size(), 1u);
    // An empty path covers the whole resource root: the Guard prefab, the Speed config and the
    // Note text.
    EXPECT_EQ(Resources::LoadAll<Asset>("").size(), 3u);
}

TEST_F(Scenes, InstantiateATemplateRemapsInnerReferencesAndNamesTheClone) {
    manager.LoadScene("Boot");
    auto tmpl = Resources::Load<Template>("prefabs/guard");
    ASSERT_NE(tmpl, nullptr);
    GameObject& a = Instantiate(*tmpl);
    GameObject& b = Instantiate(*tmpl, Vector3(1, 0, 2), Quaternion::Identity());
    EXPECT_EQ(a.Name(), "Guard(Clone)");
    auto* pa = a.GetComponent<Pointer>();
    auto* pb = b.GetComponent<Pointer>();
    ASSERT_TRUE(pa && pb);
    // Two clones are compared so that a reference shared between them, or left pointing into the
    // template, would be caught.
    EXPECT_EQ(pa->target.Get(), &a.GetTransform().GetChild(0).GetGameObject());
    EXPECT_EQ(pb->target.Get(), &b.GetTransform().GetChild(0).GetGameObject());
    EXPECT_EQ(pa->peer.Get(), pa);
    EXPECT_EQ(pa->value, 7);
    EXPECT_EQ(b.GetTransform().Position(), Vector3(1, 0, 2));
}

TEST_F(Scenes, InstantiateAnObjectCopiesFieldsAndKeepsOutsideReferences) {
    manager.LoadScene("Boot");
    GameObject& outside = world.CreateGameObject("Outside");
    GameObject& original = world.CreateGameObject("Crate");
    GameObject& child = world.CreateGameObject("Lid");
    child.GetTransform().SetParent(&original.GetTransform());
    auto& p = original.AddComponent<Pointer>();
    p.value = 3;
    p.target = Ref<GameObject>(outside);
    auto& cp = child.AddComponent<Pointer>();
    // The child refers up to its parent object and to the parent's component, so remapping has to
    // work across the whole copied tree, not just within one object.
    cp.target = Ref<GameObject>(original);
    cp.peer = Ref<Pointer>(p);
    original.GetTransform().SetPosition({5, 0, 5});

    GameObject& copy = Instantiate(original);
    EXPECT_EQ(copy.Name(), "Crate(Clone)");
    EXPECT_EQ(copy.GetTransform().Position(), Vector3(5, 0, 5));
    auto* copied = copy.GetComponent<Pointer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->value, 3);
    EXPECT_EQ(copied->target.Get(), &outside) << "outside the tree: unchanged";
    auto* copiedChild = copy.GetTransform().GetChild(0).GetGameObject().GetComponent<Pointer>();
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_EQ(copiedChild->target.Get(), &copy) << "inside the tree: remapped";
    EXPECT_EQ(copiedChild->peer.Get(), copied);
}

}  // namespace
}  // namespace engine
