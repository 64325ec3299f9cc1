/*
 * Checks the look-ups that find prefab templates by name, component type or fixed path, the pool
 * that reuses copies of them, and the set-up of the shared event system. Tests write small JSON
 * templates into a resource folder of their own, then ask the caches for them. The caches are
 * static and outlive a test, so the fixture resets them before and after. Pool and event system
 * put their objects into a world, so those tests create one before the first call.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "engine/ui/EventSystem.h"
#include "game/framework/core/CommonEventSystem.h"
#include "game/framework/core/Pool.h"
#include "game/framework/core/PrefabResourcesCache.h"
#include "game/framework/core/ResourceCache.h"
#include "tests/game/framework/FrameworkTestSupport.h"

namespace caches_test {

// No template names this type. A look-up by it can succeed only through a derived type such as
// Ghost.
class GhostBase : public engine::Behaviour {};
class Ghost final : public GhostBase {};
class Marker final : public engine::Behaviour {};

// Initialising this constant registers the types before the tests run, so the templates can name
// them. Ghost also declares its base to the registry.
const bool kRegistered = [] {
    engine::RegisterType<GhostBase>("Tests.GhostBase");
    engine::RegisterType<Ghost>("Tests.Ghost").Base<GhostBase>();
    engine::RegisterType<Marker>("Tests.Marker");
    return true;
}();

}  // namespace caches_test

namespace {

using caches_test::Ghost;
using caches_test::GhostBase;
using caches_test::Marker;
using engine::LogCapture;
using engine::LogLevel;

// Builds a template with one root object. The types are separated by commas without spaces, and
// neither argument is escaped. "Tests.Marker,Tests.Ghost" is cut at index 12 and goes on from 13,
// giving two components; an empty string gives an empty list.
std::string TemplateJson(const std::string& name, const std::string& types) {
    std::string components;
    std::size_t from = 0;
    while (from < types.size()) {
        const std::size_t comma = types.find(',', from);
        // After the last comma find returns npos, so the count is huge and substr stops at the end
        // of the string.
        const std::string type = types.substr(from, comma - from);
        components += (components.empty() ? "" : ",") + std::string(R"({"type": ")") + type + "\"}";
        // npos + 1 would wrap round to 0 and start the loop over, so the last type ends it by
        // moving to the end of the string.
        from = comma == std::string::npos ? types.size() : comma + 1;
    }
    return R"({"root": {"name": ")" + name + R"(", "components": [)" + components + "]}}";
}

class ResourceCachesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrefabResourcesCache::ResetForTests();
        ResourceCache::ResetForTests();
    }
    void TearDown() override {
        PrefabResourcesCache::ResetForTests();
        ResourceCache::ResetForTests();
    }
    // Created before SetUp and destroyed after TearDown, so the folder exists during both resets.
    framework_test::ResourceFolder resources_;
};

TEST_F(ResourceCachesTest, PrefabsByObjectNameAndByComponentTypeFirstInPathOrder) {
    resources_.Write("Prefabs/A_Plain.prefab.json", TemplateJson("Crate", "Tests.Marker"));
    resources_.Write("Prefabs/B_Ghost.prefab.json",
                     TemplateJson("Ghost", "Tests.Marker,Tests.Ghost"));
    resources_.Write("Prefabs/Sub/C_Ghost.prefab.json", TemplateJson("Ghost", "Tests.Ghost"));
    resources_.Write("Prefabs/notes.txt", "not a template");
    resources_.Write("Elsewhere/D.prefab.json", TemplateJson("Far", "Tests.Ghost"));

    const auto& prefabs = PrefabResourcesCache::Prefabs();
    // A_Plain gives one entry, B_Ghost two and C_Ghost one. The text file is no template, and D
    // lies outside Prefabs.
    ASSERT_EQ(prefabs.size(), 4u) << "one entry per root component of the templates under Prefabs";
    // Entries follow the path order and, within a template, the component order: index 1 is the
    // Marker of B_Ghost and index 2 its Ghost.
    EXPECT_EQ(prefabs[1].ObjectName, "Ghost");
    EXPECT_EQ(prefabs[2].TypeName, "Tests.Ghost");

    const auto byName = PrefabResourcesCache::GetPrefab("Ghost");
    ASSERT_NE(byName, nullptr);
    // C_Ghost has the same object name but comes later in path order.
    EXPECT_EQ(byName->Path(), "Prefabs/B_Ghost");
    EXPECT_EQ(PrefabResourcesCache::GetPrefab("ghost"), nullptr) << "names are case-sensitive";
    // This template exists, but under Elsewhere, which the cache does not cover.
    EXPECT_EQ(PrefabResourcesCache::GetPrefab("Far"), nullptr);

    const auto byType = PrefabResourcesCache::GetPrefab<GhostBase>();
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(byType->Path(), "Prefabs/B_Ghost") << "is-a, first template in path order";
    EXPECT_EQ(PrefabResourcesCache::GetPrefab<CommonEventSystem>(), nullptr);
}

TEST_F(ResourceCachesTest, MarkerWidgetsByObjectNameAndSharedTemplates) {
    // The file names differ from the root object names, so a look-up that went by file name would
    // miss these two.
    resources_.Write("Prefabs/Markers/Door.prefab.json",
                     TemplateJson("InteractionStatusMarker", "Tests.Marker"));
    resources_.Write("Prefabs/Markers/Quest.prefab.json",
                     TemplateJson("QuestMarker", "Tests.Marker"));
    resources_.Write("Prefabs/LevelWidget.prefab.json",
                     TemplateJson("LevelWidget", "Tests.Marker"));
    // The visibility mesh is found by a path built from the level name, which appears in it twice.
    // The spelling of the suffix is part of that path.
    resources_.Write("Levels/Level_01/Prefabs/Level_01_HidenGeometry.prefab.json",
                     TemplateJson("Hidden", "Tests.Marker"));

    const auto door = ResourceCache::InteractionMarkerWidget();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->Path(), "Prefabs/Markers/Door");
    EXPECT_NE(ResourceCache::QuestMarkerWidget(), nullptr);
    {
        const LogCapture log;
        // No template has a root object with the AI marker's name, so the answer is null.
        EXPECT_EQ(ResourceCache::AIMarkerWidget(), nullptr);
        EXPECT_EQ(ResourceCache::OutlineMaterial(), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Materials/Outline"));
    }
    EXPECT_EQ(ResourceCache::LevelWidget(), ResourceCache::LevelWidget());
    ASSERT_NE(ResourceCache::GetVisibilityMesh("Level_01"), nullptr);
    const LogCapture log;
    EXPECT_EQ(ResourceCache::GetVisibilityMesh("Level_02"), nullptr);
    // The warning carries the full path that was tried for the level.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Levels/Level_02/Prefabs/Level_02_HidenGeometry"));
}

TEST_F(ResourceCachesTest, PoolHandsOutTheLastReleasedCopyAndDestroysStrangers) {
    resources_.Write("Prefabs/Ring.prefab.json", TemplateJson("Ring", "Tests.Marker"));
    // The pool is an object in the world, so the world has to exist before the first call of
    // Pool::Instance().
    engine::World world;
    const std::shared_ptr<const engine::Template> ring =
        engine::Resources::Load<engine::Template>("Prefabs/Ring");
    ASSERT_NE(ring, nullptr);

    Pool& pool = Pool::Instance();
    EXPECT_EQ(pool.Name(), "Pool");
    EXPECT_FALSE(pool.GetGameObject().ActiveSelf());
    EXPECT_EQ(&Pool::Instance(), &pool);

    engine::GameObject& first = pool.GetOrCreate(ring);
    // The typed form returns the component on the copy instead of the copy itself.
    Marker* second = pool.GetOrCreate<Marker>(ring);
    ASSERT_NE(second, nullptr);
    // Copies the pool makes carry this component, which an object made elsewhere lacks.
    EXPECT_NE(first.GetComponent<Pool::PoolContent>(), nullptr);

    // Released in the order first, second. The pool hands them out in reverse, so second comes
    // back before first.
    pool.Release(first);
    pool.Release(second->GetGameObject());
    EXPECT_FALSE(first.ActiveInHierarchy()) << "out of play under the inactive pool";
    EXPECT_EQ(first.GetTransform().Parent(), &pool.GetTransform());

    engine::GameObject& again = pool.GetOrCreate(ring);
    EXPECT_EQ(&again, &second->GetGameObject()) << "the one released last";
    // Taking a copy out undoes the release: it leaves the pool's transform and, away from the
    // inactive parent, is active again.
    EXPECT_EQ(again.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(again.ActiveInHierarchy());
    EXPECT_EQ(&pool.GetOrCreate(ring), &first);
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 2u) << "no new copies were made";

    engine::GameObject& stranger = world.CreateGameObject("Stranger");
    const engine::Ref<engine::GameObject> strangerRef(stranger);
    pool.Release(stranger);
    // The stranger's destruction is deferred, so a frame has to pass before it is gone.
    world.RunFrames(1);
    EXPECT_FALSE(strangerRef.IsAlive()) << "a copy the pool did not make is destroyed";
}

TEST_F(ResourceCachesTest, PoolSkipsCopiesDestroyedWhileWaiting) {
    resources_.Write("Prefabs/Ring.prefab.json", TemplateJson("Ring", "Tests.Marker"));
    engine::World world;
    const std::shared_ptr<const engine::Template> ring =
        engine::Resources::Load<engine::Template>("Prefabs/Ring");
    Pool& pool = Pool::Instance();
    engine::GameObject& kept = pool.GetOrCreate(ring);
    engine::GameObject& lost = pool.GetOrCreate(ring);
    // The order matters: lost is released last and so is next in line when it is destroyed. The
    // following request has to pass over it and reach kept.
    pool.Release(kept);
    pool.Release(lost);
    world.DestroyImmediate(&lost);
    EXPECT_EQ(&pool.GetOrCreate(ring), &kept);

    world.DestroyImmediate(&pool.GetGameObject());
    EXPECT_NE(&Pool::Instance(), nullptr);
    // The argument includes inactive objects. Without it the pool, whose object is inactive, would
    // not be counted.
    EXPECT_EQ(world.FindObjectsOfType<Pool>(true).size(), 1u)
        << "a new pool after the old one went";
}

TEST_F(ResourceCachesTest, EventSystemIsMadeOnceKeptCurrentAndGivenTheDragThreshold) {
    // Authored enabled and authored disabled: either way the copy's event
    // system becomes the current one, in front of one the scene already has.
    for (const char* enabled : {"true", "false"}) {
        SCOPED_TRACE(std::string("enabled: ") + enabled);
        resources_.Write("Prefabs/EventSystem.prefab.json",
                         std::string(R"({"root": {"name": "EventSystem", "components": [
                {"type": "CommonEventSystem", "fields": {"pixelDragThresholdMM": 3}},
                {"type": "Engine.UI.EventSystem", "enabled": )") +
                             enabled + "}]}}");
        // 254 dpi is 10 pixels to the millimetre, so 3 mm become 30 pixels. The screen is set
        // before Initialize, which works out the threshold.
        engine::Device::SetScreen(1280, 720, 254.0f);
        {
            // The world ends with this block, so the second pass starts without the first pass's
            // event system and Initialize has to make a new one.
            engine::World world;
            engine::EventSystem& scenes =
                world.CreateGameObject("SceneEvents").AddComponent<engine::EventSystem>();
            // Makes sure that the scene's event system is current beforehand; otherwise the check
            // after Initialize would not show that the copy took over.
            ASSERT_EQ(engine::EventSystem::Current(), &scenes);
            CommonEventSystem::Initialize();
            ASSERT_NE(CommonEventSystem::Instance(), nullptr);
            engine::GameObject& kept = CommonEventSystem::Instance()->GetGameObject();
            EXPECT_TRUE(kept.GetScene()->IsPersistent());
            auto* events = kept.GetComponent<engine::EventSystem>();
            ASSERT_NE(events, nullptr);
            EXPECT_EQ(engine::EventSystem::Current(), events);
            EXPECT_TRUE(events->Enabled());
            EXPECT_EQ(events->PixelDragThreshold, 30) << "3 mm at 254 dpi";

            // A value that Initialize would not compute itself: had the second call worked the
            // threshold out again, it would be back at 30.
            events->PixelDragThreshold = 5;
            CommonEventSystem::Initialize();
            // The two are the scene's own event system and the copy.
            EXPECT_EQ(world.FindObjectsOfType<engine::EventSystem>().size(), 2u)
                << "no second copy";
            EXPECT_EQ(events->PixelDragThreshold, 5) << "a later call changes nothing";
        }
        // The screen settings are global and would carry over into later tests.
        engine::Device::ResetForTests();
    }
}

TEST(CommonEventSystemTest, DragThresholdRoundsMillimetresAtTheScreenDensity) {
    struct Case {
        float mm;
        float dpi;
        int pixels;
    };
    // Pixels are mm * dpi / 25.4, rounded to the nearest: 2 mm at 96 dpi is 7.56 and gives 8, at
    // 400 dpi 31.50 (just below the half) gives 31, and 0.5 mm at 160 dpi is 3.15 and gives 3. A
    // density of 0 gives 0.
    const Case cases[] = {{2, 96, 8}, {2, 0, 0}, {2, 400, 31}, {3, 254, 30}, {0.5f, 160, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(CommonEventSystem::DragThresholdPixels(c.mm, c.dpi), c.pixels)
            << c.mm << " mm at " << c.dpi << " dpi";
    }
}

TEST_F(ResourceCachesTest, EventSystemTemplateMissingOrIncompleteIsAWarning) {
    engine::World world;
    {
        const LogCapture log;
        CommonEventSystem::Initialize();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Prefabs/EventSystem"));
        EXPECT_EQ(CommonEventSystem::Instance(), nullptr);
    }
    // This template has the game's component but no Engine.UI.EventSystem beside it, which leads
    // to a different warning from that for a missing template.
    resources_.Write(
        "Prefabs/EventSystem.prefab.json",
        R"({"root": {"name": "EventSystem", "components": [{"type": "CommonEventSystem"}]}})");
    // Setting the same root again has the folder indexed anew, so the template written after the
    // failed look-up is found.
    engine::Resources::SetRoot(resources_.Path());
    const LogCapture log;
    CommonEventSystem::Initialize();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no interface event system"));
}

}  // namespace
