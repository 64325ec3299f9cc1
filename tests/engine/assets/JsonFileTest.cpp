/*
 * Checks how JSON text and files turn into either a parsed value or an error that leads to the
 * fault. PositionInText maps an offset to a line and column, ParseJson puts a position of that
 * form behind the name its caller gives the text, and ReadJsonFile does the same work from disk
 * under a size limit. Results are tested with Ok() before Error() or Value() is read.
 */
#include "engine/assets/JsonFile.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempFolder.h"

namespace engine {
namespace {

TEST(JsonFile, PositionsCountLinesAndColumnsFromOne) {
    struct Case {
        const char* text;
        std::size_t offset;
        std::size_t line;
        std::size_t column;
    };
    const Case cases[] = {
        {"", 0, 1, 1},      {"abc", 0, 1, 1},   {"abc", 2, 1, 3},      {"a\nbc", 1, 1, 2},
        {"a\nbc", 2, 2, 1}, {"a\nbc", 3, 2, 2}, {"a\n\n\nx", 4, 4, 1}, {"abc", 99, 1, 4},
    };
    for (const Case& c : cases) {
        const TextPosition p = PositionInText(c.text, c.offset);
        EXPECT_EQ(p.line, c.line) << c.text << " @" << c.offset;
        EXPECT_EQ(p.column, c.column) << c.text << " @" << c.offset;
    }
}

TEST(JsonFile, ErrorsNameTheFileLineAndColumnAndTheParsersReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The position is that of the first character that cannot continue: after "tru" it is the
    // space in column 10. Text that ends too early is reported one past its end, so the five
    // characters of "[1, 2" give column 6.
    const Case cases[] = {
        {"{\"a\": 1,\n \"b\": tru }", "f.json: line 2, column 10: syntax error"},
        {"[1, 2", "f.json: line 1, column 6: syntax error"},
        {"", "f.json: line 1, column 1: syntax error"},
        {"{\"a\": 1}\n x", "f.json: line 2, column 2: syntax error"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseJson(c.text, "f.json");
        ASSERT_FALSE(parsed.Ok()) << c.text;
        const std::string message = parsed.Error().Message();
        // rfind with start 0 matches at the front alone, so this is a prefix test and the parser's
        // own detail may follow.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
    }
    // 1e400 is well-formed but exceeds the range of a double; this message carries the reason
    // straight after the name, with no line or column.
    auto overflow = ParseJson("[1e400]", "f.json");
    ASSERT_FALSE(overflow.Ok());
    EXPECT_NE(overflow.Error().Message().find("f.json: number overflow"), std::string::npos)
        << overflow.Error().Message();
    auto good = ParseJson("{\"a\": [1, {\"b\": null}]}", "f.json");
    ASSERT_TRUE(good.Ok());
    EXPECT_EQ(good.Value()["a"][1]["b"], nullptr);
}

TEST(JsonFile, NestingIsBoundedAndBracketsInsideStringsDoNotCount) {
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_TRUE(ParseJson(nested(kMaxJsonDepth), "f.json").Ok());
    auto deep = ParseJson(nested(kMaxJsonDepth + 1), "f.json");
    ASSERT_FALSE(deep.Ok());
    // The bracket that goes too deep is the 513th character, hence column 513.
    EXPECT_EQ(deep.Error().Message(), "f.json: line 1, column 513: nested deeper than 512 levels");
    EXPECT_TRUE(ParseJson(nested(3), "f.json", 3).Ok());
    // The object counts as a level too: one brace and three brackets make 4, over the limit of 3.
    EXPECT_FALSE(ParseJson("{\"a\": [[[]]]}", "f.json", 3).Ok());
    // The escaped quote must not end the string, or the brackets after it would be counted; the
    // real depth is 1.
    EXPECT_TRUE(ParseJson(R"({"a": "[[[[{{{{\"[[["})", "f.json", 2).Ok());
}

TEST(JsonFile, FilesThatCannotBeReadFailWithTheirName) {
    test_support::TempFolder folder("json-file");
    auto missing = ReadJsonFile(folder / "none.json", 1024);
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().Message().find("none.json"), std::string::npos);
    // Valid JSON of 2002 bytes, so the failure comes from the 1024 limit and not from syntax.
    folder.Write("big.json", "[" + std::string(2000, ' ') + "]");
    auto big = ReadJsonFile(folder / "big.json", 1024);
    ASSERT_FALSE(big.Ok());
    EXPECT_NE(big.Error().Message().find("big.json"), std::string::npos);
    folder.Write("ok.json", "{\"x\": 1}");
    auto ok = ReadJsonFile(folder / "ok.json", 1024);
    ASSERT_TRUE(ok.Ok());
    EXPECT_EQ(ok.Value()["x"], 1);
}

}  // namespace
}  // namespace engine
