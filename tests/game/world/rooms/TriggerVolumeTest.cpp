// Trigger volumes, checkpoint volumes and spawn points over the real physics
// triggers: who is watched, when a checkpoint saves, where copies land.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/framework/save/ComponentSavedSerializer.h"
#include "game/framework/save/SaveManager.h"
#include "game/world/rooms/CheckPoint.h"
#include "game/world/rooms/SpawnPoint.h"
#include "game/world/rooms/TriggerVolume.h"

namespace {

using Ostrel::TriggerVolume;

// Awake puts this object into LocalPlayerLink, so adding the component is all it takes to make its
// owner the local player. The position is read from the transform, so a body shifted by Move and
// the position given out by the link stay the same.
class FakePlayer final : public engine::Behaviour, public ILocalPlayer {
public:
    [[nodiscard]] engine::Vector3 PlayerPosition() const override {
        return GetTransform().Position();
    }
    [[nodiscard]] bool IsInMoveState() const override { return true; }
    void InteractEnd() override {}
    void StopBattleMode(bool) override {}

protected:
    void Awake() override { LocalPlayerLink::Player.Fill(*this); }
};

// Lives outside the fixture because CountSave is a plain function with no fixture to reach. The
// value would carry over between tests, so the fixture's constructor sets it back to 0.
int saves = 0;
// Takes an Info notification as the sign of a save; other types add 0.
void CountSave(MissionsLink::NotificationType type, const std::string&, float) {
    saves += type == MissionsLink::NotificationType::Info ? 1 : 0;
}

// Three capsule bodies start outside the box that Volume builds: the player and its child at z =
// -6, the guard beside them at x = 4. The box reaches from -1 to 1 in x and z, so nothing touches
// it until a test moves something.
class Volumes : public ::testing::Test {
protected:
    Volumes() {
        saves = 0;
        // SaveManager keeps static state such as IsLoading, so it is reset before each test and
        // again in the destructor to keep one test from changing the next.
        Ostrel::GameSave::SaveManager::ResetForTests();
        player = &Body("Player", {0, 1, -6});
        player->AddComponent<FakePlayer>();
        guard = &Body("Guard", {4, 1, -6});
        hand = &Body("Hand", {0, 1, -6});
        hand->GetTransform().SetParent(&player->GetTransform(), true);
    }
    ~Volumes() override { Ostrel::GameSave::SaveManager::ResetForTests(); }

    engine::GameObject& Body(const char* name, const engine::Vector3& at) {
        engine::GameObject& object = world.CreateGameObject(name);
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::CapsuleCollider>().SetRadius(0.3f);
        return object;
    }
    // A trigger box 2 m wide at the origin with the component T.
    template <class T>
    T& Volume() {
        // Centred at y = 1 with edges of 2, the box spans 0 to 2 in height, where the bodies
        // stand. The collider is already a trigger when T is added. A second call puts another
        // volume in exactly the same place.
        engine::GameObject& object = world.CreateGameObject("Volume");
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.SetIsTrigger(true);
        box.SetSize({2, 2, 2});
        object.GetTransform().SetPosition({0, 1, 0});
        return object.AddComponent<T>();
    }
    // Setting the position alone reports nothing to a volume. The single fixed step afterwards
    // lets physics notice the entry or exit, so a test can check the result straight after the
    // call.
    void Move(engine::GameObject& object, const engine::Vector3& at) {
        object.GetTransform().SetPosition(at);
        world.Step(world.GetClock().FixedDeltaTime());
    }

    // Declared before the world, so it is destroyed after it and CountSave stays subscribed while
    // the objects are torn down.
    const decltype(MissionsLink::AddNotification)::Scoped feed_{MissionsLink::AddNotification,
                                                                CountSave};
    engine::World world;
    engine::GameObject* player = nullptr;
    engine::GameObject* guard = nullptr;
    engine::GameObject* hand = nullptr;
};

TEST_F(Volumes, AVolumeFollowsOnlyTheLocalPlayerAndIsOutsideBeforeAnyEntry) {
    auto& volume = Volume<TriggerVolume>();
    world.Step(world.GetClock().FixedDeltaTime());
    // The order of the names fixes the indices used below: state 0 is inside and state 1 is
    // outside.
    EXPECT_EQ(volume.GetObjectStates(), (std::vector<std::string>{"Inside", "Outside"}));
    EXPECT_TRUE(volume.CheckState(1)) << "outside before the player ever entered";
    EXPECT_FALSE(volume.CheckState(0));

    struct Step {
        const char* what;
        engine::GameObject* mover;
        engine::Vector3 to;
        bool inside;
    };
    // The rows build on each other, since nobody is put back between them. The child reaches in at
    // z = 0 while its parent stands at z = -6, so it hangs 6 m ahead. When the player returns to z
    // = -6 in the last row, the child is back at z = 0 inside the box, and the volume must still
    // report outside.
    const Step steps[] = {
        {"a guard walks in", guard, {0.5f, 1, 0}, false},
        {"the player's child reaches in", hand, {0, 1, 0}, false},
        {"the player walks in", player, {0, 1, -0.5f}, true},
        {"the guard walks out again", guard, {4, 1, -6}, true},
        {"the player walks out", player, {0, 1, -6}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Move(*step.mover, step.to);
        EXPECT_EQ(volume.InTrigger(), step.inside);
        EXPECT_EQ(volume.CheckState(0), step.inside);
        EXPECT_EQ(volume.CheckState(1), !step.inside);
        EXPECT_FALSE(volume.CheckState(2)) << "no third state";
    }
}

TEST_F(Volumes, AVolumeWithAnExpectedItemFollowsThatItemInstead) {
    auto& volume = Volume<TriggerVolume>();
    volume._ExpectedItem = engine::Ref<engine::GameObject>(guard);
    // The player stays at the centre for the rest of the test, so the later change to inside can
    // only come from the guard.
    Move(*player, {0, 1, 0});
    EXPECT_FALSE(volume.InTrigger());
    Move(*guard, {0.5f, 1, 0});
    EXPECT_TRUE(volume.InTrigger());
}

TEST_F(Volumes, ACheckpointSavesOnceForThePlayerAndNeverAgainOnceRestoredAsUsed) {
    auto& checkpoint = Volume<CheckPoint>();
    Move(*guard, {0, 1, 0});
    EXPECT_EQ(saves, 0) << "a guard is not the player";
    Move(*player, {0, 1, 0.5f});
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(checkpoint.Used());
    // Leaving first makes the following move a fresh entry; a player who merely stayed inside
    // would not test the used flag.
    Move(*player, {0, 1, -6});
    Move(*player, {0, 1, 0.5f});
    EXPECT_EQ(saves, 1) << "a used checkpoint does not save again";

    // Written after the save, so the text carries the used state over to the second checkpoint.
    auto text = Ostrel::GameSave::ComponentSavedSerializer::SerializeComponentToString(checkpoint);
    ASSERT_TRUE(text);
    // The player has to be outside before the second volume appears, or the last move would not be
    // an entry into it.
    Move(*player, {0, 1, -6});
    auto& restored = Volume<CheckPoint>();
    ASSERT_TRUE(Ostrel::GameSave::ComponentSavedSerializer::DeserializeComponentFromString(
        restored, text.Value()));
    EXPECT_TRUE(restored.Used());
    Move(*player, {0, 1, 0.5f});
    // Both checkpoints share the same space, so the last move enters the two together, and the
    // count of 1 shows that neither saved.
    EXPECT_EQ(saves, 1) << "restored as used, it never saves again";
}

TEST_F(Volumes, ACheckpointIgnoresAnEntryWhileACheckpointIsBeingRestored) {
    auto& checkpoint = Volume<CheckPoint>();
    // The flag is raised for this one move only. The entry made under it is dropped, not kept for
    // later: after the flag falls, the count is 0 and the checkpoint is unused.
    Ostrel::GameSave::SaveManager::IsLoading = true;
    Move(*player, {0, 1, 0.5f});
    Ostrel::GameSave::SaveManager::IsLoading = false;
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(checkpoint.Used());
    // The player is already inside, so only going out and coming back gives the checkpoint another
    // entry.
    Move(*player, {0, 1, -6});
    Move(*player, {0, 1, 0.5f});
    EXPECT_EQ(saves, 1) << "the next entry saves";
}

TEST(SpawnPoints, CopiesLandOnTheEightByEightLatticeAroundThePoint) {
    // The fixed seed makes the 4000 draws the same on each run.
    engine::Random random(7);
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 4000; ++i) {
        const engine::Vector3 offset = SpawnPoint::DrawOffset(random);
        ASSERT_EQ(offset.y, 0.0f);
        const int a = static_cast<int>(offset.x);
        const int b = static_cast<int>(offset.z);
        // The cast cuts off the fraction, so the comparison holds for whole numbers only: -3.5
        // would become -3 and fail.
        ASSERT_EQ(static_cast<float>(a), offset.x) << "whole metres";
        ASSERT_EQ(static_cast<float>(b), offset.z);
        ASSERT_GE(a, -4);
        ASSERT_LE(a, 3) << "never at +4";
        ASSERT_GE(b, -4);
        ASSERT_LE(b, 3);
        seen.emplace(a, b);
    }
    // From -4 to 3 there are 8 values on each axis, hence 64 cells. With 4000 draws a cell gets
    // about 62 on average, so an empty one would point to a gap in the lattice.
    EXPECT_EQ(seen.size(), 64u);
}

TEST(SpawnPoints, TheFirstCopyComesAfterCountSecondsAndTheNextEveryTwenty) {
    engine::World world;
    engine::Scene& level = world.CreateScene("Level");
    ASSERT_TRUE(world.SetActiveScene(level));
    engine::GameObject& object = world.CreateGameObject("Spawner", &level);
    object.GetTransform().SetPosition({10, 0, 10});
    auto& spawner = object.AddComponent<SpawnPoint>();
    spawner.Template =
        std::make_shared<engine::Template>(nlohmann::json::parse(R"({"id": 1, "name": "Crate",
                                  "components": [{"id": 2, "type": "BoxCollider"}]})"));
    // The spawner has no BoxCollider and each copy brings one, so counting the colliders counts
    // the copies.
    const auto copies = [&world] { return world.FindObjectsOfType<engine::BoxCollider>().size(); };
    // At 30 frames a second, 88 frames are 2.93 s and the next 4 reach 3.07 s, which brackets a
    // first copy at 3 s. Another 570 frames lead to 22.07 s, just short of the second copy at 23
    // s, and the last 40 pass it at 23.4 s.
    world.RunFrames(88, 1.0f / 30.0f);
    EXPECT_EQ(copies(), 0u);
    world.RunFrames(4, 1.0f / 30.0f);
    EXPECT_EQ(copies(), 1u);
    world.RunFrames(30 * 19, 1.0f / 30.0f);
    EXPECT_EQ(copies(), 1u);
    world.RunFrames(40, 1.0f / 30.0f);
    EXPECT_EQ(copies(), 2u);
}

}  // namespace
