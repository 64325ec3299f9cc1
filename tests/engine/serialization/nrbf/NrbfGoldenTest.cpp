/*
 * Pins the format down from both sides with the same table: each case pairs a hand-written stream
 * with the model it stands for. The writer must turn the model into exactly those bytes, and the
 * reader must turn the bytes into an equal model and consume them all. Separate tests check stream
 * sizes, the class layout shared between list items, and bytes left after the end of the graph.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/GraphWriter.h"
#include "tests/engine/serialization/nrbf/NrbfTestData.h"

namespace engine::nrbf {
namespace {

using testing::ItemListBytes;

struct GoldenCase {
    std::string name;
    // Both sides are functions, so each test builds its own stream and model and shares no nodes
    // with another.
    std::function<std::vector<std::byte>()> bytes;
    std::function<Value()> model;
};

// Turns bytes into text so that a failed comparison prints readable hex. The high four bits come
// first: 0x1F becomes "1F ".
std::string Hex(const std::vector<std::byte>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::byte b : bytes) {
        const auto v = std::to_integer<unsigned>(b);
        text += kDigits[v >> 4];
        text += kDigits[v & 0xF];
        text += ' ';
    }
    return text;
}

class NrbfGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(NrbfGolden, WriterProducesTheHandWrittenBytes) {
    auto written = WriteGraph(GetParam().model());
    ASSERT_TRUE(written.Ok()) << written.Error().Message();
    // A byte-for-byte match also fixes the choice of records and the numbering of ids, which a
    // round trip alone would not notice.
    EXPECT_EQ(Hex(written.Value()), Hex(GetParam().bytes()));
}

TEST_P(NrbfGolden, ReaderBuildsTheExpectedModel) {
    const std::vector<std::byte> bytes = GetParam().bytes();
    auto read = ReadGraph(bytes);
    ASSERT_TRUE(read.Ok()) << read.Error().Message();
    EXPECT_TRUE(read.Value().root == GetParam().model());
    EXPECT_EQ(read.Value().bytesConsumed, bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    NrbfRecords, NrbfGolden,
    ::testing::Values(
        GoldenCase{"SmallRecord", testing::SmallRecordBytes, testing::SmallRecordModel},
        GoldenCase{"ListOfTwoRecords", ItemListBytes, testing::ItemListModel},
        GoldenCase{"Int32Array", testing::IntArrayBytes, testing::IntArrayModel},
        GoldenCase{"NullMember", testing::NullMemberBytes, testing::NullMemberModel},
        GoldenCase{"RepeatedString", testing::RepeatedStringBytes, testing::RepeatedStringModel}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

// Other tests patch these streams at fixed offsets. A size of 87 puts the small record's
// MessageEnd at 86, the offset they use for it.
TEST(NrbfGoldenDetails, TheHandWrittenStreamsHaveTheirDocumentedSizes) {
    EXPECT_EQ(testing::SmallRecordBytes().size(), 87u);
    EXPECT_EQ(ItemListBytes().size(), 223u);
}

TEST(NrbfGoldenDetails, ListItemsReadBackThroughClassWithIdShareOneClassLayout) {
    auto read = ReadGraph(ItemListBytes());
    ASSERT_TRUE(read.Ok()) << read.Error().Message();
    const ObjectArray* items = read.Value().root.AsRecord()->Find("_items")->AsObjectArray();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->elements.size(), 2u);
    // The second item is a ClassWithId record, which carries only an object id and a metadata id
    // before its values. Its class, library and member names must all come from the first item's
    // record.
    const ClassRecord* second = items->elements[1].AsRecord();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->className, "Game.Item");
    EXPECT_EQ(second->libraryName, "GameLib");
    ASSERT_EQ(second->members.size(), 2u);
    EXPECT_EQ(second->members[0].name, "Name");
    EXPECT_EQ(*second->members[0].value.AsString(), "b");
}

TEST(NrbfGoldenDetails, TrailingBytesAfterMessageEndAreIgnored) {
    std::vector<std::byte> bytes = testing::SmallRecordBytes();
    const std::size_t graphSize = bytes.size();
    // An older, longer graph's tail left behind by an in-place rewrite.
    const std::vector<std::byte> tail = ItemListBytes();
    // Appends 183 bytes that begin partway through the item list, with no stream header of their
    // own, so they make sense only if the reader ignores them.
    bytes.insert(bytes.end(), tail.begin() + 40, tail.end());
    auto read = ReadGraph(bytes);
    ASSERT_TRUE(read.Ok()) << read.Error().Message();
    EXPECT_EQ(read.Value().bytesConsumed, graphSize);
    EXPECT_TRUE(read.Value().root == testing::SmallRecordModel());
}

}  // namespace
}  // namespace engine::nrbf
