// The arsenal: walking its slots both ways with wrapping, the weapon object
// each slot makes in the right-hand socket, the change event and its sound,
// indexes beyond the slots or without any, and the reselection after a
// restore.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimatorOverrideController.h"
#include "engine/core/LogCapture.h"
#include "tests/game/weapons/firearms/WeaponTestSupport.h"

namespace weapon_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// MakeArmed builds a character with the given slots; its start runs in the first frame. Tests that
// call ChangeWeapon before running a frame therefore act ahead of that start.
class ArsenalSlots : public WeaponFixture {};

// Plain next and previous stop at any slot, empty or not; the non-empty form goes on until it
// finds a named slot with bullets or comes back round.
TEST_F(ArsenalSlots, NextAndPreviousWalkTheSlotsAndWrapWhateverTheSlotHolds) {
    enum class Op { Next, NextNonEmpty, Prev };
    struct Case {
        const char* what;
        std::vector<Equipment> slots;
        int start;
        Op op;
        int expect;
    };
    // Slot 0 is armed, slot 1 has no weapon, and slot 2 has a weapon but no bullets, so the two
    // ways of being empty are told apart.
    const std::vector<Equipment> mixed = {{"Pistol", 12}, {"", 0}, {"Pistol", 0}};
    // Non-empty from slot 1 passes slot 2, which has 0 bullets, and wraps to 0. From slot 0 it
    // passes both others and ends on 0 again.
    const std::vector<Case> cases = {
        {"next onto an empty slot", mixed, 0, Op::Next, 1},
        {"next onto a slot without bullets", mixed, 1, Op::Next, 2},
        {"next wraps from the last to the first", mixed, 2, Op::Next, 0},
        {"previous wraps from the first to the last", mixed, 0, Op::Prev, 2},
        {"previous onto an empty slot", mixed, 2, Op::Prev, 1},
        {"next non-empty skips to the only armed slot", mixed, 1, Op::NextNonEmpty, 0},
        {"next non-empty comes round to itself", mixed, 0, Op::NextNonEmpty, 0},
        {"next non-empty without bullets anywhere stays",
         {{"Pistol", 0}, {"", 0}},
         1,
         Op::NextNonEmpty,
         1},
        {"one slot: next stays on it", {{"Pistol", 3}}, 0, Op::Next, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arsenal& arsenal = MakeArmed(c.slots);
        // Forced, so the starting slot is taken whatever was chosen before.
        arsenal.ChangeWeapon(c.start, true);
        ASSERT_EQ(arsenal.CurrentWeaponIndex(), c.start);
        switch (c.op) {
            case Op::Next:
                arsenal.NextWeapon(false, false);
                break;
            case Op::NextNonEmpty:
                arsenal.NextWeapon(true, false);
                break;
            case Op::Prev:
                arsenal.PrevWeapon();
                break;
        }
        EXPECT_EQ(arsenal.CurrentWeaponIndex(), c.expect);
        // The index and the chosen slot are separate values that agree after a completed walk;
        // they differ without slots or between a restore and its reselection.
        EXPECT_EQ(arsenal.ChosenSlot(), c.expect);
        // A weapon is carried when the slot has a name, whatever its bullets: slot 2 holds a
        // pistol with 0 and still puts it in the hand.
        const bool armed = !c.slots[static_cast<std::size_t>(c.expect)].Name.empty();
        EXPECT_EQ(arsenal.CurrentWeapon() != nullptr, armed);
        // Removed at once, so the next case does not share the world with this arsenal.
        world.DestroyImmediate(&arsenal.GetGameObject());
    }
}

TEST_F(ArsenalSlots, WalkingWithoutSlotsDoesNothing) {
    Arsenal& arsenal = MakeArmed({});
    LogCapture log;
    arsenal.NextWeapon(false, false);
    arsenal.NextWeapon(true, true);
    arsenal.PrevWeapon();
    EXPECT_EQ(arsenal.CurrentWeaponIndex(), 0);
    // -1 means that no slot was ever chosen, while the index stays at its initial 0.
    EXPECT_EQ(arsenal.ChosenSlot(), -1);
    EXPECT_EQ(arsenal.CurrentWeapon(), nullptr);
    EXPECT_EQ(arsenal.CurrentEquipment(), nullptr);
}

TEST_F(ArsenalSlots, AChangeMakesTheSlotsWeaponInTheSocketAndDropsTheLastOne) {
    Arsenal& arsenal = MakeArmed({{"Pistol", 12}, {"", 0}});
    arsenal.StartIndex = 1;  // the start then finds the empty slot chosen
    EXPECT_EQ(arsenal.CurrentWeapon(), nullptr) << "none before the first change";
    auto* animation = arsenal.GetComponent<Ostrel::Character::AnimationController>();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->CurrentOverrides(), nullptr);

    // The weapon is made within the call, so it can be checked before any frame has run.
    arsenal.ChangeWeapon(0, false);
    Gun* gun = GunOf(arsenal);
    ASSERT_NE(gun, nullptr);
    engine::Transform* socket = arsenal.GetTransform().Find(Arsenal::kSocketRightHand);
    EXPECT_EQ(gun->GetTransform().Parent(), socket);
    EXPECT_EQ(gun->TableName(), "Pistol");
    EXPECT_EQ(gun->Owner(), arsenal.GetComponent<CharacterController>());
    EXPECT_FLOAT_EQ(gun->AimDistance(), 6) << "the template's value";
    ASSERT_NE(animation->CurrentOverrides(), nullptr) << "the pistol's animation set";
    EXPECT_NE(animation->CurrentOverrides()->GetOverride("Idle_aim"), nullptr);

    // A reference that can tell when its object is gone, unlike the plain gun pointer, which must
    // not be followed after the forced change.
    const engine::Ref<engine::GameObject> first(gun->GetGameObject());
    arsenal.ChangeWeapon(0, false);
    EXPECT_EQ(GunOf(arsenal), gun) << "the slot chosen last, not forced: nothing happens";
    arsenal.ChangeWeapon(0, true);
    ASSERT_NE(GunOf(arsenal), nullptr);
    EXPECT_NE(GunOf(arsenal), gun) << "forced: the weapon is made anew";

    arsenal.ChangeWeapon(1, false);
    EXPECT_EQ(arsenal.CurrentWeapon(), nullptr) << "an empty slot carries no weapon";
    // The dropped weapons are gone after a frame. The arsenal's start runs in the same frame and
    // finds slot 1 chosen, so it adds no new weapon to the socket.
    Frames(1);
    EXPECT_FALSE(first.IsAlive());
    // Two pistols were made in slot 0, the first one and the forced one, and neither may remain.
    EXPECT_EQ(socket->ChildCount(), 0u) << "every weapon made was dropped";
}

TEST_F(ArsenalSlots, WithoutASocketTheWeaponGoesOnTheCharacterAndAnUnknownNameWarns) {
    // The last argument leaves the right-hand socket out, so the weapon falls back to the
    // character's own transform as parent.
    Arsenal& arsenal = MakeArmed({{"Pistol", 1}, {"Crossbow", 4}}, {}, {}, 0, false);
    arsenal.ChangeWeapon(0, false);
    ASSERT_NE(GunOf(arsenal), nullptr);
    EXPECT_EQ(GunOf(arsenal)->GetTransform().Parent(), &arsenal.GetTransform());

    // Started after the pistol was made, so what it holds comes from the unknown name alone.
    LogCapture log;
    arsenal.ChangeWeapon(1, false);
    EXPECT_EQ(arsenal.CurrentWeapon(), nullptr);
    // The slot is taken although its weapon could not be made: the index moves to 1 and the hand
    // is empty.
    EXPECT_EQ(arsenal.CurrentWeaponIndex(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Guard")) << "names the object";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Crossbow\""));
}

// Visible is the state asked for and changes at once; the level is the fade's progress and follows
// over time. A plain hide therefore gives not visible with level 1 at first, while the immediate
// form gives level 0 straight away.
TEST_F(ArsenalSlots, ShowAndHideFadeTheWeaponAndTheImmediateFormsSelectTheSlotFirst) {
    enum class Op { Show, Hide, ShowImmediate, HideImmediate };
    struct Case {
        const char* what;
        bool chosen;  // a weapon change came first
        bool shownFirst;
        Op op;
        bool armed;  // a weapon afterwards
        bool visible;
        float level;  // the fade level at once
    };
    // The last two cases have no weapon yet. Plain Hide finds nothing to fade and makes nothing;
    // HideImmediate first takes the slot's pistol, then hides it.
    const std::vector<Case> cases = {
        {"hide fades out", true, true, Op::Hide, true, false, 1},
        {"show fades in", true, false, Op::Show, true, true, 0},
        {"hide at once", true, true, Op::HideImmediate, true, false, 0},
        {"show at once", true, false, Op::ShowImmediate, true, true, 1},
        {"no weapon yet: a fade does nothing", false, true, Op::Hide, false, true, 1},
        {"no weapon yet: hiding at once selects it first", false, true, Op::HideImmediate, true,
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arsenal& arsenal = MakeArmed({{"Pistol", 3}});
        if (c.chosen) {
            arsenal.ChangeWeapon(0, false);
            // A newly made weapon is fully visible, so only the hidden starting state has to be
            // set up.
            if (!c.shownFirst) {
                arsenal.HideImmediate();
            }
        }
        switch (c.op) {
            case Op::Show:
                arsenal.Show();
                break;
            case Op::Hide:
                arsenal.Hide();
                break;
            case Op::ShowImmediate:
                arsenal.ShowImmediate();
                break;
            case Op::HideImmediate:
                arsenal.HideImmediate();
                break;
        }
        ASSERT_EQ(arsenal.CurrentWeapon() != nullptr, c.armed);
        // Without a weapon there is nothing to inspect, and the visible and level columns of that
        // case are not read.
        if (c.armed) {
            auto* visible = arsenal.CurrentWeapon()->GetComponent<VisibleObject>();
            ASSERT_NE(visible, nullptr);
            EXPECT_EQ(visible->Visible(), c.visible);
            EXPECT_FLOAT_EQ(visible->Level(), c.level);
            // One second outlasts the fade, so the level must have settled at 1 or 0 to match the
            // visible state.
            Seconds(1);
            EXPECT_FLOAT_EQ(visible->Level(), c.visible ? 1 : 0) << "the fade ends";
        }
        world.DestroyImmediate(&arsenal.GetGameObject());
    }
}

TEST_F(ArsenalSlots, TheChangeIsAnnouncedAndHeardOnlyWithListeners) {
    for (const bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "with a listener" : "without listeners");
        // Clears the sounds of the previous round, so Played reports on this round alone.
        SoundManager::ResetForTests();
        Arsenal& arsenal = MakeArmed({{"Pistol", 12}, {"", 0}});
        std::vector<int> heard;
        if (listening) {
            arsenal.OnWeaponChanged.Add([&heard](int index) { heard.push_back(index); });
        }
        arsenal.ChangeWeapon(1, false);
        // From slot 1 of two the walk wraps to 0, which is the second announcement.
        arsenal.NextWeapon(false, false);
        arsenal.ChangeWeapon(0, false);  // chosen last: no announcement
        Frames(1);
        // The changes to 1 and 0 are announced, and the repeated 0 is not. Without a listener the
        // changes still happen, but the sound stays out as well.
        const std::vector<int> expected = listening ? std::vector<int>{1, 0} : std::vector<int>{};
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(Played(Arsenal::kChangeSound), listening);
        world.DestroyImmediate(&arsenal.GetGameObject());
    }
}

TEST_F(ArsenalSlots, AnIndexBeyondTheSlotsTakesTheLastSlot) {
    struct Case {
        int index;
        int expect;
    };
    // Indexes are clamped to the two slots: 2 and 7 become 1, and -1 becomes 0.
    for (const Case c : {Case{2, 1}, Case{7, 1}, Case{1, 1}, Case{0, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.index);
        Arsenal& arsenal = MakeArmed({{"", 0}, {"Pistol", 5}});
        arsenal.ChangeWeapon(c.index, false);
        EXPECT_EQ(arsenal.CurrentWeaponIndex(), c.expect);
        Equipment* slot = arsenal.CurrentEquipment();
        ASSERT_NE(slot, nullptr);
        // The address is compared, so CurrentEquipment has to give the slot inside the Equipment
        // list and not a copy. Bullets changed through the pointer thus change the slot.
        EXPECT_EQ(slot, &arsenal.Equipment[static_cast<std::size_t>(c.expect)]);
        std::string name;
        // A value no slot holds, so a call that leaves it unwritten is noticed.
        int bullets = -1;
        ASSERT_TRUE(arsenal.CurrentSlot(name, bullets));
        EXPECT_EQ(name, slot->Name);
        EXPECT_EQ(bullets, slot->Bullets);
        EXPECT_EQ(arsenal.CurrentWeapon() != nullptr, c.expect == 1);
        world.DestroyImmediate(&arsenal.GetGameObject());
    }
}

// An explicit change warns on each call, forced or not, whereas the start and the restore pass
// over an empty slot list quietly.
TEST_F(ArsenalSlots, AChangeWithoutSlotsDoesNothingAndSaysSo) {
    Arsenal& arsenal = MakeArmed({});
    LogCapture log;
    arsenal.ChangeWeapon(0, true);
    arsenal.ChangeWeapon(3, false);
    EXPECT_EQ(arsenal.CurrentWeapon(), nullptr);
    EXPECT_EQ(arsenal.CurrentEquipment(), nullptr);
    EXPECT_EQ(arsenal.ChosenSlot(), -1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Guard: no weapon slots"));
    std::string name;
    int bullets = 0;
    // With no slot to read, CurrentSlot reports false, so callers must test the result before
    // using the name or bullets.
    EXPECT_FALSE(arsenal.CurrentSlot(name, bullets));
}

TEST_F(ArsenalSlots, AStartingArsenalTakesItsStartSlotsWeaponInHand) {
    struct Case {
        const char* what;
        std::vector<Equipment> slots;
        int startIndex;
        bool armed;
        int chosen;
    };
    const std::vector<Case> cases = {
        {"the first slot by default", {{"Pistol", 5}, {"", 0}}, 0, true, 0},
        {"an authored start slot", {{"", 0}, {"Pistol", 5}}, 1, true, 1},
        {"an empty start slot", {{"", 0}, {"Pistol", 5}}, 0, false, 0},
        {"no slots: nothing, and quietly", {}, 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arsenal& arsenal = MakeArmed(c.slots);
        // Set before the first frame, because the start reads it then.
        arsenal.StartIndex = c.startIndex;
        LogCapture log;
        Frames(1);
        EXPECT_EQ(GunOf(arsenal) != nullptr, c.armed);
        EXPECT_EQ(arsenal.ChosenSlot(), c.chosen);
        // An empty start slot is a valid choice and, like having no slots, gives no warning; a
        // name that cannot be made does.
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
        world.DestroyImmediate(&arsenal.GetGameObject());
    }
}

TEST_F(ArsenalSlots, OneFrameAfterARestoreTheRestoredSlotIsSelectedAgain) {
    Arsenal& arsenal = MakeArmed({{"", 0}, {"Pistol", 5}});
    // Matches the slot chosen below, so the start in the first frame agrees with it and the new
    // weapon can be put down to the restore.
    arsenal.StartIndex = 1;
    arsenal.ChangeWeapon(1, false);
    const Gun* before = GunOf(arsenal);
    ASSERT_NE(before, nullptr);

    // The restore puts back the saved index; the carried weapon follows it.
    arsenal.SetCurrentWeaponIndex(1);
    // OnLoad puts the reselection off to the next frame, so the old gun is still in hand right
    // after the call.
    arsenal.OnLoad();
    EXPECT_EQ(GunOf(arsenal), before) << "not before the next frame";
    Frames(1);
    ASSERT_NE(GunOf(arsenal), nullptr);
    EXPECT_NE(GunOf(arsenal), before) << "forced: made again though it is the slot chosen last";

    // Setting the index does not touch the weapon by itself; the reselection after OnLoad brings
    // the chosen slot and the hand into line, here to the empty slot 0.
    arsenal.SetCurrentWeaponIndex(0);
    arsenal.OnLoad();
    Frames(1);
    EXPECT_EQ(arsenal.ChosenSlot(), 0);
    EXPECT_EQ(arsenal.CurrentWeapon(), nullptr);
}

TEST_F(ArsenalSlots, ARestoreWithoutSlotsChangesNothingAndWarnsOfNothing) {
    Arsenal& arsenal = MakeArmed({});
    LogCapture log;
    arsenal.OnLoad();
    // Enough frames for both the start and the delayed reselection to have run and found no slots.
    Frames(2);
    EXPECT_EQ(arsenal.ChosenSlot(), -1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace weapon_test
