// The least animation driver on the human animator controller: the aiming
// blend, the stun pose with its instant jump, the carried and seat poses,
// and a character authored as knocked out lying down at once.

#include "game/characters/character/AnimationController.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

class AnimationDriver : public CharacterFixture {
protected:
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
        animator->SetFloat("Aim", c.startAim);
        const float target = c.start ? 1.0f : 0.0f;
        if (c.start) {
            animation->StartBattleMode(c.immediate);
        } else {
            animation->StopBattleMode(c.immediate);
        }
        if (c.framesToEnd > 0) {
            Frames(c.framesToEnd - 1);
            EXPECT_NE(animator->GetFloat("Aim"), target) << "not there a frame early";
            Frames(1);
        }
        EXPECT_EQ(animator->GetFloat("Aim"), target);
    }
}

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
        animator->ResetTrigger("Instant");
        animator->SetBool("OnSeat", true);
        animation->SetStunnned(c.value, c.immediate);
        EXPECT_EQ(animation->Stunned, c.value);
        EXPECT_EQ(animator->GetBool("Stunned"), c.value);
        EXPECT_EQ(animator->GetBool("Instant"), c.instant);
        EXPECT_EQ(animator->GetBool("OnSeat"), c.value) << "waking leaves the seat";
    }
}

TEST_F(AnimationDriver, CarriedAndSeatPoses) {
    animation->PutOnSeat();
    EXPECT_TRUE(animator->GetBool("OnSeat"));
    animation->SetCaried(true);
    EXPECT_TRUE(animator->GetBool("CariedBody"));
    EXPECT_FALSE(animator->GetBool("OnSeat")) << "a carried body leaves the seat";
    animation->SetCarying(true);
    EXPECT_TRUE(animator->GetBool("CaryingBody"));
    animation->Impact();
    Frames(1);
    EXPECT_FALSE(animation->IsInMoveState()) << "the hit reaction leaves Move";
}

TEST_F(AnimationDriver, ACharacterAuthoredAsKnockedOutLiesDownAtOnce) {
    CharacterController& lying = MakeCharacter({.name = "Lying"});
    lying.GetAnimationController()->Stunned = true;
    Frames(2);
    const engine::Animator& lyingAnimator = *lying.GetAnimationController()->Animator();
    EXPECT_TRUE(lyingAnimator.GetBool("Stunned"));
    EXPECT_TRUE(lyingAnimator.GetCurrentAnimatorStateInfo(0).IsName("Lying"))
        << "straight into the pose, without the transition";
    EXPECT_FALSE(lyingAnimator.IsInTransition(0));
}

}  // namespace
}  // namespace character_test
