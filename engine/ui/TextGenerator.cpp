/*
 * Lays out text by a simple metrics model in which a character's width is its size times a
 * constant. Parse decodes the text and resolves tags into styled characters, BreakLines splits
 * these into paragraphs and wrapped lines, and Generate truncates, aligns and places the glyphs.
 * Best fit and the preferred sizes run the same parsing and breaking through LinesAt, so their
 * measurements agree with the final layout. No state is kept between calls.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/core/StringCase.h"
#include "engine/core/Utf8.h"

namespace engine {
namespace {

// Widths and heights are sums of floats, so a line that fits exactly could otherwise be rejected
// over a rounding error.
constexpr float kTolerance = 1e-4f;

struct StyledChar {
    char32_t c;
    Color color;
    float size;
    bool bold;
    bool italic;
};

// The innermost open colour and size are at the back of their stacks, while bold and italic only
// count how deep they are nested. Each kind is tracked by itself, so tags of different kinds may
// overlap without closing each other.
struct Style {
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;
    int italic = 0;
};

std::optional<Color> NamedColor(std::string_view name) {
    struct Named {
        std::string_view name;
        Color color;
    };
    static const std::array kNames{
        Named{"black", Color::Black()},     Named{"blue", Color::Blue()},
        Named{"cyan", Color::Cyan()},       Named{"gray", Color::Gray()},
        Named{"grey", Color::Gray()},       Named{"green", Color::Green()},
        Named{"magenta", Color::Magenta()}, Named{"red", Color::Red()},
        Named{"white", Color::White()},     Named{"yellow", Color::Yellow()},
    };
    for (const Named& n : kNames) {
        if (EqualsIgnoringCase(n.name, name)) {
            return n.color;
        }
    }
    return std::nullopt;
}

// Applies the tag `tag` (the text between '<' and '>'); false when it is not
// a tag this text understands, so it is shown as written.
bool ApplyTag(std::string_view tag, Style& style) {
    if (tag.rfind("color=", 0) == 0) {
        std::string_view value = tag.substr(6);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        Color c;
        if (!value.empty() && value.front() == '#' && Color::TryParseHtmlString(value, c)) {
            style.colors.push_back(c);
            return true;
        }
        if (const auto named = NamedColor(value)) {
            style.colors.push_back(*named);
            return true;
        }
        return false;
    }
    if (tag.rfind("size=", 0) == 0) {
        // strtod needs a terminated string, which a view does not promise, hence the copy.
        const std::string value(tag.substr(5));
        char* end = nullptr;
        const double size = std::strtod(value.c_str(), &end);
        // The end check refuses trailing text such as "12px". Writing !(size > 0) also refuses
        // NaN, which a plain size <= 0 would let through.
        if (value.empty() || end != value.c_str() + value.size() || !(size > 0) || size > 10000) {
            return false;
        }
        style.sizes.push_back(static_cast<float>(size));
        return true;
    }
    if (tag == "b" || tag == "i") {
        ++(tag == "b" ? style.bold : style.italic);
        return true;
    }
    // A closing tag counts only while one of its kind is open; a stray one falls through to false
    // and is shown as written.
    if (tag == "/color" && !style.colors.empty()) {
        style.colors.pop_back();
        return true;
    }
    if (tag == "/size" && !style.sizes.empty()) {
        style.sizes.pop_back();
        return true;
    }
    if (tag == "/b" && style.bold > 0) {
        --style.bold;
        return true;
    }
    if (tag == "/i" && style.italic > 0) {
        --style.italic;
        return true;
    }
    return false;
}

std::vector<StyledChar> Parse(std::string_view text, bool rich, const Color& base, float size) {
    std::vector<StyledChar> out;
    Style style;
    while (!text.empty()) {
        if (rich && text.front() == '<') {
            const std::size_t close = text.find('>');
            // When the tag is refused, only the '<' is emitted and scanning resumes right after
            // it. In "<x<b>" the tag text "x<b" is refused, so "<x" is shown and the <b> then
            // takes effect.
            if (close != std::string_view::npos && ApplyTag(text.substr(1, close - 1), style)) {
                text.remove_prefix(close + 1);
                continue;
            }
        }
        char32_t c = 0;
        std::size_t length = 0;
        if (!DecodeUtf8(text, c, length)) {
            c = 0xFFFD;  // shown as the replacement character
            // Skipping a single byte guarantees progress and lets decoding pick up again at the
            // next valid character.
            length = 1;
        }
        text.remove_prefix(length);
        out.push_back({c, style.colors.empty() ? base : style.colors.back(),
                       style.sizes.empty() ? size : style.sizes.back(), style.bold > 0,
                       style.italic > 0});
    }
    return out;
}

struct Line {
    std::vector<StyledChar> chars;
    float width = 0;
    float height = 0;
};

float Advance(const StyledChar& c) {
    return c.size * TextGenerator::kAdvance;
}

void FinishLine(std::vector<Line>& lines, Line& line, float emptyHeight, float spacing) {
    float tallest = 0;
    line.width = 0;
    for (const StyledChar& c : line.chars) {
        tallest = std::max(tallest, c.size);
        line.width += Advance(c);
    }
    // The tallest character sets the height of the whole line. A line with no characters has none
    // to measure, so it takes the height passed in.
    line.height = line.chars.empty() ? emptyHeight : tallest * spacing;
    lines.push_back(std::move(line));
    // The line was moved from, so it is reset before the caller fills it again.
    line = Line{};
}

// Breaks one paragraph (no "\n") into lines of at most `width` (no limit
// when `wrap` is false).
void BreakParagraph(const std::vector<StyledChar>& p, bool wrap, float width,
                    std::vector<Line>& lines, float emptyHeight, float spacing) {
    Line line;
    float lineWidth = 0;
    std::size_t i = 0;
    while (i < p.size()) {
        // The next word with the spaces in front of it.
        std::size_t wordStart = i;
        while (wordStart < p.size() && p[wordStart].c == U' ') {
            ++wordStart;
        }
        std::size_t wordEnd = wordStart;
        while (wordEnd < p.size() && p[wordEnd].c != U' ') {
            ++wordEnd;
        }
        float spaces = 0;
        float word = 0;
        for (std::size_t k = i; k < wordStart; ++k) {
            spaces += Advance(p[k]);
        }
        for (std::size_t k = wordStart; k < wordEnd; ++k) {
            word += Advance(p[k]);
        }
        // With advances of 5 and a width of 12, "aa bb" puts "aa" (10) on the first line; " bb"
        // would bring it to 25, so the line ends and "bb" starts the next one without its space.
        // Spaces at the end of a paragraph have no word after them and stay on the line even past
        // the width.
        if (!wrap || lineWidth + spaces + word <= width + kTolerance || wordStart == wordEnd) {
            line.chars.insert(line.chars.end(), p.begin() + static_cast<std::ptrdiff_t>(i),
                              p.begin() + static_cast<std::ptrdiff_t>(wordEnd));
            lineWidth += spaces + word;
            i = wordEnd;
            continue;
        }
        if (!line.chars.empty()) {
            FinishLine(lines, line, emptyHeight, spacing);  // the spaces at the break go
            lineWidth = 0;
            i = wordStart;
            continue;
        }
        // A word wider than a whole line: as many characters as fit (at least one).
        std::size_t k = wordStart;
        // With the same numbers "aaaa" is cut after two characters, and the rest goes round the
        // loop as a word of its own. Taking one character before testing the width keeps the loop
        // advancing even when nothing fits.
        do {
            lineWidth += Advance(p[k]);
            line.chars.push_back(p[k++]);
        } while (k < wordEnd && lineWidth + Advance(p[k]) <= width + kTolerance);
        FinishLine(lines, line, emptyHeight, spacing);
        lineWidth = 0;
        i = k;
    }
    // An empty paragraph comes straight here and still yields a line, which is what gives blank
    // lines their height.
    FinishLine(lines, line, emptyHeight, spacing);
}

std::vector<Line> BreakLines(const std::vector<StyledChar>& chars, bool wrap, float width,
                             float emptyHeight, float spacing) {
    std::vector<Line> lines;
    std::vector<StyledChar> paragraph;
    for (const StyledChar& c : chars) {
        if (c.c == U'\n') {
            BreakParagraph(paragraph, wrap, width, lines, emptyHeight, spacing);
            paragraph.clear();
        } else if (c.c != U'\r') {
            paragraph.push_back(c);
        }
    }
    // The last paragraph has no newline to end it. Empty text therefore gives one empty line, and
    // "a\n" gives two lines.
    BreakParagraph(paragraph, wrap, width, lines, emptyHeight, spacing);
    return lines;
}

std::vector<Line> LinesAt(std::string_view text, const TextSettings& s, int size) {
    // The size passed in is only the base: characters inside a size tag keep the tag's size
    // whatever is tried here.
    const auto chars = Parse(text, s.richText, s.color, static_cast<float>(size));
    return BreakLines(chars, s.horizontalOverflow == HorizontalWrapMode::Wrap, s.extents.x,
                      static_cast<float>(size) * s.lineSpacing, s.lineSpacing);
}

bool Fits(const std::vector<Line>& lines, Vector2 extents) {
    float height = 0;
    for (const Line& l : lines) {
        // Wrapped lines can still be too wide, through a single character wider than the line or
        // through trailing spaces.
        if (l.width > extents.x + kTolerance) {
            return false;
        }
        height += l.height;
    }
    return height <= extents.y + kTolerance;
}

}  // namespace

int TextGenerator::BestFitSize(std::string_view text, const TextSettings& settings) {
    // The limits are put in order and kept at 1 or more: a minimum of 20 with a maximum of 5 gives
    // 5 for both.
    const int low = std::max(1, std::min(settings.minSize, settings.maxSize));
    const int high = std::max(low, settings.maxSize);
    if (Parse(text, settings.richText, settings.color, 1).empty()) {
        return high;  // nothing to fit
    }
    // Sizes are tried from the largest down, so the first that fits is the answer. The text is
    // parsed and broken again for each one, which makes a wide range costly.
    for (int size = high; size > low; --size) {
        if (Fits(LinesAt(text, settings, size), settings.extents)) {
            return size;
        }
    }
    // The smallest size is returned untested, so the text may still overflow at it.
    return low;
}

TextLayoutResult TextGenerator::Generate(std::string_view text, const TextSettings& s) {
    TextLayoutResult result;
    result.fontSize = s.bestFit ? BestFitSize(text, s) : std::max(0, s.fontSize);
    std::vector<Line> lines = LinesAt(text, s, result.fontSize);
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        float height = 0;
        std::size_t keep = 0;
        // Only whole lines are kept: three lines of 20 in a height of 50 keep two and count one as
        // truncated. If the first line is too tall, no glyphs remain.
        while (keep < lines.size() && height + lines[keep].height <= s.extents.y + kTolerance) {
            height += lines[keep++].height;
        }
        result.truncatedLines = static_cast<int>(lines.size() - keep);
        lines.resize(keep);
    }
    for (const Line& l : lines) {
        result.width = std::max(result.width, l.width);
        result.height += l.height;
        result.lineWidths.push_back(l.width);
    }
    // The alignment value is read as a three by three grid: the remainder picks left, centre or
    // right, and the quotient picks top, middle or bottom.
    const int column = static_cast<int>(s.alignment) % 3;
    const int row = static_cast<int>(s.alignment) / 3;
    // Y grows upwards from the lower edge. With an extent of 100 and a text height of 40, the text
    // starts at 100, 70 or 40 for rows 0, 1 and 2.
    float top = s.extents.y - (s.extents.y - result.height) * 0.5f * static_cast<float>(row);
    int shown = 0;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = (s.extents.x - l.width) * 0.5f * static_cast<float>(column);
        const float bottom = top - l.height;
        for (const StyledChar& c : l.chars) {
            TextGlyph g;
            g.codePoint = c.c;
            g.position = {x, bottom};
            g.advance = Advance(c);
            g.size = c.size;
            g.color = c.color;
            g.bold = c.bold;
            g.italic = c.italic;
            g.line = static_cast<int>(li);
            // Glyphs past the limit are still placed and only marked invisible, so raising the
            // limit reveals text without shifting it. Spaces count towards the limit; tags and
            // line breaks do not.
            g.visible = s.maxVisibleCharacters < 0 || shown < s.maxVisibleCharacters;
            ++shown;
            x += g.advance;
            result.glyphs.push_back(g);
        }
        top = bottom;
    }
    return result;
}

std::string TextGenerator::StripTags(std::string_view text) {
    std::string out;
    // The colour and size are placeholders, as only the code points are used. Tags that are not
    // understood stay in the output.
    for (const StyledChar& c : Parse(text, true, Color::White(), 1)) {
        (void)AppendUtf8(c.c, out);
    }
    return out;
}

float TextGenerator::PreferredWidth(std::string_view text, const TextSettings& settings) {
    TextSettings s = settings;
    // Without wrapping the width in the extents plays no part, so callers may pass zero extents.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    float width = 0;
    for (const Line& l : LinesAt(text, s, s.fontSize)) {
        width = std::max(width, l.width);
    }
    return width;
}

float TextGenerator::PreferredHeight(std::string_view text, const TextSettings& settings) {
    float height = 0;
    // Wrapping follows the caller's settings, so the width in the extents must be the real one for
    // the height to be right.
    for (const Line& l : LinesAt(text, settings, settings.fontSize)) {
        height += l.height;
    }
    return height;
}

}  // namespace engine
