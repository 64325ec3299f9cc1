/*
 * Checks text layout from markup to mesh, and case conversion of UTF-8 text. TextGenerator strips
 * the tags it accepts, breaks lines and yields glyphs with a position, a colour and a visible
 * flag; the Text widget turns the visible ones into quads of six vertices. The expected numbers
 * rest on simple metrics: a character is half the font size wide and a line is as high as the font
 * size. y grows upwards from the box's lower edge.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include "engine/core/TextCase.h"
#include "engine/core/Utf8.h"
#include "engine/ui/TextGenerator.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// Joins the glyphs without marking line breaks, so wrapped text reads as one run. By default
// glyphs hidden by the character limit are left out.
std::string Shown(const TextLayoutResult& r, bool visibleOnly = true) {
    std::string out;
    for (const TextGlyph& g : r.glyphs) {
        if (!visibleOnly || g.visible) {
            (void)AppendUtf8(g.codePoint, out);
        }
    }
    return out;
}

TextSettings Box(float w, float h, int size = 10) {
    TextSettings s;
    s.fontSize = size;
    s.extents = {w, h};
    return s;
}

TEST(TextGenerator, ColourTagsColourTheirCharactersAndBadTagsStayText) {
    TextSettings s = Box(1000, 100);
    s.color = Color::White();
    const auto r = TextGenerator::Generate("Item <color=#FF000080>key</color>!", s);
    ASSERT_EQ(Shown(r), "Item key!");
    EXPECT_EQ(r.glyphs[0].color, Color::White());
    // Tags take no glyphs: "Item " is 0 to 4, "key" 5 to 7 and "!" 8. Alpha 80 in hex is 128.
    EXPECT_EQ(r.glyphs[5].color, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(r.glyphs[7].color, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(r.glyphs[8].color, Color::White());

    struct Case {
        const char* text;
        const char* shown;
    };
    // A tag that cannot be used stays in the text whole: a colour with a non-hex digit, a closing
    // tag with nothing open, an unknown name. Valid b, i and size tags leave no characters behind.
    for (const Case c : {Case{"<color=#00FF00>a<color=red>b</color>c</color>d", "abcd"},
                         Case{"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},
                         Case{"a</color>b", "a</color>b"}, Case{"<wave>hi", "<wave>hi"},
                         Case{"<b>bold</b> <i>it</i>", "bold it"}, Case{"1 < 2 > 0", "1 < 2 > 0"},
                         Case{"<size=20>Big</size>", "Big"}}) {
        EXPECT_EQ(Shown(TextGenerator::Generate(c.text, s)), c.shown) << c.text;
    }
    s.richText = false;
    EXPECT_EQ(Shown(TextGenerator::Generate("<b>x</b>", s)), "<b>x</b>");

    // Nested colours return to the outer one.
    s.richText = true;
    const auto nested =
        TextGenerator::Generate("<color=#00FF00>a<color=red>b</color>c</color>d", s);
    EXPECT_EQ(nested.glyphs[1].color, Color::Red());
    EXPECT_EQ(nested.glyphs[2].color, Color::Green());
    EXPECT_EQ(nested.glyphs[3].color, Color::White());
}

TEST(TextGenerator, TheVisibleCharacterLimitHidesLaterCharactersWithoutMovingThem) {
    TextSettings s = Box(1000, 100);
    const auto all = TextGenerator::Generate("<color=red>Hello</color> world", s);
    struct Case {
        int limit;
        const char* shown;
    };
    // The limit counts the characters left after tags are removed, spaces included: 6 gives "Hello
    // ". -1 means no limit, and a limit past the end shows the 11 there are.
    for (const Case c : {Case{-1, "Hello world"}, Case{0, ""}, Case{3, "Hel"}, Case{6, "Hello "},
                         Case{11, "Hello world"}, Case{50, "Hello world"}}) {
        s.maxVisibleCharacters = c.limit;
        const auto r = TextGenerator::Generate("<color=red>Hello</color> world", s);
        EXPECT_EQ(Shown(r), c.shown) << c.limit;
        // Hidden glyphs stay in the list with their visible flag off. The loop below indexes both
        // lists, so their lengths must match first.
        ASSERT_EQ(r.glyphs.size(), all.glyphs.size());
        for (std::size_t i = 0; i < r.glyphs.size(); ++i) {
            EXPECT_EQ(r.glyphs[i].position, all.glyphs[i].position);
        }
    }
}

TEST(TextGenerator, MetricsWrappingAndAlignmentAreExact) {
    // Size 10: 5 units a character, lines 10 high.
    TextSettings s = Box(52, 100);
    // "one two three" needs 13 x 5 = 65, more than 52, so it breaks after "two". The first line's
    // glyphs sit at 100 - 10 = 90. "one two" is glyphs 0 to 6, so with the space gone 7 is the t
    // of "three".
    const auto r = TextGenerator::Generate("one two three\nx", s);
    ASSERT_EQ(r.lineWidths.size(), 3u);
    EXPECT_EQ(r.lineWidths[0], 35.0f);  // "one two"
    EXPECT_EQ(r.lineWidths[1], 25.0f);  // "three"
    EXPECT_EQ(r.lineWidths[2], 5.0f);
    EXPECT_EQ(r.height, 30.0f);
    EXPECT_EQ(r.glyphs[0].position, (Vector2{0, 90}));
    EXPECT_EQ(r.glyphs[7].codePoint, U't');
    EXPECT_EQ(r.glyphs[7].position, (Vector2{0, 80})) << "the space at the break is dropped";

    s.alignment = TextAnchor::MiddleCenter;
    const auto centred = TextGenerator::Generate("ab", s);
    // (52 - 10) / 2 = 21 and (100 - 10) / 2 = 45. At the lower right the last character starts at
    // 52 - 5 = 47.
    EXPECT_EQ(centred.glyphs[0].position, (Vector2{21, 45}));
    s.alignment = TextAnchor::LowerRight;
    EXPECT_EQ(TextGenerator::Generate("ab", s).glyphs[1].position, (Vector2{47, 0}));

    // A word wider than the box breaks between characters; truncation drops
    // lines that do not fit.
    s = Box(20, 25);
    // Four characters fit in 20, giving abcd, efgh and ij; a height of 25 holds two lines, so ij
    // is dropped.
    const auto broken = TextGenerator::Generate("abcdefghij", s);
    EXPECT_EQ(broken.lineWidths, (std::vector<float>{20, 20}));
    EXPECT_EQ(broken.truncatedLines, 1);
    EXPECT_EQ(Shown(broken), "abcdefgh");
    // The preferred width ignores the box: the longest line, "abcdef", is 6 x 5 = 30.
    EXPECT_EQ(TextGenerator::PreferredWidth("abc\nabcdef", s), 30.0f);
}

TEST(TextGenerator, BestFitTakesTheLargestSizeThatFits) {
    struct Case {
        const char* text;
        float w, h;
        bool wrap;
        int min, max, expected;
    };
    // In the third case size 26 would fit only three characters of 13 in 50, so four lines and a
    // height of 104. If even the smallest size is too big, the minimum is returned; empty text
    // gets the maximum.
    for (const Case c : {
             Case{"abcd", 100, 100, true, 10, 40, 40},         // 4 x 20 = 80 wide
             Case{"abcdefghij", 100, 100, false, 10, 40, 20},  // one line of 10 x 10
             Case{"abcdefghij", 50, 100, true, 10, 40, 25},    // 3 lines of 4 x 12.5
             Case{"ab cd", 30, 60, true, 5, 40, 30},           // "ab" / "cd", 30 wide
             Case{"far too long for this", 10, 10, true, 8, 40, 8},
             Case{"", 10, 10, true, 8, 40, 40},
         }) {
        TextSettings s = Box(c.w, c.h);
        s.horizontalOverflow = c.wrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
        s.minSize = c.min;
        s.maxSize = c.max;
        EXPECT_EQ(TextGenerator::BestFitSize(c.text, s), c.expected) << c.text;
        // With bestFit on, Generate must report the size BestFitSize found, not the fontSize of 10
        // set by Box.
        s.bestFit = true;
        EXPECT_EQ(TextGenerator::Generate(c.text, s).fontSize, c.expected) << c.text;
    }
}

TEST(TextCase, UpperAndLowerCaseCoverLatinGreekAndCyrillic) {
    struct Case {
        const char* lower;
        const char* upper;
    };
    // Each pair is checked both ways. ß stays as it is in upper case instead of becoming SS, and
    // digits, spaces and signs pass through.
    for (const Case c : {Case{"mission complete", "MISSION COMPLETE"},
                         Case{"задание выполнено", "ЗАДАНИЕ ВЫПОЛНЕНО"},
                         Case{"ёжик їжак ґанок ў", "ЁЖИК ЇЖАК ҐАНОК Ў"},
                         Case{"straße éàç ÿ", "STRAßE ÉÀÇ Ÿ"}, Case{"łódź żółw", "ŁÓDŹ ŻÓŁW"},
                         Case{"αβγ ω", "ΑΒΓ Ω"}, Case{"level 3: <b>", "LEVEL 3: <B>"}}) {
        EXPECT_EQ(ToUpperText(c.lower), c.upper) << c.lower;
        EXPECT_EQ(ToLowerText(c.upper), std::string(c.lower) == "straße éàç ÿ"
                                            ? std::string("straße éàç ÿ")
                                            : std::string(c.lower))
            << c.upper;
    }
    // Greek has two small sigmas, σ and ς, that share the capital Σ, so ς is checked in this
    // direction only.
    EXPECT_EQ(ToUpperText("ς"), "Σ");
    // The byte FF never occurs in valid UTF-8. The literals are split because a hex escape takes
    // in every hex digit after it, and b would be one.
    EXPECT_EQ(ToUpperText("a\xFF"
                          "b"),
              "A\xFF"
              "B")
        << "ill-formed bytes are copied";
}

class TextWidgetTest : public test::UiTest {};

TEST_F(TextWidgetTest, TheWidgetLaysOutInItsRectangleAndReportsPreferredSizes) {
    RectTransform& rect = Widget("Label", 0, 0, 40, 40);
    Text& text = rect.GetGameObject().AddComponent<Text>();
    text.FontSize = 10;
    text.SetText("hello world");
    EXPECT_EQ(text.PreferredWidth(), 55.0f);
    EXPECT_EQ(text.PreferredHeight(), 20.0f);  // "hello" / "world" at width 40
    EXPECT_EQ(text.BestFitSize({55, 10}), 10);
    text.MaxVisibleCharacters = 4;
    std::vector<UiVertex> mesh;
    text.BuildMesh(mesh);
    // Hidden glyphs produce no vertices, so the limit of 4 leaves four quads.
    EXPECT_EQ(mesh.size(), 4u * 6u);
}

TEST_F(TextWidgetTest, EachGlyphQuadCarriesTheGlyphsOwnColour) {
    RectTransform& rect = Widget("Label", 0, 0, 100, 40);
    Text& text = rect.GetGameObject().AddComponent<Text>();
    text.FontSize = 10;
    text.SetColor(Color::White());
    text.SetText("a<color=#FF0000>b</color>");
    const TextLayoutResult layout = text.Layout();
    ASSERT_EQ(layout.glyphs.size(), 2u);
    std::vector<UiVertex> mesh;
    text.BuildMesh(mesh);
    ASSERT_EQ(mesh.size(), 2u * 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(mesh[i].color, Color::White()) << i;
        EXPECT_EQ(mesh[6 + i].color, Color::Red()) << i;
    }
    const Rect r = rect.GetRect();
    const TextGlyph& b = layout.glyphs[1];
    // Layout positions are relative to the rectangle's lower-left corner, so XMin and YMin are
    // added. Vertices 6 to 11 belong to b: 6 is its lower-left corner and 8 its upper-right, one
    // advance across and one size up.
    EXPECT_EQ(mesh[6].position, (Vector3{r.XMin() + b.position.x, r.YMin() + b.position.y, 0}));
    EXPECT_EQ(mesh[8].position,
              (Vector3{r.XMin() + b.position.x + b.advance, r.YMin() + b.position.y + b.size, 0}));
    EXPECT_EQ(mesh[8].uv, (Vector2{1, 1}));
}

}  // namespace
}  // namespace engine
