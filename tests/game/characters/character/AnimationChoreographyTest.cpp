// The interaction and silent-kill choreographies on the human animator: the
// alignment, the clip swap and the waits on the animator's states, with the
// ways they end when a wait cannot be met.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorOverrideController.h"
#include "engine/core/LogCapture.h"
#include "game/characters/character/AnimationConfig.h"
#include "game/characters/character/AnimationController.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Keeps a trigger from ever reaching the animator's transitions: cleared in
// every Update, before the animators advance.
class TriggerEater final : public engine::Behaviour {
public:
    // Fetched through the Ref in each Update, so a frame in which it yields no animator is skipped
    // instead of dereferencing null.
    engine::Ref<engine::Animator> animator;
    std::string trigger;
    // The reset has to repeat: the test that uses this component adds it two seconds before it
    // calls Interact, so a single reset at the start would come too early to catch the trigger.
    void Update() override {
        if (engine::Animator* a = animator.Get()) {
            a->ResetTrigger(trigger);
        }
    }
};

// Shared by the interaction and the silent-kill tests. They wait on observed conditions rather
// than on fixed frame counts, because clip lengths and transitions decide when a state is reached,
// and the frame limit keeps an unmet wait from hanging the run.
class Choreography : public CharacterFixture {
protected:
    std::shared_ptr<engine::AnimationClip> Clip(const std::string& path) {
        return engine::Resources::Load<engine::AnimationClip>(path);
    }
    // Frames until `done` holds, at most `limit`; -1 when it never did.
    int FramesUntil(const std::function<bool()>& done, int limit) {
        // The condition is checked before a frame is run, so 0 means it held already. With a limit
        // of 2 it is checked after 0, 1 and 2 frames, and a wait that fails has moved the world on
        // by 3 frames when it returns -1.
        for (int frame = 0; frame <= limit; ++frame) {
            if (done()) {
                return frame;
            }
            Frames(1);
        }
        return -1;
    }
};

// Follows one interaction in order of time: control is taken away at the call, the body reaches
// the anchor, the clip plays, the callback runs and control is back. The checks depend on that
// order, since each stage starts from the frame the previous one ended on.
TEST_F(Choreography, AnInteractionAlignsPlaysTheClipAndGivesControlBack) {
    CharacterController& guard = MakeCharacter();
    AnimationController& animation = *guard.GetAnimationController();
    engine::GameObject& anchor = Make("Anchor");
    anchor.GetTransform().SetPosition({1, 0, 2});
    anchor.GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    Frames(1);
    const auto clip = Clip("Animation/Clips/Containers/Locker_GetIn");
    int called = 0;
    // Recorded inside the callback, because the animator goes on to Move afterwards and a later
    // reading would no longer show the state and time at which the interaction ended.
    std::string stateAtEnd;
    float timeAtEnd = 0;
    const engine::RoutineHandle handle =
        animation.Interact(&anchor.GetTransform(), clip, "Body_pickup", [&] {
            ++called;
            const auto state = animation.Animator()->GetCurrentAnimatorStateInfo(0);
            stateAtEnd = state.Name();
            timeAtEnd = state.NormalizedTime();
        });
    // No frame has run since the call, so these checks prove that control is taken inside Interact
    // itself and not at the routine's first resume.
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_FALSE(guard.GetMovementController()->MovementEnabled());
    EXPECT_FALSE(guard.CanInteract);
    EXPECT_FALSE(guard.CanSilentKill);

    Seconds(AnimationController::InteractionAdjustTime);
    EXPECT_LT(engine::Vector3::Distance(guard.GetTransform().Position(), {1, 0, 2}), 1e-4f);
    EXPECT_LT(engine::Quaternion::Angle(guard.GetTransform().Rotation(),
                                        anchor.GetTransform().Rotation()),
              0.01f);
    ASSERT_NE(animation.CurrentOverrides(), nullptr);
    // Compares pointers: the slot must hold the very clip object that was passed in.
    EXPECT_EQ(animation.CurrentOverrides()->GetOverride("Interact"), clip);

    const int reached = FramesUntil([&] { return animation.IsInInteractionState(); }, 30);
    ASSERT_GE(reached, 0) << "the clip is played";
    EXPECT_TRUE(Played("Body_pickup"));
    // Entering the state must not count as the end; the callback is due only near the end of the
    // clip.
    EXPECT_EQ(called, 0);
    ASSERT_GE(FramesUntil([&] { return called > 0; }, FramesIn(3)), 0);
    EXPECT_EQ(stateAtEnd, "Interact");
    EXPECT_GE(timeAtEnd, 0.9f) << "control returns at 90 % of the clip";
    // One frame moves the normalised time by kFrame / Length at normal speed, so two frames of
    // lateness are allowed. With a 0.02 s frame and a 2 s clip, the accepted range would be 0.9 up
    // to 0.92.
    EXPECT_LT(timeAtEnd, 0.9f + 2 * kFrame / clip->Length()) << "and no later";
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(guard.GetMovementController()->MovementEnabled());
    EXPECT_TRUE(guard.CanInteract);
    EXPECT_TRUE(guard.CanSilentKill);
    EXPECT_GE(FramesUntil([&] { return animation.IsInMoveState(); }, 30), 0);
}

// A controller runs one interaction at a time. The refused call still has to run its callback,
// since a caller that waits for it would otherwise never go on.
TEST_F(Choreography, ASecondInteractionRunsItsCallbackAtOnceAndTheFirstGoesOn) {
    CharacterController& guard = MakeCharacter();
    AnimationController& animation = *guard.GetAnimationController();
    Frames(1);
    int first = 0;
    int second = 0;
    const engine::RoutineHandle running =
        animation.Interact(nullptr, nullptr, "", [&] { ++first; });
    const engine::RoutineHandle none = animation.Interact(nullptr, nullptr, "", [&] { ++second; });
    // Checked without running a frame in between, so the second callback must have run before
    // Interact returned.
    EXPECT_EQ(second, 1) << "not queued";
    EXPECT_FALSE(none.IsRunning());
    EXPECT_TRUE(running.IsRunning());
    EXPECT_GE(FramesUntil([&] { return first == 1; }, FramesIn(3)), 0);
    // Checked again after the first interaction has ended, to show that its end does not run the
    // refused callback a second time.
    EXPECT_EQ(second, 1);
}

// A null anchor leaves out the alignment, so the character must not be pulled to the origin or
// anywhere else. The position is set away from the origin to make such a move visible, and the
// callback is left empty.
TEST_F(Choreography, WithoutAnAnchorTheInteractionStaysInPlace) {
    CharacterController& guard = MakeCharacter();
    guard.GetTransform().SetPosition({2, 0, 3});
    Frames(1);
    guard.GetAnimationController()->Interact(nullptr, nullptr, "", {});
    Frames(2);
    EXPECT_EQ(guard.GetTransform().Position(), engine::Vector3(2, 0, 3));
}

// The eaten trigger keeps the animator in Move, so the wait for the Interact state cannot be met
// and only its time limit can end it.
TEST_F(Choreography, AClipThatNeverReachesItsStateGoesOnAfterHalfASecond) {
    CharacterController& guard = MakeCharacter();
    AnimationController& animation = *guard.GetAnimationController();
    auto& eater = guard.GetGameObject().AddComponent<TriggerEater>();
    eater.animator = engine::Ref<engine::Animator>(animation.Animator());
    eater.trigger = "Interact";
    // With Move already past 90 %, a wait that looked at the normalised time without checking
    // which state it belongs to would end at once. The lower bound below would catch that.
    Seconds(2);  // Move has played past 90 % of its clip by now
    bool done = false;
    animation.Interact(nullptr, nullptr, "", [&] { done = true; });
    // Without an anchor there is no alignment; two end-of-frame waits come
    // before the clock starts.
    const int ended = FramesUntil([&] { return done; }, FramesIn(2));
    ASSERT_GE(ended, 0) << "the fallback ends the wait";
    EXPECT_FALSE(animation.IsInInteractionState());
    EXPECT_GT(ended, FramesIn(0.5f)) << "not before the 0.5 s have passed";
    // The slack covers the two end-of-frame waits and rounding. If FramesIn(0.5f) were 30, a
    // result from 31 to 34 frames would pass.
    EXPECT_LE(ended, FramesIn(0.5f) + 4);
}

// Ending an interaction must not undo what happened to the character during it: a body that was
// stunned or killed in the meantime stays without movement and cannot be interacted with, yet the
// callback runs in all three cases.
TEST_F(Choreography, TheEndGivesControlBackOnlyToTheStandingAndLiving) {
    struct Case {
        const char* what;
        bool stunned, dead;
        bool controlBack;
    };
    const std::vector<Case> cases = {
        {"standing", false, false, true},
        {"knocked out meanwhile", true, false, false},
        {"killed meanwhile", true, true, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter gives each guard a name of its own, as the guards of earlier cases stay in
        // the world.
        CharacterController& guard = MakeCharacter({.name = "Guard" + std::to_string(index++)});
        Frames(1);
        bool done = false;
        guard.GetAnimationController()->Interact(nullptr, nullptr, "", [&] { done = true; });
        // Three frames put the interaction under way before the flags change, so they must be read
        // at its end and not at its start. They are written directly, without going through Kill.
        Frames(3);
        guard.Stunned = c.stunned;
        guard.Dead = c.dead;
        ASSERT_GE(FramesUntil([&] { return done; }, FramesIn(3)), 0) << "the callback still runs";
        EXPECT_EQ(guard.GetMovementController()->MovementEnabled(), c.controlBack);
        EXPECT_EQ(guard.CanInteract, c.controlBack);
        EXPECT_EQ(guard.CanSilentKill, c.controlBack);
    }
}

// An interaction that cannot play must not leave the character locked. The callback runs inside
// the call, as no frame passes before it is counted, and control is available right afterwards.
TEST_F(Choreography, WithoutAPlayingAnimatorTheInteractionCallsBackAtOnce) {
    struct Case {
        const char* what;
        Build build;
    };
    const std::vector<Case> cases = {
        {"no animator", {.name = "Bare", .animator = false}},
        {"an animator without a controller", {.name = "Empty", .controller = ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterController& guard = MakeCharacter(c.build);
        Frames(1);
        int called = 0;
        const engine::RoutineHandle handle =
            guard.GetAnimationController()->Interact(nullptr, nullptr, "", [&] { ++called; });
        EXPECT_EQ(called, 1);
        EXPECT_FALSE(handle.IsRunning()) << "nothing waits on a clip that cannot play";
        EXPECT_TRUE(guard.GetMovementController()->MovementEnabled());
        EXPECT_TRUE(guard.CanInteract);
    }
}

// ---- silent kill ----

class SilentKill : public Choreography {
protected:
    // The configuration is one shared instance and a test below clears one of its lists, so it is
    // reset before and after each test to keep such a change from reaching others.
    void SetUp() override { AnimationConfig::ResetForTests(); }
    // A killer at the origin facing +z and a victim 2 m ahead of it.
    void MakePair(int index = 0) {
        killer = &MakeCharacter({.name = "Killer" + std::to_string(index)});
        victim = &MakeCharacter({.name = "Victim" + std::to_string(index)});
        // The victim keeps its initial rotation and so looks along +z, away from the killer. A
        // kill without a further turn is therefore one from behind.
        victim->GetTransform().SetPosition({0, 0, 2});
        Frames(1);
    }
    void TearDown() override { AnimationConfig::ResetForTests(); }

    // Runs the kill on the killer's controller; returns its handle.
    // As the character's silent kill runs the choreography: the killer stops
    // moving and the victim dies at once, without a fall of its own, so
    // neither movement controller turns its body while the pair is placed.
    engine::RoutineHandle Kill(bool behindObstacle) {
        // Both calls must come before the routine starts, for the reason given above. The stop
        // distance passed below is the gap that the placement leaves between the two bodies.
        killer->SetMovementEnabled(false);
        victim->Kill(&killer->GetGameObject(), false, true);
        AnimationController& k = *killer->GetAnimationController();
        return k.StartRoutine(k.SilentKillTask(victim->GetAnimationController(),
                                               CharacterController::SilentKillStopDistance,
                                               behindObstacle));
    }

    // Not owned: both objects live in the world. MakePair points these at the latest pair, and a
    // test may put another killer here before it calls Kill.
    CharacterController* killer = nullptr;
    CharacterController* victim = nullptr;
};

// In the open the killer moves: with the victim at z = 2 and a gap of 0.45 m it ends at z = 1.55.
// Behind an obstacle the killer stays at z = 0 and the victim is moved to z = 0.45. The victim's
// facing alone decides between the back and the front list.
TEST_F(SilentKill, BackAndFrontKillsPlaceTurnAndPlayTheirPair) {
    struct Case {
        const char* what;
        float victimYaw;  // 0: faces away from the killer
        bool behindObstacle;
        // The expected kind of kill; it selects the trigger, the clip list and the victim's final
        // facing that are checked.
        bool back;
        engine::Vector3 killerEnd, victimEnd;
    };
    const std::vector<Case> cases = {
        {"from behind", 0, false, true, {0, 0, 2 - 0.45f}, {0, 0, 2}},
        {"from the front", 180, false, false, {0, 0, 2 - 0.45f}, {0, 0, 2}},
        {"behind an obstacle: the victim is brought 0.45 m from the killer",
         0,
         true,
         true,
         {0, 0, 0},
         {0, 0, 0.45f}},
    };
    const auto config = AnimationConfig::Instance();
    ASSERT_NE(config, nullptr);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakePair(index++);
        victim->GetTransform().SetRotation(engine::Quaternion::Euler(0, c.victimYaw, 0));
        const engine::RoutineHandle handle = Kill(c.behindObstacle);
        // Time for the placement, plus three frames for the animators to take up the trigger.
        Seconds(0.25f + 3 * kFrame);
        EXPECT_LT(engine::Vector3::Distance(killer->GetTransform().Position(), c.killerEnd), 1e-4f);
        EXPECT_LT(engine::Vector3::Distance(victim->GetTransform().Position(), c.victimEnd), 1e-4f);
        EXPECT_NEAR(killer->GetTransform().Forward().z, 1.0f, 1e-4f)
            << "the killer faces the victim";
        EXPECT_NEAR(victim->GetTransform().Forward().z, c.back ? 1.0f : -1.0f, 1e-4f)
            << (c.back ? "the victim keeps its back turned" : "the victim faces the killer");
        EXPECT_TRUE(Played(c.back ? "Player_silent_kill_back" : "Player_silent_kill_front"));

        const auto& list = c.back ? config->BackSilentKill : config->FrontSilentKill;
        const auto killerOverrides = killer->GetAnimationController()->CurrentOverrides();
        const auto victimOverrides = victim->GetAnimationController()->CurrentOverrides();
        ASSERT_NE(killerOverrides, nullptr);
        ASSERT_NE(victimOverrides, nullptr);
        // Any entry of the list may have been picked, so all are tried. Both clips must match
        // within the same entry: a killer's clip from one pair with a victim's clip from another
        // would not fit together.
        bool fromList = false;
        for (const CoupledAnimationSet& set : list) {
            fromList = fromList ||
                       (killerOverrides->GetOverride("SilentKill_Player") == set.PlayerAnimation &&
                        victimOverrides->GetOverride("SilentKill_Victim") == set.TargetAnimation);
        }
        EXPECT_TRUE(fromList) << "both halves of one pair of the right list";
        EXPECT_FALSE(victim->GetAnimationController()->UpdateTorso());
        EXPECT_TRUE(victim->GetAnimationController()->Animator()->GetBool("Stunned"));

        EXPECT_TRUE(handle.IsRunning()) << "it waits for the killer's clip";
        EXPECT_GE(FramesUntil([&] { return !handle.IsRunning(); }, FramesIn(4)), 0);
        // The routine may end only once the killer's animator is back in Move, so the state is
        // checked in the same frame the handle stops.
        EXPECT_TRUE(killer->GetAnimationController()->IsInMoveState());
        EXPECT_FALSE(victim->GetAnimationController()->UpdateTorso())
            << "the victim's twist stays off";
        // The next pair is placed on the same spot, so this one is removed first.
        world.Destroy(&killer->GetGameObject());
        world.Destroy(&victim->GetGameObject());
        Frames(1);
    }
}

TEST_F(SilentKill, AnEmptyListIsAWarningAndNoKill) {
    MakePair();
    // Empties the shared instance that the controllers read. The victim faces away, so this is the
    // list the kill needs.
    AnimationConfig::Instance()->BackSilentKill.clear();
    LogCapture log;
    const engine::RoutineHandle handle = Kill(false);
    Seconds(0.5f);
    EXPECT_FALSE(handle.IsRunning());
    // The warning has to name both the empty list and the killer, so that the faulty setup can be
    // found from the log alone.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "BackSilentKill"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Killer"));
    EXPECT_EQ(killer->GetAnimationController()->CurrentOverrides(), nullptr) << "no clip swapped";
    EXPECT_FALSE(victim->GetAnimationController()->Animator()->GetBool("Victim"));
}

// The routine ends by waiting for the killer to be back in Move, which a killer without a playing
// animator never is. It must notice this, warn and finish, while the victim, whose animator works,
// still gets its pose.
TEST_F(SilentKill, AKillerThatCannotReachMoveEndsWithAWarning) {
    struct Case {
        const char* what;
        Build build;
    };
    const std::vector<Case> cases = {
        {"no animator", {.name = "BareKiller", .animator = false}},
        {"an animator without a controller", {.name = "EmptyKiller", .controller = ""}},
    };
    MakePair();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces only the killer, which Kill reads through this pointer; the victim is the same
        // in both cases.
        killer = &MakeCharacter(c.build);
        Frames(1);
        LogCapture log;
        const engine::RoutineHandle handle = Kill(false);
        Seconds(0.5f);
        EXPECT_FALSE(handle.IsRunning()) << "the wait for Move does not hang";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.build.name));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Move\""));
        EXPECT_TRUE(victim->GetAnimationController()->Animator()->GetBool("Stunned"))
            << "the victim's half still plays";
    }
}

}  // namespace
}  // namespace character_test
