// Custom numeric patterns ("#,##0.00", "0.0E+00", "0;(0);zero"): splitting a format into
// sections, analysing a section's placeholders and writing the digits through it.

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/NumberFormatDetail.h"

namespace engine::format_detail {
namespace {

// Index after the literal that opens with the quote at text[open]; an open literal runs to the
// end of the text.
std::size_t SkipQuoted(std::string_view text, std::size_t open) {
    const std::size_t close = text.find(text[open], open + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
}

// For an 'E' or 'e' just before text[i]: the index after its exponent marker ("0", "+0" or
// "-0" and more zeros), or 0 when the letter is plain text.
std::size_t ExponentEnd(std::string_view text, std::size_t i) {
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    if (i >= text.size() || text[i] != '0') {
        return 0;
    }
    while (i < text.size() && text[i] == '0') {
        ++i;
    }
    return i;
}

using Sections = std::array<std::string_view, 3>;

int SplitSections(std::string_view format, Sections& sections) {
    int count = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < format.size() && count < 3;) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            i = SkipQuoted(format, i);
        } else if (c == '\\') {
            i += 2;
        } else {
            if (c == ';') {
                sections[static_cast<std::size_t>(count++)] = format.substr(start, i - start);
                start = i + 1;
            }
            ++i;
        }
    }
    if (count < 3) {
        sections[static_cast<std::size_t>(count++)] = format.substr(std::min(start, format.size()));
    }
    return count;
}

// An empty or missing section falls back to the first one.
int PickSection(const Sections& sections, int count, int wanted) {
    return wanted < count && !sections[static_cast<std::size_t>(wanted)].empty() ? wanted : 0;
}

struct Pattern {
    std::string_view text;
    int digitCount = 0;       // '0' and '#' placeholders
    int decimalPos = -1;      // placeholders left of the decimal point
    int firstZero = INT_MAX;  // index of the first '0' placeholder
    int lastZero = 0;         // one past the last '0' placeholder
    int scaleAdjust = 0;      // power of ten from '%' and scaling commas
    bool grouped = false;
    bool scientific = false;
};

Pattern AnalysePattern(std::string_view text) {
    Pattern p;
    p.text = text;
    int commaPos = -1;
    int commaCount = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i++];
        if (c == '#' || c == '0') {
            if (c == '0') {
                p.firstZero = std::min(p.firstZero, p.digitCount);
                p.lastZero = p.digitCount + 1;
            }
            ++p.digitCount;
        } else if (c == '.') {
            p.decimalPos = p.decimalPos < 0 ? p.digitCount : p.decimalPos;
        } else if (c == ',' && p.digitCount > 0 && p.decimalPos < 0) {
            if (commaPos == p.digitCount) {
                ++commaCount;
            } else {
                p.grouped = p.grouped || commaPos >= 0;
                commaPos = p.digitCount;
                commaCount = 1;
            }
        } else if (c == '%') {
            p.scaleAdjust += 2;
        } else if (c == '\'' || c == '"') {
            i = SkipQuoted(text, i - 1);
        } else if (c == '\\') {
            i += i < text.size() ? 1 : 0;
        } else if ((c == 'E' || c == 'e') && ExponentEnd(text, i) != 0) {
            p.scientific = true;
            i = ExponentEnd(text, i);
        }
    }
    if (p.decimalPos < 0) {
        p.decimalPos = p.digitCount;
    }
    // Commas right before the point scale the value; anywhere else they ask for groups.
    if (commaPos >= 0 && commaPos == p.decimalPos) {
        p.scaleAdjust -= 3 * commaCount;
    } else if (commaPos >= 0) {
        p.grouped = true;
    }
    return p;
}

// Appends the literal after the quote at text[i - 1]; returns the index after it.
std::size_t AppendQuoted(std::string& out, std::string_view text, std::size_t i) {
    const std::size_t close = std::min(text.find(text[i - 1], i), text.size());
    out.append(text.substr(i, close - i));
    return std::min(close + 1, text.size());
}

// Appends the exponent for the marker after the 'E' at text[i - 1] ending at `end`.
void AppendExponentMarker(std::string& out, const Decimal& d, const Pattern& p, std::size_t i,
                          std::size_t end) {
    const bool sign = p.text[i] == '+' || p.text[i] == '-';
    const int zeros = static_cast<int>(end - i) - (sign ? 1 : 0);
    AppendExponent(out, d.IsZero() ? 0 : d.scale - p.decimalPos, p.text[i - 1], std::min(zeros, 10),
                   p.text[i] == '+');
}

// Writes the pattern with digits from d, which is already rounded to the pattern's digits.
// Integer digits beyond the placeholders all go at the first placeholder (or point).
void WritePattern(std::string& out, const Decimal& d, const Pattern& p, bool minus) {
    const int split = p.scientific ? p.decimalPos : d.scale;  // digits d[0, split) are integer
    const int minInteger = p.firstZero < p.decimalPos ? p.decimalPos - p.firstZero : 0;
    const int integerLength = std::max(std::max(split, 0), minInteger);
    const int minFraction = p.lastZero > p.decimalPos ? p.lastZero - p.decimalPos : 0;
    const int fractionLength = std::max(d.count - split, minFraction);
    int written = 0;
    // Writes the integer digits whose position, counted from the units digit as 1, is > `above`.
    auto writeInteger = [&](int above) {
        for (int position = integerLength - written; position > above; --position, ++written) {
            out += d.At(split - position);
            if (p.grouped && position > 1 && (position - 1) % 3 == 0) {
                out += ',';
            }
        }
    };
    out += minus ? "-" : "";
    int placeholder = 0;
    bool pointSeen = false;
    bool exponentWritten = false;
    const std::string_view text = p.text;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i++];
        const std::size_t exponentEnd = c == 'E' || c == 'e' ? ExponentEnd(text, i) : 0;
        if (c == '#' || c == '0') {
            if (placeholder < p.decimalPos) {
                writeInteger(p.decimalPos - placeholder - 1);
            } else if (placeholder - p.decimalPos < fractionLength) {
                out += d.At(split + placeholder - p.decimalPos);
            }
            ++placeholder;
        } else if (c == '.' && !pointSeen) {
            writeInteger(0);
            out += fractionLength > 0 ? "." : "";
            pointSeen = true;
        } else if (c == '\'' || c == '"') {
            i = AppendQuoted(out, text, i);
        } else if (c == '\\') {
            out += i < text.size() ? text.substr(i++, 1) : "";
        } else if (exponentEnd != 0 && p.scientific && !exponentWritten) {
            AppendExponentMarker(out, d, p, i, exponentEnd);
            exponentWritten = true;
            i = exponentEnd;
        } else if (exponentEnd != 0) {
            out.append(text.substr(i - 1, exponentEnd - i + 1));
            i = exponentEnd;
        } else if (c != ',' && c != '.') {
            out += c;
        }
    }
}

}  // namespace

void AppendCustom(std::string& out, Decimal& d, std::string_view format) {
    Sections sections;
    const int count = SplitSections(format, sections);
    int section = PickSection(sections, count, d.IsZero() ? 2 : (d.negative ? 1 : 0));
    Pattern pattern = AnalysePattern(sections[static_cast<std::size_t>(section)]);
    if (!d.IsZero()) {
        d.scale += pattern.scaleAdjust;
        RoundDecimal(d, pattern.scientific ? pattern.digitCount
                                           : d.scale + pattern.digitCount - pattern.decimalPos);
        const int zeroSection = PickSection(sections, count, 2);
        if (d.IsZero() && zeroSection != section) {
            section = zeroSection;
            pattern = AnalysePattern(sections[static_cast<std::size_t>(section)]);
        }
    }
    WritePattern(out, d, pattern, d.negative && section == 0);
}

}  // namespace engine::format_detail
