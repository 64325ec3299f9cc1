/*
 * Turns a composite format string and type-erased arguments into text. FormatTo copies literal
 * runs, has ParsePlaceholder decode each placeholder, lets the chosen FormatArg append its own
 * text and then pads that text in place. A problem does not stop the run: malformed text is copied
 * through and only the first problem is described. TryFormat and FormatArgs both wrap FormatTo and
 * differ in whether that description is built and logged.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/NumberFormat.h"

namespace engine {

FormatArg FormatArg::FromBool(bool value) noexcept {
    FormatArg arg(Kind::Bool);
    arg.bool_ = value;
    return arg;
}

FormatArg FormatArg::FromChar(char value) noexcept {
    FormatArg arg(Kind::Char);
    arg.char_ = value;
    return arg;
}

FormatArg FormatArg::FromSigned(std::int64_t value, int byteWidth) noexcept {
    FormatArg arg(Kind::Signed);
    arg.signed_ = value;
    arg.byteWidth_ = static_cast<std::uint8_t>(byteWidth);
    return arg;
}

FormatArg FormatArg::FromUnsigned(std::uint64_t value, int byteWidth) noexcept {
    FormatArg arg(Kind::Unsigned);
    arg.unsigned_ = value;
    arg.byteWidth_ = static_cast<std::uint8_t>(byteWidth);
    return arg;
}

FormatArg FormatArg::FromFloat(float value) noexcept {
    FormatArg arg(Kind::Float);
    arg.float_ = value;
    return arg;
}

FormatArg FormatArg::FromDouble(double value) noexcept {
    FormatArg arg(Kind::Double);
    arg.double_ = value;
    return arg;
}

FormatArg FormatArg::FromString(std::string_view value) noexcept {
    FormatArg arg(Kind::String);
    arg.string_ = {value.data(), value.size()};
    return arg;
}

FormatArg FormatArg::FromCustom(const void* object, Writer writer) noexcept {
    FormatArg arg(Kind::Custom);
    arg.custom_ = {object, writer};
    return arg;
}

// Reads the union member that kind_ names, which is the one the matching factory set. Only the
// four number kinds can return false; bool, char and string ignore the format, and a custom writer
// returns nothing that could signal a failure.
bool FormatArg::AppendTo(std::string& out, std::string_view format) const {
    switch (kind_) {
        case Kind::Bool:
            out += bool_ ? "True" : "False";
            return true;
        case Kind::Char:
            out += char_;
            return true;
        case Kind::Signed:
            return AppendSigned(out, signed_, format, byteWidth_);
        case Kind::Unsigned:
            return AppendUnsigned(out, unsigned_, format, byteWidth_);
        case Kind::Float:
            return AppendNumber(out, float_, format);
        case Kind::Double:
            return AppendNumber(out, double_, format);
        case Kind::String:
            out.append(string_.data, string_.size);
            return true;
        case Kind::Custom:
            custom_.writer(out, custom_.object, format);
            return true;
    }
    return true;
}

namespace {

// These limits also bound the arithmetic: an accepted alignment fits an int with either sign.
constexpr std::size_t kMaxIndex = 999999;
constexpr std::size_t kMaxAlignment = 999999;
constexpr std::string_view kBraces = "{}";

struct Placeholder {
    std::size_t index = 0;
    int alignment = 0;
    std::string_view format;
    std::size_t end = 0;  // index after the closing brace
};

// Reads decimal digits at text[pos]; false if there are none or the number exceeds `limit`.
bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t limit, std::size_t& value) {
    const std::size_t start = pos;
    value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + static_cast<std::size_t>(text[pos] - '0');
        // Checked after every digit, so the value never exceeds 999999 * 10 + 9 before it is
        // rejected and cannot overflow, however many digits follow.
        if (value > limit) {
            return false;
        }
    }
    return pos > start;
}

void SkipSpaces(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
}

// Parses the placeholder opening at format[open]; returns why it is malformed, or nullptr.
const char* ParsePlaceholder(std::string_view format, std::size_t open, Placeholder& ph) {
    // For "{0,-5:X}" with open at 0, the index 0 is read at offset 1, the comma and minus lead to
    // an alignment of -5, the colon at 5 starts the format "X", and the brace at 7 gives an end of
    // 8.
    std::size_t pos = open + 1;
    if (!ReadNumber(format, pos, kMaxIndex, ph.index)) {
        return "the argument index is missing or above 999999";
    }
    SkipSpaces(format, pos);
    if (pos < format.size() && format[pos] == ',') {
        ++pos;
        SkipSpaces(format, pos);
        const bool left = pos < format.size() && format[pos] == '-';
        pos += left ? 1 : 0;
        std::size_t width = 0;
        if (!ReadNumber(format, pos, kMaxAlignment, width)) {
            return "the alignment is not a number from -999999 to 999999";
        }
        ph.alignment = left ? -static_cast<int>(width) : static_cast<int>(width);
        SkipSpaces(format, pos);
    }
    if (pos < format.size() && format[pos] == ':') {
        const std::size_t start = ++pos;
        // Without a brace the search returns npos; clamping it to the size makes the closing check
        // below report an unclosed placeholder.
        pos = std::min(format.find_first_of(kBraces, start), format.size());
        if (pos < format.size() && format[pos] == '{') {
            return "the argument format contains '{'";
        }
        ph.format = format.substr(start, pos - start);
    }
    if (pos >= format.size() || format[pos] != '}') {
        return "the placeholder is not closed";
    }
    ph.end = pos + 1;
    return nullptr;
}

// A malformed placeholder ends after the next '}' or before the next '{'.
std::size_t MalformedEnd(std::string_view format, std::size_t open) {
    // Stopping before a '{' lets a later placeholder still work: in "{a{0}" only "{a" is copied as
    // it stands, and "{0}" is then filled in.
    const std::size_t next = format.find_first_of(kBraces, open + 1);
    if (next == std::string_view::npos) {
        return format.size();
    }
    return format[next] == '}' ? next + 1 : next;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte character
        // such as 0xC3 0xA9 counts once.
        count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1 : 0;
    }
    return count;
}

// Pads only the text from `start` on, leaving earlier output alone. With "abc" and an alignment of
// 5, two spaces go in front of it; with -5 they go behind it.
void Pad(std::string& out, std::size_t start, int alignment) {
    const auto width = static_cast<std::size_t>(std::abs(alignment));
    const std::size_t length = CountCodePoints(std::string_view(out).substr(start));
    if (length >= width) {
        return;
    }
    if (alignment > 0) {
        out.insert(start, width - length, ' ');
    } else {
        out.append(width - length, ' ');
    }
}

std::string DescribeError(std::string_view format, std::string_view reason, std::size_t offset) {
    std::string message = "Format: malformed format string \"";
    message.append(format);
    message += "\": ";
    message.append(reason);
    message += " at offset ";
    // A 64-bit offset has at most 20 decimal digits, so the conversion always fits and its error
    // code needs no check.
    std::array<char, 24> digits;
    const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), offset);
    message.append(digits.data(), r.ptr);
    return message;
}

// Appends the filled-in text to `out`; on the first problem, describes it in *error if given.
bool FormatTo(std::string& out, std::string_view format, std::span<const FormatArg> args,
              std::string* error) {
    bool ok = true;
    // `ok` doubles as the marker for the first problem: once it is false, later failures leave the
    // stored description unchanged.
    auto fail = [&](std::size_t offset, std::string_view reason) {
        if (ok && error != nullptr) {
            *error = DescribeError(format, reason, offset);
        }
        ok = false;
    };
    std::size_t i = 0;
    while (i < format.size()) {
        const std::size_t brace = std::min(format.find_first_of(kBraces, i), format.size());
        out.append(format.substr(i, brace - i));
        i = brace;
        if (i == format.size()) {
            break;
        }
        const char c = format[i];
        // Doubled braces are tested before any parsing, so "{{0}}" yields the literal text "{0}"
        // and never looks up an argument.
        if (i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        Placeholder ph;
        // A '}' that gets this far has no partner, so `ph` stays unparsed; the index check below
        // therefore runs only when no reason is set.
        const char* reason = c == '}' ? "unmatched '}'" : ParsePlaceholder(format, i, ph);
        if (reason == nullptr && ph.index >= args.size()) {
            reason = "the argument index is past the last argument";
        }
        if (reason != nullptr) {
            // A stray '}' is copied alone. An index past the end takes the other path, so "{5}"
            // with two arguments comes out as "{5}".
            const std::size_t end = c == '}' ? i + 1 : MalformedEnd(format, i);
            out.append(format.substr(i, end - i));
            fail(i, reason);
            i = end;
            continue;
        }
        const std::size_t start = out.size();
        // A failure here is only noted: the argument has already appended its plain text, which is
        // still aligned below.
        if (!args[ph.index].AppendTo(out, ph.format)) {
            fail(i, "the number format does not apply to the argument");
        }
        if (ph.alignment != 0) {
            Pad(out, start, ph.alignment);
        }
        i = ph.end;
    }
    return ok;
}

}  // namespace

bool TryFormat(std::string& out, std::string_view format, std::span<const FormatArg> args) {
    // Emptied before anything is read, so neither `format` nor a string argument may refer to the
    // contents of `out`.
    out.clear();
    return FormatTo(out, format, args, nullptr);
}

std::string FormatArgs(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    // A rough guess of eight bytes per argument to save reallocations; the string still grows when
    // the text is longer.
    out.reserve(format.size() + 8 * args.size());
    std::string error;
    if (!FormatTo(out, format, args, &error)) {
        // The error is logged only after the whole text is built, and that text is returned either
        // way.
        Debug::LogError(error);
    }
    return out;
}

}  // namespace engine
