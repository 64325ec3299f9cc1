// The least animation driver on the human animator controller: the aiming
// blend, the stun pose with its instant jump, the carried and seat poses,
// and a character authored as knocked out lying down at once.

#include "game/characters/character/AnimationController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

// Works on a complete character with the human animator. Its tests call the controller directly
// and read back the animator parameters it wrote, often without running a frame in between.
class AnimationDriver : public CharacterFixture {
protected:
    // The checks come after one frame, which gives the controller the chance to initialise. A
    // fatal failure here makes googletest skip the test body, so the tests can use the pointers
    // and rely on the Move state.
    void SetUp() override {
        character = &MakeCharacter();
        animation = character->GetAnimationController();
        animator = animation->Animator();
        Frames(1);
        ASSERT_TRUE(animation->Initialized());
        ASSERT_TRUE(animation->HasMoveState());
    }
    CharacterController* character = nullptr;
    AnimationController* animation = nullptr;
    engine::Animator* animator = nullptr;
};

// The blend runs at a fixed rate, 1 per 0.25 s, and not for a fixed time. From 0.5 down to 0 only
// half the way is left, so it takes 0.5 * 0.25 = 0.125 s.
TEST_F(AnimationDriver, TheAimingBlendRunsOverItsTimeFromWhereItStands) {
    struct Case {
        const char* what;
        float startAim;
        bool start;  // StartBattleMode, else StopBattleMode
        bool immediate;
        int framesToEnd;  // frames until "Aim" is exactly the target
    };
    const std::vector<Case> cases = {
        {"a full blend in takes 0.25 s", 0, true, false, FramesIn(0.25f)},
        {"half-way out takes 0.125 s", 0.5f, false, false, FramesIn(0.125f)},
        {"immediate is there at once", 0, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written directly, so each case starts from its own value and not from where the previous
        // blend ended.
        animator->SetFloat("Aim", c.startAim);
        const float target = c.start ? 1.0f : 0.0f;
        if (c.start) {
            animation->StartBattleMode(c.immediate);
        } else {
            animation->StopBattleMode(c.immediate);
        }
        // Bounds the duration from both sides: one frame before the end the value must still
        // differ from the target, and the next frame must hit it exactly. An immediate blend is
        // checked without running a frame.
        if (c.framesToEnd > 0) {
            Frames(c.framesToEnd - 1);
            EXPECT_NE(animator->GetFloat("Aim"), target) << "not there a frame early";
            Frames(1);
        }
        EXPECT_EQ(animator->GetFloat("Aim"), target);
    }
}

// The instant jump needs both an immediate call and a real change of the stun state. Stunning a
// body that is already stunned must leave the trigger unset, as there is no new pose to jump to.
TEST_F(AnimationDriver, StunPoseJumpsInstantlyOnlyWhenAskedAndDifferent) {
    struct Case {
        const char* what;
        bool before, value, immediate;
        bool instant;  // the trigger "Instant" was set
    };
    const std::vector<Case> cases = {
        {"a stun with its transition", false, true, false, false},
        {"an immediate stun", false, true, true, true},
        {"an immediate stun of the stunned", true, true, true, false},
        {"an immediate wake", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        animator->SetBool("Stunned", c.before);
        // The second case leaves the trigger set, which would spoil the third, where it must stay
        // unset.
        animator->ResetTrigger("Instant");
        animator->SetBool("OnSeat", true);
        animation->SetStunnned(c.value, c.immediate);
        EXPECT_EQ(animation->Stunned, c.value);
        EXPECT_EQ(animator->GetBool("Stunned"), c.value);
        // The trigger can be read like a bool here because no frame runs between the call and the
        // check, so no transition has used it up.
        EXPECT_EQ(animator->GetBool("Instant"), c.instant);
        EXPECT_EQ(animator->GetBool("OnSeat"), c.value) << "waking leaves the seat";
    }
}

// The steps build on each other: the seat pose is set first so that being carried has something to
// clear.
TEST_F(AnimationDriver, CarriedAndSeatPoses) {
    animation->PutOnSeat();
    EXPECT_TRUE(animator->GetBool("OnSeat"));
    animation->SetCaried(true);
    EXPECT_TRUE(animator->GetBool("CariedBody"));
    EXPECT_FALSE(animator->GetBool("OnSeat")) << "a carried body leaves the seat";
    animation->SetCarying(true);
    EXPECT_TRUE(animator->GetBool("CaryingBody"));
    animation->Impact();
    // Impact shows in the state only after the animator has advanced, so one frame is run before
    // the check.
    Frames(1);
    EXPECT_FALSE(animation->IsInMoveState()) << "the hit reaction leaves Move";
}

TEST_F(AnimationDriver, ACharacterAuthoredAsKnockedOutLiesDownAtOnce) {
    CharacterController& lying = MakeCharacter({.name = "Lying"});
    // Set before the first frame runs, as a value stored with the character would be. SetStunnned
    // is not called, so the controller has to pick the field up by itself.
    lying.GetAnimationController()->Stunned = true;
    Frames(2);
    const engine::Animator& lyingAnimator = *lying.GetAnimationController()->Animator();
    EXPECT_TRUE(lyingAnimator.GetBool("Stunned"));
    // "Lying" is the animator's state here; that the character has the same name is a coincidence.
    // Being in the state and not in a transition shows that the pose was reached by a jump.
    EXPECT_TRUE(lyingAnimator.GetCurrentAnimatorStateInfo(0).IsName("Lying"))
        << "straight into the pose, without the transition";
    EXPECT_FALSE(lyingAnimator.IsInTransition(0));
}

}  // namespace
}  // namespace character_test

// ---- locomotion, torso twist, idles, clip swaps ----

#include "engine/animation/AnimatorOverrideController.h"
#include "engine/core/LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "game/characters/character/AnimationConfig.h"

namespace character_test {
namespace {

// A model with the human bones, drawn by a skinned capsule that a camera
// can be pointed at (or away from).
class AnimationRig : public CharacterFixture {
protected:
    // Pointers into one rig, none of them owned. They are valid until the test destroys the root
    // object, which takes the whole rig with it.
    struct Rig {
        engine::GameObject* object = nullptr;
        AnimationController* animation = nullptr;
        engine::Animator* animator = nullptr;
        engine::Transform* spine = nullptr;
    };

    // Builds the hierarchy root, model, pelvis, spine by hand, without a CharacterController, so
    // that only movement and animation act on it. The animator sits on the model and the
    // controllers on the root. The AnimationController is added last, when the bones, the renderer
    // and the animator it works with are in place.
    Rig MakeRig(const std::string& name) {
        Rig rig;
        rig.object = &Make(name);
        engine::GameObject& model = Make("Model", rig.object);
        // The bone names come from the controller's own constants, so the rig still matches if
        // they change.
        engine::GameObject& pelvis = Make(std::string(AnimationController::RootBoneName), &model);
        rig.spine = &Make(std::string(AnimationController::SpineBoneName), &pelvis).GetTransform();
        auto& skin = Make("Body", &model).AddComponent<engine::SkinnedMeshRenderer>();
        // The mesh gives the renderer an extent that the camera can see, which is what makes the
        // rig count as on or off screen.
        skin.SetSharedMesh(engine::Resources::Load<engine::Mesh>("Meshes/Capsule"));
        rig.animator = &model.AddComponent<engine::Animator>();
        rig.animator->SetController(
            engine::Resources::Load<engine::AnimatorController>("Animation/Human"));
        rig.object->AddComponent<engine::NavMeshAgent>();
        rig.object->AddComponent<MovementController>();
        rig.animation = &rig.object->AddComponent<AnimationController>();
        return rig;
    }

    // A camera 5 m behind the origin looking along +z; `onRig` false turns
    // it away.
    void Look(bool onRig) {
        // The camera is made at the first call and turned by later ones, so a test never has two
        // cameras of which one still sees the rig.
        if (camera_ == nullptr) {
            camera_ = &Make("Camera");
            camera_->AddComponent<engine::Camera>();
        }
        camera_->GetTransform().SetPosition({0, 1, -5});
        camera_->GetTransform().SetRotation(engine::Quaternion::Euler(0, onRig ? 0.0f : 180.0f, 0));
    }

    engine::GameObject* camera_ = nullptr;
};

// The movement speed scales the blend. For a standing character 0 divided by 0 would be NaN, and a
// negative speed would flip the sign of the blend, so both must come out as rest.
TEST_F(AnimationRig, TheLocomotionBlendIsWrittenOnScreenOnlyAndNeverNaN) {
    struct Case {
        const char* what;
        float movementSpeed;
        bool seen;
        bool keepsLastValues;  // else settles towards rest (0)
    };
    const std::vector<Case> cases = {
        {"seen, standing: settles at rest", 1.75f, true, false},
        {"off screen: keeps the last values", 1.75f, false, true},
        {"a movement speed of 0 gives rest, not NaN", 0.0f, true, false},
        {"a negative movement speed gives rest", -1.0f, true, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig = MakeRig("Rig" + std::to_string(index++));
        rig.object->GetComponent<MovementController>()->MovementSpeed = c.movementSpeed;
        Look(c.seen);
        Frames(1);
        // Markers that differ from the rest value 0. They show whether the controller wrote the
        // parameters: kept means it left them alone, 0 means it replaced them.
        rig.animator->SetFloat("Speed", 0.7f);
        rig.animator->SetFloat("Strafe", -0.4f);
        Frames(4);
        const float speed = rig.animator->GetFloat("Speed");
        const float strafe = rig.animator->GetFloat("Strafe");
        EXPECT_FALSE(std::isnan(speed));
        EXPECT_FALSE(std::isnan(strafe));
        if (c.keepsLastValues) {
            EXPECT_EQ(speed, 0.7f);
            EXPECT_EQ(strafe, -0.4f);
        } else {
            EXPECT_EQ(speed, 0.0f) << "the blend's own value from rest replaces the written one";
            EXPECT_EQ(strafe, 0.0f);
        }
        world.Destroy(rig.object);
        Frames(1);
    }
}

// Only the locomotion values may be skipped off screen. The state machine has to advance, because
// routines that wait for a state, such as an interaction or a silent kill, would otherwise never
// end for a character nobody sees.
TEST_F(AnimationRig, OffScreenTheAnimatorPlaysOnSoStateWaitsEnd) {
    Rig rig = MakeRig("Unseen");
    Look(false);
    Frames(1);
    rig.animation->Impact();
    Frames(5);
    EXPECT_TRUE(rig.animator->Enabled()) << "the animator is never switched off";
    EXPECT_TRUE(rig.animation->IsInHit());
    Seconds(3);
    EXPECT_TRUE(rig.animation->IsInMoveState()) << "back in Move with nobody looking";
}

// The spine must turn only when the twist is allowed and a direction has been given; each of the
// other two cases takes away one of these conditions.
TEST_F(AnimationRig, TheSpineTurnsToTheLookDirectionOnlyWhileAllowed) {
    struct Case {
        const char* what;
        bool updateTorso;
        bool lookSet;
        bool turned;
    };
    const std::vector<Case> cases = {
        {"standing, looking right", true, true, true},
        {"twist off", false, true, false},
        {"no look direction yet", true, false, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig = MakeRig("Twist" + std::to_string(index++));
        // The movement controller hands its own look over every frame; here
        // the animation is told the direction alone.
        rig.object->GetComponent<MovementController>()->SetEnabled(false);
        // The rig is in view in every case, so visibility cannot be the reason for a spine that
        // does not turn.
        Look(true);
        rig.animation->SetUpdateTorso(c.updateTorso);
        if (c.lookSet) {
            // The height is dropped and the rest scaled to length 1: (3, 2, 0) becomes (3, 0, 0)
            // and then (1, 0, 0). The spine therefore turns sideways without tilting up.
            rig.animation->SetLookDirection({3, 2, 0});
            EXPECT_EQ(rig.animation->CurrentLookDirection(), engine::Vector3(1, 0, 0))
                << "flattened and normalised";
        }
        Frames(1);
        const engine::Vector3 forward = rig.spine->Forward();
        if (c.turned) {
            EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
            EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
        } else {
            EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
        }
        world.Destroy(rig.object);
        Frames(1);
    }
}

// The counterpart of the test above: the movement controller stays enabled and is the only one
// told the direction, so the animation can have it only by the hand-over between the two.
TEST_F(AnimationRig, TheMovementControllersLookReachesTheTorsoTwist) {
    Rig rig = MakeRig("Looker");
    Look(true);
    MovementController& movement = *rig.object->GetComponent<MovementController>();
    movement.SetLookDirection({3, 2, 0}, false);
    // The movement turns over time. The animation is compared with the direction really reached,
    // not with the one asked for, and more strictly than the turn itself: 1e-4 against 1e-3.
    Seconds(2);
    EXPECT_LT(engine::Vector3::Distance(movement.RealLookDirection, {1, 0, 0}), 1e-3f);
    EXPECT_LT(engine::Vector3::Distance(rig.animation->CurrentLookDirection(),
                                        movement.RealLookDirection),
              1e-4f)
        << "the animation twists towards the look the movement turned to";
}

TEST_F(AnimationDriver, IdlesAndLookAroundWriteTheirParameters) {
    animation->PlayIdle(Ostrel::Character::IDLEStates::Talk, true);
    // The animator receives the idle as a number, so the value of Talk must match the one its
    // transitions test for; -1 stands for no idle.
    EXPECT_EQ(animator->GetInteger("CurrentIdle"), 4);
    animation->StopIdle();
    EXPECT_EQ(animator->GetInteger("CurrentIdle"), -1);

    animation->StartLookAround();
    EXPECT_TRUE(animator->GetBool("LookAround"));
    // Only the ranges are checked, as speed and offset may differ from one start to the next.
    const float speed = animator->GetFloat("IdleSpeedMult");
    const float offset = animator->GetFloat("IdleOffset");
    EXPECT_GE(speed, 0.9f);
    EXPECT_LE(speed, 1.1f);
    EXPECT_GE(offset, 0.0f);
    EXPECT_LE(offset, 4.0f);
    // A marker outside the range 0 to 4, so a second start that picked a new offset would be
    // noticed.
    animator->SetFloat("IdleOffset", -1.0f);
    animation->StartLookAround();
    EXPECT_EQ(animator->GetFloat("IdleOffset"), -1.0f) << "nothing while one plays";
    animation->StopLookAround();
    EXPECT_FALSE(animator->GetBool("LookAround"));
}

TEST_F(AnimationDriver, TheAnimationConfigurationLoadsByItsResourceName) {
    // Drops an instance that an earlier test may have loaded, so that the loading itself is
    // tested.
    AnimationConfig::ResetForTests();
    const std::shared_ptr<AnimationConfig> config = AnimationConfig::Instance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(AnimationConfig::GeneratePathToResources(), "ConfigAnimationConfig");
    EXPECT_EQ(config->FrontSilentKill.size(), 1u);
    EXPECT_EQ(config->BackSilentKill.size(), 2u);
    ASSERT_TRUE(config->FindContainerSet("Locker"));
    EXPECT_NE(config->FindContainerSet("Locker")->GetInAnimation, nullptr);
    const auto pistol = config->FindWeaponSet("Pistol");
    ASSERT_TRUE(pistol);
    // Compares pointers, so the configuration must refer to the same clip object that loading by
    // path returns.
    EXPECT_EQ(pistol->Idle,
              engine::Resources::Load<engine::AnimationClip>("Animation/Clips/Pistol/Pistol_Idle"));
    EXPECT_NE(pistol->Run_Strafe_BL, nullptr);
    EXPECT_FALSE(config->FindWeaponSet("Bazooka"));
}

// Each swap builds on the overrides already in place. The steps form one sequence and cannot be
// reordered: the weapon clip must survive the kill clip, and the kill clip must survive the next
// weapon.
TEST_F(AnimationDriver, ClipSwapsKeepEarlierOverridesAndThePlayingState) {
    const auto config = AnimationConfig::Instance();
    ASSERT_NE(config, nullptr);
    const WeaponAnimationSet pistol = *config->FindWeaponSet("Pistol");
    const WeaponAnimationSet rifle = *config->FindWeaponSet("Rifle");
    const CoupledAnimationSet kill = config->FrontSilentKill.front();
    animator->SetFloat("Aim", 1.0f);

    // A step with an empty action changes nothing and looks at another slot of the result of the
    // step before it. The slot names belong to the animator and differ from the fields of the set,
    // as with Guard_Shoot and Guard_Shot.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* slot;
        std::shared_ptr<engine::AnimationClip> expected;
    };
    const std::vector<Step> steps = {
        {"the pistol set", [&] { animation->ApplyWeaponAnimationSet("Pistol"); }, "Idle_aim",
         pistol.Idle},
        {"a kill clip keeps the pistol", [&] { animation->PepareSilentKill(false, kill); },
         "Idle_aim", pistol.Idle},
        {"and holds the kill clip", [] {}, "SilentKill_Player", kill.PlayerAnimation},
        {"the rifle replaces the pistol", [&] { animation->ApplyWeaponAnimationSet("Rifle"); },
         "Guard_Shoot", rifle.Guard_Shot},
        {"and keeps the kill clip", [] {}, "SilentKill_Player", kill.PlayerAnimation},
        {"an unknown set changes nothing", [&] { animation->ApplyWeaponAnimationSet("Bazooka"); },
         "Walk_strafe_aim_BL", rifle.Walk_Strafe_BL},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Kept to show that an unknown set leaves the same controller object in place instead of
        // building an equal one.
        const auto before = animation->CurrentOverrides();
        step.act();
        const auto overrides = animation->CurrentOverrides();
        ASSERT_NE(overrides, nullptr);
        EXPECT_EQ(animator->Controller(), overrides) << "the built controller is assigned";
        EXPECT_EQ(overrides->GetOverride(step.slot), step.expected);
        // The step is recognised by its text, so a change of wording in the table must be made
        // here as well, or this check no longer runs.
        if (std::string_view(step.what) == "an unknown set changes nothing") {
            EXPECT_EQ(overrides, before);
        }
        // Assigning a controller could reset the animator. The value 1 written before the steps
        // and the Move state must both hold right after the swap, without a frame to recover in.
        EXPECT_EQ(animator->GetFloat("Aim"), 1.0f) << "parameters survive the swap";
        EXPECT_TRUE(animation->IsInMoveState()) << "the state survives the swap";
    }
}

// A character without an animator must be usable by callers that do not check for one: the poses
// do nothing and the queries answer with false, 0 or null.
TEST_F(AnimationDriver, AMissingAnimatorMakesEveryPoseANoOp) {
    CharacterController& bare = MakeCharacter({.name = "Bare", .animator = false});
    AnimationController& none = *bare.GetAnimationController();
    none.StartBattleMode(true);
    none.Fire();
    none.StartLookAround();
    none.ApplyWeaponAnimationSet("Pistol");
    none.SetStunnned(true, true);
    // Frames are run as well, so the controller's own updates are exercised without an animator
    // and not just the direct calls.
    Frames(2);
    EXPECT_TRUE(none.Stunned) << "the stun state is still recorded";
    EXPECT_EQ(none.CurrentOverrides(), nullptr);
    EXPECT_FALSE(none.IsInMoveState());
    EXPECT_EQ(none.AimTransition(), 0.0f);
    EXPECT_FALSE(none.IdleEnd());
}

}  // namespace
}  // namespace character_test
