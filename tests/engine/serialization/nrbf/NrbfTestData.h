#pragma once

// Hand-written MS-NRBF streams and the models they stand for, shared by the golden,
// corruption and binding tests. The bytes are spelled out record by record from the
// published layout; length prefixes are written by hand as bytes, ids follow the
// writer's documented order (root 1, then ids in the order objects are first met).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/serialization/nrbf/Shapes.h"
#include "engine/serialization/nrbf/Value.h"

namespace engine::nrbf::testing {

// Concatenates byte lists and the characters of text pieces.
class ByteSpell {
public:
    ByteSpell& B(std::initializer_list<int> bytes) {
        for (int b : bytes) {
            bytes_.push_back(static_cast<std::byte>(b));
        }
        return *this;
    }
    ByteSpell& T(std::string_view text) {
        for (char c : text) {
            bytes_.push_back(static_cast<std::byte>(c));
        }
        return *this;
    }
    [[nodiscard]] std::vector<std::byte> Done() const { return bytes_; }

private:
    std::vector<std::byte> bytes_;
};

// SerializedStreamHeader: root id 1, header id -1, major version 1, minor version 0.
inline ByteSpell& Header(ByteSpell& s) {
    return s.B({0x00, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0, 0, 0, 0});
}

// BinaryLibrary: library id 2, "GameLib".
inline ByteSpell& GameLib(ByteSpell& s) {
    return s.B({0x0C, 0x02, 0, 0, 0, 0x07}).T("GameLib");
}

// Game.Small {i: Int32 42, b: Boolean true, f: Single 1.5, s: "hi"}. 87 bytes.
inline std::vector<std::byte> SmallRecordBytes() {
    ByteSpell s;
    Header(s);   // offsets 0-16
    GameLib(s);  // 17-29
    s.B({0x05, 0x01, 0, 0, 0, 0x0A})
        .T("Game.Small")     // ClassWithMembersAndTypes, id 1
        .B({0x04, 0, 0, 0})  // 4 members (offset 46)
        .B({0x01})
        .T("i")
        .B({0x01})
        .T("b")
        .B({0x01})
        .T("f")
        .B({0x01})
        .T("s")
        .B({0x00, 0x00, 0x00, 0x01})  // Primitive x3, String
        .B({0x08, 0x01, 0x0B})        // Int32, Boolean, Single
        .B({0x02, 0, 0, 0})           // library id 2
        .B({0x2A, 0, 0, 0})           // i = 42
        .B({0x01})                    // b = true
        .B({0x00, 0x00, 0xC0, 0x3F})  // f = 1.5f (0x3FC00000)
        .B({0x06, 0x03, 0, 0, 0, 0x02})
        .T("hi");  // BinaryObjectString id 3 "hi"
    s.B({0x0B});   // MessageEnd (offset 86)
    return s.Done();
}

inline Value SmallRecordModel() {
    auto record = MakeRecord("Game.Small", "GameLib");
    record->Add("i", Value::Of(std::int32_t{42}))
        .Add("b", Value::Of(true))
        .Add("f", Value::Of(1.5f))
        .Add("s", Value::FromString("hi"));
    return Value::FromRecord(record);
}

// List<Game.Item> of {Name "a", Count 1} and {Name "b", Count 2}; the second item uses
// ClassWithId. 223 bytes.
inline std::vector<std::byte> ItemListBytes() {
    ByteSpell s;
    Header(s);                        // 0-16
    s.B({0x04, 0x01, 0, 0, 0, 0x37})  // SystemClassWithMembersAndTypes id 1
        .T("System.Collections.Generic.List`1[[Game.Item, GameLib]]")  // 55 characters
        .B({0x03, 0, 0, 0})                                            // 3 members
        .B({0x06})
        .T("_items")
        .B({0x05})
        .T("_size")
        .B({0x08})
        .T("_version")
        .B({0x05, 0x00, 0x00})                      // ObjectArray, Primitive, Primitive
        .B({0x08, 0x08})                            // Int32, Int32
        .B({0x09, 0x02, 0, 0, 0})                   // _items: MemberReference id 2
        .B({0x02, 0, 0, 0})                         // _size = 2
        .B({0x00, 0, 0, 0});                        // _version = 0
    s.B({0x10, 0x02, 0, 0, 0, 0x02, 0, 0, 0})       // ArraySingleObject id 2, length 2
        .B({0x09, 0x03, 0, 0, 0})                   // MemberReference id 3
        .B({0x09, 0x04, 0, 0, 0});                  // MemberReference id 4
    s.B({0x0C, 0x05, 0, 0, 0, 0x07}).T("GameLib");  // BinaryLibrary id 5
    s.B({0x05, 0x03, 0, 0, 0, 0x09})
        .T("Game.Item")      // ClassWithMembersAndTypes id 3
        .B({0x02, 0, 0, 0})  // 2 members
        .B({0x04})
        .T("Name")
        .B({0x05})
        .T("Count")
        .B({0x01, 0x00})     // String, Primitive
        .B({0x08})           // Int32
        .B({0x05, 0, 0, 0})  // library id 5
        .B({0x06, 0x06, 0, 0, 0, 0x01})
        .T("a")                                // Name: BinaryObjectString id 6
        .B({0x01, 0, 0, 0});                   // Count = 1
    s.B({0x01, 0x04, 0, 0, 0, 0x03, 0, 0, 0})  // ClassWithId id 4, metadata 3
        .B({0x06, 0x07, 0, 0, 0, 0x01})
        .T("b")               // Name: BinaryObjectString id 7
        .B({0x02, 0, 0, 0});  // Count = 2
    s.B({0x0B});              // MessageEnd
    return s.Done();
}

inline Value MakeItem(const char* name, std::int32_t count) {
    auto item = MakeRecord("Game.Item", "GameLib");
    item->Add("Name", Value::FromString(name)).Add("Count", Value::Of(count));
    return Value::FromRecord(item);
}

inline Value ItemListModel() {
    auto items = std::make_shared<ObjectArray>();
    items->elements = {MakeItem("a", 1), MakeItem("b", 2)};
    return MakeList("Game.Item, GameLib", Value::FromArray(items));
}

// Game.Scores {values: Int32[] {1, -2, 300}}.
inline std::vector<std::byte> IntArrayBytes() {
    ByteSpell s;
    Header(s);
    GameLib(s);
    s.B({0x05, 0x01, 0, 0, 0, 0x0B})
        .T("Game.Scores")    // ClassWithMembersAndTypes id 1
        .B({0x01, 0, 0, 0})  // 1 member
        .B({0x06})
        .T("values")
        .B({0x07})                                   // PrimitiveArray
        .B({0x08})                                   // of Int32
        .B({0x02, 0, 0, 0})                          // library id 2
        .B({0x09, 0x03, 0, 0, 0});                   // values: MemberReference id 3
    s.B({0x0F, 0x03, 0, 0, 0, 0x03, 0, 0, 0, 0x08})  // ArraySinglePrimitive id 3, length 3, Int32
        .B({0x01, 0, 0, 0})                          // 1
        .B({0xFE, 0xFF, 0xFF, 0xFF})                 // -2
        .B({0x2C, 0x01, 0, 0});                      // 300
    s.B({0x0B});                                     // MessageEnd
    return s.Done();
}

inline Value IntArrayModel() {
    auto values = std::make_shared<PrimitiveArray>();
    values->elementType = PrimitiveType::Int32;
    values->elements = {std::int32_t{1}, std::int32_t{-2}, std::int32_t{300}};
    auto record = MakeRecord("Game.Scores", "GameLib");
    record->Add("values", Value::FromArray(values));
    return Value::FromRecord(record);
}

// Game.Node {id: Int32 7, next: null}. The null member is declared Object.
inline std::vector<std::byte> NullMemberBytes() {
    ByteSpell s;
    Header(s);
    GameLib(s);
    s.B({0x05, 0x01, 0, 0, 0, 0x09})
        .T("Game.Node")      // ClassWithMembersAndTypes id 1
        .B({0x02, 0, 0, 0})  // 2 members
        .B({0x02})
        .T("id")
        .B({0x04})
        .T("next")
        .B({0x00, 0x02})     // Primitive, Object
        .B({0x08})           // Int32
        .B({0x02, 0, 0, 0})  // library id 2
        .B({0x07, 0, 0, 0})  // id = 7
        .B({0x0A});          // next: ObjectNull (offset 68)
    s.B({0x0B});             // MessageEnd
    return s.Done();
}

inline Value NullMemberModel() {
    auto record = MakeRecord("Game.Node", "GameLib");
    record->Add("id", Value::Of(std::int32_t{7})).Add("next", Value());
    return Value::FromRecord(record);
}

// Game.Pair {a: "same", b: "same"}: the second is a MemberReference to the first.
inline std::vector<std::byte> RepeatedStringBytes() {
    ByteSpell s;
    Header(s);
    GameLib(s);
    s.B({0x05, 0x01, 0, 0, 0, 0x09})
        .T("Game.Pair")      // ClassWithMembersAndTypes id 1
        .B({0x02, 0, 0, 0})  // 2 members
        .B({0x01})
        .T("a")
        .B({0x01})
        .T("b")
        .B({0x01, 0x01})     // String, String
        .B({0x02, 0, 0, 0})  // library id 2
        .B({0x06, 0x03, 0, 0, 0, 0x04})
        .T("same")                  // a: BinaryObjectString id 3
        .B({0x09, 0x03, 0, 0, 0});  // b: MemberReference id 3
    s.B({0x0B});                    // MessageEnd
    return s.Done();
}

inline Value RepeatedStringModel() {
    auto record = MakeRecord("Game.Pair", "GameLib");
    record->Add("a", Value::FromString("same")).Add("b", Value::FromString("same"));
    return Value::FromRecord(record);
}

}  // namespace engine::nrbf::testing
