/*
 * Pins the byte layout that BinaryWriter produces and checks that BinaryReader takes it back. The
 * stream holds bare values without type tags, so reads have to repeat the sequence of the writes.
 * A refused read leaves the offset where it was and records an error that carries this offset.
 * Strings are preceded by a length in seven-bit groups, tried at the sizes where that prefix
 * grows, and then with broken prefixes and broken text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"

namespace engine {
namespace {

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
    std::vector<std::byte> bytes;
    for (int v : values) {
        bytes.push_back(static_cast<std::byte>(v));
    }
    return bytes;
}

// Exact bytes are compared because a round trip alone would still pass if writer and reader shared
// a wrong byte order. Int16 -2 is 0xFFFE and so stored FE FF; 1.0f is 0x3F800000 and -2.0 is
// 0xC000000000000000, so their sign and exponent bits come last.
TEST(BinaryIOWriter, WritesLittleEndianInTheManagedLayout) {
    BinaryWriter out;
    out.WriteInt32(0x01020304);
    out.WriteInt16(-2);
    out.WriteUInt64(0x1122334455667788ull);
    out.WriteFloat(1.0f);
    out.WriteDouble(-2.0);
    out.WriteBool(true);
    out.WriteInt8(-1);
    EXPECT_EQ(out.Bytes(), Bytes({0x04, 0x03, 0x02, 0x01,                          // int32
                                  0xFE, 0xFF,                                      // int16 -2
                                  0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  // uint64
                                  0x00, 0x00, 0x80, 0x3F,                          // 1.0f
                                  0,    0,    0,    0,    0,    0,    0x00, 0xC0,  // -2.0
                                  0x01, 0xFF}));
}

// The values sit at or near the limits of their types, so that a wrong width or signedness shows
// up: 65000 taken as a signed 16-bit number would come back as -536.
TEST(BinaryIOReader, ReadsBackEveryTypeAndReachesTheEnd) {
    BinaryWriter out;
    out.WriteUInt8(200);
    out.WriteInt8(-100);
    out.WriteUInt16(65000);
    out.WriteInt16(-30000);
    out.WriteUInt32(4000000000u);
    out.WriteInt32(std::numeric_limits<std::int32_t>::min());
    out.WriteUInt64(std::numeric_limits<std::uint64_t>::max());
    out.WriteInt64(std::numeric_limits<std::int64_t>::min());
    out.WriteFloat(-0.5f);
    out.WriteDouble(1e300);
    out.WriteBool(false);
    BinaryReader in(out.Bytes());
    std::uint8_t u8 = 0;
    std::int8_t i8 = 0;
    std::uint16_t u16 = 0;
    std::int16_t i16 = 0;
    std::uint32_t u32 = 0;
    std::int32_t i32 = 0;
    std::uint64_t u64 = 0;
    std::int64_t i64 = 0;
    float f = 0;
    double d = 0;
    // Starts as true because the stored value is false; a read that left the variable untouched
    // would otherwise go unnoticed.
    bool b = true;
    // The && chain fixes the order of the reads and stops at the first one that fails, so later
    // reads never start from a wrong position.
    ASSERT_TRUE(in.ReadUInt8(u8) && in.ReadInt8(i8) && in.ReadUInt16(u16) && in.ReadInt16(i16) &&
                in.ReadUInt32(u32) && in.ReadInt32(i32) && in.ReadUInt64(u64) &&
                in.ReadInt64(i64) && in.ReadFloat(f) && in.ReadDouble(d) && in.ReadBool(b));
    EXPECT_EQ(u8, 200);
    EXPECT_EQ(i8, -100);
    EXPECT_EQ(u16, 65000);
    EXPECT_EQ(i16, -30000);
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(i32, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(u64, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(i64, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(f, -0.5f);
    EXPECT_EQ(d, 1e300);
    EXPECT_FALSE(b);
    EXPECT_TRUE(in.AtEnd());
}

// A failure does not end the use of the reader. With three bytes, the four-byte read is refused at
// offset 0, yet the two-byte read then succeeds from there; ReadBytes(2) and Skip(2) are refused
// at offset 2, yet the last byte can still be taken. Error() follows along, reporting offset 0,
// then 2, then 3.
TEST(BinaryIOReader, AReadPastTheEndFailsAndMovesNothing) {
    const std::vector<std::byte> data = Bytes({0x01, 0x02, 0x03});
    BinaryReader in(data, "stats.dat");
    std::int32_t value = 77;
    ASSERT_FALSE(in.ReadInt32(value));
    EXPECT_EQ(value, 77);
    EXPECT_EQ(in.Offset(), 0u);
    EXPECT_EQ(in.Error().offset, 0u);
    EXPECT_EQ(in.Error().file, "stats.dat");
    EXPECT_NE(in.Error().what.find("3 bytes left"), std::string::npos) << in.Error().what;

    std::uint16_t half = 0;
    ASSERT_TRUE(in.ReadUInt16(half));
    std::span<const std::byte> rest;
    EXPECT_FALSE(in.ReadBytes(2, rest));
    EXPECT_EQ(in.Error().offset, 2u);
    EXPECT_FALSE(in.Skip(2));
    EXPECT_TRUE(in.ReadBytes(1, rest));
    EXPECT_EQ(rest.size(), 1u);
    std::uint8_t none = 0;
    EXPECT_FALSE(in.ReadUInt8(none));
    EXPECT_EQ(in.Error().offset, 3u);
}

TEST(BinaryIOReader, BooleansAreOneByteZeroOrOne) {
    const std::vector<std::byte> data = Bytes({0x01, 0x00, 0x02});
    BinaryReader in(data);
    bool value = false;
    EXPECT_TRUE(in.ReadBool(value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(in.ReadBool(value));
    EXPECT_FALSE(value);
    // A byte of 2 is refused rather than taken as true, and the error points at that byte.
    EXPECT_FALSE(in.ReadBool(value));
    EXPECT_EQ(in.Error().offset, 2u);
}

struct PrefixCase {
    std::size_t length;
    std::vector<std::byte> prefix;
};

class BinaryIOStringLength : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(BinaryIOStringLength, UsesSevenBitGroupsLowFirst) {
    const std::string text(GetParam().length, 'q');
    BinaryWriter out;
    ASSERT_TRUE(out.WriteString(text));
    const std::vector<std::byte>& bytes = out.Bytes();
    // This has to be an assertion that ends the test: it guarantees that the written bytes are at
    // least as many as the prefix, which std::equal below relies on because it gets no end for its
    // second range.
    ASSERT_EQ(bytes.size(), GetParam().prefix.size() + text.size());
    EXPECT_TRUE(std::equal(GetParam().prefix.begin(), GetParam().prefix.end(), bytes.begin()));
    BinaryReader in(bytes);
    std::string back;
    ASSERT_TRUE(in.ReadString(back));
    EXPECT_EQ(back, text);
    EXPECT_TRUE(in.AtEnd());
}

// The lengths lie on both sides of the points where the prefix gains a byte. 127 still fits in
// seven bits. 128 has seven zero bits at the bottom, written as 0x80 with the continuation bit
// set, followed by 0x01. 16383 is 127 + 127 * 128 and gives FF 7F, while 16384 needs a third byte.
INSTANTIATE_TEST_SUITE_P(BinaryIOLengths, BinaryIOStringLength,
                         ::testing::Values(PrefixCase{0, Bytes({0x00})},
                                           PrefixCase{127, Bytes({0x7F})},
                                           PrefixCase{128, Bytes({0x80, 0x01})},
                                           PrefixCase{16383, Bytes({0xFF, 0x7F})},
                                           PrefixCase{16384, Bytes({0x80, 0x80, 0x01})}));

struct BadString {
    std::string name;
    std::vector<std::byte> bytes;
    std::string expected;
};

class BinaryIOBadString : public ::testing::TestWithParam<BadString> {};

TEST_P(BinaryIOBadString, IsRejectedAtItsStart) {
    BinaryReader in(GetParam().bytes);
    std::string out = "unchanged";
    ASSERT_FALSE(in.ReadString(out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(in.Offset(), 0u);
    EXPECT_EQ(in.Error().offset, 0u);
    EXPECT_NE(in.Error().what.find(GetParam().expected), std::string::npos) << in.Error().what;
}

// The first five cases fail on the prefix or on the length it announces; in PrefixCutShort the
// byte 0x80 promises another that is not there. The last three have a correct length but bad text:
// 0x28 cannot continue the sequence begun by 0xC3, C0 AF spells '/' in two bytes instead of one,
// and ED A0 80 encodes the surrogate U+D800.
INSTANTIATE_TEST_SUITE_P(
    BinaryIOBadStrings, BinaryIOBadString,
    ::testing::Values(
        BadString{"SixBytePrefix", Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), "at most 5 bytes"},
        BadString{"LengthAbove2To31", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "below 2^31"},
        BadString{"LengthLargerThanTheBytesLeft", Bytes({0x05, 'a', 'b'}), "string of 5 bytes"},
        BadString{"PrefixCutShort", Bytes({0x80}), "found the end of the data"},
        BadString{"Empty", Bytes({}), "found the end of the data"},
        BadString{"MalformedUtf8", Bytes({0x02, 0xC3, 0x28}), "malformed UTF-8"},
        BadString{"OverlongUtf8", Bytes({0x02, 0xC0, 0xAF}), "malformed UTF-8"},
        BadString{"SurrogateUtf8", Bytes({0x03, 0xED, 0xA0, 0x80}), "malformed UTF-8"}),
    [](const ::testing::TestParamInfo<BadString>& info) { return info.param.name; });

// Four bytes of 0xFF supply 28 one bits and 0x07 adds three more, which makes 2^31 - 1; with 0x0F
// as the last byte the length is refused. The prefix is read on its own because ReadString would
// also demand that many bytes of text.
TEST(BinaryIOReader, TheLargestFiveBytePrefixIsAccepted) {
    const std::vector<std::byte> data = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07});
    BinaryReader in(data);
    std::uint32_t length = 0;
    ASSERT_TRUE(in.Read7BitLength(length));
    EXPECT_EQ(length, 0x7FFFFFFFu);
}

}  // namespace
}  // namespace engine
