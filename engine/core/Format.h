#pragma once

// Composite format strings: Format("{0} of {1:00}", a, b).
//
// A placeholder is {index[,alignment][:format]}:
//   index      zero-based argument number (0..999999); arguments may be used in any order and
//              any number of times.
//   alignment  minimum field width (up to 999999) counted in Unicode code points of the UTF-8
//              text; positive right-aligns, negative left-aligns, padding is spaces. Longer text
//              is never cut.
//   format     passed to the argument: number format strings for numbers (see NumberFormat.h),
//              ToString(format) for types that take one, ignored for everything else. It may
//              not contain braces.
// "{{" and "}}" are literal braces. Spaces are allowed after the index and around the alignment
// number, nowhere else. Text is treated as bytes; only the alignment is UTF-8 aware.
//
// Failure behaviour: nothing throws and nothing is undefined. A malformed placeholder (unclosed
// or stray brace, index past the last argument, bad alignment) is copied to the output
// verbatim, and a number format that does not apply to its argument prints the number's plain
// text. Format() then logs one error naming the format string through Debug::LogError;
// TryFormat() reports the problem by returning false instead and logs nothing.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// A type-erased reference to one argument of Format(). It does not own what it refers to:
/// strings and custom objects must outlive the FormatArg, which Format() guarantees by building
/// the arguments for the duration of the call. Build one with MakeFormatArg().
class FormatArg {
public:
    enum class Kind : std::uint8_t { Bool, Char, Signed, Unsigned, Float, Double, String, Custom };

    /// Appends the text of `object` to `out`; `format` is the placeholder's format (maybe empty).
    using Writer = void (*)(std::string& out, const void* object, std::string_view format);

    static FormatArg FromBool(bool value) noexcept;
    static FormatArg FromChar(char value) noexcept;
    /// `byteWidth` (1, 2, 4 or 8) is the size of the original type; hex output of negative
    /// values uses the two's complement of that width.
    static FormatArg FromSigned(std::int64_t value, int byteWidth) noexcept;
    static FormatArg FromUnsigned(std::uint64_t value, int byteWidth) noexcept;
    static FormatArg FromFloat(float value) noexcept;
    static FormatArg FromDouble(double value) noexcept;
    static FormatArg FromString(std::string_view value) noexcept;
    static FormatArg FromCustom(const void* object, Writer writer) noexcept;

    Kind GetKind() const noexcept { return kind_; }

    /// Appends the argument's text for the placeholder format `format`. Returns false when
    /// `format` is a number format that does not apply to this argument (the plain text is
    /// appended then).
    bool AppendTo(std::string& out, std::string_view format) const;

private:
    explicit FormatArg(Kind kind) noexcept : kind_(kind) {}

    struct StringRef {
        const char* data;
        std::size_t size;
    };
    struct CustomRef {
        const void* object;
        Writer writer;
    };
    union {
        bool bool_;
        char char_;
        std::int64_t signed_;
        std::uint64_t unsigned_;
        float float_;
        double double_;
        StringRef string_;
        CustomRef custom_;
    };
    Kind kind_;
    std::uint8_t byteWidth_ = 8;
};

/// Replaces `out` with `format` filled in from `args`. Returns false if the format string is
/// malformed or a number format does not apply to its argument; `out` then holds the same text
/// Format() would return. Never logs.
bool TryFormat(std::string& out, std::string_view format, std::span<const FormatArg> args);

/// Like TryFormat(), but logs one error naming the format string when it is malformed.
std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

namespace format_detail {

// Stops ordinary lookup so that only argument-dependent lookup finds a free ToString, and turns
// a match that needs a conversion into a deleted (hence rejected) call.
template <class T>
void ToString(const T&) = delete;

template <class T>
concept HasAdlToString = requires(const T& value) {
    { ToString(value) } -> std::convertible_to<std::string_view>;
};

template <class T>
concept HasMemberToString = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string_view>;
};

template <class T>
concept HasMemberToStringFormat = requires(const T& value, std::string_view format) {
    { value.ToString(format) } -> std::convertible_to<std::string_view>;
};

template <class T>
void WriteMember(std::string& out, const void* object, std::string_view format) {
    const T& value = *static_cast<const T*>(object);
    if constexpr (HasMemberToStringFormat<T> && HasMemberToString<T>) {
        out += format.empty() ? std::string(value.ToString()) : std::string(value.ToString(format));
    } else if constexpr (HasMemberToStringFormat<T>) {
        out += value.ToString(format);
    } else {
        out += value.ToString();
    }
}

template <class T>
void WriteAdl(std::string& out, const void* object, std::string_view) {
    out += ToString(*static_cast<const T*>(object));
}

template <class T>
inline constexpr bool kUnsupported = false;

}  // namespace format_detail

/// Converts one argument. Supported: bool ("True"/"False"), char, every other integer type,
/// float, double, long double (as double), std::string, std::string_view, char arrays,
/// const char* (null and nullptr print nothing), types with a member ToString() and/or
/// ToString(std::string_view format), types with a free ToString(const T&) found by
/// argument-dependent lookup, and enums (their ToString if one is found, else the underlying
/// integer). Anything else fails to compile.
template <class T>
FormatArg MakeFormatArg(const T& value) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return FormatArg::FromBool(value);
    } else if constexpr (std::is_same_v<U, char>) {
        return FormatArg::FromChar(value);
    } else if constexpr (std::is_same_v<U, wchar_t> || std::is_same_v<U, char8_t> ||
                         std::is_same_v<U, char16_t> || std::is_same_v<U, char32_t>) {
        static_assert(format_detail::kUnsupported<T>, "Format: wide characters are not supported");
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        return FormatArg::FromSigned(value, static_cast<int>(sizeof(U)));
    } else if constexpr (std::is_integral_v<U>) {
        return FormatArg::FromUnsigned(value, static_cast<int>(sizeof(U)));
    } else if constexpr (std::is_same_v<U, float>) {
        return FormatArg::FromFloat(value);
    } else if constexpr (std::is_floating_point_v<U>) {
        return FormatArg::FromDouble(static_cast<double>(value));
    } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return FormatArg::FromString(std::string_view());
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        return FormatArg::FromString(value != nullptr ? std::string_view(value)
                                                      : std::string_view());
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return FormatArg::FromString(std::string_view(value));
    } else if constexpr (format_detail::HasMemberToString<U> ||
                         format_detail::HasMemberToStringFormat<U>) {
        return FormatArg::FromCustom(&value, &format_detail::WriteMember<U>);
    } else if constexpr (format_detail::HasAdlToString<U>) {
        return FormatArg::FromCustom(&value, &format_detail::WriteAdl<U>);
    } else if constexpr (std::is_enum_v<U>) {
        using Underlying = std::underlying_type_t<U>;
        const auto number = static_cast<Underlying>(value);
        if constexpr (std::is_signed_v<Underlying>) {
            return FormatArg::FromSigned(number, static_cast<int>(sizeof(Underlying)));
        } else {
            return FormatArg::FromUnsigned(number, static_cast<int>(sizeof(Underlying)));
        }
    } else {
        static_assert(format_detail::kUnsupported<T>,
                      "Format: the argument type has no text form; give it a member "
                      "std::string ToString() const or a free ToString(const T&)");
    }
}

/// Fills in the composite format string `format` from `args` (see the top of this file).
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> erased{MakeFormatArg(args)...};
    return FormatArgs(format, erased);
}

}  // namespace engine
