/*
 * Checks the Base64 codec against fixed pairs in both directions, then over the 256 byte values,
 * then with malformed text. The parameterised suites take plain structs as cases: one holds both
 * sides of a pair, the other holds bad text, the character offset to be reported and a fragment of
 * the message. Decoding returns a result object, so each test asserts success or failure before it
 * touches the value or the error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/serialization/Base64.h"

namespace engine {
namespace {

std::vector<std::byte> BytesOf(std::string_view text) {
    std::vector<std::byte> bytes;
    for (char c : text) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    return bytes;
}

struct Vector {
    std::string plain;
    std::string encoded;
};

class Base64Rfc4648 : public ::testing::TestWithParam<Vector> {};

TEST_P(Base64Rfc4648, EncodesAndDecodes) {
    EXPECT_EQ(Base64Encode(BytesOf(GetParam().plain)), GetParam().encoded);
    auto decoded = Base64Decode(GetParam().encoded);
    ASSERT_TRUE(decoded.Ok()) << decoded.Error().Message();
    EXPECT_EQ(decoded.Value(), BytesOf(GetParam().plain));
}

INSTANTIATE_TEST_SUITE_P(Base64Vectors, Base64Rfc4648,
                         ::testing::Values(Vector{"", ""}, Vector{"f", "Zg=="},
                                           Vector{"fo", "Zm8="}, Vector{"foo", "Zm9v"},
                                           Vector{"foob", "Zm9vYg=="}, Vector{"fooba", "Zm9vYmE="},
                                           Vector{"foobar", "Zm9vYmFy"}));

TEST(Base64, EveryByteValueRoundTripsThroughTheWholeAlphabet) {
    std::vector<std::byte> all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<std::byte>(i));
    }
    const std::string text = Base64Encode(all);
    // 256 bytes make 85 full groups of three and one byte over, so 86 groups of four characters,
    // 344 in total, the last one padded with "==".
    EXPECT_EQ(text.size(), 344u);
    // The two symbols of the alphabet that are not letters or digits do occur here: the group F9
    // FA FB starts with bits 111110 (62), which is '+', and FC FD FE starts with 111111 (63),
    // which is '/'.
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    auto back = Base64Decode(text);
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Value(), all);
}

struct BadText {
    std::string name;
    std::string text;
    std::size_t offset;
    std::string expected;
};

class Base64Rejects : public ::testing::TestWithParam<BadText> {};

TEST_P(Base64Rejects, WithTheCharacterOffset) {
    auto decoded = Base64Decode(GetParam().text);
    ASSERT_FALSE(decoded.Ok());
    EXPECT_EQ(decoded.Error().offset, GetParam().offset) << decoded.Error().Message();
    EXPECT_NE(decoded.Error().what.find(GetParam().expected), std::string::npos)
        << decoded.Error().what;
}

// Apart from the first case the lengths are multiples of four, so the length check cannot mask the
// fault under test. In "Zh==" the 'h' is 33, binary 100001, and its low four bits fall outside the
// decoded byte, so they must be zero; in "Zm9=" the '9' is 61, binary 111101, with two such bits.
INSTANTIATE_TEST_SUITE_P(
    Base64BadInput, Base64Rejects,
    ::testing::Values(BadText{"LengthNotAMultipleOfFour", "Zg=", 3, "multiple of 4"},
                      BadText{"CharacterOutsideTheAlphabet", "Zm9v!A==", 4, "found '!'"},
                      BadText{"LineBreak", "Zm9\nYg==", 3, "found byte 10"},
                      BadText{"UrlSafeAlphabet", "Zm9-", 3, "found '-'"},
                      BadText{"PaddingTooEarlyInAGroup", "Z===", 1, "last two places"},
                      BadText{"PaddingInAnInnerGroup", "Zg==Zm8=", 2, "last two places"},
                      BadText{"DataAfterPadding", "Zm=v", 3, "after '='"},
                      BadText{"NonZeroBitsBeforePadding", "Zh==", 1, "zero bits"},
                      BadText{"NonZeroBitsBeforeOnePad", "Zm9=", 2, "zero bits"}),
    [](const ::testing::TestParamInfo<BadText>& info) { return info.param.name; });

}  // namespace
}  // namespace engine
