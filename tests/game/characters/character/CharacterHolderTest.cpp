// A character in the holder scheme: shown and hidden, placed on a seat, and
// the carrier's poses for a body or a box in its carry slot.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "tests/game/characters/character/CharacterTestSupport.h"
#include "tests/game/world/environment/HolderFakes.h"

namespace character_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// A character meets the holder scheme from both sides here: as the contents of a seat, and as the
// owner of a carry slot holding a body or a box. Show and hide calls are checked on the visible
// object, the capsule and the navigation agent, which do not all switch together. Placements are
// made with Put and undone with Extract, and their effect is read from the animator's flags and
// layer weights and from the movement. Flags change at once, while fades need time to pass before
// they are read.
class CharacterHolder : public CharacterFixture {};

TEST_F(CharacterHolder, ShowingAndHidingSwitchVisibilityCapsuleAndAgentAsEachAsks) {
    enum class Op { Show, Replay, ShowNow, Hide, HideNow };
    struct Case {
        const char* what;
        std::vector<Op> ops;
        bool stunned;
        // The rows give these values by position, so their order matters. After an immediate hide,
        // for example, hidden is true, visible false, forceHide true and capsule true; the agent
        // is false only because it started that way.
        bool hidden, visible, forceHide, capsule, agent;
    };
    // Every case starts with the agent switched off, so that a show that
    // switches it on is seen.
    const std::vector<Case> cases = {
        {"show of a character not hidden does nothing",
         {Op::Show},
         false,
         false,
         true,
         false,
         true,
         false},
        {"a replayed show always re-shows and switches the agent on",
         {Op::Replay},
         false,
         false,
         true,
         false,
         true,
         true},
        {"a replayed show keeps a knocked-out agent off",
         {Op::Replay},
         true,
         false,
         true,
         false,
         true,
         false},
        {"hide fades out and switches capsule and agent off",
         {Op::Hide},
         false,
         true,
         false,
         true,
         false,
         false},
        {"show after hide", {Op::Hide, Op::Show}, false, false, true, false, false, true},
        {"immediate hide leaves capsule and agent",
         {Op::HideNow},
         false,
         true,
         false,
         true,
         true,
         false},
        {"immediate show after immediate hide",
         {Op::HideNow, Op::ShowNow},
         false,
         false,
         true,
         false,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterController& guard = MakeCharacter();
        Frames(1);
        if (c.stunned) {
            guard.Stun(nullptr, 10);
        }
        // Comes after the first frame and the knock-out, so nothing in the set-up can switch the
        // agent on again before the operations run.
        guard.GetMovementController()->NavigationAgent()->SetEnabled(false);
        int hideActions = 0;
        for (Op op : c.ops) {
            switch (op) {
                case Op::Show:
                    guard.Show(false);
                    break;
                case Op::Replay:
                    guard.Show(true);
                    break;
                case Op::ShowNow:
                    guard.ShowImmediate();
                    break;
                case Op::Hide:
                    guard.Hide([&hideActions] { ++hideActions; });
                    break;
                case Op::HideNow:
                    guard.HideImmediate();
                    break;
            }
            // Each operation gets a second to finish its fade, so the next one starts from a
            // settled state and a hide has run its action before the count is checked.
            Seconds(1);
        }
        const VisibleObject& visible = *guard.GetVisibleObject();
        EXPECT_EQ(guard.Hidden, c.hidden);
        EXPECT_EQ(visible.Visible(), c.visible);
        EXPECT_EQ(visible.ForceHide(), c.forceHide);
        EXPECT_EQ(guard.GetColliderController()->Capsule()->Enabled(), c.capsule);
        EXPECT_EQ(guard.GetMovementController()->NavigationAgent()->Enabled(), c.agent);
        // Only a fading hide is given an action, so immediate hides are not counted. The expected
        // number is 1 for a single Hide and 0 for a row without one.
        EXPECT_EQ(hideActions, std::count(c.ops.begin(), c.ops.end(), Op::Hide))
            << "each fade's action runs once it has ended";
        world.DestroyImmediate(&guard.GetGameObject());
    }
}

TEST_F(CharacterHolder, ABodyPlacedOnASeatSitsAndTheConsoleSaysSoOncePerPlacement) {
    CharacterController& guard = MakeCharacter();
    engine::GameObject& toilet = Make("Toilet");
    auto& seat = toilet.AddComponent<BaseContainer>();
    // The container is marked as a seat before the body arrives. Such a placement sets OnSeat and
    // leaves the flag for a carried body alone.
    seat.IsSeat = true;
    Frames(1);
    guard.Stun(nullptr, 30);
    // Starts listening before the placement, since that is when the message is written.
    LogCapture log;
    seat.Put(guard);
    const engine::Animator& animator = *guard.GetAnimationController()->Animator();
    EXPECT_TRUE(animator.GetBool("OnSeat"));
    EXPECT_FALSE(animator.GetBool("CariedBody"));
    EXPECT_FALSE(guard.GetMovementController()->MovementEnabled());
    // The message is Russian for "seated on the toilet" and must match exactly. Entries are
    // counted, not just looked for, because a second copy would be wrong too.
    const auto seated =
        std::count_if(log.Entries().begin(), log.Entries().end(),
                      [](const auto& e) { return e.message == "Посадили на унитаз"; });
    EXPECT_EQ(seated, 1);

    // Taking the body out must also clear its link to the container, so that both sides agree that
    // it is free.
    seat.Extract(nullptr);
    EXPECT_EQ(guard.Container(), nullptr);
    EXPECT_TRUE(guard.GetMovementController()->MovementEnabled())
        << "the container gives the movement back";
}

TEST_F(CharacterHolder, TheCarrierCarriesABodyOrABoxAsItsSlotHolds) {
    CharacterController& player =
        MakeCharacter({.name = "Player", .tag = "Player", .guard = false});
    CharacterController& guard = MakeCharacter();
    engine::GameObject& boxObject = Make("Box");
    auto& box = boxObject.AddComponent<holder_test::Actor>();
    // Marks the fake as a thing and not a character, which makes the carrier use the box pose.
    box.character = false;
    Frames(1);
    const engine::Animator& animator = *player.GetAnimationController()->Animator();
    const int carryBox = animator.GetLayerIndex("CarryBox");
    // The index is used to read weights below, so a missing layer has to stop the test here.
    ASSERT_GE(carryBox, 0);
    BaseContainer& slot = *player.PersonalContainer();
    EXPECT_EQ(slot.Owner(), &player) << "the character owns its carry slot";

    guard.Stun(nullptr, 30);
    slot.Put(guard);
    // "CaryingBody" is the carrier's flag and "CariedBody" the body's own. Both spellings are the
    // animator's parameter names and must be kept as they are.
    EXPECT_TRUE(animator.GetBool("CaryingBody"));
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(carryBox), 0);
    slot.Extract(nullptr);
    EXPECT_FALSE(animator.GetBool("CaryingBody"));

    // The slot was emptied just before, so it can take the box. The body flag must stay off this
    // time.
    slot.Put(box);
    EXPECT_EQ(slot.Contain.Get(), &boxObject);
    EXPECT_FALSE(animator.GetBool("CaryingBody"));
    // The box pose is a layer whose weight moves gradually between 0 and 1, so it is read only
    // after half a second, both when the box comes and when it goes.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(carryBox), 1) << "the box layer faded in";
    slot.Extract(nullptr);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(carryBox), 0) << "and out";
}

}  // namespace
}  // namespace character_test
