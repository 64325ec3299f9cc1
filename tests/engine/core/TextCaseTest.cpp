/*
 * Checks that ToUpperText raises the letters of several scripts in UTF-8 and leaves other bytes as
 * they are.
 */
#include "engine/core/TextCase.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCaseTest, UpperCaseOfTheTablesScripts) {
    // ß is expected to stay, and both forms of small sigma share the capital Σ.
    const std::pair<const char*, const char*> cases[] = {
        {"Objective complete", "OBJECTIVE COMPLETE"},
        {"Задача выполнена", "ЗАДАЧА ВЫПОЛНЕНА"},
        {"ёж и ђ", "ЁЖ И Ђ"},
        {"ça déjà über ÿ", "ÇA DÉJÀ ÜBER Ÿ"},
        {"straße", "STRAßE"},
        {"łódź ščř", "ŁÓDŹ ŠČŘ"},
        {"αβγ ς ά", "ΑΒΓ Σ Ά"},
        {"ѣ ґ ӂ", "Ѣ Ґ Ӂ"},
        {"12 + x = 7 ÷ 2", "12 + X = 7 ÷ 2"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(engine::ToUpperText(text), expected) << text;
    }
}

TEST(TextCaseTest, UpperCaseLettersAndMalformedBytesStayAsTheyAre) {
    EXPECT_EQ(engine::ToUpperText("ABC ЖЁ ÀÉ Ł"), "ABC ЖЁ ÀÉ Ł");
    // 0xff never occurs in UTF-8, and 0xd0 opens a two-byte sequence that is cut off here. The
    // literal is split because "b" would otherwise be read as part of the hex escape.
    const std::string broken = std::string("a\xff") + "b\xd0";
    EXPECT_EQ(engine::ToUpperText(broken), std::string("A\xff") + "B\xd0");
}

}  // namespace
