/*
 * Checks the two stages that turn the interface into drawable data: the glyph atlas, which
 * rasterises characters into one shared picture, and the batcher, which walks the canvases and
 * gathers quads into batches. The batcher draws text through the atlas, so the fixture hands it
 * one. A test places widgets on the toolkit's test canvas, runs a frame so that layout has placed
 * them, builds the batches and then reads sources, clips, vertices and indices. Neither stage
 * needs a GL context.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "apps/stealth/window/GlyphAtlas.h"
#include "apps/stealth/window/UiBatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace stealth {
namespace {

using engine::GameObject;
using engine::RectTransform;

TEST(GlyphAtlas, RasterisesAGlyphOnceIntoTheAtlas) {
    GlyphAtlas atlas;
    ASSERT_TRUE(atlas.Usable()) << "the DejaVu fonts are a listed package";
    (void)atlas.TakeDirty();
    // The lookup itself rasterises a glyph that is not there yet and marks the atlas dirty. The
    // flag was drained just before, so the TakeDirty below reports this glyph alone.
    const AtlasGlyph* a = atlas.Find(U'A', 32, false);
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->width, 5);
    EXPECT_GT(a->height, 10);
    EXPECT_GT(a->advance, 10.0f);
    EXPECT_TRUE(atlas.TakeDirty());
    // Counts the well-covered pixels of the glyph's rectangle, which shows that the outline was
    // really drawn and not just given room. The atlas is row by row, kSize pixels to a row.
    int covered = 0;
    for (int y = a->y; y < a->y + a->height; ++y) {
        for (int x = a->x; x < a->x + a->width; ++x) {
            covered += atlas.Pixels()[static_cast<std::size_t>(y * GlyphAtlas::kSize + x)] > 128;
        }
    }
    EXPECT_GT(covered, 20);
    // The second lookup finds the stored glyph: same address, and no new upload is asked for.
    EXPECT_EQ(atlas.Find(U'A', 32, false), a);
    EXPECT_FALSE(atlas.TakeDirty());
    // The last argument is part of what identifies a glyph, so the other value gives a separate
    // entry.
    EXPECT_NE(atlas.Find(U'A', 32, true), a);
    // Sizes below 1 or above kMaxPixelSize give no glyph; both sides of the range are tried.
    EXPECT_EQ(atlas.Find(U'A', 0, false), nullptr);
    EXPECT_EQ(atlas.Find(U'A', GlyphAtlas::kMaxPixelSize + 1, false), nullptr);
}

TEST(GlyphAtlas, AMissingFontIsAnErrorAndDrawsNothing) {
    engine::LogCapture log;
    // The variable must be set before the atlas is constructed, and is removed straight after so
    // that atlases made by later tests do not pick up the bad path.
    setenv("STEALTH_FONT", "/nonexistent/NoSuchFont.ttf", 1);
    GlyphAtlas atlas;
    unsetenv("STEALTH_FONT");
    EXPECT_FALSE(atlas.Usable());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoSuchFont.ttf"));
    EXPECT_EQ(atlas.Find(U'A', 20, false), nullptr);
}

// The interface toolkit's own test scene: an 800 x 600 screen and one
// overlay canvas.
class UiBatcherTest : public engine::test::UiTest {
protected:
    void Build() {
        Frame();  // the layout pass places the canvas
        batcher.Build();
    }

    // The screen box of the vertices of one batch.
    engine::Rect Box(const UiBatch& batch) const {
        // The limits start inside out so that the first vertex replaces all four. Going through
        // the indices keeps the vertices of other batches out of the box.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (std::size_t i = batch.firstIndex; i < batch.firstIndex + batch.count; ++i) {
            const GlVertex& v = batcher.Vertices()[batcher.Indices()[i]];
            x0 = std::min(x0, v.position[0]);
            y0 = std::min(y0, v.position[1]);
            x1 = std::max(x1, v.position[0]);
            y1 = std::max(y1, v.position[1]);
        }
        return engine::Rect::MinMaxRect(x0, y0, x1, y1);
    }

    // Must stay ahead of the batcher, whose initialiser takes it.
    GlyphAtlas atlas;
    UiBatcher batcher{atlas};
};

TEST_F(UiBatcherTest, ImagesBecomeScreenQuadsWithTheirGroupsAlpha) {
    RectTransform& panel = Widget("Panel", 100, 50, 200, 80);
    auto& image = panel.GetGameObject().AddComponent<engine::Image>();
    image.SetColor(engine::Color(1, 0, 0, 0.8f));
    panel.GetGameObject().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    Build();
    ASSERT_EQ(batcher.Batches().size(), 1u);
    const UiBatch& batch = batcher.Batches()[0];
    EXPECT_EQ(batch.source, UiSource::Solid);
    // One quad is two triangles, so six indices.
    EXPECT_EQ(batch.count, 6u);
    EXPECT_EQ(Box(batch), engine::Rect(100, 50, 200, 80));
    // The image's own alpha times its group's: 0.8 * 0.5 = 0.4. The colour channels are left as
    // they are.
    EXPECT_NEAR(batcher.Vertices()[0].color[3], 0.4f, 1e-5f);
    EXPECT_EQ(batcher.Vertices()[0].color[0], 1.0f);
}

TEST_F(UiBatcherTest, ASpriteShowsItsPartOfTheTexture) {
    auto texture = std::make_shared<engine::Texture2D>(64, 32);
    auto sprite = std::make_shared<engine::Sprite>(texture, engine::Rect(32, 0, 32, 16));
    RectTransform& icon = Widget("Icon", 0, 0, 20, 20);
    icon.GetGameObject().AddComponent<engine::Image>().Sprite = sprite;
    Build();
    ASSERT_EQ(batcher.Batches().size(), 1u);
    EXPECT_EQ(batcher.Batches()[0].source, UiSource::Texture);
    EXPECT_EQ(batcher.Batches()[0].texture, texture);
    // The minima start at 1 and the maxima at 0, the far ends of the range of uv, so that any
    // vertex can pull them in.
    float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
    for (const GlVertex& v : batcher.Vertices()) {
        u0 = std::min(u0, v.uv[0]);
        u1 = std::max(u1, v.uv[0]);
        v0 = std::min(v0, v.uv[1]);
        v1 = std::max(v1, v.uv[1]);
    }
    // The sprite covers x 32 to 64 of 64 and y 0 to 16 of 32, so u runs from 0.5 to 1 and v from 0
    // to 0.5.
    EXPECT_FLOAT_EQ(u0, 0.5f);
    EXPECT_FLOAT_EQ(u1, 1.0f);
    EXPECT_FLOAT_EQ(v0, 0.0f);
    EXPECT_FLOAT_EQ(v1, 0.5f);
}

TEST_F(UiBatcherTest, HiddenObjectsAndTransparentGroupsDrawNothing) {
    Widget("Gone", 0, 0, 10, 10).GetGameObject().AddComponent<engine::Image>();
    Widget("Clear", 0, 0, 10, 10).GetGameObject().AddComponent<engine::Image>();
    world.Find("Clear")->AddComponent<engine::CanvasGroup>().SetAlpha(0);
    world.Find("Gone")->SetActive(false);
    Build();
    // Adds up index counts instead of asking for no batches, so an empty batch would be accepted
    // too.
    std::size_t triangles = 0;
    for (const UiBatch& b : batcher.Batches()) {
        triangles += b.count;
    }
    EXPECT_EQ(triangles, 0u);
}

TEST_F(UiBatcherTest, TextDrawsGlyphsInsideItsBoxInItsColour) {
    RectTransform& label = Widget("Label", 40, 300, 300, 40);
    auto& text = label.GetGameObject().AddComponent<engine::Text>();
    // Eight characters, one of them a space that moves the pen but needs no quad.
    text.SetText("Hi there");
    text.FontSize = 24;
    text.SetColor(engine::Color(0, 1, 0, 1));
    Build();
    ASSERT_EQ(batcher.Batches().size(), 1u);
    const UiBatch& batch = batcher.Batches()[0];
    EXPECT_EQ(batch.source, UiSource::Glyphs);
    EXPECT_EQ(batch.count, 7u * 6u) << "one quad per visible character but the space";
    const engine::Rect box = Box(batch);
    EXPECT_GE(box.x, 40.0f);
    // At font size 24 a character's box is 12 wide, so the text ends by 40 + 96 = 136, with one
    // pixel of slack for the glyph's edges.
    EXPECT_LE(box.XMax(), 40.0f + 8 * 12.0f + 1.0f);  // eight boxes of half the size
    EXPECT_GE(box.y, 300.0f - 1.0f);
    EXPECT_LE(box.YMax(), 340.0f);
    EXPECT_GT(box.height, 12.0f);
    EXPECT_EQ(batcher.Vertices()[0].color[1], 1.0f);
}

TEST_F(UiBatcherTest, AScrollViewClipsWhatIsInsideItToItsViewport) {
    RectTransform& view = Widget("View", 10, 20, 100, 50);
    view.GetGameObject().AddComponent<engine::ScrollRect>();
    // Taller than the view and starting outside it, so its own rectangle differs from the clip
    // that is expected below.
    RectTransform& content = Widget("Content", 0, -100, 100, 150, &view.GetGameObject());
    content.GetGameObject().AddComponent<engine::Image>();
    Widget("Outside", 300, 300, 10, 10).GetGameObject().AddComponent<engine::Image>();
    Build();
    // Both images are solid and could share a batch, but a batch has a single clip state, so the
    // clipped and the unclipped one are kept apart.
    ASSERT_EQ(batcher.Batches().size(), 2u);
    EXPECT_TRUE(batcher.Batches()[0].clipped);
    EXPECT_EQ(batcher.Batches()[0].clip, engine::Rect(10, 20, 100, 50));
    EXPECT_FALSE(batcher.Batches()[1].clipped);
}

TEST_F(UiBatcherTest, CanvasesDrawBySortingOrder) {
    // This widget is on the fixture's canvas, which exists before the second one. Drawing in order
    // of creation would put it first, so the check can tell the two orders apart.
    Widget("Low", 0, 0, 10, 10).GetGameObject().AddComponent<engine::Image>();
    GameObject& top = world.CreateGameObject("Top Canvas");
    top.AddComponent<RectTransform>();
    top.AddComponent<engine::Canvas>().SortingOrder = -5;
    Widget("Under", 500, 500, 20, 20, &top)
        .GetGameObject()
        .AddComponent<engine::Image>()
        .SetColor(engine::Color::Blue());
    Build();
    ASSERT_EQ(batcher.Batches().size(), 1u) << "both solid: one batch";
    // The canvas of order -5 comes first.
    EXPECT_EQ(batcher.Vertices()[0].color[2], 1.0f);
    // The first vertex has to be the blue widget's left edge, which rules out the image at x = 0.
    EXPECT_EQ(batcher.Vertices()[0].position[0], 500.0f);
}

}  // namespace
}  // namespace stealth
