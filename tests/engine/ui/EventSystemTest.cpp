/*
 * Exercises the path from queued input to widget handlers: ray casting picks the topmost widget,
 * and the event system turns presses, moves and releases into pointer, drag, selection and
 * navigation events. Probes write what they receive into one shared log, so the tests can compare
 * order across widgets, while buttons count clicks. Queued input takes effect when a frame runs,
 * so tests that queue events directly call Frame before checking. Coordinates are in pixels with y
 * pointing up.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ExecuteEvents.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// Records the pointer events it gets, as "name:Event".
class PointerProbe : public UIBehaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    // Has to be set before the first event arrives, since Note dereferences it unchecked; the
    // fixture's Probe does this.
    std::vector<std::string>* log = nullptr;
    bool disableThreshold = false;
    // Gets one entry per logged event, so it shows which pointer caused each of them.
    std::vector<int> pointerIds;

    void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("Click", e); }
    void OnPointerEnter(PointerEventData& e) override { Note("Enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("Exit", e); }
    // Not logged, so the expected sequences in the tests leave this event out. It comes before
    // dragging starts, which is the moment to turn the threshold off for this pointer.
    void OnInitializePotentialDrag(PointerEventData& e) override {
        if (disableThreshold) {
            e.useDragThreshold = false;
        }
    }
    void OnBeginDrag(PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(PointerEventData& e) override { Note("Drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }

private:
    void Note(const char* what, PointerEventData& e) {
        log->push_back(GetGameObject().Name() + ":" + what);
        pointerIds.push_back(e.pointerId);
    }
};

class EventSystemTest : public test::UiTest {
protected:
    // Creates an image so the ray cast has something to hit, then finds it again by name to attach
    // the probe. Names should therefore differ within a test.
    PointerProbe& Probe(const std::string& name, float x, float y, float w, float h,
                        GameObject* parent = nullptr) {
        ImageWidget(name, x, y, w, h, parent);
        auto& p = world.Find(name)->AddComponent<PointerProbe>();
        p.log = &log;
        return p;
    }
    // The listener keeps a reference to the counter, so the counter must live as long as clicks
    // can arrive. Buttons may share one counter.
    Button& ButtonAt(const std::string& name, float x, float y, int& clicks,
                     GameObject* parent = nullptr) {
        ImageWidget(name, x, y, 100, 40, parent);
        auto& b = world.Find(name)->AddComponent<Button>();
        b.OnClick.Add([&clicks] { ++clicks; });
        return b;
    }
};

TEST_F(EventSystemTest, RaycastAllListsEveryWidgetUnderThePointTopmostFirst) {
    ImageWidget("Back", 0, 0, 400, 400);
    ImageWidget("Middle", 50, 50, 200, 200);
    // Child positions count from the parent's lower left corner: 50 + 50 puts Front at 100 to 150
    // on both axes, which contains the point (120, 120).
    ImageWidget("Front", 50, 50, 50, 50, world.Find("Middle"));
    ImageWidget("Elsewhere", 500, 500, 50, 50);
    // Takes Middle itself out of the results but not its child Front.
    world.Find("Middle")->GetComponent<Image>()->RaycastTarget = false;

    std::vector<RaycastResult> hits;
    events->RaycastAll({120, 120}, hits);
    std::vector<std::string> names;
    for (const auto& h : hits) {
        names.push_back(h.gameObject->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Front", "Back"}));

    // Sibling order is draw order: moving "Back" last puts it on top.
    world.Find("Back")->GetTransform().SetAsLastSibling();
    events->RaycastAll({120, 120}, hits);
    // The vector still held the first results; a count of 2 requires RaycastAll to replace them
    // and not append.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->Name(), "Back");
    // Puts the draw order back, so the next part depends on the canvas sorting order alone.
    world.Find("Back")->GetTransform().SetAsFirstSibling();

    // A canvas sorted above takes the point first, whatever its draw order.
    GameObject& top = world.CreateGameObject("TopCanvas");
    top.AddComponent<RectTransform>();
    top.AddComponent<Canvas>().SortingOrder = 5;
    top.AddComponent<GraphicRaycaster>();
    ImageWidget("Overlay", 0, 0, 800, 600, &top);
    events->RaycastAll({120, 120}, hits);
    // Overlay, Front and Back: hits from both canvases end up in one list.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject->Name(), "Overlay");
}

TEST_F(EventSystemTest, ClickGoesToTheTopmostWidgetAndBubblesToTheNearestHandler) {
    int lower = 0;
    int upper = 0;
    ButtonAt("Lower", 100, 100, lower);
    Button& top = ButtonAt("Upper", 120, 110, upper);
    // A label on the upper button has no handler: the click bubbles to it.
    ImageWidget("Label", 0, 0, 50, 20, &top.GetGameObject());

    // The point lies inside Lower (100 to 200 by 100 to 140), Upper (120 to 220 by 110 to 150) and
    // Label, so only their order decides who gets the click.
    Click({125, 115});
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);

    // Not interactable: the upper button swallows the click; nothing beneath fires.
    top.Interactable = false;
    Click({125, 115});
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);

    // A group that lets pointers through takes the upper button out of the
    // ray cast: the click reaches the button beneath.
    top.Interactable = true;
    // The group also covers the Label child. If the label still took the hit, the click would
    // bubble to Upper and not reach Lower.
    top.GetGameObject().AddComponent<CanvasGroup>().BlocksRaycasts = false;
    Click({125, 115});
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 1);

    // A blocking image on top stops the click from reaching either.
    ImageWidget("Blocker", 0, 0, 800, 600);
    // Blocker has no handler and is not a child of either button, so the click it takes has no
    // button to bubble to.
    Click({125, 115});
    EXPECT_EQ(lower, 1);
}

TEST_F(EventSystemTest, AGroupThatIsNotInteractableDisablesItsButtons) {
    int clicks = 0;
    ImageWidget("Panel", 0, 0, 400, 400);
    GameObject* panel = world.Find("Panel");
    auto& group = panel->AddComponent<CanvasGroup>();
    ButtonAt("Ok", 10, 10, clicks, panel);
    // The group sits on the parent panel: its flag has to reach the button below it while the
    // button's own Interactable stays untouched.
    group.Interactable = false;
    Click({20, 20});
    EXPECT_EQ(clicks, 0);
    group.Interactable = true;
    Click({20, 20});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressReleaseAndClickOrderAndReleaseElsewhereIsNoClick) {
    Probe("A", 0, 0, 100, 100);
    Probe("B", 200, 0, 100, 100);
    MoveMouse({50, 50});
    Press({50, 50});
    Release({50, 50});
    // There is no Exit at the end, because the mouse still rests on A after the release.
    EXPECT_EQ(log, (std::vector<std::string>{"A:Enter", "A:Down", "A:Up", "A:Click"}));

    log.clear();
    // Released over another widget: A gets its pointer up but no click.
    Press({50, 50});
    Release({250, 50});
    // The release also moves the pointer from A to B, which brings enter and exit events, so these
    // checks look for single entries and leave their order open.
    EXPECT_EQ(std::count(log.begin(), log.end(), "A:Click"), 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "A:Up"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "B:Enter"), log.end());
}

TEST_F(EventSystemTest, DragStartsOnlyPastThePixelThreshold) {
    events->PixelDragThreshold = 10;
    Probe("Pad", 0, 0, 300, 300);
    Press({100, 100});
    // Distance is taken from the press point: sqrt(6² + 6²) = 8.5.
    MoveMouse({106, 106});  // 8.5 px: below the threshold
    EXPECT_EQ(std::count(log.begin(), log.end(), "Pad:BeginDrag"), 0);
    // From the press point sqrt(7² + 8²) = 10.6. The step from the previous position is just 2.2,
    // so measuring move by move would not start the drag. The same move delivers both BeginDrag
    // and the first Drag.
    MoveMouse({107, 108});  // 10.6 px
    EXPECT_EQ(std::count(log.begin(), log.end(), "Pad:BeginDrag"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Pad:Drag"), 1);
    Release({107, 108});
    EXPECT_EQ(log.back(), "Pad:EndDrag");
    // The button was released over the same widget, but a press that became a drag no longer
    // counts as a click.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Pad:Click"), 0);

    // A handler that switches the threshold off drags at the first move.
    log.clear();
    world.Find("Pad")->GetComponent<PointerProbe>()->disableThreshold = true;
    Press({100, 100});
    MoveMouse({101, 100});
    EXPECT_EQ(std::count(log.begin(), log.end(), "Pad:BeginDrag"), 1);
}

TEST_F(EventSystemTest, DragThresholdFromMillimetresAndDensity) {
    struct Case {
        float mm;
        float dpi;
        int pixels;
    };
    // Pixels are mm / 25.4 * dpi, rounded: 5 mm at 254 gives 50, and 2 mm at 96 gives 7.56, so 8.
    // With density 0, the 11 matches a fallback of 96 (11.34). The last case comes to 0.04 and is
    // raised to 1, so the threshold does not drop to 0.
    for (const Case c : {Case{5, 254, 50}, Case{2, 96, 8}, Case{3, 0, 11}, Case{0.01f, 96, 1}}) {
        // The density has to be set first, because the conversion to pixels uses it.
        Device::SetScreen(800, 600, c.dpi);
        events->SetDragThresholdMillimetres(c.mm);
        EXPECT_EQ(events->PixelDragThreshold, c.pixels) << c.mm << " mm at " << c.dpi;
    }
}

TEST_F(EventSystemTest, TouchesArePointersOfTheirOwnWithFingerIds) {
    auto& left = Probe("Left", 0, 0, 100, 100);
    auto& right = Probe("Right", 400, 0, 100, 100);
    // Both fingers go down in the same frame and are handled in the order they were queued, so
    // Left's events precede Right's.
    input->Queue(InputEvent::TouchAt(3, TouchPhase::Began, {50, 50}));
    input->Queue(InputEvent::TouchAt(7, TouchPhase::Began, {450, 50}));
    Frame();
    input->Queue(InputEvent::TouchAt(7, TouchPhase::Ended, {450, 50}));
    Frame();
    input->Queue(InputEvent::TouchAt(3, TouchPhase::Ended, {50, 50}));
    Frame();
    // Unlike the mouse, a finger that lifts is gone, so Click is followed by Exit. Right finishes
    // while Left is still held, which shows that the two presses are tracked separately.
    EXPECT_EQ(log, (std::vector<std::string>{"Left:Enter", "Left:Down", "Right:Enter", "Right:Down",
                                             "Right:Up", "Right:Click", "Right:Exit", "Left:Up",
                                             "Left:Click", "Left:Exit"}));
    for (int id : left.pointerIds) {
        EXPECT_EQ(id, 3);
    }
    for (int id : right.pointerIds) {
        EXPECT_EQ(id, 7);
    }
}

TEST_F(EventSystemTest, PressSelectsTheButtonAndPressOnNothingClearsTheSelection) {
    int clicks = 0;
    Button& b = ButtonAt("Ok", 10, 10, clicks);
    Click({20, 20});
    EXPECT_EQ(events->CurrentSelectedGameObject(), &b.GetGameObject());
    EXPECT_TRUE(b.HasSelection());
    // No widget lies at this point, and pressing there must clear the selection.
    Click({700, 500});
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
    EXPECT_FALSE(b.HasSelection());
}

// Adds a button grid to the event fixture. Names are "B", row, column, so "B02" is the top right
// button, and the buttons share one click counter.
class NavigationTest : public EventSystemTest {
protected:
    // A 3 x 2 grid of 100 x 40 buttons: row 0 at y 300, row 1 at y 100.
    void SetUp() override {
        // The base has to run first: ButtonAt needs the world it prepares.
        EventSystemTest::SetUp();
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) {
                const std::string name = "B" + std::to_string(row) + std::to_string(col);
                buttons[row][col] = &ButtonAt(name, 100.0f + 200.0f * static_cast<float>(col),
                                              300.0f - 200.0f * static_cast<float>(row), clicks);
            }
        }
    }
    std::string Selected() const {
        GameObject* s = events->CurrentSelectedGameObject();
        return s ? s->Name() : "none";
    }
    Button* buttons[2][3] = {};
    int clicks = 0;
};

TEST_F(NavigationTest, ArrowsMoveTheSelectionAndSkipNonInteractableButtons) {
    events->SetSelectedGameObject(&buttons[0][0]->GetGameObject());
    buttons[0][1]->Interactable = false;
    struct Step {
        KeyCode key;
        const char* expected;
    };
    // From B00, Right passes over the disabled B01 to B02. The last step finds nothing to the left
    // of B00, so the selection stays there and does not wrap round.
    for (const Step s : {Step{KeyCode::RightArrow, "B02"}, Step{KeyCode::DownArrow, "B12"},
                         Step{KeyCode::LeftArrow, "B11"}, Step{KeyCode::LeftArrow, "B10"},
                         Step{KeyCode::UpArrow, "B00"}, Step{KeyCode::LeftArrow, "B00"}}) {
        Tap(s.key);
        EXPECT_EQ(Selected(), s.expected) << KeyName(s.key);
    }
}

TEST_F(NavigationTest, GamepadDpadMovesAndRepeatsAfterTheDelayAndSubmitClicks) {
    input->Queue(InputEvent::PadConnect(0, "Pad"));
    Frame();
    events->SetSelectedGameObject(&buttons[1][0]->GetGameObject());
    input->Queue(InputEvent::PadButton(0, GamepadButton::DPadRight, true));
    Frame();
    EXPECT_EQ(Selected(), "B11");
    // Held: nothing more until the repeat delay (0.5 s) has passed.
    for (int i = 0; i < 13; ++i) {
        Frame();
    }
    EXPECT_EQ(Selected(), "B11");
    // The 13 held frames must stay under 0.5 s and the 16 reached here must exceed it. Frames of
    // 1/30 s fit, with 0.43 s and 0.53 s; a changed frame time would need new counts.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    EXPECT_EQ(Selected(), "B12");
    input->Queue(InputEvent::PadButton(0, GamepadButton::DPadRight, false));
    // Releasing the pad direction in the same frame stops the repeat, so the submit goes to B12.
    input->Queue(InputEvent::PadButton(0, GamepadButton::South, true));
    Frame();
    EXPECT_EQ(clicks, 1);
    // Held, the submit button does not click again.
    Frame();
    EXPECT_EQ(clicks, 1);

    // With gamepad submit off the pad's "a" does nothing; Return still does.
    events->GamepadSubmit = false;
    // A submit needs a fresh press, so the button is released and a frame run first. Otherwise the
    // missing click could come from the button still being held.
    input->Queue(InputEvent::PadButton(0, GamepadButton::South, false));
    Frame();
    input->Queue(InputEvent::PadButton(0, GamepadButton::South, true));
    Frame();
    EXPECT_EQ(clicks, 1);
    Tap(KeyCode::Return);
    EXPECT_EQ(clicks, 2);
}

TEST_F(NavigationTest, ExplicitNavigationFollowsItsTargetsOnly) {
    Button& from = *buttons[0][0];
    from.Navigation = Selectable::NavigationMode::Explicit;
    from.SelectOnRight = Ref<Selectable>(buttons[1][2]);
    EXPECT_EQ(from.FindSelectableOnRight(), buttons[1][2]);
    // B10 lies directly below, yet is not found: in Explicit mode an unset direction has no
    // automatic fallback.
    EXPECT_EQ(from.FindSelectableOnDown(), nullptr);
    buttons[1][2]->Interactable = false;
    EXPECT_EQ(from.FindSelectableOnRight(), nullptr);
    // Interactable goes back to true, so the null result now comes from the inactive object alone.
    buttons[1][2]->GetGameObject().SetActive(false);
    buttons[1][2]->Interactable = true;
    EXPECT_EQ(from.FindSelectableOnRight(), nullptr);
}

TEST_F(EventSystemTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    class Thrower : public UIBehaviour, public IPointerClickHandler {
    public:
        void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
    };
    int clicks = 0;
    Button& b = ButtonAt("Ok", 10, 10, clicks);
    // Button and Thrower both handle the click on the same object, so the exception from one must
    // not cost the other its call.
    b.GetGameObject().AddComponent<Thrower>();
    LogCapture capture;
    Click({20, 20});
    EXPECT_EQ(clicks, 1);
    // The log entry has to name the object and carry the exception's own text.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"Ok\" failed: boom"));
}

}  // namespace
}  // namespace engine
