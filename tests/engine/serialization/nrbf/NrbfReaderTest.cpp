#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/serialization/nrbf/GraphReader.h"
#include "tests/engine/serialization/nrbf/NrbfTestData.h"

// Records that the runtime's formatter writes and our writer does not: BinaryArray,
// the member-type-less class records with MemberPrimitiveTyped values, inline records.

namespace engine::nrbf {
namespace {

using testing::ByteSpell;

Value ReadOk(const std::vector<std::byte>& bytes, const ReadOptions& options = {}) {
    auto read = ReadGraph(bytes, options);
    EXPECT_TRUE(read.Ok()) << read.Error().Message();
    return read.Ok() ? read.Value().root : Value();
}

TEST(NrbfReaderAccepts, BinaryArrayOfPrimitives) {
    ByteSpell s;
    testing::Header(s);
    s.B({0x07, 0x01, 0, 0, 0})  // BinaryArray id 1
        .B({0x00})              // Single
        .B({0x01, 0, 0, 0})     // rank 1
        .B({0x02, 0, 0, 0})     // length 2
        .B({0x00, 0x08})        // Primitive Int32
        .B({0x05, 0, 0, 0, 0x06, 0, 0, 0})
        .B({0x0B});
    auto expected = std::make_shared<PrimitiveArray>();
    expected->elementType = PrimitiveType::Int32;
    expected->elements = {std::int32_t{5}, std::int32_t{6}};
    EXPECT_TRUE(ReadOk(s.Done()) == Value::FromArray(expected));
}

TEST(NrbfReaderAccepts, BinaryArrayOfAClassTypeWithRecordsAfterIt) {
    ByteSpell s;
    testing::Header(s);
    s.B({0x07, 0x01, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x02, 0, 0, 0})  // BinaryArray id 1, length 2
        .B({0x04, 0x09})
        .T("Game.Item")
        .B({0x02, 0, 0, 0})        // Class Game.Item, library 2
        .B({0x09, 0x03, 0, 0, 0})  // MemberReference id 3
        .B({0x0A});                // ObjectNull
    testing::GameLib(s);
    s.B({0x05, 0x03, 0, 0, 0, 0x09})
        .T("Game.Item")
        .B({0x02, 0, 0, 0})
        .B({0x04})
        .T("Name")
        .B({0x05})
        .T("Count")
        .B({0x01, 0x00, 0x08, 0x02, 0, 0, 0})
        .B({0x06, 0x04, 0, 0, 0, 0x01})
        .T("a")
        .B({0x01, 0, 0, 0})
        .B({0x0B});
    auto expected = std::make_shared<ObjectArray>();
    expected->elements = {testing::MakeItem("a", 1), Value()};
    EXPECT_TRUE(ReadOk(s.Done()) == Value::FromArray(expected));
}

TEST(NrbfReaderAccepts, ClassWithMembersWhoseValuesAreTypedRecords) {
    ByteSpell s;
    testing::Header(s);
    testing::GameLib(s);
    s.B({0x03, 0x01, 0, 0, 0, 0x09})
        .T("Game.Item")
        .B({0x02, 0, 0, 0})  // ClassWithMembers id 1
        .B({0x04})
        .T("Name")
        .B({0x05})
        .T("Count")
        .B({0x02, 0, 0, 0})  // library id 2
        .B({0x06, 0x03, 0, 0, 0, 0x01})
        .T("a")                          // Name: BinaryObjectString id 3
        .B({0x08, 0x08, 0x01, 0, 0, 0})  // Count: MemberPrimitiveTyped Int32 1
        .B({0x0B});
    EXPECT_TRUE(ReadOk(s.Done()) == testing::MakeItem("a", 1));
}

// Game.Box {inner: Object}: each box holds the next one inline (as value types are
// written), the innermost holds null.
std::vector<std::byte> NestedBoxes() {
    ByteSpell s;
    testing::Header(s);
    testing::GameLib(s);
    s.B({0x05, 0x01, 0, 0, 0, 0x08})
        .T("Game.Box")
        .B({0x01, 0, 0, 0})
        .B({0x05})
        .T("inner")
        .B({0x02})                                // Object
        .B({0x02, 0, 0, 0})                       // library id 2
        .B({0x01, 0x03, 0, 0, 0, 0x01, 0, 0, 0})  // inline ClassWithId id 3 (offset 59)
        .B({0x01, 0x04, 0, 0, 0, 0x01, 0, 0, 0})  // inline ClassWithId id 4 (offset 68)
        .B({0x0A})
        .B({0x0B});
    return s.Done();
}

TEST(NrbfReaderAccepts, InlineRecordsNestedInMembers) {
    Value expected;
    for (int i = 0; i < 3; ++i) {
        auto box = MakeRecord("Game.Box", "GameLib");
        box->Add("inner", expected);
        expected = Value::FromRecord(box);
    }
    EXPECT_TRUE(ReadOk(NestedBoxes()) == expected);

    ReadOptions shallow;
    shallow.limits.maxDepth = 2;
    auto read = ReadGraph(NestedBoxes(), shallow);
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.Error().offset, 68u) << read.Error().Message();
}

TEST(NrbfReaderAccepts, ReferencesToStringsDefinedLater) {
    ByteSpell s;
    testing::Header(s);
    s.B({0x11, 0x01, 0, 0, 0, 0x03, 0, 0, 0})  // ArraySingleString id 1, length 3
        .B({0x09, 0x02, 0, 0, 0})              // reference to string 2, not yet read
        .B({0x06, 0x02, 0, 0, 0, 0x02})
        .T("hi")  // string 2
        .B({0x0A})
        .B({0x0B});
    auto expected = std::make_shared<StringArray>();
    expected->elements = {"hi", "hi", std::nullopt};
    EXPECT_TRUE(ReadOk(s.Done()) == Value::FromArray(expected));
}

}  // namespace
}  // namespace engine::nrbf
