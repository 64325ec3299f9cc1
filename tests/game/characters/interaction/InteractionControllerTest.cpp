// The local player's interaction controller: what it selects (facing, sight
// blockers, availability, hiding places, carried bodies), the silent-kill
// target, and when a started interaction ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math/Quaternion.h"
#include "game/world/environment/Container.h"
#include "tests/game/characters/interaction/InteractionTestSupport.h"

namespace interaction_test {
namespace {

using engine::Vector3;
using Ostrel::Environment::BaseContainer;
using Ostrel::Environment::Container;

// The name of the selected object's scene object, "" for none.
std::string SelectedName(const InteractionController& controller) {
    // The selection is held as an interactable, which is no component by itself, so the cast goes
    // across to the component side of the object. A cast of null gives null, so no selection ends
    // up as "".
    const auto* selected = dynamic_cast<const engine::Component*>(controller.SelectedObject());
    return selected != nullptr ? selected->GetGameObject().Name() : "";
}

// One scene and the name it should select. `arrange` runs after the player is made and before the
// first frame. The `class` in its signature declares Selection ahead of its definition below.
struct SelectionCase {
    const char* name;
    std::function<void(class Selection&)> arrange;
    const char* expected;  // "" : nothing selected
};

// The using-declarations make the fixture's helpers public, because the case lambdas that call
// them are not members of this class.
class Selection : public InteractionFixture, public ::testing::WithParamInterface<SelectionCase> {
public:
    using InteractionFixture::MakeGuard;
    using InteractionFixture::MakeItem;
    using InteractionFixture::MakeWall;
};

TEST_P(Selection, PicksTheObjectThePlayerWouldUse) {
    CharacterController& player = MakePlayer();
    GetParam().arrange(*this);
    // The selection is worked out during a frame, so the controller is asked only after one has
    // run.
    Frames(1);
    EXPECT_EQ(SelectedName(Controller(player)), GetParam().expected);
}

// Chest height with no forward part: each case adds its own offset, with +z straight ahead of the
// player and x to the side.
const Vector3 kAhead = Vector3(0, character_test::kChestHeight, 0);

// The cases change one thing at a time around an item straight ahead, so a failing name points at
// the rule that broke: facing, sight, availability, reach, layer or the state of a guard.
INSTANTIATE_TEST_SUITE_P(
    Cases, Selection,
    ::testing::Values(
        SelectionCase{"NothingAround", [](Selection&) {}, ""},
        SelectionCase{"OneItemAhead",
                      [](Selection& s) { s.MakeItem("Item", kAhead + Vector3(0, 0, 0.6f)); },
                      "Item"},
        // With a balance of 1 only the facing counts, and the raw offset is
        // not normalised: of two straight ahead the farther scores lower.
        SelectionCase{"TheFartherOfTwoStraightAhead",
                      [](Selection& s) {
                          s.MakeItem("Near", kAhead + Vector3(0, 0, 0.4f));
                          s.MakeItem("Far", kAhead + Vector3(0, 0, 0.8f));
                      },
                      "Far"},
        SelectionCase{"NotThroughAWall",
                      [](Selection& s) {
                          // The wall at 0.4 m stands between the player and the item at 0.7 m. The
                          // item is within reach, so only the blocked sight can rule it out.
                          s.MakeWall(0.4f);
                          s.MakeItem("Item", kAhead + Vector3(0, 0, 0.7f));
                      },
                      ""},
        SelectionCase{"NotThroughASightOnlyWall",
                      [](Selection& s) {
                          // The same distances as the case before, with the wall on the layer that
                          // blocks sight alone: that is enough to hide the item.
                          s.MakeWall(0.4f, kVisibilityOnlyLayer);
                          s.MakeItem("Item", kAhead + Vector3(0, 0, 0.7f));
                      },
                      ""},
        SelectionCase{"AnUnavailableOneIsSkipped",
                      [](Selection& s) {
                          // "Used" lies straight ahead and would win on facing. With it skipped,
                          // the choice falls to "Side", which is about 59 degrees off the axis and
                          // 0.58 m away.
                          s.MakeItem("Used", kAhead + Vector3(0, 0, 0.8f)).available = false;
                          s.MakeItem("Side", kAhead + Vector3(0.5f, 0, 0.3f));
                      },
                      "Side"},
        SelectionCase{"OutOfReach",
                      [](Selection& s) { s.MakeItem("Item", kAhead + Vector3(0, 0, 1.3f)); }, ""},
        SelectionCase{"OnTheAntiSensorLayer",
                      [](Selection& s) {
                          // Being on this layer does not keep an item from being found.
                          s.MakeItem("Item", kAhead + Vector3(0, 0, 0.6f), kAntiSensorLayer);
                      },
                      "Item"},
        SelectionCase{"OnASightBlockingLayerItBlocksItself",
                      [](Selection& s) {
                          // The same place as "OneItemAhead", but here the sight check meets the
                          // item's own collider and counts it as a blocker.
                          s.MakeItem("Item", kAhead + Vector3(0, 0, 0.6f), kVisibilityLayer);
                      },
                      ""},
        SelectionCase{"AnAwakeGuardIsNoBody",
                      [](Selection& s) {
                          // This case and the next differ only in the stun: a guard counts as a
                          // body to pick up once he is knocked out.
                          s.MakeGuard("Guard", {0, 0, 0.7f});
                      },
                      ""},
        SelectionCase{"AStunnedGuardIsABody",
                      [](Selection& s) {
                          s.MakeGuard("Guard", {0, 0, 0.7f}).Stun(nullptr, 60);
                      },
                      "Guard"}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

// ---- carried bodies and hiding places ----

class Carrying : public InteractionFixture {
protected:
    // A hiding place in front of the player, with a selection marker.
    Container& MakeHidingPlace(const Vector3& at, bool containPlayer, bool containEnemy) {
        // The slot carries the acceptance flags and Container is the part the player interacts
        // with. Container is added last, when the slot, its flags and the marker are already on
        // the object.
        engine::GameObject& object = Make("Locker");
        object.SetLayer(kInteractionLayer);
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::BoxCollider>().SetSize({0.4f, 0.4f, 0.4f});
        auto& slot = object.AddComponent<BaseContainer>();
        slot.ContainPlayer = containPlayer;
        slot.ContainEnemy = containEnemy;
        object.AddComponent<SelectedMarker>();
        return object.AddComponent<Container>();
    }
    // Knocks `guard` out and puts it into the player's hands.
    static void Carry(CharacterController& player, CharacterController& guard) {
        // The guard has to be down before he is picked up. Carrying has two sides, and both are
        // told: the carrier through OnDrag and the body through OnDragMe.
        guard.Stun(nullptr, 60);
        player.OnDrag(guard);
        guard.OnDragMe(player);
    }
};

TEST_F(Carrying, TheCarriedBodyBeatsAStunnedGuardAndTheActionDropsIt) {
    CharacterController& player = MakePlayer();
    // Made more than 4 m away, far out of reach, so he can be the selection only by being carried.
    // The other guard lies stunned 0.7 m ahead, where he would be picked if the hands were empty.
    CharacterController& carried = MakeGuard("Carried", {3, 0, 3});
    MakeGuard("Lying", {0, 0, 0.7f}).Stun(nullptr, 60);
    Carry(player, carried);
    Frames(1);
    ASSERT_EQ(SelectedName(Controller(player)), "Carried");

    player.InteractStart();
    // Both ends of the link have to be undone: the player's slot is empty and the body no longer
    // knows a container.
    EXPECT_EQ(player.PersonalContainer()->Contents(), nullptr) << "dropped";
    EXPECT_EQ(carried.Container(), nullptr);
}

TEST_F(Carrying, HiddenTheHidingPlaceIsTheSelectionAndTheActionGetsOut) {
    CharacterController& player = MakePlayer();
    // The locker is 2 m to the side, out of reach, so the item is the selection until the player
    // hides.
    Container& locker = MakeHidingPlace(kAhead + Vector3(2, 0, 0), true, true);
    MakeItem("Item", kAhead + Vector3(0, 0, 0.6f));
    Frames(1);
    ASSERT_EQ(SelectedName(Controller(player)), "Item");

    // Called on the locker itself, because the player's own action would go to the selected item.
    locker.InteractStart(&player);
    ASSERT_NE(player.Container(), nullptr) << "climbed in";
    Frames(1);
    // Once inside, the container the player sits in becomes the selection, and its marker shows
    // it. The player's next action therefore goes to the locker and leads out.
    EXPECT_EQ(SelectedName(Controller(player)), "Locker");
    EXPECT_TRUE(locker.GetComponent<SelectedMarker>()->IsSelected());

    player.InteractStart();
    EXPECT_EQ(player.Container(), nullptr) << "climbed out";
}

// What the hiding place accepts, and whether the player's hands are full.
struct ValidityCase {
    bool containPlayer;
    bool containEnemy;
    bool carrying;
};

// Takes the helpers from Carrying and the parameters from gtest, so each combination gets a fresh
// scene.
class EmptyHidingPlace : public Carrying, public ::testing::WithParamInterface<ValidityCase> {};

// An empty hiding place is offered to the carrier of a body when it takes
// bodies, and to empty hands when it takes the player.
TEST_P(EmptyHidingPlace, IsOfferedByWhatItAcceptsAndWhatIsCarried) {
    const ValidityCase c = GetParam();
    CharacterController& player = MakePlayer();
    // Straight ahead at 0.6 m with nothing in between, so reach, facing and sight are met and only
    // the acceptance flags can rule it out.
    MakeHidingPlace(kAhead + Vector3(0, 0, 0.6f), c.containPlayer, c.containEnemy);
    if (c.carrying) {
        Carry(player, MakeGuard("Carried", {3, 0, 3}));
    }
    Frames(1);
    const bool offered = SelectedName(Controller(player)) == "Locker";
    // Just one of the two flags counts at a time. With a body in hand, a place that takes the
    // player but no enemies, {true, false, true}, is not offered; with empty hands the same place
    // is.
    EXPECT_EQ(offered, c.carrying ? c.containEnemy : c.containPlayer);
}

// All eight combinations of the three flags, so the flag that should not count is also tried both
// ways.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyHidingPlace,
    ::testing::Values(ValidityCase{false, false, false}, ValidityCase{true, false, false},
                      ValidityCase{false, true, false}, ValidityCase{true, true, false},
                      ValidityCase{false, false, true}, ValidityCase{true, false, true},
                      ValidityCase{false, true, true}, ValidityCase{true, true, true}));

// A carriable thing that is no character: selected as a wearable object,
// picked up into the carry slot and dropped from it.
class Crate final : public engine::Behaviour,
                    public Ostrel::Environment::IWearable,
                    public IInteractable {
public:
    // Nothing happens to the crate itself when it is stored: it stays where it is, and the slot's
    // reference is what shows that it is carried.
    void OnPlacedInContainer(BaseContainer&, bool) override {}
    // Coming out of the slot puts the crate at the given place; the rotation is ignored.
    void OnExtractFromContainer(const Vector3& position, const engine::Quaternion&) override {
        GetTransform().SetPosition(position);
    }
    void OnChangeContainer(BaseContainer&) override {}
    void Show(bool) override {}
    void Hide(Action) override {}
    // Null marks the crate as something other than a character, so the carrying code has to work
    // from the object and transform below alone.
    IContainerCharacter* Character() override { return nullptr; }
    engine::GameObject& WearableObject() override { return GetGameObject(); }
    engine::Transform& WearableTransform() override { return GetTransform(); }
    [[nodiscard]] InteractableType InteratableType() const override {
        return InteractableType::WearableObject;
    }
    void ShowSelection() override {}
    void HideSelection() override {}
    [[nodiscard]] bool GetAvailability() const override { return true; }
    // The crate has nothing to do per frame and asks for no updates.
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

TEST_F(InteractionFixture, ACarriableThingIsPickedUpAndWhileCarriedTheActionDropsIt) {
    CharacterController& player = MakePlayer();
    engine::GameObject& object = Make("Crate");
    object.SetLayer(kInteractionLayer);
    object.GetTransform().SetPosition(kAhead + Vector3(0, 0, 0.6f));
    object.AddComponent<engine::BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
    object.AddComponent<Crate>();
    // A rival of the same interactable type, a little to the side. The crate is straight ahead and
    // wins on facing at first; later it has to win because it is the thing carried.
    MakeItem("Other", kAhead + Vector3(0.3f, 0, 0.5f)).type = InteractableType::WearableObject;
    Frames(1);
    ASSERT_EQ(SelectedName(Controller(player)), "Crate");

    player.InteractStart();
    // The slot holds the scene object itself. The crate has no character to ask, so the test looks
    // at the object.
    ASSERT_EQ(player.PersonalContainer()->Contain.Get(), &object) << "picked up";
    Frames(1);
    EXPECT_EQ(SelectedName(Controller(player)), "Crate") << "dropping wins over another thing";
    player.InteractStart();
    EXPECT_EQ(player.PersonalContainer()->Contents(), nullptr) << "dropped";
}

// ---- selection changes and the end of an interaction ----

TEST_F(InteractionFixture, EachSelectionChangeHidesTheOldAndShowsTheNewOnce) {
    CharacterController& player = MakePlayer();
    MakeItem("Front", kAhead + Vector3(0, 0, 0.6f));
    MakeItem("Back", kAhead + Vector3(0, 0, -0.6f));
    // Three frames where one would do: a selection that stays the same must not add a second entry
    // to the journal.
    Frames(3);
    // The half turn puts "Back" ahead and "Front" behind. The old object has to be hidden before
    // the new one is shown, and the comparison checks that order too.
    player.GetTransform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
    Frames(3);
    EXPECT_EQ(journal,
              (Journal{"Front.ShowSelection", "Front.HideSelection", "Back.ShowSelection"}));
}

// One way to end an interaction, and when the end has to arrive: inside the call itself, or in the
// frame that follows.
struct EndCase {
    const char* name;
    std::function<void(CharacterController&)> act;
    bool endedAtOnce;  // InteractEnd before the next frame
    bool forgotten;    // the item is no longer the current one after a frame
};

class Ending : public InteractionFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(Ending, EndsTheRunningInteraction) {
    CharacterController& player = MakePlayer();
    MakeItem("Door", kAhead + Vector3(0, 0, 0.6f));
    // Something to select behind the player, so that the half turn in the last case changes the
    // selection from one object to another.
    MakeItem("Back", kAhead + Vector3(0, 0, -0.6f));
    Frames(1);
    player.InteractStart();
    ASSERT_EQ(journal.back(), "Door.InteractStart");
    // Emptied after the start, so that what is counted next comes from the act alone.
    journal.clear();
    const auto ended = [this] {
        return std::count(journal.begin(), journal.end(), "Door.InteractEnd");
    };

    GetParam().act(player);
    // Checked before and after the frame. An act that ends the interaction at once must not end it
    // again in the update, so the count is 1 after the frame in each case.
    EXPECT_EQ(ended(), GetParam().endedAtOnce ? 1 : 0);
    Frames(1);
    EXPECT_EQ(ended(), 1) << "in the frame of the change at the latest, and once";
    EXPECT_EQ(Controller(player).CurrentInteractObject() == nullptr, GetParam().forgotten);
}

// Release and damage end the interaction inside the call and leave the door as the current object.
// A stun or a turn is noticed by the next frame, which ends the interaction and drops the door as
// well.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ending,
    ::testing::Values(
        EndCase{"Released", [](CharacterController& p) { p.InteractEnd(); }, true, false},
        EndCase{"Hit", [](CharacterController& p) { p.OnDamage(nullptr, 1); }, true, false},
        EndCase{"Stunned", [](CharacterController& p) { p.Stun(nullptr, 5); }, false, true},
        EndCase{"TurnedToAnotherObject",
                [](CharacterController& p) {
                    p.GetTransform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
                },
                false, true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(InteractionFixture, TheActionIsNotForwardedWhileStunnedOrBarredButTheReleaseIs) {
    CharacterController& player = MakePlayer();
    MakeItem("Door", kAhead + Vector3(0, 0, 0.6f));
    Frames(1);
    player.CanInteract = false;
    player.InteractStart();
    // The journal may already hold the ShowSelection of the first frame, so only its last entry is
    // looked at. The test for empty comes first because back() on an empty vector is undefined.
    EXPECT_TRUE(journal.empty() || journal.back() != "Door.InteractStart");
    player.CanInteract = true;
    player.InteractStart();
    ASSERT_EQ(journal.back(), "Door.InteractStart");
    // No frame runs after the stun, so the door is still the running interaction. The new start is
    // swallowed while the release gets through; otherwise the door would be left waiting for its
    // end.
    player.Stun(nullptr, 5);
    journal.clear();
    player.InteractStart();
    player.InteractEnd();
    EXPECT_EQ(journal, (Journal{"Door.InteractEnd"}));
}

// ---- the silent-kill target ----

TEST_F(InteractionFixture, AnAwakeGuardInReachIsTheTargetAndTheKillTakesIt) {
    CharacterController& player = MakePlayer();
    CharacterController& guard = MakeGuard("Guard", {0, 0, 0.6f});
    // The target is found during the frame, and the kill then takes the target that was found.
    Frames(1);
    ASSERT_EQ(Controller(player).HitTarget(), &guard);
    EXPECT_TRUE(player.CanPerformSilentKill());
    EXPECT_TRUE(player.SilentKill());
    EXPECT_TRUE(guard.Dead);
    // The target is looked for again in this frame, and the dead guard drops out.
    Frames(1);
    EXPECT_EQ(Controller(player).HitTarget(), nullptr) << "the dead are no target";
}

// Something that spoils an otherwise good target. `arrange` runs when the player and the guard
// already stand in place.
struct HitCase {
    const char* name;
    std::function<void(InteractionFixture&, CharacterController& guard)> arrange;
};

class NoHitTarget : public InteractionFixture, public ::testing::WithParamInterface<HitCase> {
public:
    using InteractionFixture::MakeWall;
};

TEST_P(NoHitTarget, IsOffered) {
    CharacterController& player = MakePlayer();
    // The same 0.6 m as in the successful kill above, so only what the case arranges can take the
    // target away.
    CharacterController& guard = MakeGuard("Guard", {0, 0, 0.6f});
    GetParam().arrange(*this, guard);
    Frames(1);
    // The three answers have to agree: no target, no offer, and a kill that reports false and
    // leaves the guard alive.
    EXPECT_EQ(Controller(player).HitTarget(), nullptr);
    EXPECT_FALSE(player.CanPerformSilentKill());
    EXPECT_FALSE(player.SilentKill());
    EXPECT_FALSE(guard.Dead);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoHitTarget,
    ::testing::Values(HitCase{"GuardStunned", [](InteractionFixture&,
                                                 CharacterController& g) { g.Stun(nullptr, 9); }},
                      HitCase{"SeeThroughViewOn",
                              [](InteractionFixture&, CharacterController&) {
                                  HologramView::SetOn(true);
                              }},
                      HitCase{"SilentKillBarred",
                              [](InteractionFixture&, CharacterController&) {
                                  // The case receives only the fixture and the guard, so the
                                  // player is reached as the local one.
                                  CharacterController::LocalPlayer()->CanSilentKill = false;
                              }},
                      HitCase{"GuardBehind",
                              [](InteractionFixture&, CharacterController& g) {
                                  // The same distance on the other side of the player: the facing
                                  // decides here, not the reach.
                                  g.GetTransform().SetPosition({0, 0, -0.6f});
                              }}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

// The reach is measured to the victim's capsule, not its centre: a guard's
// touch sensor (a sphere a little wider than its capsule) meets the player's
// capsule at about 0.7 m between centres, and a kill that could only start
// closer than that would always be felt first.
struct ReachCase {
    const char* name;
    float distance;  // metres between the two characters' centres, straight ahead
    bool wall;       // a sight blocker halfway between them
    bool target;
};

class HitReach : public InteractionFixture, public ::testing::WithParamInterface<ReachCase> {
public:
    using InteractionFixture::MakeWall;
};

TEST_P(HitReach, EndsTwiceTheHitRadiusFromTheVictimsCapsule) {
    const ReachCase& c = GetParam();
    CharacterController& player = MakePlayer();
    CharacterController& guard = MakeGuard("Guard", {0, 0, c.distance});
    if (c.wall) {
        // Halfway, so the wall stands clear of both: at 0.9 m between the centres it is 0.45 m
        // from each.
        MakeWall(c.distance / 2);
    }
    Frames(1);
    EXPECT_EQ(Controller(player).HitTarget(), c.target ? &guard : nullptr);
    // The kill is tried whether there is a target or not. Its result and the guard's fate have to
    // match the target found before.
    EXPECT_EQ(player.SilentKill(), c.target);
    EXPECT_EQ(guard.Dead, c.target);
}

// The cases at 0.9 m and 1.1 m bracket the end of the reach. At 0.9 m the kill is possible about
// 0.2 m before the guard's sensor would feel the player at 0.7 m.
INSTANTIATE_TEST_SUITE_P(Cases, HitReach,
                         ::testing::Values(ReachCase{"CloseBehind", 0.6f, false, true},
                                           ReachCase{"BeforeTheBodiesTouch", 0.9f, false, true},
                                           ReachCase{"BeyondTheSearchSphere", 1.1f, false, false},
                                           ReachCase{"NotThroughAWall", 0.9f, true, false}),
                         [](const ::testing::TestParamInfo<ReachCase>& info) {
                             return info.param.name;
                         });

TEST_F(InteractionFixture, WithTheSeeThroughViewOnTheActionDoesNothing) {
    CharacterController& player = MakePlayer();
    MakeItem("Door", kAhead + Vector3(0, 0, 0.6f));
    Frames(1);
    // Switched on after the door was selected, with no frame in between, so it is the action
    // itself that has to check the view. The journal holds the earlier selection and nothing more.
    HologramView::SetOn(true);
    player.InteractStart();
    EXPECT_EQ(journal, (Journal{"Door.ShowSelection"}));
}

// Of two equally eligible guards the one found last in overlap order wins;
// overlaps come in creation order, so where they stand does not decide it.
TEST_F(InteractionFixture, OfTwoEligibleGuardsTheLaterMadeIsTheTargetWhereverTheyStand) {
    CharacterController& player = MakePlayer();
    // The two stand mirrored about the player's axis, at the same distance and angle, so neither
    // is better placed.
    CharacterController& first = MakeGuard("First", {0.15f, 0, 0.6f});
    CharacterController& second = MakeGuard("Second", {-0.15f, 0, 0.6f});
    Frames(1);
    EXPECT_EQ(Controller(player).HitTarget(), &second);
    // The guards change sides. If the side decided, the target would now be the first one.
    first.GetTransform().SetPosition({-0.15f, 0, 0.6f});
    second.GetTransform().SetPosition({0.15f, 0, 0.6f});
    Frames(1);
    EXPECT_EQ(Controller(player).HitTarget(), &second);
}

TEST_F(InteractionFixture, OnlyTheLocalPlayersControllerWorks) {
    MakePlayer();
    CharacterController& guard = MakeGuard("Guard", {5, 0, 5});
    // The door is 0.6 m ahead of the guard, where a working controller would select it, and about
    // 7.5 m from the player, out of his reach. An empty journal shows that neither of them picked
    // it.
    MakeItem("Door", Vector3(5, character_test::kChestHeight, 5.6f));
    Frames(2);
    EXPECT_EQ(Controller(guard).SelectedObject(), nullptr);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace interaction_test
