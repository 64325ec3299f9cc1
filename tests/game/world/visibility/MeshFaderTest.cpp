// The mesh fader and the fade trigger: a fade out ends with the renderers
// off and the caller told; a fade in switches them on first; the trigger
// fades its target while the player is inside.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/world/rooms/FadeTrigger.h"
#include "game/world/visibility/MeshFader.h"

namespace {

using Ostrel::MeshFader;

// A wall with a child part, each with its own renderer and its own material, so an alpha that
// reaches the child's material was written there and not shared through a common one.
class Fading : public ::testing::Test {
protected:
    Fading() {
        engine::GameObject& wall = world.CreateGameObject("Wall");
        engine::GameObject& part = world.CreateGameObject("Part");
        part.GetTransform().SetParent(&wall.GetTransform(), false);
        own = &wall.AddComponent<engine::MeshRenderer>();
        child = &part.AddComponent<engine::MeshRenderer>();
        own->SetSharedMaterial(std::make_shared<engine::Material>());
        child->SetSharedMaterial(std::make_shared<engine::Material>());
        fader = &wall.AddComponent<MeshFader>();
        // Equals 15 of the frames that Seconds runs.
        fader->FadeTime = 0.5f;
    }
    // Reads the value from the child's material and not from the fader, which shows that the fade
    // really reaches the renderers.
    [[nodiscard]] float ChildAlpha() { return child->GetMaterial()->GetFloat("_Alpha"); }
    // Adding 0.5 before the cast rounds to the nearest frame: 0.25 s gives 7.5 + 0.5 = 8 frames,
    // and 0.3 s gives 9.
    void Seconds(float seconds) {
        world.RunFrames(static_cast<int>(seconds * 30.0f + 0.5f), 1.0f / 30.0f);
    }

    engine::World world;
    engine::MeshRenderer* own = nullptr;
    engine::MeshRenderer* child = nullptr;
    MeshFader* fader = nullptr;
};

TEST_F(Fading, AFadeOutEndsWithTheRenderersOffAndAFadeInBringsThemBack) {
    int told = 0;
    fader->Hide(false, [&told] { ++told; });
    Seconds(0.25f);
    // After 8 of 15 frames an even fade stands near 0.47, which the tolerance of 0.05 allows.
    EXPECT_NEAR(fader->Alpha(), 0.5f, 0.05f);
    EXPECT_NEAR(ChildAlpha(), 0.5f, 0.05f) << "children fade too";
    EXPECT_TRUE(own->Enabled());
    EXPECT_EQ(told, 0);
    // Nine more frames make 17, past the end at 15, so the renderers are off and the callback has
    // run.
    Seconds(0.3f);
    EXPECT_EQ(fader->Alpha(), 0.0f);
    EXPECT_FALSE(own->Enabled());
    EXPECT_FALSE(child->Enabled());
    EXPECT_EQ(told, 1);

    fader->Show();
    EXPECT_TRUE(own->Enabled()) << "switched on before the fade in";
    EXPECT_TRUE(child->Enabled());
    Seconds(0.6f);
    EXPECT_EQ(fader->Alpha(), 1.0f);
    EXPECT_EQ(told, 1);
}

TEST_F(Fading, AnImmediateHideIsDoneAtOnceAndAShowCancelsAPendingCallback) {
    int told = 0;
    fader->Hide(true, [&told] { ++told; });
    // The callback runs inside Hide itself; no frame has passed yet.
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(own->Enabled());
    fader->Show();
    // Six frames leave the fade in unfinished, so the next Hide starts from a partly shown wall,
    // and the Show after it replaces that Hide before it can end.
    Seconds(0.2f);
    fader->Hide(false, [&told] { ++told; });
    Seconds(0.1f);
    fader->Show();
    // Thirty frames are twice the fade time, long enough for the dropped fade out to have reported
    // if it were still pending.
    Seconds(1.0f);
    EXPECT_EQ(told, 1) << "the replaced fade out never reports";
    EXPECT_TRUE(own->Enabled());
}

class FakePlayer final : public engine::Behaviour, public ILocalPlayer {
public:
    // The same value wherever the body stands, so the trigger's change from inside to outside must
    // come from the capsule and physics.
    [[nodiscard]] engine::Vector3 PlayerPosition() const override { return {}; }
    [[nodiscard]] bool IsInMoveState() const override { return true; }
    void InteractEnd() override {}
    void StopBattleMode(bool) override {}

protected:
    void Awake() override { LocalPlayerLink::Player.Fill(*this); }
};

TEST_F(Fading, AFadeTriggerHidesItsTargetWhileThePlayerIsInside) {
    engine::GameObject& player = world.CreateGameObject("Player");
    player.AddComponent<engine::CapsuleCollider>().SetRadius(0.3f);
    player.AddComponent<FakePlayer>();
    player.GetTransform().SetPosition({0, 1, -6});
    engine::GameObject& volume = world.CreateGameObject("Volume");
    volume.GetTransform().SetPosition({0, 1, 0});
    auto& box = volume.AddComponent<engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({2, 2, 2});
    auto& trigger = volume.AddComponent<FadeTrigger>();
    trigger.Target = engine::Ref<MeshFader>(fader);
    // A few frames with the player outside come first, so the move below is an entry into a volume
    // that is already running.
    Seconds(0.1f);
    player.GetTransform().SetPosition({0, 1, 0});
    // One second leaves room for physics to notice the move and for the whole fade of half a
    // second.
    Seconds(1.0f);
    EXPECT_TRUE(trigger.InTrigger());
    EXPECT_FALSE(own->Enabled());
    player.GetTransform().SetPosition({0, 1, -6});
    Seconds(1.0f);
    EXPECT_TRUE(own->Enabled());
    EXPECT_EQ(fader->Alpha(), 1.0f);
}

}  // namespace
