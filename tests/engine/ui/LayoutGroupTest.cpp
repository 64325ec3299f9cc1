/*
 * Checks how layout groups and fitters size and place RectTransforms. The tests build the widgets,
 * set public fields on the layout components and call Frame(), which runs the layout; results are
 * read after that through Min and Size or from the rectangle itself. World y grows upwards, so
 * expected positions in a column are counted down from its top edge.
 */
#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class LayoutGroupTest : public test::UiTest {
protected:
    // The rectangle starts at 10 x 10, unlike any preferred size used here, so a result shows
    // whether the LayoutElement was used. With the default flexible width of -1 a child gets no
    // spare room, as A in the row test shows.
    LayoutElement& Child(GameObject& parent, const std::string& name, float preferred,
                         float flexible = -1) {
        RectTransform& r = Widget(name, 0, 0, 10, 10, &parent);
        auto& e = r.GetGameObject().AddComponent<LayoutElement>();
        e.PreferredWidthValue = preferred;
        e.PreferredHeightValue = preferred;
        e.FlexibleWidthValue = flexible;
        return e;
    }
    static Vector2 Min(const GameObject& o) {
        const auto c = o.GetComponent<RectTransform>()->GetWorldCorners();
        return {c[0].x, c[0].y};
    }
    static Vector2 Size(const GameObject& o) { return o.GetComponent<RectTransform>()->Size(); }
};

TEST_F(LayoutGroupTest, ARowSharesSpareRoomByFlexibility) {
    RectTransform& row = Widget("Row", 100, 100, 300, 50);
    auto& group = row.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    group.ChildControlWidth = true;
    group.ChildControlHeight = true;
    group.ChildForceExpandWidth = false;
    group.ChildForceExpandHeight = true;
    group.PaddingLeft = 10;
    group.PaddingRight = 10;
    group.Spacing = 5;
    GameObject& r = row.GetGameObject();
    Child(r, "A", 40);
    Child(r, "B", 60, 1);
    Child(r, "C", 50, 3);
    Frame();
    // 300 - 20 padding - 10 spacing - 150 preferred = 120 spare: B +30, C +90.
    EXPECT_EQ(Size(*world.Find("A")), (Vector2{40, 50}));
    EXPECT_EQ(Size(*world.Find("B")), (Vector2{90, 50}));
    EXPECT_EQ(Size(*world.Find("C")), (Vector2{140, 50}));
    // Each child starts where the last one ended plus the spacing: 110 + 40 + 5 = 155, then 155 +
    // 90 + 5 = 250. C ends at 390, just inside the right padding. Heights are the row's 50, even
    // for B, which prefers 60.
    EXPECT_EQ(Min(*world.Find("A")), (Vector2{110, 100}));
    EXPECT_EQ(Min(*world.Find("B")), (Vector2{155, 100}));
    EXPECT_EQ(Min(*world.Find("C")), (Vector2{250, 100}));

    // An ignored or inactive child takes no place.
    world.Find("A")->GetComponent<LayoutElement>()->IgnoreLayout = true;
    world.Find("C")->SetActive(false);
    Frame();
    // B alone has 300 - 20 = 280 to fill, and without a neighbour no spacing is taken off.
    EXPECT_EQ(Min(*world.Find("B")), (Vector2{110, 100}));
    EXPECT_EQ(Size(*world.Find("B")), (Vector2{280, 50}));
}

TEST_F(LayoutGroupTest, AColumnOfFixedChildrenIsAlignedAndTheGroupReportsItsTotals) {
    RectTransform& column = Widget("Column", 0, 0, 100, 300);
    auto& group = column.GetGameObject().AddComponent<VerticalLayoutGroup>();
    group.ChildForceExpandHeight = false;
    group.ChildForceExpandWidth = false;
    group.ChildAlignment = TextAnchor::MiddleCenter;
    group.Spacing = 10;
    GameObject& c = column.GetGameObject();
    Widget("Top", 0, 0, 40, 50, &c);
    Widget("Bottom", 0, 0, 60, 30, &c);
    // Heights and spacing add up to 50 + 10 + 30 = 90, leaving 210, half of it above. Bottom
    // starts 105 + 50 + 10 = 165 down. Across, the margins are (100 - 40) / 2 = 30 and (100 - 60)
    // / 2 = 20, and the group's preferred width is that of its widest child.
    Frame();
    // 90 high in a column of 300: starts 105 from the top, centred across.
    EXPECT_EQ(Min(*world.Find("Top")), (Vector2{30, 300 - 105 - 50}));
    EXPECT_EQ(Min(*world.Find("Bottom")), (Vector2{20, 300 - 165 - 30}));
    EXPECT_EQ(group.PreferredHeight(), 90.0f);
    EXPECT_EQ(group.PreferredWidth(), 60.0f);
}

TEST_F(LayoutGroupTest, AContentSizeFitterTakesThePreferredSizeOfItsTextOrGroup) {
    RectTransform& label = Widget("Label", 0, 0, 10, 10);
    Text& text = label.GetGameObject().AddComponent<Text>();
    text.FontSize = 20;
    text.HorizontalOverflow = HorizontalWrapMode::Overflow;
    text.SetText("abc\nde");
    auto& fitter = label.GetGameObject().AddComponent<ContentSizeFitter>();
    fitter.HorizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter.VerticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Frame();
    EXPECT_EQ(label.Size(), (Vector2{30, 40}));

    // A list that grows with its children.
    RectTransform& list = Widget("List", 0, 0, 100, 10);
    auto& group = list.GetGameObject().AddComponent<VerticalLayoutGroup>();
    group.ChildControlHeight = true;
    group.ChildForceExpandHeight = false;
    group.PaddingTop = 4;
    auto& listFit = list.GetGameObject().AddComponent<ContentSizeFitter>();
    listFit.VerticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) {
        Child(list.GetGameObject(), "Item" + std::to_string(i), 25);
    }
    Frame();
    // Top padding 4 plus 3 x 25 = 79. The items' initial heights of 10 would give only 34.
    EXPECT_EQ(list.Size().y, 79.0f);
}

TEST_F(LayoutGroupTest, AspectRatioFitterModes) {
    RectTransform& parent = Widget("Parent", 0, 0, 400, 200);
    struct Case {
        AspectRatioFitter::AspectMode mode;
        float ratio;
        Vector2 size;
    };
    // The ratio is width / height: 100 / 2 = 50 high, or 60 x 2 = 120 wide. In the 400 x 200
    // parent a square fits at 200 and covers it at 400. A ratio of 0 leaves the size alone.
    for (const Case c : {Case{AspectRatioFitter::AspectMode::WidthControlsHeight, 2, {100, 50}},
                         Case{AspectRatioFitter::AspectMode::HeightControlsWidth, 2, {120, 60}},
                         Case{AspectRatioFitter::AspectMode::FitInParent, 1, {200, 200}},
                         Case{AspectRatioFitter::AspectMode::EnvelopeParent, 1, {400, 400}},
                         Case{AspectRatioFitter::AspectMode::FitInParent, 0, {100, 60}}}) {
        if (GameObject* old = world.Find("Child")) {
            world.DestroyImmediate(old);
        }
        RectTransform& child = Widget("Child", 0, 0, 100, 60, &parent.GetGameObject());
        auto& fitter = child.GetGameObject().AddComponent<AspectRatioFitter>();
        fitter.Mode = c.mode;
        fitter.AspectRatio = c.ratio;
        Frame();
        EXPECT_EQ(child.Size(), c.size) << static_cast<int>(c.mode) << " " << c.ratio;
    }
}

}  // namespace
}  // namespace engine
