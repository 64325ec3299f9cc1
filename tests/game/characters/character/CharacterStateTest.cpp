// A character's lasting state: decomposition after death, checkpoints of its
// saved members through a fresh world, restored dead bodies made inert, and
// the local player as the framework's seams see it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "game/framework/audio/IAudioCharacter.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/Surrogates.h"
#include "game/world/visibility/VisionManager.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

// Steps characters through a level world in frames of 1/32 s and checks which state lasts:
// decomposition, saved members, a restored body and the local player's global hooks. The
// checkpoint test sets members on a character in one world, turns the scene into bytes, ends that
// world and reads the bytes into a second one, where a character with the same gate id takes them
// up. The restore tests call OnLoad and OnPreload directly and then count frames, because the
// effect of a load is spread over time.
class CharacterState : public CharacterFixture {
protected:
    // FreshLevel derives from the plain CharacterFixture and does not call Init itself, so its
    // save and load rely on this call having run first.
    CharacterState() { Ostrel::GameSave::Serialization::Surrogates::Init(); }
};

TEST_F(CharacterState, ADeadBodyDecomposesOverTenSecondsAndStaysDecomposed) {
    CharacterController& dead = MakeCharacter();
    CharacterController& living = MakeCharacter({.name = "Living"});
    dead.Kill(nullptr, true, true);
    // 10 s are 320 frames. After 319 a steady rise gives 319/320 = 0.997, which lies between the
    // two bounds, and frame 320 must bring it to 1.
    Frames(FramesIn(10) - 1);
    EXPECT_LT(dead.DecompositionDegree, 1);
    EXPECT_GT(dead.DecompositionDegree, 0.99f);
    Frames(1);
    EXPECT_FLOAT_EQ(dead.DecompositionDegree, 1);
    Seconds(5);
    EXPECT_FLOAT_EQ(dead.DecompositionDegree, 1) << "decomposition stops at 1";
    // The elapsed time is held at 10 as well, though 15 s have passed by now.
    EXPECT_FLOAT_EQ(dead.DecompositionTime, 10);
    EXPECT_EQ(living.DecompositionDegree, 0);
}

// The saved members a character's checkpoint carries.
struct Saved {
    float health = 0, armor = 0, decomposition = 0;
    bool stunned = false, dead = false, discovered = false;
    // Compares the floats without tolerance, so a round trip has to return exactly the value that
    // was saved.
    friend bool operator==(const Saved&, const Saved&) = default;
};

// The values fill Saved by position, so their order must follow its fields; two swapped bools
// would still compile.
Saved SavedOf(const CharacterController& c) {
    return {c.Health, c.Armor, c.DecompositionDegree, c.Stunned, c.Dead, c.DiscoveredStunned};
}

// Writes the members directly instead of calling Stun or Kill, so none of the timers or animations
// those start take part in the checkpoint.
void Apply(CharacterController& c, const Saved& s) {
    c.Health = s.health;
    c.Armor = s.armor;
    c.DecompositionDegree = s.decomposition;
    c.Stunned = s.stunned;
    c.Dead = s.dead;
    c.DiscoveredStunned = s.discovered;
}

std::vector<std::byte> SaveLevel() {
    engine::BinaryWriter writer;
    const auto status = Ostrel::GameSave::SaveManager::SerializeScene(writer);
    // A failed save is recorded but does not stop the caller, and Error() is read only when the
    // status is not Ok.
    EXPECT_TRUE(status.Ok()) << (status.Ok() ? "" : status.Error().Message());
    return writer.TakeBytes();
}

// A level of its own world holding one character behind save gate 40, as
// the level's scene makes it anew.
struct FreshLevel : CharacterFixture {
    // gtest leaves TestBody pure virtual; the empty override lets a test create this fixture as an
    // ordinary local object.
    void TestBody() override {}
    // The base constructor has already made the world and level that MakeCharacter needs. Health
    // and armor of 20 occur in none of the saved cases, so a load that changes nothing fails the
    // comparison.
    CharacterController& character = MakeCharacter({.gateId = 40, .health = 20, .armor = 20});
};

TEST_F(CharacterState, SavedMembersRoundTripThroughACheckpointIntoAFreshWorld) {
    // Across the three cases each flag is both false and true, and the health of -3 must come back
    // without being clamped to 0.
    const std::vector<Saved> cases = {
        {7.5f, 2, 0, false, false, false},
        {0, 0, 0.25f, true, false, true},
        {-3, 0, 1.0f, true, true, true},
    };
    for (const Saved& saved : cases) {
        SCOPED_TRACE(saved.health);
        std::vector<std::byte> bytes;
        {
            // This block ends the first world before the second is built, so only the bytes carry
            // state across and the two characters with gate 40 never exist together.
            FreshLevel before;
            Apply(before.character, saved);
            before.character.mySGate()->CollectComponents();
            bytes = SaveLevel();
        }
        FreshLevel after;
        after.character.mySGate()->CollectComponents();
        engine::BinaryReader reader(bytes, "save_1.data");
        ASSERT_TRUE(Ostrel::GameSave::SaveManager::DeserializeScene(reader).Ok());
        EXPECT_EQ(SavedOf(after.character), saved);
        EXPECT_EQ(after.character.RecognitionToken(), 40);
    }
}

TEST_F(CharacterState, ARestoredDeadBodyIsMadeInertTwoFramesLater) {
    struct Case {
        const char* what;
        bool dead;
    };
    for (const Case& c : {Case{"dead", true}, Case{"living", false}}) {
        SCOPED_TRACE(c.what);
        CharacterController& body = MakeCharacter();
        // MakeCharacter attaches "Model" to the object first, so it is child 0.
        engine::GameObject& model = body.GetTransform().GetChild(0).GetGameObject();
        Frames(1);
        body.Dead = c.dead;
        body.Stunned = c.dead;
        // The flags are set before OnLoad, as a restore would leave them. The living case takes
        // the same path and must keep everything enabled.
        body.OnLoad();
        Frames(1);
        EXPECT_TRUE(model.ActiveSelf()) << "nothing changes before the second frame";
        Frames(1);
        const auto* capsule = body.GetGameObject().GetComponent<engine::CapsuleCollider>();
        EXPECT_EQ(model.ActiveSelf(), !c.dead);
        EXPECT_EQ(capsule->Enabled(), !c.dead);
        EXPECT_EQ(body.GetColliderController()->Enabled(), !c.dead);
        EXPECT_EQ(body.Mesh()->Enabled(), !c.dead);
        EXPECT_EQ(body.GetMovementController()->MovementEnabled(), !c.dead);
        EXPECT_EQ(body.GetMovementController()->NavigationAgent()->Enabled(), !c.dead);
        world.DestroyImmediate(&body.GetGameObject());
    }
}

TEST_F(CharacterState, PreloadStopsAPendingWakeUp) {
    CharacterController& guard = MakeCharacter();
    Frames(1);
    guard.Stun(nullptr, 1);
    Seconds(1);
    ASSERT_TRUE(guard.UnstunAnimation().IsRunning());
    guard.OnPreload();
    EXPECT_FALSE(guard.UnstunAnimation().IsRunning());
    // Five seconds are more than a stunned character needs to get up, so a routine that was still
    // alive would have cleared Stunned by now.
    Seconds(5);
    EXPECT_TRUE(guard.Stunned) << "the restore decides the state, not the old wake-up";
    EXPECT_FALSE(guard.GetMovementController()->MovementEnabled());
}

TEST_F(CharacterState, TheLocalPlayerFillsTheFrameworkSeamsWhileItLives) {
    ASSERT_EQ(LocalPlayerLink::Get(), nullptr);
    CharacterController& guard = MakeCharacter();
    EXPECT_EQ(CharacterController::LocalPlayer(), nullptr) << "a guard is no player";
    EXPECT_EQ(LocalPlayerLink::Get(), nullptr);

    CharacterController& player =
        MakeCharacter({.name = "Player", .tag = "Player", .guard = false});
    EXPECT_EQ(CharacterController::LocalPlayer(), &player);
    EXPECT_TRUE(player.IsLocalPlayer());
    EXPECT_FALSE(guard.IsLocalPlayer());
    EXPECT_EQ(LocalPlayerLink::Get(), &player);
    EXPECT_EQ(IAudioCharacter::LocalPlayer(), &player);
    EXPECT_EQ(CharacterController::Instances(),
              (std::vector<CharacterController*>{&guard, &player}));

    // The level driver waits for the player in its move state.
    player.Stun(nullptr, 0.5f);
    // 0.3 s rounds from 9.6 to 10 frames, still short of the 16 frames of the 0.5 s stun.
    Frames(FramesIn(0.3f));
    EXPECT_FALSE(LocalPlayerLink::Get()->IsInMoveState());
    Seconds(4);
    EXPECT_TRUE(LocalPlayerLink::Get()->IsInMoveState());

    world.Destroy(&player.GetGameObject());
    // Destroy is given one frame to take effect before the global pointers are checked.
    Frames(1);
    EXPECT_EQ(CharacterController::LocalPlayer(), nullptr);
    EXPECT_EQ(LocalPlayerLink::Get(), nullptr);
    EXPECT_EQ(IAudioCharacter::LocalPlayer(), nullptr);
    EXPECT_EQ(CharacterController::Instances(), std::vector<CharacterController*>{&guard});
}

TEST_F(CharacterState, EveryFrameThePlayerPublishesItsPositionAndWhetherItStandsInSmoke) {
    engine::GameObject& registry = Make("Vision");
    VisionManager& smoke = registry.AddComponent<VisionManager>();
    CharacterController& player =
        MakeCharacter({.name = "Player", .tag = "Player", .guard = false, .focusArm = true});
    CharacterController& guard = MakeCharacter();
    ASSERT_NE(player.CameraFocusArm(), nullptr) << "found by name below the model";
    player.GetTransform().SetPosition({3, 0, 4});
    player.GetTransform().SetEulerAngles({0, 90, 0});
    // The guard stands on the player's spot, so a difference in IsInSmoke cannot come from
    // position.
    guard.GetTransform().SetPosition({3, 0, 4});
    Frames(1);
    const engine::Vector3 armForward = player.CameraFocusArm()->Forward();
    EXPECT_NEAR(armForward.z, 1, 1e-5)
        << "the arm keeps the direction it was given, not the body's";
    EXPECT_FALSE(player.IsInSmoke);
    const engine::Vector4 published = engine::Shader::GetGlobalVector("_CharacterPos");
    EXPECT_FLOAT_EQ(published.x, 3);
    EXPECT_FLOAT_EQ(published.z, 4);
    EXPECT_FLOAT_EQ(published.w, 0);

    (void)smoke.RegisterSmoke({3.5f, 0, 4}, 1);
    Frames(1);
    EXPECT_TRUE(player.IsInSmoke);
    EXPECT_FALSE(guard.IsInSmoke) << "only the player's smoke is watched";
    // The smoke lies at x 3.5: the player was 0.5 away at x 3 and is now 2.5 away.
    player.GetTransform().SetPosition({6, 0, 4});
    Frames(1);
    EXPECT_FALSE(player.IsInSmoke);
}

}  // namespace
}  // namespace character_test
