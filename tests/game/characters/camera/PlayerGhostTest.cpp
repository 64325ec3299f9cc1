// The player's ghost: one per place the enemy learnt (the 0.5 m rule), each
// fading on its own scaled timer, its baked mesh going with it; a missing
// template or player makes none.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/characters/camera/PlayerGhost.h"
#include "game/characters/camera/PlayerGhostManager.h"
#include "game/framework/core/PrefabResourcesCache.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

using engine::Vector3;

// Tests place the player, ask PlayerGhostManager for a ghost and let time pass, then read the fade
// from the ghost's timer and material alpha. PlayerGhost::Instances() supplies the count of living
// ghosts.
class PlayerGhostTest : public CharacterFixture {
protected:
    // The template cache is static and outlives a fixture, so it is emptied on both sides of a
    // test. Otherwise a result cached under one resources root could reach the next test.
    PlayerGhostTest() { PrefabResourcesCache::ResetForTests(); }
    ~PlayerGhostTest() override { PrefabResourcesCache::ResetForTests(); }

    // The local player drawn as plain meshes (a cube body), as the demo's.
    CharacterController& Player() {
        CharacterController& player =
            MakeCharacter({.name = "Player", .tag = "Player", .guard = false});
        engine::GameObject& model = player.GetTransform().Find("Model")->GetGameObject();
        // Removed immediately, so the old body is already gone when the cube takes its place and
        // the frame below runs.
        world.DestroyImmediate(&model.GetTransform().Find("Body")->GetGameObject());
        engine::GameObject& body = Make("Cube", &model);
        body.GetTransform().SetLocalPosition({0, 0.9f, 0});
        body.AddComponent<engine::MeshFilter>().SetSharedMesh(
            engine::MakePrimitiveMesh(engine::PrimitiveType::Cube));
        body.AddComponent<engine::MeshRenderer>();
        Frames(1);
        return player;
    }
    static std::size_t Ghosts() { return PlayerGhost::Instances().size(); }
    // Reads through the ghost's material, so the ghost must still be alive; tests check their Ref
    // first where it may have expired.
    static float Alpha(const PlayerGhost& ghost) { return ghost.Meterial->MainColor().a; }
};

TEST_F(PlayerGhostTest, AReportNearALivingGhostIsAbsorbed) {
    struct Step {
        Vector3 player;
        std::size_t ghosts;
    };
    // No time passes between steps, so no ghost fades and the counts depend on distance alone. At
    // 0.9 the player is 0.9 m from the first ghost but 0.3 m from the second: being near one
    // living ghost is enough.
    const std::vector<Step> steps = {
        {{0, 0, 0}, 1},     // no ghost yet: any report makes one
        {{0, 0, 0}, 1},     // the player stands still
        {{0.4f, 0, 0}, 1},  // 0.4 m from the ghost
        {{0.5f, 0, 0}, 1},  // exactly 0.5 m
        {{0.6f, 0, 0}, 2},  // 0.6 m: a second ghost
        {{0.9f, 0, 0}, 2},  // 0.3 m from the second
        {{0, 0, 2}, 3},
    };
    CharacterController& player = Player();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.player.ToString());
        player.GetTransform().SetPosition(step.player);
        PlayerGhostManager::ShowGhost(nullptr);
        EXPECT_EQ(Ghosts(), step.ghosts);
    }
}

TEST_F(PlayerGhostTest, EachGhostFadesOnItsOwnTimerAndGoes) {
    CharacterController& player = Player();
    PlayerGhost* first = PlayerGhostManager::Instance().ShowGhost();
    ASSERT_NE(first, nullptr);
    ASSERT_FLOAT_EQ(first->LifeTime, 3.0f) << "the template's fade time";
    // A Ref turns null when its ghost is destroyed, which lets the test ask whether the ghost is
    // gone; the raw pointer could not tell.
    const engine::Ref<PlayerGhost> a(first);
    EXPECT_EQ(first->GetTransform().Position(), player.GetTransform().Position());
    Seconds(1);
    // 2 m away is beyond the 0.5 m rule, so this report makes a second ghost while the first still
    // lives.
    player.GetTransform().SetPosition({2, 0, 0});
    const engine::Ref<PlayerGhost> b(PlayerGhostManager::Instance().ShowGhost());
    ASSERT_NE(b.Get(), nullptr);
    Seconds(1);
    // Two seconds in, the first has 3 - 2 = 1 s left and alpha 1/3; the second, made a second
    // later, has 2 s left and alpha 2/3.
    EXPECT_NEAR(a.Get()->Timer, 1.0f, 1e-4f);
    EXPECT_NEAR(Alpha(*a.Get()), 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(b.Get()->Timer, 2.0f, 1e-4f);
    EXPECT_NEAR(Alpha(*b.Get()), 2.0f / 3.0f, 1e-4f);
    Seconds(1.25f);
    EXPECT_EQ(a.Get(), nullptr) << "the first is gone after its 3 s";
    ASSERT_NE(b.Get(), nullptr);
    // The second ghost has 0.75 s of its 3 s left. Hide() puts it on a one-second fade, so half a
    // second later alpha is 0.5; the old timer would have given 0.25 / 3, about 0.08.
    b.Get()->Hide();
    Seconds(0.5f);
    EXPECT_NEAR(Alpha(*b.Get()), 0.5f, 1e-4f) << "hidden: one second to go";
    Seconds(0.75f);
    EXPECT_EQ(b.Get(), nullptr);
    EXPECT_EQ(Ghosts(), 0u);
}

TEST_F(PlayerGhostTest, AtTimeScaleZeroGhostsDoNotFade) {
    Player();
    const engine::Ref<PlayerGhost> ghost(PlayerGhostManager::Instance().ShowGhost());
    Seconds(1);
    world.GetClock().SetTimeScale(0);
    // Longer than the 3 s life, so a ghost running on unscaled time would be gone by now.
    Seconds(5);
    world.GetClock().SetTimeScale(1);
    ASSERT_NE(ghost.Get(), nullptr);
    EXPECT_NEAR(ghost.Get()->Timer, 2.0f, 1e-4f);
}

TEST_F(PlayerGhostTest, TheBakedPoseIsTheGhostsOwnAndGoesWithIt) {
    CharacterController& player = Player();
    player.GetTransform().SetPosition({1, 0, 2});
    PlayerGhost* ghost = PlayerGhostManager::Instance().ShowGhost();
    ASSERT_NE(ghost, nullptr);
    // Held weakly, since a shared pointer here would keep the mesh alive and defeat the last
    // check.
    std::weak_ptr<engine::Mesh> baked = ghost->_MeshFilter.Get()->SharedMesh();
    ASSERT_FALSE(baked.expired());
    // A cube has 6 faces with 4 corners each, not shared between faces: 24 vertices.
    EXPECT_EQ(baked.lock()->VertexCount(), 24) << "the player's cube";
    const engine::Bounds bounds = baked.lock()->GetBounds();
    EXPECT_NEAR(bounds.center.y, 0.9f, 1e-4f) << "in the ghost's space, the body's height kept";
    // The player stands at x = 1, so a mesh baked in world space would be centred at 1 instead of
    // 0.
    EXPECT_NEAR(bounds.center.x, 0.0f, 1e-4f);
    EXPECT_EQ(ghost->GetTransform().Parent(), &PlayerGhostManager::Instance().GetTransform());
    Seconds(3.5f);
    EXPECT_TRUE(baked.expired()) << "the baked mesh is freed with its ghost";
}

TEST_F(PlayerGhostTest, NoTemplateOrNoPlayerIsAWarningAndNoGhost) {
    {
        const engine::LogCapture log;
        PlayerGhostManager::ShowGhost(nullptr);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no local player"));
        EXPECT_EQ(Ghosts(), 0u);
    }
    Player();
    test_support::TempFolder empty;
    const test_support::ScopedResourcesRoot root(empty.Path());
    // Reset after the root is switched, so the template is looked up in the empty folder instead
    // of coming from the cache.
    PrefabResourcesCache::ResetForTests();
    const engine::LogCapture log;
    EXPECT_EQ(PlayerGhostManager::Instance().ShowGhost(), nullptr);
    PlayerGhostManager::ShowGhost(nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no template with a PlayerGhost"));
    EXPECT_EQ(Ghosts(), 0u);
}

TEST_F(PlayerGhostTest, AFadeTimeThatIsNoTimeIsAWarningAndOneSecond) {
    // NaN needs its own case because each ordered comparison with it is false, so a plain
    // "LifeTime <= 0" test would let it through.
    for (const float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        engine::GameObject& object = Make("Ghost");
        // Inactive while it is assembled, so the bad LifeTime is already in place when activation
        // checks it and starts the timer.
        object.SetActive(false);
        object.AddComponent<engine::MeshFilter>();
        object.AddComponent<engine::MeshRenderer>();
        auto& ghost = object.AddComponent<PlayerGhost>();
        ghost.LifeTime = bad;
        const engine::LogCapture log;
        object.SetActive(true);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "LifeTime"));
        EXPECT_EQ(ghost.LifeTime, 1.0f);
        EXPECT_EQ(ghost.Timer, 1.0f);
        Seconds(0.5f);
        EXPECT_NEAR(Alpha(ghost), 0.5f, 1e-4f) << "it fades without dividing by zero";
        // The frame after Destroy clears this ghost away before the next value is tried.
        world.Destroy(&object);
        Frames(1);
    }
}

}  // namespace
}  // namespace character_test
