/*
 * Damages serialized graphs and checks that the reader refuses them with a useful error instead of
 * misreading them. Small helpers patch, cut or extend known streams, and a table pairs each
 * damaged stream with the byte offset and text its error must carry. Two sweeps then cut whole
 * files at each length and flip each bit, passing whatever still reads through the writer and
 * back. The last tests use graphs that are too deep or too large for the reader's limits. Offsets
 * in the table are fixed numbers, so a layout change in the shared streams moves them.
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

using testing::ByteSpell;

// Overwrites bytes in place, so the stream keeps its length and the offsets after the patch stay
// valid. The vector is taken by value, which leaves the caller's bytes alone, and at() throws if a
// patch would run past the end.
std::vector<std::byte> Patched(std::vector<std::byte> bytes, std::size_t offset,
                               std::initializer_list<int> replacement) {
    for (int b : replacement) {
        bytes.at(offset++) = static_cast<std::byte>(b);
    }
    return bytes;
}

// The size must not exceed the current one: resize would then pad with zero bytes instead of
// cutting.
std::vector<std::byte> Truncated(std::vector<std::byte> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Game.Node {id 7, next} with `next` given as raw value bytes, then MessageEnd.
std::vector<std::byte> NodeWithNext(std::initializer_list<int> next) {
    // The first 68 bytes end just before the value of `next`, so the bytes appended below start at
    // offset 68, which the cases expect in their errors.
    std::vector<std::byte> bytes = Truncated(testing::NullMemberBytes(), 68);
    for (int b : next) {
        bytes.push_back(static_cast<std::byte>(b));
    }
    bytes.push_back(std::byte{0x0B});
    return bytes;
}

// A small graph touching the writer's other records (the item list covers lists and
// ClassWithId), for the truncation and bit-flip sweeps.
std::vector<std::byte> RichGraphBytes() {
    auto numbers = std::make_shared<PrimitiveArray>();
    numbers->elementType = PrimitiveType::Int16;
    numbers->elements = {std::int16_t{1}, std::int16_t{-1}};
    auto names = std::make_shared<StringArray>();
    // The two neighbouring nulls make the writer emit a null run, and the second "x" repeats a
    // string already in the graph.
    names->elements = {"x", std::nullopt, std::nullopt, "x"};
    auto objects = std::make_shared<ObjectArray>();
    objects->elements = {testing::MakeItem("a", 1), Value(), Value::Of(2.5),
                         testing::MakeItem("b", 2)};
    auto root = MakeRecord("Game.Rich", "GameLib");
    root->Add("numbers", Value::FromArray(numbers))
        .Add("names", Value::FromArray(names))
        .Add("objects", Value::FromArray(objects))
        .Add("position", MakeFloat3({1.0f, 2.0f, 3.0f}, "Game.V3", "GameLib"))
        .Add("flag", Value::Of(true))
        .Add("none", Value());
    auto written = WriteGraph(Value::FromRecord(root));
    EXPECT_TRUE(written.Ok());
    // A function that returns a value cannot use ASSERT, so a failed write yields an empty vector,
    // which the truncation sweep rejects before it starts.
    return written.Ok() ? written.Value() : std::vector<std::byte>{};
}

struct Corruption {
    std::string name;
    // Held as a function so that the stream is built when the test runs, not while the parameter
    // table is being set up.
    std::function<std::vector<std::byte>()> bytes;
    // Where the error must point, counted from the start of the damaged stream. It can differ from
    // the patched byte, as when a bad id is reported at the start of its record.
    std::size_t offset;
    std::string expected;  // part of the error text
};

class NrbfCorruption : public ::testing::TestWithParam<Corruption> {};

TEST_P(NrbfCorruption, FailsWithTheOffsetAndFileName) {
    ReadOptions options;
    options.fileName = "save.db";
    auto read = ReadGraph(GetParam().bytes(), options);
    ASSERT_FALSE(read.Ok());
    const SerialError& error = read.Error();
    // The error's offset is optional, and an empty optional compares unequal to a number, so an
    // error without a position fails here too.
    EXPECT_EQ(error.offset, GetParam().offset) << error.Message();
    EXPECT_NE(error.what.find(GetParam().expected), std::string::npos) << error.Message();
    EXPECT_EQ(error.file, "save.db");
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test. For the case at offset 127 the message must start with "save.db: at byte 127: ".
    EXPECT_EQ(
        error.Message().rfind("save.db: at byte " + std::to_string(GetParam().offset) + ": ", 0),
        0u)
        << error.Message();
}

// Offsets of the hand-written streams are listed in NrbfTestData.h: the small record's
// member count at 46, its primitive codes at 62, its library id at 65, the boolean at 73,
// the string length at 83 and MessageEnd at 86; the item list's array length at 127,
// its second element reference at 136, the ClassWithId at 202; the int array's length
// at 74 and element type at 78, its member reference at 64.
INSTANTIATE_TEST_SUITE_P(
    NrbfCorruptions, NrbfCorruption,
    ::testing::Values(
        Corruption{"ObjectArrayCountOf0x7FFFFFFF",
                   [] {
                       // FF FF FF 7F is 2,147,483,647 in little-endian order. An object array can
                       // pack its nulls into one short run, so the bytes left do not bound its
                       // length and the memory limit has to refuse it.
                       return Patched(testing::ItemListBytes(), 127, {0xFF, 0xFF, 0xFF, 0x7F});
                   },
                   127, "memory limit"},
        Corruption{"PrimitiveArrayCountOf0x7FFFFFFF",
                   [] {
                       // Primitive elements have no such packing: each Int32 takes four bytes. The
                       // same count can therefore be held against the bytes left, which gives a
                       // different error.
                       return Patched(testing::IntArrayBytes(), 74, {0xFF, 0xFF, 0xFF, 0x7F});
                   },
                   74, "bytes left can hold"},
        Corruption{"NegativeArrayLength",
                   [] {
                       // Lengths are signed, so four FF bytes read as -1 and must be caught before
                       // being used as a size.
                       return Patched(testing::ItemListBytes(), 127, {0xFF, 0xFF, 0xFF, 0xFF});
                   },
                   127, "array length of 0 or more"},
        Corruption{"MemberCountLargerThanTheBytesLeft",
                   [] {
                       // These bytes are 0x01000000, or 16,777,216 members, far more than an
                       // 87-byte stream can describe.
                       return Patched(testing::SmallRecordBytes(), 46, {0x00, 0x00, 0x00, 0x01});
                   },
                   46, "member count"},
        Corruption{"ReferenceToAnUndefinedId",
                   [] {
                       // Only the id at 137 changes. The error points at 136, where the reference
                       // record starts with its type byte.
                       return Patched(testing::ItemListBytes(), 137, {0x09, 0, 0, 0});
                   },
                   136, "object id 9, which is never defined"},
        Corruption{"SelfReferencingRecord",
                   [] {
                       // 09 is a MemberReference, and id 1 is the node itself, so its `next` leads
                       // straight back to it.
                       return NodeWithNext({0x09, 0x01, 0, 0, 0});
                   },
                   68, "reference cycle"},
        Corruption{"TwoRecordsReferringToEachOther",
                   [] {
                       // The first node now points forward to id 3, which is defined by the record
                       // appended below.
                       std::vector<std::byte> bytes = NodeWithNext({0x09, 0x03, 0, 0, 0});
                       // MessageEnd has to go, or the reader would stop before the second node.
                       // That node then starts at 73: nine bytes of ClassWithId and four of id put
                       // its own reference at 86, where the cycle closes.
                       bytes.pop_back();
                       const std::vector<std::byte> second =
                           ByteSpell()
                               .B({0x01, 0x03, 0, 0, 0, 0x01, 0, 0,
                                   0})                    // ClassWithId 3, metadata 1
                               .B({0x08, 0, 0, 0})        // id = 8
                               .B({0x09, 0x01, 0, 0, 0})  // next: reference to 1 (at 86)
                               .B({0x0B})
                               .Done();
                       bytes.insert(bytes.end(), second.begin(), second.end());
                       return bytes;
                   },
                   86, "reference cycle"},
        Corruption{"DuplicateObjectId",
                   [] {
                       // The ClassWithId record starts at 202 with its type byte, so its object id
                       // is at 203. Giving it 3 collides with an object that already has that id.
                       return Patched(testing::ItemListBytes(), 203, {0x03, 0, 0, 0});
                   },
                   203, "object id 3 is defined twice"},
        Corruption{"UnknownRecordType",
                   [] { return Patched(testing::SmallRecordBytes(), 86, {0x63}); }, 86,
                   "unknown record type 99"},
        Corruption{"MethodCallRecord",
                   [] { return Patched(testing::SmallRecordBytes(), 86, {0x15}); }, 86,
                   "method call record"},
        Corruption{"MissingMessageEnd", [] { return Truncated(testing::SmallRecordBytes(), 86); },
                   86, "found the end of the data"},
        Corruption{"BadPrimitiveTypeCode",
                   [] { return Patched(testing::SmallRecordBytes(), 62, {0x04}); }, 62,
                   "primitive type code, found 4"},
        Corruption{"BadMemberTypeCode",
                   [] { return Patched(testing::SmallRecordBytes(), 58, {0x08}); }, 58,
                   "member type code 0 to 7, found 8"},
        Corruption{"UndefinedLibrary",
                   [] { return Patched(testing::SmallRecordBytes(), 65, {0x09}); }, 65,
                   "earlier BinaryLibrary"},
        Corruption{"BooleanByteOtherThanZeroOrOne",
                   [] { return Patched(testing::SmallRecordBytes(), 73, {0x02}); }, 73,
                   "boolean byte 0 or 1"},
        Corruption{"StringLongerThanTheData",
                   [] { return Patched(testing::SmallRecordBytes(), 83, {0x7F}); }, 83,
                   "string of 127 bytes"},
        Corruption{"NotAStreamHeader",
                   [] { return Patched(testing::SmallRecordBytes(), 0, {0x05}); }, 0,
                   "SerializedStreamHeader"},
        Corruption{"UnsupportedVersion",
                   [] { return Patched(testing::SmallRecordBytes(), 9, {0x02}); }, 9,
                   "version 1.0, found 2.0"},
        Corruption{"RootIdNamesNoObject",
                   [] { return Patched(testing::SmallRecordBytes(), 1, {0x05}); }, 1, "root id 5"},
        Corruption{"ClassWithIdOfUnknownMetadata",
                   [] { return Patched(testing::ItemListBytes(), 207, {0x2A}); }, 207,
                   "earlier class record, found 42"},
        Corruption{"ReferenceOfTheWrongArrayType",
                   [] { return Patched(testing::IntArrayBytes(), 78, {0x0B}); }, 64,
                   "Int32 array or null, found Single array"},
        Corruption{"NullRunAsAMemberValue",
                   [] {
                       // A run of two nulls fills several slots, but a member has just one, so the
                       // record is refused even though a single null would be accepted here.
                       return NodeWithNext({0x0D, 0x02});
                   },
                   68, "outside an array"},
        Corruption{"NullRunLongerThanTheArray",
                   [] {
                       // The header takes 17 bytes and the array record 9, which puts the run at
                       // 26. It claims three nulls for an array with two slots, and must not write
                       // past them.
                       ByteSpell s;
                       testing::Header(s);
                       return s
                           .B({0x10, 0x01, 0, 0, 0, 0x02, 0, 0, 0})  // ArraySingleObject, length 2
                           .B({0x0D, 0x03})                          // 3 nulls (offset 26)
                           .B({0x0B})
                           .Done();
                   },
                   26, "a run of 3 nulls"},
        Corruption{"TopLevelObjectNull",
                   [] { return Patched(testing::SmallRecordBytes(), 86, {0x0A}); }, 86,
                   "ObjectNull (10)"}),
    [](const ::testing::TestParamInfo<Corruption>& info) { return info.param.name; });

struct SweptFile {
    std::string name;
    std::function<std::vector<std::byte>()> bytes;
};

class NrbfDamagedFile : public ::testing::TestWithParam<SweptFile> {};

// Cuts the file at each length from 0 to one byte short of complete. The full length is left out
// because it is the first that ends with MessageEnd, without which no prefix may be accepted.
TEST_P(NrbfDamagedFile, EveryTruncationFailsCleanlyUntilMessageEnd) {
    const std::vector<std::byte> bytes = GetParam().bytes();
    ASSERT_FALSE(bytes.empty());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        auto read = ReadGraph(std::span(bytes.data(), size));
        ASSERT_FALSE(read.Ok()) << "truncated to " << size;
        // An ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(read.Error().offset.has_value()) << read.Error().Message();
        // An offset equal to the size is allowed: it means that the reader ran out of data exactly
        // at the end.
        EXPECT_LE(*read.Error().offset, size) << read.Error().Message();
    }
    std::vector<std::byte> longer = bytes;
    // A second whole copy follows the first, so reading on past MessageEnd would show up as a
    // larger bytesConsumed.
    longer.insert(longer.end(), bytes.begin(), bytes.end());
    auto read = ReadGraph(longer);
    ASSERT_TRUE(read.Ok()) << read.Error().Message();
    EXPECT_EQ(read.Value().bytesConsumed, bytes.size());
}

// Flips one bit at a time in a fresh copy, eight reads per byte. A flip may give a different but
// valid graph, so success is allowed as long as the result survives being written and read again.
TEST_P(NrbfDamagedFile, EverySingleBitFlipIsReadOrRejectedWithAnOffset) {
    const std::vector<std::byte> bytes = GetParam().bytes();
    std::size_t accepted = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::byte> flipped = bytes;
            flipped[i] ^= static_cast<std::byte>(1 << bit);
            auto read = ReadGraph(flipped);
            if (!read.Ok()) {
                ASSERT_TRUE(read.Error().offset.has_value()) << read.Error().Message();
                EXPECT_LE(*read.Error().offset, flipped.size());
                continue;
            }
            ++accepted;
            // Whatever the reader accepts, the writer can write and the reader read again.
            auto rewritten = WriteGraph(read.Value().root);
            ASSERT_TRUE(rewritten.Ok())
                << "byte " << i << " bit " << bit << ": " << rewritten.Error().Message();
            auto reread = ReadGraph(rewritten.Value());
            ASSERT_TRUE(reread.Ok()) << reread.Error().Message();
            // Compares with the damaged graph as it was read, not with the undamaged one, because
            // the flip may have changed a value legitimately.
            EXPECT_TRUE(reread.Value().root == read.Value().root) << "byte " << i << " bit " << bit;
        }
    }
    // Flipped string characters and numbers stay valid files: the sweep sees both outcomes.
    EXPECT_GT(accepted, 0u);
}

INSTANTIATE_TEST_SUITE_P(NrbfSweeps, NrbfDamagedFile,
                         ::testing::Values(SweptFile{"ItemList", testing::ItemListBytes},
                                           SweptFile{"RichGraph", RichGraphBytes}),
                         [](const ::testing::TestParamInfo<SweptFile>& info) {
                             return info.param.name;
                         });

// Nests 300 records, past the default limit of 256 but under the raised one of 400, so the same
// bytes are first refused and then accepted.
TEST(NrbfReaderLimits, ChainsOfReferencesDeeperThanTheLimitAreRejected) {
    // Built from the leaf up; freed from the top down (each level holds the next).
    Value chain;
    for (int i = 0; i < 300; ++i) {
        auto link = MakeRecord("Game.Link", "GameLib");
        // On the first pass `chain` is still null, so the innermost link ends the chain with a
        // null `next`.
        link->Add("next", chain);
        chain = Value::FromRecord(link);
    }
    auto written = WriteGraph(chain);
    ASSERT_TRUE(written.Ok()) << written.Error().Message();
    auto refused = ReadGraph(written.Value());
    ASSERT_FALSE(refused.Ok());
    EXPECT_NE(refused.Error().what.find("nested at most 256"), std::string::npos)
        << refused.Error().Message();
    ReadOptions deep;
    deep.limits.maxDepth = 400;
    auto accepted = ReadGraph(written.Value(), deep);
    ASSERT_TRUE(accepted.Ok()) << accepted.Error().Message();
    EXPECT_TRUE(accepted.Value().root == chain);
}

TEST(NrbfReaderLimits, SmallInputsCannotDescribeHugeModels) {
    // 8 bytes of nulls standing for 2^31 - 1 array elements.
    const std::vector<std::byte> bytes = ByteSpell()
                                             .B({0x00, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})
                                             .B({0x01, 0, 0, 0, 0, 0, 0, 0})
                                             .B({0x10, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F})
                                             .B({0x0E, 0xFF, 0xFF, 0xFF, 0x7F})
                                             .B({0x0B})
                                             .Done();
    auto read = ReadGraph(bytes);
    ASSERT_FALSE(read.Ok());
    // The error points at the array length: 17 header bytes, one type byte and a four-byte id come
    // before it. The array is thus refused before the null run is reached.
    EXPECT_EQ(read.Error().offset, 22u) << read.Error().Message();
    ReadOptions tight;
    tight.limits.maxModelBytes = 100;
    // The limit counts the model being built, so a valid stream that reads under the default
    // options fails once the allowance drops to 100 bytes.
    auto limited = ReadGraph(testing::ItemListBytes(), tight);
    ASSERT_FALSE(limited.Ok());
    EXPECT_NE(limited.Error().what.find("limit of 100 bytes"), std::string::npos)
        << limited.Error().Message();
}

}  // namespace
}  // namespace engine::nrbf
