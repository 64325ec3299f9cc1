#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"

namespace engine {

// Placement of text in its rectangle (row: upper, middle, lower; column:
// left, centre, right).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    engine::Color color = engine::Color::White();
    Vector2 extents;  // the rectangle's size
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    int maxVisibleCharacters = -1;  // -1: all
};

// One placed character. `position` is the lower-left corner of its box in
// the rectangle's space (origin at the rectangle's lower-left corner, y up);
// the box is `advance` wide and `size` high.
struct TextGlyph {
    char32_t codePoint = 0;
    Vector2 position;
    float advance = 0;
    float size = 0;
    engine::Color color;
    bool bold = false;
    bool italic = false;
    int line = 0;
    bool visible = true;
};

struct TextLayoutResult {
    std::vector<TextGlyph> glyphs;  // every character shown, spaces included
    std::vector<float> lineWidths;
    int fontSize = 0;  // the size used (best fit's choice when on)
    float width = 0;   // the widest line
    float height = 0;  // all lines
    int truncatedLines = 0;
};

// Lays out text with a fixed, font-free metrics model so layout is exact and
// repeatable; the windowed host measures with real glyphs instead.
//   A character advances 0.5 x its size; a line is as high as its largest
//   character times lineSpacing (an empty line: fontSize x lineSpacing).
//   Wrapping breaks at spaces (the space at a break is dropped); a word
//   wider than the line breaks between characters; "\n" always breaks.
//   Truncate drops the lines that do not fit wholly in the height.
//   Best fit takes the largest whole size in [minSize, maxSize] at which
//   the text fits the rectangle, else minSize (an empty text: maxSize).
// Rich text (when on): <color=#RRGGBB>, <color=#RRGGBBAA> or <color=name>
// (black, blue, cyan, gray, grey, green, magenta, red, white, yellow) ...
// </color>, <b>..</b>, <i>..</i>, <size=N>..</size>, nestable. A tag that is
// malformed, unknown or closes what is not open is shown as text.
// The visible-character limit counts shown characters (tags and line breaks
// excluded); characters past it keep their place but are not visible.
class TextGenerator {
public:
    static constexpr float kAdvance = 0.5f;

    [[nodiscard]] static TextLayoutResult Generate(std::string_view text,
                                                   const TextSettings& settings);
    // The text without its tags (as shown).
    [[nodiscard]] static std::string StripTags(std::string_view text);
    // Width of the longest line without wrapping; height of the text wrapped
    // at settings.extents.x (no truncation). Best fit is not applied.
    [[nodiscard]] static float PreferredWidth(std::string_view text, const TextSettings& settings);
    [[nodiscard]] static float PreferredHeight(std::string_view text, const TextSettings& settings);
    // The size best fit chooses for the rectangle settings.extents.
    [[nodiscard]] static int BestFitSize(std::string_view text, const TextSettings& settings);
};

}  // namespace engine
