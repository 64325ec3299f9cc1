// Knock-out and wake-up: the stun timer, the getting-up routine that holds
// Stunned until the animator stands in "Move", bodies stashed in hiding
// places, the capsule flattened to a ball, head blows.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimatorControllerJson.h"
#include "engine/core/LogCapture.h"
#include "engine/core/math/Ray.h"
#include "engine/physics/Physics.h"
#include "game/world/environment/IContainerOwner.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Drives characters through knock-out and recovery and checks on which frame each stage ends. A
// stun has two phases: while the timer runs, the animation controller's Stunned is set; when it
// reaches zero that flag drops and the unstun routine starts, but the character's own Stunned and
// its blocked movement last until the animator is back in "Move". Hence some tests watch the
// animator's flag and others the character's. Further tests cross these phases with containers,
// death, missing animators and the capsule's shape.
class CharacterStun : public CharacterFixture {};

TEST_F(CharacterStun, TheTimerWakesWhenItReachesZeroAndARestunRestartsIt) {
    struct StunAt {
        int frame;  // frames after the start
        float seconds;
    };
    struct Case {
        const char* what;
        std::vector<StunAt> stuns;
        // Counted from 1. A stun at frame f is given before that frame's update, so the update
        // already uses up 1/32 s and the wake falls on f plus the stun's frames: 3 s at frame 128
        // gives 128 + 96 = 224, which is FramesIn(7).
        int wakeFrame;  // the frame in whose update the character wakes
    };
    // The lengths are multiples of 1/32 s, so the repeated subtraction is exact in floating point
    // and a timer meets 0 without a rounding remainder.
    const std::vector<Case> cases = {
        {"10 s lands exactly on 0 and wakes then", {{0, 10}}, FramesIn(10)},
        {"10 s, then 3 s at 4 s: wakes 3 s after the second",
         {{0, 10}, {FramesIn(4), 3}},
         FramesIn(7)},
        {"3 s, then 10 s at 1 s: the longer second stun decides",
         {{0, 3}, {FramesIn(1), 10}},
         FramesIn(11)},
        {"half a second", {{0, 0.5f}}, FramesIn(0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterController& guard = MakeCharacter();
        int wokeAt = -1;
        // Runs a little past the expected frame, so a late wake reports its number, while one that
        // does not come in that time leaves wokeAt at -1.
        for (int frame = 0; frame <= c.wakeFrame + 2 && wokeAt < 0; ++frame) {
            for (const StunAt& stun : c.stuns) {
                if (stun.frame == frame) {
                    guard.Stun(nullptr, stun.seconds);
                }
            }
            Frames(1);
            // Looks at the animator's flag, because guard.Stunned stays true until the character
            // has got up and would give a later frame.
            if (!AnimatorStunned(guard)) {
                wokeAt = frame + 1;
            }
        }
        EXPECT_EQ(wokeAt, c.wakeFrame);
        EXPECT_EQ(guard.StunTimer, CharacterController::NoTimer);
        EXPECT_FLOAT_EQ(guard.StunTime, c.stuns.back().seconds);
        world.DestroyImmediate(&guard.GetGameObject());
    }
}

TEST_F(CharacterStun, StunnedHoldsWhileTheCharacterGetsUpUntilTheAnimatorStandsInMove) {
    CharacterController& guard = MakeCharacter();
    MovementController& movement = *guard.GetMovementController();
    AnimationController& animation = *guard.GetAnimationController();
    Frames(1);
    ASSERT_TRUE(animation.IsInMoveState());

    guard.Stun(nullptr, 1);
    EXPECT_TRUE(guard.Stunned);
    EXPECT_FALSE(movement.MovementEnabled());
    Seconds(1);
    ASSERT_FALSE(animation.Stunned) << "the timer ran out: the animator is told to get up";
    ASSERT_TRUE(guard.Stunned);

    int gettingUp = 0;
    bool wasInMove = false;
    // The limit of 160 frames lets the test fail instead of hanging if Stunned is not cleared.
    for (int frame = 0; frame < FramesIn(5) && guard.Stunned; ++frame) {
        EXPECT_FALSE(movement.MovementEnabled()) << "frame " << frame;
        // Sampled before the frame runs, so after the loop it tells where the animator stood just
        // before the update that cleared Stunned.
        wasInMove = animation.IsInMoveState();
        Frames(1);
        ++gettingUp;
    }
    EXPECT_FALSE(guard.Stunned);
    EXPECT_TRUE(wasInMove) << "Stunned is cleared only once the animator stood in Move";
    EXPECT_GE(gettingUp, FramesIn(1.5f)) << "the getting-up clip plays out first";
    EXPECT_TRUE(movement.MovementEnabled());
    EXPECT_FALSE(guard.UnstunAnimation().IsRunning());
}

// A controller that has no "Move" state to get up into.
std::shared_ptr<engine::AnimatorController> ControllerWithoutMove() {
    // The "Stunned" parameter is still there, so the stun can be passed on to the animator; what
    // is lacking is a state named "Move" to return to.
    return engine::ReadAnimatorController(nlohmann::json::parse(R"({
        "parameters": [{"name": "Stunned", "type": "Bool"}],
        "clips": [{"name": "Idle", "length": 1, "loop": true}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "Idle"}]}]})"),
                                          "NoMove.controller.json");
}

TEST_F(CharacterStun, AnAnimatorThatCannotStandInMoveEndsTheWaitWithAWarning) {
    enum class Animator { None, NoController, NoMoveState };
    struct Case {
        const char* what;
        Animator animator;
    };
    const std::vector<Case> cases = {
        {"no animator", Animator::None},
        {"an animator without a controller", Animator::NoController},
        {"a controller without the state Move", Animator::NoMoveState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build build{.name = "Guard_Lame"};
        build.animator = c.animator != Animator::None;
        // An empty path makes MakeCharacter add the animator but skip SetController.
        build.controller = c.animator == Animator::NoController ? "" : build.controller;
        CharacterController& guard = MakeCharacter(build);
        if (c.animator == Animator::NoMoveState) {
            // MakeCharacter has already loaded the human controller; it is replaced here before
            // the first frame runs.
            guard.GetAnimationController()->Animator()->SetController(ControllerWithoutMove());
        }
        Frames(1);
        guard.Stun(nullptr, 1);
        // Starts after the stun, so a warning logged while the character was built or stunned
        // cannot satisfy the check below.
        LogCapture log;
        Seconds(1);
        // The timer ends on the 32nd frame and one more frame must be enough to free the
        // character, where a working animator takes at least 48 frames to get up.
        Frames(1);
        EXPECT_FALSE(guard.Stunned) << "the character is not held down for ever";
        EXPECT_TRUE(guard.GetMovementController()->MovementEnabled());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Guard_Lame"));
        world.DestroyImmediate(&guard.GetGameObject());
    }
}

// The owner of a hiding place: notes whether the body it loses still lies
// in its stun pose.
class Closet final : public engine::Behaviour, public Ostrel::Environment::IContainerOwner {
public:
    // Gets one entry for each removal, so comparing it with {true} checks both that there was a
    // single ejection and that the pose still held.
    std::vector<bool> removedWhileStunPose;
    engine::Ref<CharacterController> body;
    void OnContentsPlaced(Ostrel::Environment::IWearable&) override {}
    void OnContentsRemoved(Ostrel::Environment::IWearable&) override {
        const CharacterController* held = body.Get();
        // Reads the animation controller's flag, which drops as soon as the timer ends; the
        // character's own Stunned would still be true and could not show the order.
        removedWhileStunPose.push_back(held != nullptr && held->GetAnimationController()->Stunned);
    }
    engine::GameObject& OwnerObject() override { return GetGameObject(); }
    engine::Transform& OwnerTransform() override { return GetTransform(); }
    Ostrel::Environment::IContainerCharacter* Character() override { return nullptr; }
};

TEST_F(CharacterStun, ABodyStashedFromTheCarrySlotStaysDownAFullStunThenIsEjectedBeforeStandingUp) {
    CharacterController& player =
        MakeCharacter({.name = "Player", .tag = "Player", .guard = false});
    CharacterController& guard = MakeCharacter();
    engine::GameObject& closetObject = Make("Closet");
    closetObject.GetTransform().SetPosition({4, 0, 2});
    auto& hidingPlace = closetObject.AddComponent<BaseContainer>();
    auto& closet = closetObject.AddComponent<Closet>();
    // The closet needs its own reference to the body, as OnContentsRemoved looks at the guard
    // through it; without it the entry would be false.
    closet.body = guard;
    hidingPlace.SetOwner(&closet);
    Frames(1);

    guard.Stun(nullptr, 3);
    BaseContainer& slot = *player.PersonalContainer();
    slot.Put(guard);
    EXPECT_EQ(guard.Container(), &slot);
    EXPECT_EQ(slot.Contain.Get(), &guard.GetGameObject()) << "the carrier writes its slot";
    EXPECT_TRUE(guard.GetAnimationController()->Animator()->GetBool("CariedBody"));
    EXPECT_TRUE(player.GetAnimationController()->Animator()->GetBool("CaryingBody"));

    Seconds(1);
    // 1 s of the 3 s stun has passed, so about 2 s are left. The move into the hiding place sets
    // the timer to the full 3 s again.
    hidingPlace.PutFromContainer(slot);
    EXPECT_EQ(guard.Container(), &hidingPlace);
    EXPECT_FLOAT_EQ(guard.StunTimer, 3) << "a living body stashed stays down a full stun length";
    EXPECT_FALSE(player.GetAnimationController()->Animator()->GetBool("CaryingBody"));

    // Counted from the stashing, not from the first stun: 96 frames bring the renewed timer to 0,
    // and the ejection happens in that same update.
    Seconds(3);
    EXPECT_EQ(guard.Container(), nullptr);
    EXPECT_EQ(hidingPlace.Contents(), nullptr);
    EXPECT_EQ(closet.removedWhileStunPose, std::vector<bool>{true})
        << "ejected once, before the stun pose is left";
    EXPECT_TRUE(guard.Stunned) << "getting up outside the hiding place";
    // The closet stands at x 4, so the body comes out where it was hidden and not where it was
    // stunned.
    EXPECT_NEAR(guard.GetTransform().Position().x, 4, 1e-4);
    Seconds(5);
    EXPECT_FALSE(guard.Stunned);
    EXPECT_TRUE(guard.GetMovementController()->MovementEnabled());
}

TEST_F(CharacterStun, TheDeadNeverGetUpFromAnEarlierStun) {
    enum class When { WhileKnockedOut, WhileGettingUp };
    for (When when : {When::WhileKnockedOut, When::WhileGettingUp}) {
        SCOPED_TRACE(static_cast<int>(when));
        CharacterController& guard = MakeCharacter();
        Frames(1);
        guard.Stun(nullptr, 1);
        if (when == When::WhileGettingUp) {
            Seconds(1);
            ASSERT_TRUE(guard.UnstunAnimation().IsRunning());
        }
        // A kill without its own fall (a zombie's, a silent kill) leaves the
        // animator getting up: only the character keeps the body down.
        const bool animate = when == When::WhileKnockedOut;
        guard.Kill(nullptr, animate, true);
        // Long enough for the 1 s timer and the getting-up clip together, so a wake-up that had
        // survived the kill would show.
        Seconds(6);
        EXPECT_TRUE(guard.Stunned);
        // A kill with its fall puts the animator back in the stun pose; one without leaves the
        // flag false, as the ended timer had set it.
        EXPECT_EQ(AnimatorStunned(guard), animate);
        EXPECT_FALSE(guard.GetMovementController()->MovementEnabled());
        world.DestroyImmediate(&guard.GetGameObject());
    }
}

TEST_F(CharacterStun, AStunnedCapsuleIsABallOfItsRadiusAndStandsAgainOnWaking) {
    CharacterController& guard = MakeCharacter();
    ColliderController& collider = *guard.GetColliderController();
    engine::CapsuleCollider& capsule = *collider.Capsule();
    Frames(1);
    ASSERT_FLOAT_EQ(collider.BaseHeight(), kCapsuleHeight);
    // The guard stands at the origin, so the capsule's local centre also serves as the world
    // position for the rays.
    const engine::Vector3 centre = capsule.Center();

    // A ray from the side at `up` above the capsule centre, passing 0.9 radius
    // off its axis: inside a ball of the radius only at the centre's height.
    const auto hits = [&](float up) {
        engine::RaycastHit hit;
        // With radius 0.3 the ray passes 0.27 beside the axis. At 0.6 above or below the centre it
        // still meets the upright capsule, whose straight part reaches 0.9 - 0.3 = 0.6 each way,
        // but a ball of radius 0.3 ends well before that height.
        const engine::Ray ray({-5, centre.y + up, centre.z + 0.9f * kCapsuleRadius}, {1, 0, 0});
        return engine::Physics::Raycast(ray, hit) && hit.collider.Get() == &capsule;
    };
    struct Probe {
        const char* what;
        float up;
        bool standing, stunned;
    };
    const std::vector<Probe> probes = {
        {"the centre's height", 0, true, true},
        {"two radii up", 2 * kCapsuleRadius, true, false},
        {"two radii down", -2 * kCapsuleRadius, true, false},
    };
    const auto check = [&](bool stunned) {
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.what);
            EXPECT_EQ(hits(p.up), stunned ? p.stunned : p.standing);
        }
    };
    // Probing upright first proves that the rays can hit at all three heights, so the later misses
    // come from the changed shape.
    check(false);

    guard.Stun(nullptr, 1);
    Frames(1);
    EXPECT_FLOAT_EQ(capsule.Height(), 0);
    check(true);

    Seconds(1);
    EXPECT_FLOAT_EQ(capsule.Height(), kCapsuleHeight) << "back at its base height on waking";
    check(false);
}

TEST_F(CharacterStun, AHeadBlowLastsAFifthOfASecondAndDoesNotStun) {
    CharacterController& guard = MakeCharacter({.health = 20});
    engine::GameObject& thrower = Make("Thrower");
    Frames(1);
    guard.Contusion(&thrower, 3);
    EXPECT_TRUE(guard.IsBlowHead);
    EXPECT_EQ(guard.MyKiller.Get(), &thrower);
    Frames(FramesIn(0.1f));
    guard.Contusion(&thrower, 3);  // overlapping: the first still ends at 0.2 s
    // 0.1 s rounds to 3 frames, so 3 + 3 + 1 = 7 frames have passed, or 0.219 s, just beyond the
    // first blow's end. The second blow, given at frame 3, would last until about 0.294 s.
    Frames(FramesIn(0.1f) + 1);
    EXPECT_FALSE(guard.IsBlowHead) << "the first blow cleared it";
    EXPECT_FALSE(guard.Stunned);
    // The 3 passed to Contusion does not come off the health.
    EXPECT_FLOAT_EQ(guard.Health, 20);

    guard.Kill(nullptr, true, true);
    guard.Contusion(&thrower, 3);
    EXPECT_FALSE(guard.IsBlowHead) << "the dead take no blows";
}

}  // namespace
}  // namespace character_test
