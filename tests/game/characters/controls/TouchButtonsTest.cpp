// The on-screen action buttons and the tap area of the touch controls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/controls/ActionButton.h"
#include "game/characters/controls/ActionWidget.h"
#include "game/characters/controls/ScreenInteraction.h"
#include "game/characters/controls/UIButtons.h"
#include "tests/game/characters/controls/TouchFixture.h"

namespace controls_test {
namespace {

using engine::Vector2;

// Touches the on-screen buttons and the tap area at screen positions and checks what reaches the
// game. A test starts the control manager with the one prefab it needs, fetches the source from it
// and sends fingers through the simulated input. Results are read at two levels: ActionLog records
// the actions a source raises, while the fake arsenal and the RecordingPlayer record the calls
// that follow from them.
class TouchButtons : public TouchFixture {
protected:
    // The centre of a button on the screen.
    static Vector2 Centre(const Ostrel::UI::ActionButton& button) {
        // The position is used as a touch point without conversion, which holds only while the
        // buttons' world coordinates equal screen pixels.
        const engine::Vector3 p = button.GetTransform().Position();
        return {p.x, p.y};
    }
    void Tap(int finger, Vector2 at) {
        Down(finger, at);
        // The press gets a frame of its own, so it is handled before the release arrives.
        Step();
        Up(finger, at);
        Step();
    }
};

TEST_F(TouchButtons, OnePressOfTheActionButtonIsOneStartAndOneEnd) {
    StartManager({"Controls/TouchButtons"});
    auto& source = *Source<Ostrel::UI::UIButtons>();
    Ostrel::UI::ActionWidget* widget = source.MyActionBtns();
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->ActionButton.Get(), nullptr);
    ActionLog log(source);
    const Vector2 action = Centre(*widget->ActionButton);
    Down(0, action);
    // Five frames of holding must still give one start: the action is raised by the press and not
    // repeated while the finger stays down.
    Step(5);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"InteractStart"}));
    Up(0, action);
    Step(3);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"InteractStart", "InteractEnd"}));
}

TEST_F(TouchButtons, ThreePressesOfChangeWeaponAdvanceThreeSlots) {
    CharacterController& player = MakePlayer();
    auto& arsenal = *player.GetGameObject().GetComponent<character_test::FakeArsenal>();
    StartManager({"Controls/TouchButtons"});
    auto& source = *Source<Ostrel::UI::UIButtons>();
    ActionLog log(source);
    const Vector2 change = Centre(*source.MyActionBtns()->ChangeWeapon);
    // Starting the manager may already have used the arsenal; only calls caused by the presses
    // should count.
    arsenal.calls.clear();
    for (int press = 0; press < 3; ++press) {
        Tap(0, change);
    }
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"WeaponToggle", "WeaponToggle", "WeaponToggle"}));
    int advanced = 0;
    for (const std::string& call : arsenal.calls) {
        // rfind with position 0 tests for a prefix, so a call counts whatever its arguments are,
        // and other arsenal calls are passed over.
        advanced += call.rfind("Next(", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(advanced, 3);
}

TEST_F(TouchButtons, TheActionButtonForwardsItsInteractableFlag) {
    StartManager({"Controls/TouchButtons"});
    Ostrel::UI::ActionButton& button =
        *Source<Ostrel::UI::UIButtons>()->MyActionBtns()->ActionButton;
    ASSERT_NE(button.ButtonRef.Get(), nullptr);
    EXPECT_TRUE(button.interactable());
    button.SetInteractable(false);
    // The flag is read from the inner Button as well, which proves that the setter reaches it and
    // does not just keep a copy in the wrapper.
    EXPECT_FALSE(button.ButtonRef->Interactable);
    EXPECT_FALSE(button.interactable());
}

TEST_F(TouchButtons, TheTapAreaPrefersASilentKillToAnInteraction) {
    StartManager({"Controls/ScreenInteraction"});
    auto& area = *Source<ScreenInteraction>();
    struct Case {
        const char* name;
        bool player;
        bool canKill;
        std::vector<std::string> down;
        std::vector<std::string> up;
    };
    // The kill is tried first, and only its failure starts an interaction. The lift sends
    // InteractEnd in both cases, even after a kill, when no interaction was started. Without a
    // player neither the press nor the lift calls anything.
    const std::vector<Case> cases = {
        {"a guard to kill", true, true, {"SilentKill"}, {"SilentKill", "InteractEnd"}},
        {"nobody to kill",
         true,
         false,
         {"SilentKill", "InteractStart"},
         {"SilentKill", "InteractStart", "InteractEnd"}},
        {"no player", false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto recorder = std::make_shared<RecordingPlayer>();
        recorder->exists = c.player;
        recorder->canKill = c.canKill;
        // The same area serves all the cases, so each one lifts its finger before the next
        // recorder is put in.
        area.Player = recorder;
        Down(0, {400, 300});
        Step();
        EXPECT_EQ(recorder->calls, c.down);
        Up(0, {400, 300});
        Step();
        // The recorder is not cleared between press and lift, so this list repeats the calls of
        // the press.
        EXPECT_EQ(recorder->calls, c.up);
    }
}

}  // namespace
}  // namespace controls_test
