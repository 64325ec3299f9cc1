// The touch button of the see-through view: hidden and deaf while the level
// locks the view, fading in otherwise, holding the view while pressed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventData.h"
#include "game/characters/hologram/HologramButton.h"
#include "tests/game/characters/hologram/HologramTestSupport.h"

namespace hologram_test {
namespace {

class HologramButtonTest : public HologramFixture {};

TEST_F(HologramButtonTest, TheButtonShowsOnlyWhileTheViewIsAllowedAndHoldsItWhilePressed) {
    struct Case {
        const char* what;
        bool locked;
        float alphaAfterHalfASecond;
        bool takesTouches;
        bool viewWhilePressed;
    };
    // 16 frames of 1/32 s, each closing 4/32 of the gap: 1 - (7/8)^16.
    const float shown = 1.0f - std::pow(7.0f / 8.0f, 16.0f);
    // The value of shown is about 0.882, so the allowed button is expected to take touches before
    // it is fully opaque.
    const std::vector<Case> cases = {
        {"allowed", false, shown, true, true},
        {"locked", true, 0.0f, false, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every pass makes its own player, manager and button and destroys them at the end, so
        // that the locked case does not meet the unlocked manager of the pass before. The index
        // keeps the player names distinct.
        CharacterController& player = MakeCharacter(
            {.name = "Player" + std::to_string(index++), .tag = "Player", .guard = false});
        HologramManager& manager = Manager();
        manager.Locked = c.locked;
        engine::GameObject& object = Make("HologramButton");
        auto& group = object.AddComponent<engine::CanvasGroup>();
        auto& button = object.AddComponent<HologramButton>();
        EXPECT_EQ(group.GetAlpha(), 0.0f) << "transparent when made";
        EXPECT_FALSE(group.Interactable);
        Seconds(0.5f);
        EXPECT_NEAR(group.GetAlpha(), c.alphaAfterHalfASecond, 1e-4f);
        EXPECT_EQ(group.Interactable, c.takesTouches);
        EXPECT_EQ(group.BlocksRaycasts, c.takesTouches);

        engine::PointerEventData press(nullptr);
        // The handler is called directly and not through the event system, so the locked case
        // shows that the press itself is refused, whatever the canvas group lets through.
        button.OnPointerDown(press);
        Frames(1);
        EXPECT_EQ(manager.HologramEnabled(), c.viewWhilePressed);
        button.OnPointerUp(press);
        // No frame runs between the release and this check: letting go must end the view at once.
        EXPECT_FALSE(manager.HologramEnabled());
        world.Destroy(&object);
        world.Destroy(&manager.GetGameObject());
        world.Destroy(&player.GetGameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace hologram_test
