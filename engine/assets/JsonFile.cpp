#include "engine/assets/JsonFile.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/serialization/AtomicFile.h"

namespace engine {

namespace {

std::string At(TextPosition p) {
    return Format("line {0}, column {1}", p.line, p.column);
}

// The offset of the first bracket that opens level maxDepth + 1, or npos.
// Strings are skipped so that brackets inside them do not count; text that
// is not JSON at all is left to the parser to report.
std::size_t FindTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return i;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

// nlohmann's message without its "[json.exception...] " tag and its
// "parse error at line L, column C: " prefix, whose position we give ourselves.
std::string ParserMessage(const nlohmann::json::exception& e) {
    std::string what = e.what();
    if (const auto tag = what.find("] "); what.starts_with("[json.") && tag != std::string::npos) {
        what.erase(0, tag + 2);
    }
    const auto column = what.find("column ");
    const auto colon = column == std::string::npos ? column : what.find(": ", column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

TextPosition PositionInText(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    TextPosition p;
    p.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const auto newline = before.find_last_of('\n');
    p.column = newline == std::string_view::npos ? offset + 1 : offset - newline;
    return p;
}

SerialResult<nlohmann::json> ParseJson(std::string_view text, const std::string& file,
                                       int maxDepth) {
    if (const std::size_t deep = FindTooDeep(text, maxDepth); deep != std::string_view::npos) {
        return SerialError(
            Format("{0}: nested deeper than {1} levels", At(PositionInText(text, deep)), maxDepth),
            std::nullopt, file);
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts the characters read, the failing one included.
        const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        return SerialError(At(PositionInText(text, offset)) + ": " + ParserMessage(e), std::nullopt,
                           file);
    } catch (const nlohmann::json::exception& e) {
        return SerialError(ParserMessage(e), std::nullopt, file);
    }
}

SerialResult<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::size_t maxBytes,
                                          int maxDepth) {
    const auto bytes = ReadFileBytes(file, maxBytes);
    if (!bytes.Ok()) {
        SerialError error = bytes.Error();
        if (error.file.empty()) {
            error.file = file.string();
        }
        return error;
    }
    const auto* begin = reinterpret_cast<const char*>(bytes.Value().data());
    return ParseJson(std::string_view(begin, bytes.Value().size()), file.string(), maxDepth);
}

}  // namespace engine
