// The least door: the player opens and closes it, its terminal shuts and
// holds it, its leaf and navigation obstacle follow, its states and a
// restore.

#include "game/world/environment/doors/DoorBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "game/ui/markers/SelectedMarker.h"
#include "game/world/environment/TerminalItem.h"

namespace {

using Ostrel::Environment::TerminalItem;
using Ostrel::Environment::Doors::DoorBase;

// The pointers stay null until MakeDoor fills them, so a test has to call it before using the
// terminal item, the marker or ExpectShows.
class DoorTest : public ::testing::Test {
protected:
    // A door as a level authors it: fields first, then it wakes.
    DoorBase& MakeDoor(bool open) {
        engine::GameObject& object = world.CreateGameObject("Door");
        // Switched off while it is put together, so that the door wakes with Open, Leaf and its
        // neighbouring components all in place.
        object.SetActive(false);
        leaf = &world.CreateGameObject("Leaf");
        leaf->GetTransform().SetParent(&object.GetTransform(), false);
        item = &object.AddComponent<TerminalItem>();
        obstacle = &object.AddComponent<engine::NavMeshObstacle>();
        marker = &object.AddComponent<SelectedMarker>();
        DoorBase& door = object.AddComponent<DoorBase>();
        door.Open = open;
        door.Leaf = leaf;
        object.SetActive(true);
        // One step runs, so each test begins with a door that is awake and has been through a
        // frame.
        world.Step(1.0f / 30.0f);
        return door;
    }
    // Compares the leaf and obstacle with the door's own fields, so it proves agreement, not that
    // Open has the right value; tests check that separately. An open door has its leaf and
    // obstacle off, and a closed one has both on, with carving added while Locked() is true.
    void ExpectShows(const DoorBase& door) const {
        EXPECT_EQ(leaf->ActiveSelf(), !door.Open) << "the leaf shows the closed door";
        EXPECT_EQ(obstacle->Enabled(), !door.Open) << "the obstacle stands while closed";
        EXPECT_EQ(obstacle->Carving(), door.Locked()) << "and carves while held";
    }

    engine::World world;
    engine::GameObject* leaf = nullptr;
    TerminalItem* item = nullptr;
    engine::NavMeshObstacle* obstacle = nullptr;
    SelectedMarker* marker = nullptr;
};

// One row: how the door starts, whether the terminal fires before the player's use, and whether
// the door is open after both.
struct UseCase {
    const char* name;
    bool open;
    bool terminalLock;
    bool openAfter;
};

class DoorUse : public DoorTest, public ::testing::WithParamInterface<UseCase> {};

TEST_P(DoorUse, OpensOrClosesWhenNotHeld) {
    DoorBase& door = MakeDoor(GetParam().open);
    if (GetParam().terminalLock) {
        // The terminal goes first, so the use that follows meets a door already held.
        item->FireOnTerminalInteracted(true);
    }
    door.InteractStart(nullptr);
    EXPECT_EQ(door.Open, GetParam().openAfter);
    ExpectShows(door);
}

// Without a lock, one use flips the door. With it, both rows end closed: in the last, the terminal
// shuts the open door and the use then leaves it shut, where a plain flip would have opened it
// again.
INSTANTIATE_TEST_SUITE_P(Cases, DoorUse,
                         ::testing::Values(UseCase{"ClosedOpens", false, false, true},
                                           UseCase{"OpenCloses", true, false, false},
                                           UseCase{"HeldStaysShut", false, true, false},
                                           UseCase{"HeldWhenOpenItIsShut", true, true, false}),
                         [](const ::testing::TestParamInfo<UseCase>& info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and made of letters, digits or underscores, as GoogleTest demands.
                             return info.param.name;
                         });

// Starting open makes both events visible: the first takes Open from true to false and the second
// takes it back, with no use by the player in between. The door is unavailable only while held.
TEST_F(DoorTest, ItsTerminalShutsAndHoldsItAndSwitchedOffOpensIt) {
    DoorBase& door = MakeDoor(true);
    item->FireOnTerminalInteracted(true);
    EXPECT_FALSE(door.Open);
    EXPECT_TRUE(door.TerminalLock);
    EXPECT_FALSE(door.GetAvailability());
    ExpectShows(door);

    item->FireOnTerminalInteracted(false);
    EXPECT_TRUE(door.Open);
    EXPECT_FALSE(door.TerminalLock);
    EXPECT_TRUE(door.GetAvailability());
    ExpectShows(door);
}

// One row: the two fields that are set and the answer expected for each state index.
struct StateCase {
    bool open;
    bool terminalLock;
    std::vector<bool> states;  // Open, Closed, Unlocked, TerminalLocked, TerminalUnlocked
};

class DoorStates : public DoorTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(DoorStates, AnswerMissionConditions) {
    DoorBase& door = MakeDoor(GetParam().open);
    // Set directly instead of through the terminal, whose event would also shut the door. Only
    // this way can the row with an open but held door be reached.
    door.TerminalLock = GetParam().terminalLock;
    // CheckState takes a position in this list, so the order matters as much as the names.
    ASSERT_EQ(door.GetObjectStates(),
              (std::vector<std::string>{"Open", "Closed", "Unlocked", "TerminalLocked",
                                        "TerminalUnlocked"}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(door.CheckState(i), GetParam().states[static_cast<std::size_t>(i)]) << i;
    }
    // One past the last index and a negative one answer false instead of reading outside the list.
    EXPECT_FALSE(door.CheckState(5));
    EXPECT_FALSE(door.CheckState(-1));
}

// Unlocked is not the opposite of TerminalLocked: it is false only in the third row, closed and
// held. In the last row the door is held yet open, and Unlocked and TerminalLocked are both true.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoorStates,
    ::testing::Values(StateCase{true, false, {true, false, true, false, true}},
                      StateCase{false, false, {false, true, true, false, true}},
                      StateCase{false, true, {false, true, false, true, false}},
                      StateCase{true, true, {true, false, true, true, false}}));

// No step runs between OnLoad and the checks, so OnLoad itself has to bring the leaf and obstacle
// into line with the fields. The second half goes from open to closed and held, which also covers
// carving.
TEST_F(DoorTest, ARestoreAppliesTheRestoredStateAtOnce) {
    DoorBase& door = MakeDoor(false);
    door.Open = true;
    door.OnLoad();
    ExpectShows(door);
    door.Open = false;
    door.TerminalLock = true;
    door.OnLoad();
    ExpectShows(door);
}

TEST_F(DoorTest, IsSelectedInItsColourWithoutATime) {
    DoorBase& door = MakeDoor(false);
    // Set to true beforehand, so that the false expected below can only come from ShowSelection.
    marker->HasInteractionTime = true;
    door.ShowSelection();
    EXPECT_TRUE(marker->IsSelected());
    EXPECT_EQ(marker->Colour(), DoorBase::kSelectionColor);
    EXPECT_FALSE(marker->HasInteractionTime);
    door.HideSelection();
    EXPECT_FALSE(marker->IsSelected());
}

}  // namespace
