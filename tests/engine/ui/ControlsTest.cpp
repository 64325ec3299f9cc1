/*
 * Drives the slider, toggle, dropdown and scroll view through simulated mouse and key input, and
 * builds a small menu from JSON. The tests place widgets at known pixel positions, wire a control
 * to its parts through Ref fields, and then compare values, change events and layout with figures
 * worked out from those positions. Change listeners append to vectors, so a missing or surplus
 * event shows up as well as a wrong value.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/scene/ObjectBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class ControlsTest : public test::UiTest {};

TEST_F(ControlsTest, ASliderTakesItsValueFromPressAndDragAndStepsWhenNavigated) {
    ImageWidget("Slider", 100, 100, 200, 20);
    GameObject& s = *world.Find("Slider");
    // The fill starts with no width of its own. The slider drives the x of its upper anchor, so
    // with a zero size delta its width is the value's fraction of the slider's 200 pixels.
    RectTransform& fill = Widget("Fill", 0, 0, 0, 20, &s);
    fill.SetAnchorMax({0, 1});
    fill.SetSizeDelta({0, 0});
    auto& slider = s.AddComponent<Slider>();
    slider.FillRect = Ref<RectTransform>(fill);
    slider.MinValue = 0;
    slider.MaxValue = 10;
    std::vector<float> changes;
    slider.OnValueChanged.Add([&](float v) { changes.push_back(v); });

    // The slider spans x 100 to 300, so x 150 gives (150 - 100) / 200 = 0.25, and 0.25 of the
    // range 0 to 10 is 2.5.
    Press({150, 110});  // a quarter along
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f);
    EXPECT_EQ(fill.AnchorMax().x, 0.25f);
    MoveMouse({250, 110});  // dragged without a threshold
    EXPECT_FLOAT_EQ(slider.Value(), 7.5f);
    // Far beyond the right end: the fraction is held at 1, so the value stops at MaxValue.
    MoveMouse({900, 110});
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
    Release({900, 110});
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 7.5f, 10.0f}));
    Frame();
    EXPECT_EQ(fill.Size().x, 200.0f);

    slider.WholeNumbers = true;
    // With whole numbers on, 3.4 is rounded to 3, and the arrow key then moves by a full 1.
    slider.SetValue(3.4f);
    EXPECT_EQ(slider.Value(), 3.0f);
    events->SetSelectedGameObject(&s);
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(slider.Value(), 4.0f);
    // The silent set must leave 4 as the last recorded change, and the NaN after it must be
    // ignored: it neither replaces the 9 nor raises an event.
    slider.SetValueWithoutNotify(9);
    slider.SetValue(std::nanf(""));
    EXPECT_EQ(slider.Value(), 9.0f);
    EXPECT_EQ(changes.back(), 4.0f);
}

TEST_F(ControlsTest, AToggleFlipsOnClickAndShowsItsMark) {
    ImageWidget("Toggle", 0, 0, 40, 40);
    GameObject& t = *world.Find("Toggle");
    // The mark covers the whole toggle, so the first click lands on the mark and has to bubble to
    // its parent. Once the mark is hidden, the second click hits the toggle's own image.
    GameObject& check = ImageWidget("Check", 0, 0, 40, 40, &t).GetGameObject();
    auto& toggle = t.AddComponent<Toggle>();
    toggle.Graphic = Ref<GameObject>(check);
    std::vector<bool> values;
    toggle.OnValueChanged.Add([&](bool v) { values.push_back(v); });
    Frame();
    Click({10, 10});
    // The first click turns the toggle off, so it starts out on.
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(check.ActiveSelf());
    Click({10, 10});
    EXPECT_TRUE(check.ActiveSelf());
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
    toggle.SetIsOn(true);
    EXPECT_EQ(values.size(), 2u) << "no change, no event";
}

TEST_F(ControlsTest, ADropdownOpensNavigatesAndChooses) {
    ImageWidget("Drop", 0, 0, 100, 30);
    GameObject& d = *world.Find("Drop");
    RectTransform& caption = Widget("Caption", 0, 0, 100, 30, &d);
    auto& text = caption.GetGameObject().AddComponent<Text>();
    auto& drop = d.AddComponent<Dropdown>();
    drop.CaptionText = Ref<Text>(text);
    drop.AddOptions({"Low", "Medium", "High"});
    std::vector<int> chosen;
    drop.OnValueChanged.Add([&](int v) { chosen.push_back(v); });
    // The caption already shows option 0 before any choice is made, so adding options has to
    // refresh it.
    EXPECT_EQ(text.GetText(), "Low");

    Click({10, 10});
    EXPECT_TRUE(drop.IsExpanded());
    // Three presses from option 0 go 1, 2, 2: the highlight stops at the last option and does not
    // wrap. Moving it changes neither the value nor the caption; Return does that.
    Tap(KeyCode::DownArrow);
    Tap(KeyCode::DownArrow);
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(drop.HighlightedOption(), 2);
    Tap(KeyCode::Return);
    EXPECT_FALSE(drop.IsExpanded());
    EXPECT_EQ(drop.Value(), 2);
    EXPECT_EQ(text.GetText(), "High");
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    drop.SetValue(7);
    EXPECT_EQ(drop.Value(), 2) << "clamped to the options";
    Tap(KeyCode::Return);
    Tap(KeyCode::Escape);
    EXPECT_FALSE(drop.IsExpanded());
}

TEST_F(ControlsTest, AScrollViewDragsItsContentWithinTheViewport) {
    ImageWidget("View", 100, 100, 200, 100);
    GameObject& v = *world.Find("View");
    // Content 300 high in a view 100 high leaves 200 to scroll. At y -200 its top is at -200 + 300
    // = 100, the view's top edge, which is normalized position 1.
    RectTransform& content = Widget("Content", 0, -200, 200, 300, &v);
    auto& scroll = v.AddComponent<ScrollRect>();
    scroll.Content = Ref<RectTransform>(content);
    scroll.Horizontal = false;
    Frame();
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 1.0f) << "content top at the view's top";
    Press({150, 150});
    // The offset counts from the press at y 150, so the move that starts the drag is not lost:
    // -200 + (230 - 150) = -120.
    MoveMouse({150, 200});
    MoveMouse({150, 230});  // dragged up by 80 in all
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, -120);
    // Unclamped this would be -200 + 450 = 250; the content stops at 0, where its bottom meets the
    // view's bottom.
    MoveMouse({150, 600});  // past the end: stops at the content's bottom
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 0.0f);
    Release({150, 600});
    // Halfway through the 200 pixels of travel: -0.5 * 200 = -100.
    scroll.SetNormalizedPosition({0, 0.5f});
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, -100);
}

TEST_F(ControlsTest, WidgetsAreAuthoredInTheObjectFormat) {
    // Play's SelectOnDown names component 23, which belongs to Quit, a later sibling. It is a
    // forward reference, so it can be bound only after Quit's components exist.
    const auto tree = nlohmann::json::parse(R"({
      "id": 1, "name": "Menu",
      "components": [
        {"id": 2, "type": "Engine.UI.RectTransform",
         "fields": {"AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]}},
        {"id": 3, "type": "Engine.UI.CanvasGroup", "fields": {"Alpha": 0.5}}],
      "children": [
        {"id": 10, "name": "Play",
         "components": [
           {"id": 11, "type": "Engine.UI.RectTransform",
            "fields": {"AnchorMin": [0.5, 0.5], "AnchorMax": [0.5, 0.5],
                       "SizeDelta": [160, 40], "AnchoredPosition": [0, -50]}},
           {"id": 12, "type": "Engine.UI.Image",
            "fields": {"Color": "#FF8000FF", "Type": "Filled", "FillMethod": "Horizontal",
                       "FillAmount": 0.5}},
           {"id": 13, "type": "Engine.UI.Button",
            "fields": {"Navigation": "Explicit", "SelectOnDown": {"ref": 23}}}]},
        {"id": 20, "name": "Quit",
         "components": [
           {"id": 21, "type": "Engine.UI.RectTransform",
            "fields": {"SizeDelta": [160, 40], "AnchoredPosition": [0, -120]}},
           {"id": 22, "type": "Engine.UI.Text",
            "fields": {"Text": "<color=#FF0000FF>Quit</color>", "FontSize": 20,
                       "Alignment": "MiddleCenter", "BestFit": true, "MaxSize": 30}},
           {"id": 23, "type": "Engine.UI.Button"}]}]})");
    // Has to be in place before the build, so that warnings about unknown types, fields or
    // references would be counted.
    LogCapture capture;
    ObjectBuilder builder(world, *world.ActiveScene(), "menu.json");
    GameObject* menu = builder.BuildObjectTree(tree, &canvas->GetGameObject());
    builder.Finish();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
    Frame();

    Button* play = world.Find("Canvas/Menu/Play")->GetComponent<Button>();
    Button* quit = world.Find("Canvas/Menu/Quit")->GetComponent<Button>();
    EXPECT_EQ(play->FindSelectableOnDown(), quit);
    const auto corners = play->GetRectTransform()->GetWorldCorners();
    // Menu stretches over the 800 x 600 canvas, so Play's centre is (400, 300 - 50). Taking off
    // half of 160 x 40 gives the lower left corner (320, 230).
    EXPECT_EQ(corners[0], (Vector3{320, 230, 0}));
    Image* image = play->GetComponent<Image>();
    EXPECT_EQ(image->FillAmount(), 0.5f);
    EXPECT_EQ(image->GetColor(), (Color{1, 128.0f / 255.0f, 0, 1}));
    // The image's own alpha of 1 is multiplied by the 0.5 of the CanvasGroup on the parent.
    EXPECT_FLOAT_EQ(image->EffectiveColor().a, 0.5f);
    Text* label = quit->GetComponent<Text>();
    // Best fit grows the text past its FontSize of 20 up to MaxSize. The color tags are markup and
    // produce no glyphs, which leaves the four letters of "Quit".
    EXPECT_EQ(label->Layout().fontSize, 30);
    EXPECT_EQ(label->Layout().glyphs.size(), 4u);

    int clicks = 0;
    quit->OnClick.Add([&] { ++clicks; });
    // Quit gives no anchors and is centred by default, at (400, 300 - 120). It has no Image, so
    // its Text has to take the hit for the button.
    Click({400, 180});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
