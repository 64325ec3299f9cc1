// Switching the see-through view on ends the local player's interaction;
// while it is on, the interaction action starts nothing.

#include <gtest/gtest.h>

#include "game/characters/hologram/HologramManager.h"
#include "tests/game/characters/interaction/InteractionTestSupport.h"

namespace interaction_test {
namespace {

class HologramInteraction : public InteractionFixture {};

TEST_F(HologramInteraction, StartingTheViewEndsTheInteractionAndBarsTheNext) {
    CharacterController& player = MakePlayer();
    MakeItem("Door", engine::Vector3(0, character_test::kChestHeight, 0.6f));
    HologramManager& manager = Make("HologramManager").AddComponent<HologramManager>();
    Frames(1);
    player.InteractStart();
    ASSERT_EQ(journal.back(), "Door.InteractStart");
    journal.clear();
    manager.StartHologram();
    EXPECT_EQ(journal, (Journal{"Door.InteractEnd"}));
    journal.clear();
    player.InteractStart();
    EXPECT_TRUE(journal.empty()) << "the view is on: no interaction starts";
    manager.StopHologram();
    Frames(1);
    player.InteractStart();
    EXPECT_EQ(journal.back(), "Door.InteractStart");
}

}  // namespace
}  // namespace interaction_test
