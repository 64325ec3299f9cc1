// A character driven by input and AI: the steering factor, the gates of
// battle mode and firing, the camera-focus swing and the silent kill.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/game/characters/character/ActionTestSupport.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

// Characters are built in a small test world, put into one state after another, and checked for
// what steering, aiming, battle mode, firing and silent kills then do. Armed supplies the arsenal
// that battle mode and firing depend on, and ArmedPlayer adds the focus point that the camera
// swing drives. The fake weapon, arsenal and focus point record the calls they get, so the checks
// read shots, slot changes, weights and distances from them. Every test steps the world after
// building its characters and before acting on them, and time passes only through Frames and
// Seconds.
class CharacterActions : public CharacterFixture {
protected:
    // A character with an arsenal whose one slot holds a weapon with
    // `bullets` bullets, the slot chosen.
    CharacterController& Armed(const Build& build = {}, int bullets = 10) {
        CharacterController& character = MakeCharacter(build);
        FakeArsenal& arsenal = character.GetGameObject().AddComponent<FakeArsenal>();
        // The bullet count belongs to the slot and not to the weapon, so a test can have a weapon
        // with 0 bullets, or drop the weapon and leave the bullets.
        arsenal.slots.push_back({"Pistol", bullets, std::make_shared<FakeWeapon>()});
        arsenal.current = 0;
        return character;
    }
    // The component is dereferenced unchecked, so the character must come from Armed or have been
    // given a FakeArsenal by hand.
    static FakeArsenal& ArsenalOf(CharacterController& character) {
        return *character.GetGameObject().GetComponent<FakeArsenal>();
    }
    CharacterController& ArmedPlayer() {
        CharacterController& player =
            Armed({.name = "Player", .tag = "Player", .guard = false, .focusArm = true});
        // The arm exists because the build above asks for focusArm. The focus point is made as a
        // child of the arm, which is where FocusOf finds it when it searches down from the
        // character.
        engine::Transform* arm = player.CameraFocusArm();
        Make("CameraFocusPoint", &arm->GetGameObject()).AddComponent<FakeFocusPoint>();
        return player;
    }
    // Searches the character's own hierarchy, so two players in one test each get their own focus
    // point. The result is dereferenced unchecked, so a focus point must already hang below the
    // character.
    static FakeFocusPoint& FocusOf(CharacterController& character) {
        return *character.GetGameObject().GetComponentInChildren<FakeFocusPoint>(true);
    }
};

TEST_F(CharacterActions, SteeringMultipliesCarryAimAndWalkFactors) {
    struct Case {
        bool carrying, aiming, walking;
        float factor;
    };
    // All eight combinations of the three states. The factors multiply, so carrying while aiming
    // gives 0.75 * 0.55 = 0.4125, and all three together give about 0.186.
    const std::vector<Case> cases = {
        {false, false, false, 1.0f},        {true, false, false, 0.75f},
        {false, true, false, 0.55f},        {false, false, true, 0.45f},
        {true, true, false, 0.75f * 0.55f}, {true, false, true, 0.75f * 0.45f},
        {false, true, true, 0.55f * 0.45f}, {true, true, true, 0.75f * 0.55f * 0.45f},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "carrying " << c.carrying << " aiming " << c.aiming
                                        << " walking " << c.walking);
        CharacterController& player = MakeCharacter(
            {.name = "Player" + std::to_string(index), .tag = "Player", .guard = false});
        // The index advances here, after the player's name has used it, so Player0 is paired with
        // Body0 and no name repeats between cases.
        CharacterController& body = MakeCharacter({.name = "Body" + std::to_string(index++)});
        Frames(1);
        if (c.carrying) {
            // The body is knocked out first, for far longer than the case lasts. Only the
            // carrier's half of the pick-up is run, which is enough for the carrying factor.
            body.Stun(nullptr, 60);
            player.OnDrag(body);
        }
        // The flag is set directly because this player has no arsenal, and StartBattleMode refuses
        // a character without one.
        player.BattleModeOn = c.aiming;
        EXPECT_FLOAT_EQ(player.SteeringFactor(c.walking), c.factor);
        player.MoveToDirection({0, 1}, c.walking);
        EXPECT_FLOAT_EQ(player.GetMovementController()->TargetMoveSpeed(), c.factor)
            << "the movement steers at the factor";
    }
}

TEST_F(CharacterActions, SteeringInsideAContainerStopsAndKnockedOutIsIgnored) {
    CharacterController& player =
        MakeCharacter({.name = "Player", .tag = "Player", .guard = false});
    engine::GameObject& closetObject = Make("Closet");
    auto& closet = closetObject.AddComponent<BaseContainer>();
    Frames(1);
    player.MoveToDirection({0, 1}, false);
    // Proves that the target speed really was 1 beforehand. Without this, the 0 expected below
    // could simply be a speed that was never set.
    ASSERT_FLOAT_EQ(player.GetMovementController()->TargetMoveSpeed(), 1.0f);

    player.Stun(nullptr, 60);
    player.MoveToDirection({1, 0}, false);
    EXPECT_FLOAT_EQ(player.GetMovementController()->TargetMoveSpeed(), 0.0f)
        << "knocked out: the steering moves nothing";
    player.Unstun();
    // Unstun starts a get-up that takes time, and Stunned clears only when it ends. The assertion
    // after the wait makes sure that the container part starts from a character who is awake.
    Seconds(3);
    ASSERT_FALSE(player.Stunned);
    player.MoveToDirection({0, 1}, false);
    ASSERT_FLOAT_EQ(player.GetMovementController()->TargetMoveSpeed(), 1.0f);

    player.OnPlacedInContainer(closet, true);
    player.MoveToDirection({1, 0}, false);
    EXPECT_FLOAT_EQ(player.GetMovementController()->TargetMoveSpeed(), 0.0f)
        << "inside a container: stopped";
}

TEST_F(CharacterActions, AimingTurnsTheLookOnlyInBattleModeAndTheFocusArmFollowsIt) {
    CharacterController& player = ArmedPlayer();
    Frames(1);
    MovementController& movement = *player.GetMovementController();
    player.UpdateAim({1, 0, 0}, false);
    // A zero vector means that no look was requested, so the aim given outside battle mode left no
    // trace to be applied later.
    EXPECT_EQ(movement.DesiredLookDirection, engine::Vector3::Zero()) << "not in battle mode";

    player.StartBattleMode(false);
    player.UpdateAim({1, 0, 0}, false);
    EXPECT_NEAR(player.AimDirection().x, 1.0f, 1e-5);
    EXPECT_NEAR(player.AimDirection().z, 0.0f, 1e-5);
    // The body needs time to turn. The arm is then compared with the look actually reached, not
    // with the direction asked for, after a further UpdateAim has passed that look on.
    Seconds(1);
    player.UpdateAim({1, 0, 0}, false);
    EXPECT_EQ(player._CameraFocusArmDirection, movement.RealLookDirection);
    // For a look of length 1, x above 0.5 means within 60 degrees of +x. The turn need not have
    // finished.
    EXPECT_GT(player._CameraFocusArmDirection.x, 0.5f) << "the look has turned towards +x";
}

TEST_F(CharacterActions, LookingAtAPointIsHorizontalFromTheChestAndIgnoredKnockedOut) {
    CharacterController& guard = MakeCharacter();
    Frames(1);
    // The height difference is dropped before normalising: (3, 5, 4) becomes (3, 0, 4) with length
    // 5, which gives (0.6, 0, 0.8).
    guard.SetLookLocation({3, 5, 4});
    const engine::Vector3 look = guard.GetMovementController()->DesiredLookDirection;
    EXPECT_NEAR(look.x, 0.6f, 1e-5);
    EXPECT_NEAR(look.y, 0.0f, 1e-5);
    EXPECT_NEAR(look.z, 0.8f, 1e-5);

    guard.Stun(nullptr, 60);
    // Were this call obeyed, x would become -1. Staying at 0.6 shows that the earlier look was
    // kept and not cleared.
    guard.SetLookLocation({-3, 0, 0});
    EXPECT_NEAR(guard.GetMovementController()->DesiredLookDirection.x, 0.6f, 1e-5);
}

// The first case meets every condition and each of the others breaks exactly one, so a refusal can
// be put down to that one gate.
TEST_F(CharacterActions, BattleModeStartsOnlyArmedWithBulletsAwakeAndOutside) {
    enum class Gate { None, NoArsenal, NoWeapon, NoBullets, Stunned, InContainer };
    struct Case {
        const char* what;
        Gate gate;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"armed and free", Gate::None, true},
        {"without an arsenal", Gate::NoArsenal, false},
        {"the current slot carries no weapon", Gate::NoWeapon, false},
        {"the current slot has 0 bullets", Gate::NoBullets, false},
        {"knocked out", Gate::Stunned, false},
        {"hidden in a container", Gate::InContainer, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Build build{.name = "Guard" + std::to_string(index++)};
        CharacterController& guard = c.gate == Gate::NoArsenal
                                         ? MakeCharacter(build)
                                         : Armed(build, c.gate == Gate::NoBullets ? 0 : 10);
        // The index has already advanced, so Guard0 gets Closet1. Only the uniqueness of the names
        // matters, and the closet is used by the container case alone.
        engine::GameObject& closetObject = Make("Closet" + std::to_string(index));
        auto& closet = closetObject.AddComponent<BaseContainer>();
        Frames(1);
        if (c.gate == Gate::NoWeapon) {
            // This case went through Armed, so the arsenal is there. Its slot keeps the 10
            // bullets, which leaves the missing weapon as the only reason to refuse.
            ArsenalOf(guard).slots[0].weapon.reset();
        } else if (c.gate == Gate::Stunned) {
            guard.Stun(nullptr, 60);
        } else if (c.gate == Gate::InContainer) {
            guard.OnPlacedInContainer(closet, true);
        }
        // The listener is added after the gate has been set up, so it hears only what
        // StartBattleMode itself raises.
        std::vector<bool> events;
        guard.OnBattleModeChanged.Add([&events](bool on) { events.push_back(on); });
        guard.StartBattleMode(false);
        EXPECT_EQ(guard.BattleModeOn, c.starts);
        EXPECT_EQ(events, c.starts ? std::vector<bool>{true} : std::vector<bool>{})
            << "an event only when battle mode starts";
    }
}

TEST_F(CharacterActions, ToggleLeavesAndReentersBattleModeWithTheAimingPose) {
    CharacterController& guard = Armed();
    Frames(1);
    std::vector<bool> events;
    guard.OnBattleModeChanged.Add([&events](bool on) { events.push_back(on); });
    guard.StartBattleMode(false);
    // Half a second is twice the 0.25 s blend that the firing test measures, so the weapon is
    // fully raised before the toggle.
    Seconds(0.5f);
    ASSERT_FLOAT_EQ(guard.GetAnimationController()->AimTransition(), 1.0f);

    guard.ToggleBattleMode();
    EXPECT_FALSE(guard.BattleModeOn);
    EXPECT_FALSE(guard.GetMovementController()->OverrideLookDirection)
        << "the look returns to the body";
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(guard.GetAnimationController()->AimTransition(), 0.0f) << "weapon lowered";

    guard.ToggleBattleMode();
    EXPECT_TRUE(guard.BattleModeOn);
    EXPECT_EQ(events, (std::vector<bool>{true, false, true}));

    // Being knocked out blocks both ways of leaving, the toggle and the direct stop. Battle mode
    // was on when the knock-out came and must still be on afterwards.
    guard.Stun(nullptr, 60);
    guard.ToggleBattleMode();
    guard.StopBattleMode(false);
    EXPECT_TRUE(guard.BattleModeOn) << "a knocked-out character keeps its battle mode";
}

TEST_F(CharacterActions, FireWaitsForTheFullyRaisedWeaponInTheMoveState) {
    struct Case {
        const char* what;
        Build build;
        bool battle;
        float afterStart;  // seconds between StartBattleMode and Fire
        bool stunned;
        bool shoots;
    };
    // Raising the weapon takes 0.25 s, and the cases sit just past that moment, at the start and
    // one frame short of it. The last three wait 0.5 s, long enough for a raised weapon, so it is
    // their own condition and not the timing that stops the shot.
    const std::vector<Case> cases = {
        {"fully raised", {}, true, 0.25f + 2 * kFrame, false, true},
        {"right after the start", {}, true, 0.0f, false, false},
        {"a frame before the blend ends", {}, true, 0.25f - kFrame, false, false},
        {"not in battle mode", {}, false, 0.5f, false, false},
        {"knocked out", {}, true, 0.5f, true, false},
        {"an animator without a Move state", {.controller = ""}, true, 0.5f, false, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build build = c.build;
        build.name = "Guard" + std::to_string(index++);
        CharacterController& guard = Armed(build);
        // The fake weapon records the spread passed with each shot. A list holding just 0.2
        // therefore shows both that one shot was fired and that it carried the character's
        // FireSpread.
        guard.FireSpread = 0.2f;
        Seconds(0.5f);  // the animator stands in Move
        if (c.battle) {
            guard.StartBattleMode(false);
        }
        Seconds(c.afterStart);
        if (c.stunned) {
            guard.Stun(nullptr, 60);
        }
        guard.Fire();
        const std::vector<float>& shots = ArsenalOf(guard).slots[0].weapon->shots;
        EXPECT_EQ(shots, c.shoots ? std::vector<float>{0.2f} : std::vector<float>{});
    }
}

TEST_F(CharacterActions, ChangeWeaponTakesTheNextSlotWhetherOrNotItHasAmmunition) {
    CharacterController& guard = Armed();
    // The second slot has neither bullets nor a weapon. If it were skipped, the change would not
    // go 0, 1, 0.
    ArsenalOf(guard).slots.push_back({"Knife", 0, nullptr});
    Frames(1);
    guard.ChangeWeapon();
    guard.ChangeWeapon();
    // The final index alone would also be 0 if nothing had moved, so the two recorded calls are
    // what prove the round trip.
    EXPECT_EQ(ArsenalOf(guard).calls,
              (std::vector<std::string>{"Next(false,false)", "Next(false,false)"}));
    EXPECT_EQ(ArsenalOf(guard).current, 0) << "wrapped round";
}

TEST_F(CharacterActions, LeavingBattleModeHalfWayThroughTheSwingTakesHalfTheTime) {
    CharacterController& player = ArmedPlayer();
    Frames(1);
    FakeFocusPoint& focus = FocusOf(player);
    player.StartBattleMode(false);
    EXPECT_EQ(focus.distances, std::vector<float>{4.5f}) << "the weapon's aim distance";
    EXPECT_FLOAT_EQ(focus.weights.front(), 0.0f);
    // A weight of 0.5 after 0.75 s puts a whole swing at 1.5 s. Leaving from here should then take
    // the remaining half, again 0.75 s.
    Seconds(0.75f);
    ASSERT_FLOAT_EQ(focus.weight, 0.5f) << "half-way into battle mode";
    ASSERT_TRUE(player.CurrentSwitchBattleModeTask().IsRunning());

    // Drops the weights of the swing in, so that the first entry and the falling order checked
    // below belong to the swing out alone.
    focus.weights.clear();
    player.StopBattleMode(false);
    ASSERT_FALSE(focus.weights.empty());
    EXPECT_FLOAT_EQ(focus.weights.front(), 0.25f) << "a swing starting part-way jumps";
    // Stops one frame short of the end, then takes that frame separately, which pins the length of
    // the swing to the exact frame.
    Frames(FramesIn(0.75f) - 1);
    EXPECT_GT(focus.weight, 0.0f);
    EXPECT_TRUE(player.CurrentSwitchBattleModeTask().IsRunning());
    Frames(1);
    EXPECT_FLOAT_EQ(focus.weight, 0.0f);
    EXPECT_FALSE(player.CurrentSwitchBattleModeTask().IsRunning());
    // If the swing in were still running beside the swing out, its rising weights would be mixed
    // into the list and break the order.
    for (std::size_t i = 1; i < focus.weights.size(); ++i) {
        EXPECT_LE(focus.weights[i], focus.weights[i - 1]) << "one swing, falling";
    }
}

TEST_F(CharacterActions, TheSwingOutKeepsTheLastAimDistanceWhenTheSlotHasNoWeapon) {
    CharacterController& player = ArmedPlayer();
    FakeArsenal& arsenal = ArsenalOf(player);
    // 6.0 differs from the 4.5 that the fake weapon has unless told otherwise, so the distance
    // seen on the way out can only be the one taken from this weapon.
    arsenal.slots[0].weapon->aimDistance = 6.0f;
    arsenal.slots.push_back({"Empty", 0, nullptr});
    Frames(1);
    FakeFocusPoint& focus = FocusOf(player);
    player.StartBattleMode(false);
    player.ChangeWeapon();
    ASSERT_EQ(arsenal.CurrentWeapon(), nullptr);
    player.StopBattleMode(false);
    // The first entry comes from the swing in, the second from the swing out, when the current
    // slot no longer has a weapon to ask.
    EXPECT_EQ(focus.distances, (std::vector<float>{6.0f, 6.0f}));
    Seconds(2);
    EXPECT_FLOAT_EQ(focus.weight, 0.0f);

    // Never armed: battle mode set from outside, left with no weapon at all.
    CharacterController& other = ArmedPlayer();
    ArsenalOf(other).slots[0].weapon.reset();
    Frames(1);
    // The flag is set by hand because StartBattleMode would refuse without a weapon. No aim
    // distance has been taken before the stop, so the default must be used.
    other.BattleModeOn = true;
    other.StopBattleMode(false);
    EXPECT_EQ(FocusOf(other).distances,
              std::vector<float>{CharacterController::DefaultAimDistance});
}

TEST_F(CharacterActions, OnlyTheLocalPlayerSwingsTheCameraFocus) {
    // This guard has the same arsenal, arm and focus point as ArmedPlayer and lacks only the
    // player's name and tag. Battle mode does start, so the empty records mean that the swing was
    // left out.
    CharacterController& guard = Armed({.focusArm = true});
    FakeFocusPoint& focus = Make("CameraFocusPoint", &guard.CameraFocusArm()->GetGameObject())
                                .AddComponent<FakeFocusPoint>();
    Frames(1);
    guard.StartBattleMode(false);
    Seconds(0.5f);
    EXPECT_TRUE(guard.BattleModeOn);
    EXPECT_TRUE(focus.weights.empty());
    EXPECT_TRUE(focus.distances.empty());
}

TEST_F(CharacterActions, ASecondSilentKillDuringOneIsAbsorbed) {
    CharacterController& killer =
        MakeCharacter({.name = "Player", .tag = "Player", .guard = false});
    CharacterController& victim = MakeCharacter({.name = "Victim"});
    CharacterController& other = MakeCharacter({.name = "Other"});
    victim.GetTransform().SetPosition({0, 0, 2});
    other.GetTransform().SetPosition({2, 0, 0});
    Frames(1);

    // The victim is dead as soon as the call returns, before any frame has run. The task then
    // keeps the killer from moving and interacting, and the victim from being used.
    ASSERT_TRUE(killer.SilentKill(victim));
    EXPECT_TRUE(killer.SilentKillTask().IsRunning());
    EXPECT_TRUE(victim.Dead);
    EXPECT_TRUE(victim.IsSilentKill);
    EXPECT_FALSE(victim.Interactable);
    EXPECT_FALSE(killer.CanInteract);
    EXPECT_FALSE(killer.GetMovementController()->MovementEnabled());

    // True does not mean that this target dies. A caller who needs to know must look at Dead on
    // the victim.
    EXPECT_TRUE(killer.SilentKill(other)) << "absorbed, not refused";
    EXPECT_FALSE(other.Dead);
    EXPECT_FALSE(other.IsSilentKill);

    // Gives the task time to finish. Everything it had switched off must be back on, including
    // Interactable on the dead victim.
    Seconds(10);
    EXPECT_FALSE(killer.SilentKillTask().IsRunning());
    EXPECT_TRUE(killer.CanInteract);
    EXPECT_TRUE(victim.Interactable);
    EXPECT_TRUE(killer.GetMovementController()->MovementEnabled());
    EXPECT_FALSE(other.Dead) << "the absorbed request never ran";
}

TEST_F(CharacterActions, ASilentKillIsRefusedKnockedOutHiddenOrForbidden) {
    enum class Gate { Stunned, InContainer, Forbidden };
    int index = 0;
    // Each round uses a new killer and victim, so a state left by one gate cannot cause the
    // refusal in the next.
    for (Gate gate : {Gate::Stunned, Gate::InContainer, Gate::Forbidden}) {
        SCOPED_TRACE(index);
        CharacterController& killer = MakeCharacter({.name = "Killer" + std::to_string(index)});
        CharacterController& victim = MakeCharacter({.name = "Victim" + std::to_string(index)});
        auto& closet = Make("Closet" + std::to_string(index++)).AddComponent<BaseContainer>();
        Frames(1);
        if (gate == Gate::Stunned) {
            killer.Stun(nullptr, 60);
        } else if (gate == Gate::InContainer) {
            killer.OnPlacedInContainer(closet, true);
        } else {
            killer.CanSilentKill = false;
        }
        // CanSilentKill is the plain permission, changed here only in the last case.
        // CanSilentKillNow also weighs the killer's state, so it is false in all three, and
        // SilentKill must agree with it.
        EXPECT_FALSE(killer.CanSilentKillNow());
        EXPECT_FALSE(killer.SilentKill(victim));
        EXPECT_FALSE(victim.Dead);
        EXPECT_FALSE(killer.SilentKillTask().IsRunning());
    }
}

}  // namespace
}  // namespace character_test
