/*
 * Checks the geometry that Image and RawImage write into a list of UiVertex, read here as three
 * vertices to a triangle. The tests set up a widget, call BuildMesh and measure the result by its
 * bounds, by Area, which adds up triangle sizes, or by Covered, which samples points through
 * Inside. Overlapping triangles count twice in Area but once in Covered. Loops over cases destroy
 * the widget "Fill" before making the next, since Filled reuses that name.
 */
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"

#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// Half the cross product of two edges is a triangle's area. The absolute value makes winding
// irrelevant, and means a flipped triangle adds to the sum instead of cancelling.
float Area(const std::vector<UiVertex>& mesh) {
    float area = 0;
    for (std::size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const Vector3 a = mesh[i].position;
        const Vector3 b = mesh[i + 1].position;
        const Vector3 c = mesh[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// The covered part of a 100 x 100 square's left, right, bottom and top
// halves, by sampling the centre of every unit cell.
struct Halves {
    float left, right, bottom, top;
};
// The three values tell on which side of each edge the point lies. Mixed signs mean outside;
// otherwise it is inside for either winding, and a zero, on an edge, still counts.
bool Inside(const std::vector<UiVertex>& mesh, float x, float y) {
    for (std::size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const Vector3 a = mesh[i].position;
        const Vector3 b = mesh[i + 1].position;
        const Vector3 c = mesh[i + 2].position;
        const float d1 = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        const float d2 = (c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x);
        const float d3 = (a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x);
        const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(negative && positive)) {
            return true;
        }
    }
    return false;
}
// A covered cell adds one to left or right and one to bottom or top, so both pairs have the same
// sum. A full square gives 5000 in each field.
Halves Covered(const std::vector<UiVertex>& mesh) {
    Halves h{0, 0, 0, 0};
    for (int i = 0; i < 100; ++i) {
        for (int j = 0; j < 100; ++j) {
            const float x = static_cast<float>(i) + 0.5f;
            const float y = static_cast<float>(j) + 0.5f;
            if (Inside(mesh, x, y)) {
                (x < 50 ? h.left : h.right) += 1;
                (y < 50 ? h.bottom : h.top) += 1;
            }
        }
    }
    return h;
}

class ImageTest : public test::UiTest {
protected:
    Image& Filled(Image::FillMethod method, int origin, float amount, float w = 100,
                  float h = 100) {
        Image& image = ImageWidget("Fill", 0, 0, w, h);
        image.Type = Image::ImageType::Filled;
        image.Method = method;
        image.FillOrigin = origin;
        image.SetFillAmount(amount);
        return image;
    }
    std::vector<UiVertex> Mesh(const Image& image) {
        std::vector<UiVertex> mesh;
        image.BuildMesh(mesh);
        return mesh;
    }
};

TEST_F(ImageTest, FillAmountIsClampedAndNaNReadsAsEmpty) {
    Image& image = Filled(Image::FillMethod::Horizontal, 0, 2);
    EXPECT_EQ(image.FillAmount(), 1.0f);
    image.SetFillAmount(-1);
    EXPECT_EQ(image.FillAmount(), 0.0f);
    EXPECT_TRUE(Mesh(image).empty());
    // NaN fails every ordered comparison, so a clamp made of plain comparisons could let it
    // through; the setter has to turn it into 0.
    image.SetFillAmount(std::nanf(""));
    EXPECT_EQ(image.FillAmount(), 0.0f);
}

TEST_F(ImageTest, LinearFillsCoverTheirShareFromTheirOrigin) {
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Vector2 min, max;
    };
    // The widget spans local x, y in [0, 200] x [0, 100] (pivot at its corner).
    for (const Case c : {Case{Image::FillMethod::Horizontal, 0, 0.25f, {0, 0}, {50, 100}},
                         Case{Image::FillMethod::Horizontal, 1, 0.25f, {150, 0}, {200, 100}},
                         Case{Image::FillMethod::Vertical, 0, 0.6f, {0, 0}, {200, 60}},
                         Case{Image::FillMethod::Vertical, 1, 0.6f, {0, 40}, {200, 100}}}) {
        world.DestroyImmediate(world.Find("Fill"));
        const auto mesh = Mesh(Filled(c.method, c.origin, c.amount, 200, 100));
        ASSERT_EQ(mesh.size(), 6u);
        // The bounds start inverted so that the first vertex replaces both. In the second case
        // 0.25 of 200 is 50, measured from the right edge: x runs from 150 to 200.
        Vector2 min{1e9f, 1e9f};
        Vector2 max{-1e9f, -1e9f};
        for (const UiVertex& v : mesh) {
            min = Vector2::Min(min, {v.position.x, v.position.y});
            max = Vector2::Max(max, {v.position.x, v.position.y});
        }
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
    }
}

TEST_F(ImageTest, RadialFillCoversTheSweptSectorOfTheRectangle) {
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        Halves expected;  // of a 100 x 100 square centred at (50, 50)
    };
    // In each row left + right and bottom + top equal amount x 10000. A quarter turn clockwise
    // from the top covers the upper-right quarter, so right and top get 2500 each.
    const Case cases[] = {
        {2, true, 0.25f, {0, 2500, 0, 2500}},     // from the top to the right
        {2, true, 0.5f, {0, 5000, 2500, 2500}},   // the right half
        {2, false, 0.5f, {5000, 0, 2500, 2500}},  // counter-clockwise: the left half
        {0, true, 0.5f, {5000, 0, 2500, 2500}},   // from the bottom, clockwise: left half
        {1, true, 0.5f, {2500, 2500, 5000, 0}},   // from the right: the bottom half
        {3, true, 0.25f, {2500, 0, 0, 2500}},     // from the left: the upper-left quarter
    };
    for (const Case& c : cases) {
        world.DestroyImmediate(world.Find("Fill"));
        Image& image = Filled(Image::FillMethod::Radial360, c.origin, c.amount);
        image.FillClockwise = c.clockwise;
        const auto mesh = Mesh(image);
        const Halves h = Covered(mesh);
        EXPECT_NEAR(h.left, c.expected.left, 60) << c.origin << " " << c.amount;
        EXPECT_NEAR(h.right, c.expected.right, 60) << c.origin << " " << c.amount;
        EXPECT_NEAR(h.bottom, c.expected.bottom, 60) << c.origin << " " << c.amount;
        EXPECT_NEAR(h.top, c.expected.top, 60) << c.origin << " " << c.amount;
    }
    // On a square, each eighth of a turn sweeps an eighth of the area.
    for (int eighths = 1; eighths <= 8; ++eighths) {
        world.DestroyImmediate(world.Find("Fill"));
        const float amount = static_cast<float>(eighths) / 8.0f;
        // An eighth is a triangle from the centre with legs of 50 and 50, area 1250 = 10000 / 8.
        // The direction keeps its default because by symmetry it does not change the area.
        EXPECT_NEAR(Area(Mesh(Filled(Image::FillMethod::Radial360, 0, amount))), 10000 * amount,
                    0.5f);
    }
}

TEST_F(ImageTest, SlicedImagesKeepTheirBordersAndShrinkThemWhenTooSmall) {
    auto sprite = std::make_shared<Sprite>(std::make_shared<Texture2D>(64, 64), Rect(0, 0, 64, 64));
    sprite->SetBorder({8, 8, 8, 8});
    Image& image = ImageWidget("Panel", 0, 0, 200, 100);
    image.Sprite = sprite;
    image.Type = Image::ImageType::Sliced;
    auto mesh = Mesh(image);
    // A 3 x 3 grid of patches, two triangles each. The first patch is the lower-left corner, with
    // vertex 0 at its outer corner and vertex 2 diagonally opposite, where u is 8 / 64 = 0.125.
    ASSERT_EQ(mesh.size(), 9u * 6u);
    EXPECT_NEAR(Area(mesh), 200 * 100, 1e-2f);
    EXPECT_EQ(mesh[0].position, (Vector3{0, 0, 0}));
    EXPECT_EQ(mesh[2].position, (Vector3{8, 8, 0}));
    EXPECT_FLOAT_EQ(mesh[2].uv.x, 0.125f);

    // Two borders of 8 do not fit in a width of 10. Unshrunk, the column edges would be 0, 8, 2
    // and 10, and Area would add widths of 8 + 6 + 8 = 22, giving 2200 instead of 1000.
    world.Find("Panel")->GetComponent<RectTransform>()->SetSizeDelta({10, 100});
    mesh = Mesh(image);
    EXPECT_NEAR(Area(mesh), 10 * 100, 1e-2f);
    EXPECT_EQ(image.PreferredSize(), (Vector2{64, 64}));
}

TEST_F(ImageTest, ARawImageShowsARenderTextureByName) {
    RawImage& raw = Widget("View", 0, 0, 160, 90).GetGameObject().AddComponent<RawImage>();
    auto texture = RenderTexture::GetTemporary(320, 180, 16);
    texture->SetName("ResolutionController_Level_01");
    raw.SetTexture(texture);
    EXPECT_EQ(raw.TextureName, "ResolutionController_Level_01");
    EXPECT_EQ(raw.Texture()->Width(), 320);
    // Only the left half of the texture is shown, so u ends at 0.5 while the quad still fills the
    // whole 160 x 90 widget.
    raw.UvRect = {0, 0, 0.5f, 1};
    std::vector<UiVertex> mesh;
    raw.BuildMesh(mesh);
    ASSERT_FALSE(mesh.empty());
    float maxU = 0;
    for (const UiVertex& v : mesh) {
        maxU = std::max(maxU, v.uv.x);
    }
    EXPECT_FLOAT_EQ(maxU, 0.5f);
    EXPECT_NEAR(Area(mesh), 160 * 90, 1e-2f);
    // The widget lets go of the texture before ReleaseTemporary hands it back.
    raw.SetTexture(nullptr);
    EXPECT_EQ(raw.TextureName, "ResolutionController_Level_01") << "null keeps the name";
    RenderTexture::ReleaseTemporary(texture);
}

}  // namespace
}  // namespace engine
