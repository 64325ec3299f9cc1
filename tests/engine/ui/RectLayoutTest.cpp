/*
 * Checks how RectTransform turns anchors, pivot, position and size delta into corners on the
 * screen, and how Canvas scale and CanvasGroup settings reach the widgets below them. Anchored
 * hangs a rectangle under the fixture's canvas, so its anchors are fractions of the canvas, which
 * follows the size given to Device::SetScreen once Frame() has run. Values set on a rectangle can
 * be read back at once, while OnRectTransformDimensionsChange waits for the layout pass in
 * Frame().
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class RectLayoutTest : public test::UiTest {
protected:
    RectTransform& Anchored(const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 pivot, Vector2 position, Vector2 sizeDelta) {
        GameObject& o = world.CreateGameObject(name);
        o.GetTransform().SetParent(&canvas->GetTransform(), false);
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchorMin(anchorMin);
        rect.SetAnchorMax(anchorMax);
        rect.SetPivot(pivot);
        rect.SetSizeDelta(sizeDelta);
        rect.SetAnchoredPosition(position);
        return rect;
    }
    // Lower-left and upper-right corners in screen pixels.
    static std::pair<Vector2, Vector2> ScreenBox(const RectTransform& rect) {
        const auto c = rect.GetWorldCorners();
        return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
    }
};

TEST_F(RectLayoutTest, AnchoredRectanglesFollowAResizedScreen) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        // Expected corners at 800 x 600 and at 1200 x 400.
        Vector2 min800, max800, min1200, max1200;
    };
    // A side is the anchor span plus the size delta, and the anchored position places the pivot
    // relative to the anchors. Top-right: the pivot is at (800 - 10, 600 - 10) = (790, 590), and
    // the box reaches 100 x 50 back to (690, 540). Stretched: 800 - 40 = 760 wide and centred, so
    // x runs from 20 to 780.
    const Case cases[] = {
        {"bottom-left",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {10, 20},
         {110, 70},
         {10, 20},
         {110, 70}},
        {"top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {690, 540},
         {790, 590},
         {1090, 340},
         {1190, 390}},
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {300, 250},
         {500, 350},
         {500, 150},
         {700, 250}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {20, 10},
         {780, 590},
         {20, 10},
         {1180, 390}},
        {"top bar",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 60},
         {0, 540},
         {800, 600},
         {0, 340},
         {1200, 400}},
    };
    std::vector<RectTransform*> rects;
    for (const Case& c : cases) {
        rects.push_back(
            &Anchored(c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta));
    }
    Frame();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto [min, max] = ScreenBox(*rects[i]);
        EXPECT_EQ(min, cases[i].min800) << cases[i].name;
        EXPECT_EQ(max, cases[i].max800) << cases[i].name;
    }
    // Only the screen changes here. The corners must move with it while each anchored position
    // stays the value that was set.
    Device::SetScreen(1200, 400, 96);
    Frame();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto [min, max] = ScreenBox(*rects[i]);
        EXPECT_EQ(min, cases[i].min1200) << cases[i].name;
        EXPECT_EQ(max, cases[i].max1200) << cases[i].name;
        EXPECT_EQ(rects[i]->AnchoredPosition(), cases[i].position) << cases[i].name;
    }
}

TEST_F(RectLayoutTest, OffsetsAreTheCornersRelativeToTheAnchors) {
    RectTransform& r = Anchored("r", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    r.SetOffsetMin({10, 20});
    r.SetOffsetMax({-30, -40});
    EXPECT_EQ(r.OffsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(r.OffsetMax(), (Vector2{-30, -40}));
    // 800 - 10 - 30 = 760 and 600 - 20 - 40 = 540. The test body runs no Frame(), so size and
    // corners must follow the setters directly.
    EXPECT_EQ(r.Size(), (Vector2{760, 540}));
    const auto [min, max] = ScreenBox(r);
    EXPECT_EQ(min, (Vector2{10, 20}));
    EXPECT_EQ(max, (Vector2{770, 560}));
    // The anchors still span 800, so a width of 100 needs a size delta of 100 - 800 = -700.
    r.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(r.Size().x, 100.0f);
}

TEST_F(RectLayoutTest, MovingTheTransformMovesTheAnchoredPositionAndScaleAndRotationApply) {
    RectTransform& r = Anchored("r", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {40, 20});
    // Both anchors are at the canvas's lower-left corner, so the anchored position equals the
    // world position. The Frame() that follows must keep the new place and not put back (100,
    // 100).
    r.GetTransform().SetPosition({300, 200, 0});
    EXPECT_EQ(r.AnchoredPosition(), (Vector2{300, 200}));
    Frame();
    EXPECT_EQ(r.GetTransform().Position(), (Vector3{300, 200, 0}));

    r.GetTransform().SetLocalScale({2, 2, 1});
    r.GetTransform().SetLocalEulerAngles({0, 0, 90});
    // The 40 x 20 rectangle becomes 80 x 40, and after the quarter turn 40 wide and 80 high about
    // (300, 200): y reaches 240 but x only 320.
    EXPECT_TRUE(r.ContainsScreenPoint({300, 239}));  // 20 high x 2, turned upright
    EXPECT_FALSE(r.ContainsScreenPoint({339, 200}));
    Vector2 local;
    // The point is 20 above the pivot. Undoing the turn makes that local +x, and undoing the scale
    // halves it to 10.
    ASSERT_TRUE(r.ScreenPointToLocal({300, 220}, local));
    EXPECT_NEAR(local.x, 10, 1e-4f);
    EXPECT_NEAR(local.y, 0, 1e-4f);
}

TEST_F(RectLayoutTest, CanvasScalesWithTheScreenInLogSpace) {
    canvas->UiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    canvas->ReferenceResolution = {800, 600};
    struct Case {
        int w, h;
        float match, scale;
    };
    // The scale blends the logarithms of the width and height ratios by match. 1600 x 600 against
    // 800 x 600 gives 2 and 1; halfway is the square root of 2, where a linear blend would give
    // 1.5.
    for (const Case c : {Case{1600, 1200, 0, 2}, Case{1600, 600, 0, 2}, Case{1600, 600, 1, 1},
                         Case{1600, 600, 0.5f, 1.41421356f}, Case{400, 300, 0.5f, 0.5f}}) {
        Device::SetScreen(c.w, c.h, 96);
        canvas->MatchWidthOrHeight = c.match;
        Frame();
        EXPECT_NEAR(canvas->ComputeScale(), c.scale, 1e-5f) << c.w << "x" << c.h;
        const Vector2 size = canvas->GetRectTransform()->Size();
        EXPECT_NEAR(size.x * c.scale, static_cast<float>(c.w), 1e-3f);
        EXPECT_NEAR(size.y * c.scale, static_cast<float>(c.h), 1e-3f);
    }
    // A widget at the canvas's top-right corner stays at the screen's corner.
    Device::SetScreen(1600, 1200, 96);
    RectTransform& corner = Anchored("corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    Frame();
    // Both ratios are 2 here, so the scale is 2 for any match and the 50 unit widget covers 100
    // pixels.
    EXPECT_EQ(ScreenBox(corner).second, (Vector2{1600, 1200}));
    EXPECT_EQ(ScreenBox(corner).first, (Vector2{1500, 1100}));
}

// Counts the callbacks, so a test can tell a missing report from a repeated one.
class SizeProbe : public UIBehaviour {
public:
    int sizeChanges = 0;
    int parentChanges = 0;
    void OnRectTransformDimensionsChange() override { ++sizeChanges; }
    void OnTransformParentChanged() override { ++parentChanges; }
};

TEST_F(RectLayoutTest, SizeAndParentChangesAreReportedInTheLayoutPass) {
    RectTransform& stretched = Anchored("s", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The probe is added after Anchored has set the parent, so that first parenting does not show
    // in parentChanges.
    auto& probe = stretched.GetGameObject().AddComponent<SizeProbe>();
    EXPECT_EQ(probe.sizeChanges, 0);
    Frame();
    EXPECT_EQ(probe.sizeChanges, 1) << "the first layout counts";
    Frame();
    EXPECT_EQ(probe.sizeChanges, 1);
    Device::SetScreen(1000, 600, 96);
    Frame();
    EXPECT_EQ(probe.sizeChanges, 2);
    stretched.SetSizeDelta({-10, 0});
    EXPECT_EQ(probe.sizeChanges, 2) << "reported by the pass, not the setter";
    Frame();
    EXPECT_EQ(probe.sizeChanges, 3);

    RectTransform& other = Anchored("o", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    // The size goes from 990 x 600 to 0 x 10: the size delta of -10 uses up the whole width of the
    // new parent.
    stretched.GetTransform().SetParent(&other.GetTransform(), false);
    Frame();
    EXPECT_EQ(probe.parentChanges, 1);
    EXPECT_EQ(probe.sizeChanges, 4) << "stretched over a 10 x 10 parent now";
}

TEST_F(RectLayoutTest, GroupAlphaMultipliesDownTheChainUntilAGroupIgnoresItsParents) {
    ImageWidget("Outer", 0, 0, 400, 400);
    ImageWidget("Middle", 0, 0, 200, 200, world.Find("Outer"));
    Image& inner = ImageWidget("Inner", 0, 0, 100, 100, world.Find("Middle"));
    auto& outer = world.Find("Outer")->AddComponent<CanvasGroup>();
    auto& middle = world.Find("Middle")->AddComponent<CanvasGroup>();
    outer.SetAlpha(0.5f);
    middle.SetAlpha(0.4f);
    // 0.5 x 0.4 = 0.2. Inner has no group of its own; its colour alpha of 0.5 then brings
    // EffectiveColor to 0.1.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner.GetGameObject()), 0.2f);
    inner.SetColor({1, 1, 1, 0.5f});
    EXPECT_FLOAT_EQ(inner.EffectiveColor().a, 0.1f);

    // Middle's own 0.4 still counts; only the groups above it are cut off. Once disabled, Middle
    // is passed over instead, which leaves Outer's 0.5.
    middle.IgnoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner.GetGameObject()), 0.4f);
    middle.IgnoreParentGroups = false;
    middle.SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner.GetGameObject()), 0.5f);
    outer.SetAlpha(3);
    EXPECT_FLOAT_EQ(outer.GetAlpha(), 1.0f);

    outer.Interactable = false;
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(inner.GetGameObject()));
    // Enabled again and ignoring its parents, Middle keeps Outer's Interactable flag from reaching
    // Inner.
    middle.SetEnabled(true);
    middle.IgnoreParentGroups = true;
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(inner.GetGameObject()));
}

}  // namespace
}  // namespace engine
