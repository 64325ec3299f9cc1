/*
 * Feeds hand-spelled array records through ReadGraph and compares the root value, or the error,
 * with what the case expects. A case is a function that appends records to a ByteSpell; Stream
 * wraps them into a complete stream, so the case spells just the array and its elements. Accepted
 * cases build their expected value separately, while refused ones give a byte offset counted from
 * the start of the whole stream and a part of the message.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/serialization/nrbf/GraphReader.h"
#include "tests/engine/serialization/nrbf/NrbfTestData.h"

// The element readers of the array records, string and object arrays alike: null runs,
// references and values in any order, and each way an element can be refused.

namespace engine::nrbf {
namespace {

using testing::ByteSpell;

// The header, then `records`, then MessageEnd. The first record starts at offset 17.
std::vector<std::byte> Stream(const std::function<void(ByteSpell&)>& records) {
    ByteSpell s;
    testing::Header(s);
    records(s);
    s.B({0x0B});
    return s.Done();
}

// Builds the expected string array; std::nullopt stands for a null element, which is distinct from
// an empty string.
Value Strings(std::vector<std::optional<std::string>> elements) {
    auto array = std::make_shared<StringArray>();
    array->elements = std::move(elements);
    return Value::FromArray(std::move(array));
}

struct AcceptedCase {
    const char* name;
    std::function<void(ByteSpell&)> records;
    std::function<Value()> expected;
};

// A run of nulls counts as several elements, so the records are fewer than the declared length. In
// the first case 2 nulls, "a", a reference to it and a single null fill the length of 5, and the
// reference yields "a" again. The run record 0x0D has a one-byte count, whereas 0x0E has a
// four-byte one.
TEST(NrbfArrayElements, NullRunsReferencesAndValuesFillTheArrayInOrder) {
    const AcceptedCase cases[] = {
        {"ArraySingleString",
         [](ByteSpell& s) {
             s.B({0x11, 0x01, 0, 0, 0, 0x05, 0, 0, 0})  // ArraySingleString id 1, length 5
                 .B({0x0D, 0x02})                       // 2 nulls
                 .B({0x06, 0x02, 0, 0, 0, 0x01})
                 .T("a")                    // string 2
                 .B({0x09, 0x02, 0, 0, 0})  // reference to string 2
                 .B({0x0A});                // null
         },
         [] {
             return Strings({std::nullopt, std::nullopt, "a", "a", std::nullopt});
         }},
        {"BinaryArrayOfStrings",
         [](ByteSpell& s) {
             s.B({0x07, 0x01, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x03, 0, 0, 0})  // length 3
                 .B({0x01})                                                  // String
                 .B({0x06, 0x02, 0, 0, 0, 0x01})
                 .T("x")
                 .B({0x0D, 0x02});  // 2 nulls
         },
         [] {
             return Strings({"x", std::nullopt, std::nullopt});
         }},
        {"ArraySingleObjectWithARunOfNulls",
         [](ByteSpell& s) {
             s.B({0x10, 0x01, 0, 0, 0, 0x03, 0, 0, 0})  // ArraySingleObject id 1, length 3
                 .B({0x0E, 0x02, 0, 0, 0})              // ObjectNullMultiple: 2 nulls
                 .B({0x06, 0x02, 0, 0, 0, 0x01})
                 .T("o");
         },
         [] {
             auto array = std::make_shared<ObjectArray>();
             array->elements = {Value(), Value(), Value::FromString("o")};
             return Value::FromArray(std::move(array));
         }},
    };
    for (const AcceptedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Value expected = c.expected();
        auto read = ReadGraph(Stream(c.records));
        ASSERT_TRUE(read.Ok()) << read.Error().Message();
        // The expected value owns an array of its own, so the comparison has to go by content and
        // not by shared pointer.
        EXPECT_TRUE(read.Value().root == expected);
    }
}

struct RefusedCase {
    const char* name;
    std::function<void(ByteSpell&)> records;
    std::size_t offset;
    const char* what;
};

// The offsets follow from the 17 header bytes. A single-dimension array record has a type byte, a
// four-byte id and a four-byte length, so its length field is at 17 + 5 = 22 and whatever comes
// next is at 17 + 9 = 26. An excessive length is reported at the length field, a bad element at
// the element's first byte.
TEST(NrbfArrayElements, RefusedElementsNameTheirOffset) {
    const RefusedCase cases[] = {
        {"AnIntegerInAStringArray",
         [](ByteSpell& s) {
             s.B({0x11, 0x01, 0, 0, 0, 0x01, 0, 0, 0})
                 .B({0x08, 0x08, 0x07, 0, 0, 0});  // MemberPrimitiveTyped Int32 7 (at 26)
         },
         26, "expected a string element"},
        {"ANullRunPastTheEndOfAStringArray",
         [](ByteSpell& s) {
             s.B({0x11, 0x01, 0, 0, 0, 0x01, 0, 0, 0}).B({0x0D, 0x02});
         },
         26, "a run of 2 nulls"},
        {"AStringArrayBeyondTheMemoryLimit",
         [](ByteSpell& s) {
             // The length bytes spell 2^31 - 1 and no elements follow. The expected error is about
             // memory, so the length has to be judged before the elements are read.
             s.B({0x11, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
         },
         22, "memory limit"},
        {"AnObjectArrayBeyondTheMemoryLimit",
         [](ByteSpell& s) {
             s.B({0x10, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
         },
         22, "memory limit"},
        {"ABadPrimitiveCodeOfAPrimitiveArray",
         [](ByteSpell& s) {
             s.B({0x0F, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x04});
         },
         26, "primitive type code, found 4"},
        {"ABinaryArrayOfStringsEndingEarly",
         [](ByteSpell& s) {
             // This array record takes 15 bytes, so its elements start at 32. The single null
             // there fills one of two places, and the next byte, at 33, is the end record that
             // Stream appended, which is not a value.
             s.B({0x07, 0x01, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0x02, 0, 0, 0}).B({0x01}).B({0x0A});
         },
         33, "expected a value record"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReadOptions options;
        // The name is only a label to be carried into the error; the bytes come from memory.
        options.fileName = "arrays.bin";
        auto read = ReadGraph(Stream(c.records), options);
        ASSERT_FALSE(read.Ok());
        EXPECT_EQ(read.Error().offset, c.offset) << read.Error().Message();
        EXPECT_NE(read.Error().what.find(c.what), std::string::npos) << read.Error().Message();
        EXPECT_EQ(read.Error().file, "arrays.bin");
    }
}

}  // namespace
}  // namespace engine::nrbf
