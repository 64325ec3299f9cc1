// A body picked up, carried, dropped and stashed: the wake-up it is given,
// the turn away from a wall, the score for hiding it, and the weapons that
// fade with the character.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "game/framework/progress/ScoreManager.h"
#include "game/world/environment/IContainerOwner.h"
#include "tests/game/characters/character/ActionTestSupport.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

// Bodies are knocked out or killed, handed to a carrier, and then dropped, kept or moved into
// hiding places, with wake-up, turning and score checked along the way. A pick-up or drop has two
// halves, one call on the carrier and one on the body, which PickUp and Drop make in that order.
// While carried, the body sits in the carrier's PersonalContainer, and PutFromContainer moves it
// on from there. This layer number is registered under the name "Visibility" for the walls that a
// dropped body must turn away from.
constexpr int kVisibilityLayer = 9;

// The owner of a hiding place, as furniture is.
class Furniture final : public engine::Behaviour, public Ostrel::Environment::IContainerOwner {
public:
    void OnContentsPlaced(Ostrel::Environment::IWearable&) override {}
    void OnContentsRemoved(Ostrel::Environment::IWearable&) override {}
    engine::GameObject& OwnerObject() override { return GetGameObject(); }
    engine::Transform& OwnerTransform() override { return GetTransform(); }
    // Null says that no character stands behind this owner, unlike a carry slot, which is owned by
    // the character carrying it.
    Ostrel::Environment::IContainerCharacter* Character() override { return nullptr; }
    // The component only answers calls from its container, so it asks for no updates.
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

class CharacterCarry : public CharacterFixture {
protected:
    // Layer names are global. The destructor puts the defaults back, so the registration does not
    // reach later tests, even when a test fails.
    CharacterCarry() { engine::Layers::Register(kVisibilityLayer, "Visibility"); }
    ~CharacterCarry() override { engine::Layers::ResetToDefaults(); }

    CharacterController& Player(const std::string& name = "Player") {
        return MakeCharacter({.name = name, .tag = "Player", .guard = false});
    }
    BaseContainer& HidingPlace(const std::string& name, const engine::Vector3& at) {
        engine::GameObject& object = Make(name);
        object.GetTransform().SetPosition(at);
        auto& place = object.AddComponent<BaseContainer>();
        // The owner sits on the same object as the container and is set before any body arrives,
        // so every placement here happens with an owner known.
        place.SetOwner(&object.AddComponent<Furniture>());
        return place;
    }
    // A wall on the "Visibility" layer right in front of a player standing
    // at `player` facing +z.
    void WallAhead(const engine::Vector3& player) {
        engine::GameObject& wall = Make("Wall");
        wall.SetLayer(kVisibilityLayer);
        // The centre is 0.5 ahead and 1 up. With the box centred on its object, the wall runs from
        // 0.4 to 0.6 in front of the player and from the ground to a height of 2.
        wall.GetTransform().SetPosition(player + engine::Vector3(0, 1, 0.5f));
        wall.AddComponent<engine::BoxCollider>().SetSize({4, 2, 0.2f});
    }
    // The body must already be knocked out or dead; every test here sees to that first.
    static void PickUp(CharacterController& carrier, CharacterController& body) {
        carrier.OnDrag(body);
        body.OnDragMe(carrier);
    }
    static void Drop(CharacterController& carrier, CharacterController& body) {
        carrier.OnDrop(body);
        body.OnDropMe();
    }
};

TEST_F(CharacterCarry, ADroppedBodyTurnsFromAWallAndOnlyTheLivingWakeTenSecondsLater) {
    struct Case {
        const char* what;
        bool wall, dead;
    };
    const std::vector<Case> cases = {
        {"living, open space", false, false},
        {"living, facing a wall", true, false},
        {"dead, facing a wall", true, true},
    };
    // Each case far from the others; the player of each is the local one
    // while it runs.
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases stand at x = 0, 20 and 40. A wall is only 4 wide, so it cannot be met by the
        // player of another case.
        const engine::Vector3 at(20.0f * static_cast<float>(index), 0, 0);
        CharacterController& player = Player("Player" + std::to_string(index));
        player.GetTransform().SetPosition(at);
        CharacterController& guard = MakeCharacter({.name = "Guard" + std::to_string(index++)});
        guard.GetTransform().SetPosition(at + engine::Vector3(1, 0, 1));
        if (c.wall) {
            WallAhead(at);
        }
        Frames(1);
        if (c.dead) {
            guard.Kill(nullptr, true, true);
        } else {
            guard.Stun(nullptr, 60);
        }
        PickUp(player, guard);
        ASSERT_EQ(guard.Container(), player.PersonalContainer());
        Seconds(1);
        // Read while the body is still carried, right before the drop, so that the comparison
        // shows the effect of the drop alone.
        const engine::Vector3 before = guard.GetTransform().Forward();
        Drop(player, guard);
        EXPECT_EQ(guard.Container(), nullptr);
        const engine::Vector3 after = guard.GetTransform().Forward();
        // A half turn flips both horizontal components: a forward of (0, 0, 1) becomes (0, 0, -1).
        // In open space the direction stays as it was.
        const float turned = c.wall ? -1.0f : 1.0f;
        EXPECT_NEAR(after.x, turned * before.x, 1e-4);
        EXPECT_NEAR(after.z, turned * before.z, 1e-4);
        EXPECT_FALSE(guard.GetMovementController()->MovementEnabled());
        EXPECT_FALSE(guard.GetAnimationController()->Animator()->GetBool("CariedBody"));

        // The guard was knocked out for 60 s, of which about one has passed. Waking 10 s after the
        // drop shows that the drop sets a new time and does not resume the old one.
        Seconds(10.0f - kFrame);
        EXPECT_TRUE(guard.Stunned) << "still down just before 10 s";
        EXPECT_FALSE(guard.UnstunAnimation().IsRunning());
        Frames(1);
        EXPECT_EQ(guard.UnstunAnimation().IsRunning(), !c.dead) << "getting up at 10 s";
        // Leaves time for the get-up to end, since Stunned clears only then. The dead guard must
        // still be down.
        Seconds(5);
        EXPECT_EQ(guard.Stunned, c.dead);
        EXPECT_EQ(guard.Dead, c.dead);
    }
}

TEST_F(CharacterCarry, ACarriedBodyNeverWakesHoweverLongItIsCarried) {
    CharacterController& player = Player();
    CharacterController& guard = MakeCharacter();
    Frames(1);
    guard.Stun(nullptr, 3);
    Seconds(1);
    PickUp(player, guard);
    // The pick-up comes with about 2 of the 3 seconds left. The timer is removed and not paused,
    // so the 30 s of carrying have nothing to run out.
    EXPECT_EQ(guard.StunTimer, CharacterController::NoTimer);
    Seconds(30);
    EXPECT_TRUE(guard.Stunned);
    EXPECT_EQ(guard.Container(), player.PersonalContainer());
    EXPECT_FALSE(guard.UnstunAnimation().IsRunning());
}

TEST_F(CharacterCarry, PickingUpStopsAWakeUpUnderWay) {
    CharacterController& player = Player();
    CharacterController& guard = MakeCharacter();
    Frames(1);
    guard.Stun(nullptr, 1);
    // One frame past the 1 s knock-out, the get-up has begun but not finished. If it were left
    // running, the body would wake in the carrier's arms.
    Seconds(1 + kFrame);
    ASSERT_TRUE(guard.UnstunAnimation().IsRunning()) << "getting up";
    PickUp(player, guard);
    EXPECT_FALSE(guard.UnstunAnimation().IsRunning());
    Seconds(5);
    EXPECT_TRUE(guard.Stunned) << "the body stays carried and down";
}

TEST_F(CharacterCarry, HidingABodyScoresOncePerBodyAndNeverBetweenHidingPlaces) {
    auto& keeper = Make("Score").AddComponent<ScoreManager>();
    CharacterController& player = Player();
    CharacterController& first = MakeCharacter({.name = "First", .gateId = 11});
    CharacterController& second = MakeCharacter({.name = "Second", .gateId = 12});
    BaseContainer& a = HidingPlace("ClosetA", {3, 0, 0});
    BaseContainer& b = HidingPlace("ClosetB", {-3, 0, 0});
    Frames(1);
    first.Kill(nullptr, true, true);
    second.Kill(nullptr, true, true);
    BaseContainer& slot = *player.PersonalContainer();

    PickUp(player, first);
    // The call takes from its argument: the body leaves the carry slot and goes into a. This first
    // hiding is the one that scores for the first body.
    a.PutFromContainer(slot);
    ASSERT_EQ(first.Container(), &a);
    EXPECT_EQ(keeper.GetCount("HideBody"), 1);

    b.PutFromContainer(a);
    ASSERT_EQ(first.Container(), &b);
    EXPECT_EQ(keeper.GetCount("HideBody"), 1) << "from hiding place to hiding place: nothing";

    // The body goes back to the carrier and is hidden once more. The move from a carry slot would
    // score for a new body, but this one has already been counted.
    slot.PutFromContainer(b);
    ASSERT_EQ(first.Container(), &slot);
    a.PutFromContainer(slot);
    ASSERT_EQ(first.Container(), &a);
    EXPECT_EQ(keeper.GetCount("HideBody"), 1) << "the same body hidden again";

    // The slot is free again after the previous move, so it can take the second body, and the
    // count goes from 1 to 2.
    PickUp(player, second);
    b.PutFromContainer(slot);
    ASSERT_EQ(second.Container(), &b);
    EXPECT_EQ(keeper.GetCount("HideBody"), 2) << "another body";
}

TEST_F(CharacterCarry, TheWeaponsFadeWithTheCharacterAndAShowOfTheUnhiddenDoesNothing) {
    struct Case {
        const char* what;
        bool hideFirst;
        bool replay;
        std::vector<std::string> calls;
    };
    // A replayed show goes through even though nothing was hidden, while a plain one stops before
    // it reaches the arsenal.
    const std::vector<Case> cases = {
        {"show of a character not hidden", false, false, {}},
        {"replayed show of a character not hidden", false, true, {"Show"}},
        {"show after hide", true, false, {"Hide", "Show"}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterController& guard = MakeCharacter({.name = "Guard" + std::to_string(index++)});
        FakeArsenal& arsenal = guard.GetGameObject().AddComponent<FakeArsenal>();
        Frames(1);
        if (c.hideFirst) {
            guard.Hide({});
        }
        guard.Show(c.replay);
        EXPECT_EQ(arsenal.calls, c.calls);
        EXPECT_FALSE(guard.Hidden);
    }
    CharacterController& player = Player();
    FakeArsenal& arsenal = player.GetGameObject().AddComponent<FakeArsenal>();
    // The immediate calls must reach the arsenal as immediate ones, so that weapons do not fade
    // while the character switches at once.
    player.HideImmediate();
    player.ShowImmediate();
    EXPECT_EQ(arsenal.calls, (std::vector<std::string>{"HideImmediate", "ShowImmediate"}));
}

}  // namespace
}  // namespace character_test
