/*
 * Converts values described by a ValueType to and from nrbf graph values, and carries those to and
 * from bytes and files. Writing runs from WriteValueGraphFile through WriteValueGraph and
 * ToGraphValue to WriteValue; reading runs from ReadValueGraphFile or ReadValueGraphDataFile
 * through ReadValueGraph to FromGraphValue. Both directions recurse: sequences go through
 * WriteArray and ReadSequence, records through RecordToGraph and RecordFromGraph. Record
 * descriptions come from TypeRegistry, so a record type must be registered before it is converted.
 * The first error ends the work and gains context at the levels it passes on its way out.
 * IsStorable and CheckStorable judge a type alone, without a value.
 */
#include "engine/assets/GraphFields.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/serialization/AtomicFile.h"
#include "engine/serialization/DataFile.h"
#include "engine/serialization/nrbf/Binding.h"
#include "engine/serialization/nrbf/GraphWriter.h"
#include "engine/serialization/nrbf/Shapes.h"

namespace engine {

namespace {

using nrbf::PrimitiveType;
using nrbf::PrimitiveValue;
using nrbf::Value;

// Class name of a stored rotation. WriteValue puts it on the record and StoredTypeName puts it in
// list class names, so both must use this one constant for a list to agree with its elements.
constexpr std::string_view kQuaternionClass = "Engine.Storage.Rotation";

// Looks the record up by its C++ type, not by its name. The result is null for an unregistered
// type, and callers must check for that before using it.
const TypeDescription* RecordDescription(const ValueType& type) {
    return TypeRegistry::Find(type.cppType);
}

// The one rule for which record fields take part, shared by RecordToGraph and RecordFromGraph so
// that both directions pick the same fields when given the same filter.
bool Selected(const FieldDescription& field, std::uint32_t filter) {
    if ((field.flags & kNotStored) != 0) {
        return false;
    }
    // One shared flag is enough: a filter of two flags accepts a field that carries either. Filter
    // 0 accepts every field that got past the kNotStored test above.
    return filter == 0 || (field.flags & filter) != 0;
}

// Puts the outer context in front of the inner text and leaves the rest of the error as it is.
// Applied at successive levels it builds a path, such as "member 'points' of Track: element 2:
// ...".
SerialError Prefixed(std::string_view context, SerialError error) {
    error.what = std::string(context) + ": " + error.what;
    return error;
}

// ---- writing ----

SerialResult<Value> WriteValue(const ValueType& type, const void* value,
                               const GraphWriteOptions& options, bool asArray);

// The array form of a list or array value: primitive, string or object elements.
SerialResult<Value> WriteArray(const ValueType& type, const void* value,
                               const GraphWriteOptions& options) {
    // Works in two passes: every element is first converted by WriteValue, then the results are
    // packed into the array form that suits the element kind. Lists and fixed arrays both come
    // here, since size and at hide the container.
    const ValueType& element = *type.element;
    const std::size_t count = type.size(value);
    // `at` takes a mutable pointer; the element is only read here.
    void* items = const_cast<void*>(value);
    std::vector<Value> stored;
    stored.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The false means that a list inside this sequence becomes a list record. With
        // vectorAsArray set, a vector of vectors is therefore an array whose elements are list
        // records.
        auto item = WriteValue(element, type.at(items, i), options, false);
        if (!item) {
            return Prefixed("element " + std::to_string(i), item.Error());
        }
        stored.push_back(std::move(item).Value());
    }
    // One element type gives one kind of stored value, so the choice is made once for the whole
    // array and not per element.
    switch (element.kind) {
        case ValueKind::Bool:
        case ValueKind::UInt8:
        case ValueKind::Int32:
        case ValueKind::Int64:
        case ValueKind::Float:
        case ValueKind::Double:
        case ValueKind::Enum: {
            auto array = std::make_shared<nrbf::PrimitiveArray>();
            array->elements.reserve(count);
            for (const Value& item : stored) {
                // The dereference relies on WriteValue returning a primitive for each kind listed
                // in these cases. A kind stored as a record must not be added to them.
                array->elements.push_back(*item.AsPrimitive());
            }
            // With elements present, the first one tells the type. An empty array has none to ask,
            // so the type follows from the element kind: an empty vector of float is still an
            // array of Single, while Int32 and Enum both end at the last branch.
            array->elementType = count > 0 ? nrbf::TypeOf(array->elements.front())
                                 : element.kind == ValueKind::Bool   ? PrimitiveType::Boolean
                                 : element.kind == ValueKind::UInt8  ? PrimitiveType::Byte
                                 : element.kind == ValueKind::Int64  ? PrimitiveType::Int64
                                 : element.kind == ValueKind::Float  ? PrimitiveType::Single
                                 : element.kind == ValueKind::Double ? PrimitiveType::Double
                                                                     : PrimitiveType::Int32;
            return Value::FromArray(std::move(array));
        }
        case ValueKind::String: {
            auto array = std::make_shared<nrbf::StringArray>();
            array->elements.reserve(count);
            for (const Value& item : stored) {
                array->elements.emplace_back(*item.AsString());
            }
            return Value::FromArray(std::move(array));
        }
        // Shapes, records and nested sequences are kept as whole values, so the converted elements
        // are moved in without another pass.
        default: {
            auto array = std::make_shared<nrbf::ObjectArray>();
            array->elements = std::move(stored);
            return Value::FromArray(std::move(array));
        }
    }
}

// Turns one value of any kind into its stored form. `value` must point to an object of exactly
// `type`, because the casts below are unchecked. `asArray` matters for a List only; the other
// kinds ignore it.
SerialResult<Value> WriteValue(const ValueType& type, const void* value,
                               const GraphWriteOptions& options, bool asArray) {
    switch (type.kind) {
        case ValueKind::Bool:
            return Value::Of(*static_cast<const bool*>(value));
        case ValueKind::UInt8:
            return Value::Of(*static_cast<const std::uint8_t*>(value));
        case ValueKind::Int32:
            return Value::Of(*static_cast<const std::int32_t*>(value));
        case ValueKind::Int64:
            return Value::Of(*static_cast<const std::int64_t*>(value));
        case ValueKind::Float:
            return Value::Of(*static_cast<const float*>(value));
        case ValueKind::Double:
            return Value::Of(*static_cast<const double*>(value));
        case ValueKind::String:
            return Value::FromString(*static_cast<const std::string*>(value));
        case ValueKind::Enum:
            // The cast fixes the primitive at Int32, which is what FromGraphValue reads back and
            // what WriteArray assumes for an empty array of enums.
            return Value::Of(static_cast<std::int32_t>(type.enumGet(value)));
        case ValueKind::Vector2: {
            const auto& v = *static_cast<const Vector2*>(value);
            return nrbf::MakeFloat2({v.x, v.y});
        }
        case ValueKind::Vector3: {
            const auto& v = *static_cast<const Vector3*>(value);
            return nrbf::MakeFloat3({v.x, v.y, v.z});
        }
        case ValueKind::Vector4: {
            const auto& v = *static_cast<const Vector4*>(value);
            return nrbf::MakeFloat4({v.x, v.y, v.z, v.w});
        }
        case ValueKind::Quaternion: {
            const auto& q = *static_cast<const Quaternion*>(value);
            // The four members are the same as for a Vector4; the class name passed here is what
            // tells the two apart in the stored data.
            return nrbf::MakeFloat4({q.x, q.y, q.z, q.w}, std::string(kQuaternionClass));
        }
        case ValueKind::Color: {
            const auto& c = *static_cast<const Color*>(value);
            return nrbf::MakeFloatColor({c.r, c.g, c.b, c.a});
        }
        // References are refused here as well as in UnstorableWithin, so a caller that did not ask
        // IsStorable first still gets an error when a reference is met.
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
        case ValueKind::AssetRef:
            return SerialError{"a value of type " + type.name + " cannot be stored"};
        case ValueKind::Array:
            return WriteArray(type, value, options);
        case ValueKind::List: {
            auto items = WriteArray(type, value, options);
            // The elements are built as an array in either case. A failure or a request for the
            // plain array ends here; otherwise the array becomes the content of a list record.
            if (!items || asArray) {
                return items;
            }
            // The element type is named from its description and not from the items, so an empty
            // list still gets a complete class name.
            return nrbf::MakeList(StoredTypeName(*type.element), std::move(items).Value());
        }
        case ValueKind::Record: {
            const TypeDescription* description = RecordDescription(type);
            if (description == nullptr) {
                return SerialError{"a record of a type without a description cannot be stored"};
            }
            // The same options go down, so nested records follow the same field filter and carry
            // the same library name as the outer one.
            return RecordToGraph(*description, value, options);
        }
    }
    // Reached only by a kind that none of the cases names.
    return SerialError{"a value of type " + type.name + " cannot be stored"};
}

// ---- reading ----

template <class T>
SerialStatus ReadNumber(const Value& stored, void* value) {
    // Conversion goes into a local first, so a stored value that does not convert leaves the
    // target as it was.
    T converted{};
    if (auto status = nrbf::ConvertTo(stored, converted); !status) {
        return status;
    }
    *static_cast<T*>(value) = converted;
    return {};
}

// Reads the kinds stored as small records of floats. Each case assigns the target only after all
// its members were read, so a failure does not leave half a vector behind.
SerialStatus ReadShape(const ValueType& type, const Value& stored, void* value) {
    switch (type.kind) {
        case ValueKind::Vector2: {
            auto v = nrbf::ReadFloat2(stored);
            if (!v) {
                return v.Error();
            }
            *static_cast<Vector2*>(value) = Vector2(v.Value().x, v.Value().y);
            return {};
        }
        case ValueKind::Vector3: {
            auto v = nrbf::ReadFloat3(stored);
            if (!v) {
                return v.Error();
            }
            *static_cast<Vector3*>(value) = Vector3(v.Value().x, v.Value().y, v.Value().z);
            return {};
        }
        // Both kinds have the members x, y, z and w, so one reader serves them and only the final
        // assignment differs.
        case ValueKind::Vector4:
        case ValueKind::Quaternion: {
            auto v = nrbf::ReadFloat4(stored);
            if (!v) {
                return v.Error();
            }
            const nrbf::Float4& f = v.Value();
            if (type.kind == ValueKind::Vector4) {
                *static_cast<Vector4*>(value) = Vector4(f.x, f.y, f.z, f.w);
            } else {
                *static_cast<Quaternion*>(value) = Quaternion(f.x, f.y, f.z, f.w);
            }
            return {};
        }
        // This branch stands for Color, the last of the five kinds FromGraphValue sends here. A
        // new shape kind needs a case of its own, or its target would be written as a Color.
        default: {
            auto c = nrbf::ReadFloatColor(stored);
            if (!c) {
                return c.Error();
            }
            *static_cast<Color*>(value) = Color(c.Value().r, c.Value().g, c.Value().b, c.Value().a);
            return {};
        }
    }
}

// Fills a list or a fixed array. The form is chosen by what the data holds and not by the field's
// flags, so changing kStoredAsArray on a field does not make older data unreadable.
SerialStatus ReadSequence(const ValueType& type, const Value& stored, void* value,
                          const GraphReadOptions& options) {
    auto items = stored.AsRecord() != nullptr ? nrbf::ListItems(stored) : nrbf::ArrayItems(stored);
    if (!items) {
        return items.Error();
    }
    const std::vector<Value>& elements = items.Value();
    // Checked before any element is touched: three floats expected and four stored gives "expected
    // 3 elements, found 4" and leaves the array as it was.
    if (type.kind == ValueKind::Array && elements.size() != type.arraySize) {
        return SerialError{"expected " + std::to_string(type.arraySize) + " elements, found " +
                           std::to_string(elements.size())};
    }
    // The list must have its final length before the loop, because at(value, i) addresses elements
    // that have to exist. A stored list without elements gives an empty one.
    if (type.kind == ValueKind::List) {
        type.resize(value, elements.size());
    }
    // The class name is meant for a top-level record. Left set, RecordFromGraph would compare
    // every record element with it.
    GraphReadOptions nested = options;
    nested.expectedClass.clear();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (auto status = FromGraphValue(*type.element, elements[i], type.at(value, i), nested);
            !status) {
            return Prefixed("element " + std::to_string(i), status.Error());
        }
    }
    return {};
}

// Why values of `type` cannot be stored, or nothing when they can. `open`: the records
// whose fields are being judged further up. A record may hold a list of itself; met again
// inside itself, it adds nothing its other fields do not decide.
std::optional<std::string> UnstorableWithin(const ValueType& type,
                                            std::vector<std::type_index>& open) {
    switch (type.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
        case ValueKind::AssetRef:
            return "a value of type " + type.name + " cannot be stored";
        case ValueKind::List:
        case ValueKind::Array:
            // A container is as storable as its element type. Its length plays no part, so a list
            // type of references is refused even if the list would be empty.
            return UnstorableWithin(*type.element, open);
        case ValueKind::Record: {
            const TypeDescription* description = RecordDescription(type);
            if (description == nullptr) {
                return std::string("a record of a type without a description cannot be stored");
            }
            // This ends the recursion. For a Node with a list of Node and an int, the list leads
            // back to Node, which is already open and counts as no problem; the int then decides,
            // and Node is storable.
            if (std::find(open.begin(), open.end(), type.cppType) != open.end()) {
                return std::nullopt;
            }
            open.push_back(type.cppType);
            std::optional<std::string> problem;
            // Goes from the type's own fields up through its bases, so an inherited reference
            // counts too. No field filter is applied: an unstorable field counts even if a filter
            // would leave it out, unless it is marked kNotStored.
            for (const TypeDescription* d = description; d != nullptr && !problem; d = d->Base()) {
                for (const FieldDescription& field : d->OwnFields()) {
                    if ((field.flags & kNotStored) != 0) {
                        continue;
                    }
                    if (auto inner = UnstorableWithin(*field.type, open)) {
                        // Each nested record adds its own part, giving for example "field 'a' of
                        // Outer: field 'b' of Inner: a value of type ...". CheckStorable
                        // recognises a field problem by how this text begins, so the two must
                        // change together.
                        problem =
                            "field '" + field.name + "' of " + description->Name() + ": " + *inner;
                        break;
                    }
                }
            }
            // Reached with or without a problem, so `open` holds just the chain of records above
            // the current one when the caller goes on.
            open.pop_back();
            return problem;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

bool IsStorable(const ValueType& type) {
    std::vector<std::type_index> open;
    return !UnstorableWithin(type, open).has_value();
}

SerialStatus CheckStorable(const ValueType& type) {
    std::vector<std::type_index> open;
    if (auto problem = UnstorableWithin(type, open)) {
        // The hint is added only when a field is to blame. A bare reference type, or a list of
        // them, has no field that could be marked.
        if (problem->starts_with("field '")) {
            *problem += " (a field to be left out is marked kNotStored)";
        }
        return SerialError{std::move(*problem)};
    }
    return {};
}

// Has to name the same classes that WriteValue produces, since a list's class name is built from
// this text while its elements carry their own names. A change to one side needs the same change
// on the other.
std::string StoredTypeName(const ValueType& type) {
    switch (type.kind) {
        case ValueKind::Bool:
            return "System.Boolean";
        case ValueKind::UInt8:
            return "System.Byte";
        case ValueKind::Int32:
        case ValueKind::Enum:
            return "System.Int32";
        case ValueKind::Int64:
            return "System.Int64";
        case ValueKind::Float:
            return "System.Single";
        case ValueKind::Double:
            return "System.Double";
        case ValueKind::String:
            return "System.String";
        case ValueKind::Vector2:
            return std::string(nrbf::kFloat2Class);
        case ValueKind::Vector3:
            return std::string(nrbf::kFloat3Class);
        case ValueKind::Vector4:
            return std::string(nrbf::kFloat4Class);
        case ValueKind::Quaternion:
            return std::string(kQuaternionClass);
        case ValueKind::Color:
            return std::string(nrbf::kFloatColorClass);
        case ValueKind::List:
            // Nested lists recurse: for a vector of vectors of int, the inner list's class name is
            // built from "System.Int32" and then serves as the element name of the outer one.
            return nrbf::ListClassName(StoredTypeName(*type.element));
        case ValueKind::Array:
            return StoredTypeName(*type.element) + "[]";
        case ValueKind::Record: {
            const TypeDescription* description = RecordDescription(type);
            // The description's name is also what RecordToGraph gives the record itself.
            return description != nullptr ? description->Name() : type.name;
        }
        // References can get here: a list of them without elements converts no element and so
        // meets no error, yet its list record still needs an element name.
        default:
            return type.name;
    }
}

SerialResult<Value> ToGraphValue(const ValueType& type, const void* value,
                                 const GraphWriteOptions& options) {
    // vectorAsArray is used here only, for the outermost value. Further down, a record's fields
    // decide by their own kStoredAsArray flag.
    return WriteValue(type, value, options, options.vectorAsArray);
}

SerialResult<Value> RecordToGraph(const TypeDescription& type, const void* object,
                                  const GraphWriteOptions& options) {
    // The record carries the description's name and is filled in the order ForEachField visits the
    // fields.
    auto record = nrbf::MakeRecord(type.Name(), options.libraryName);
    std::optional<SerialError> failure;
    // ForEachField hands out mutable addresses; the fields are only read here.
    type.ForEachField(const_cast<void*>(object), [&](const FieldDescription& field, void* at) {
        // The callback returns nothing and so cannot stop the walk. Once a failure is set, the
        // remaining fields are skipped, which keeps the first error from being replaced.
        if (failure || !Selected(field, options.fieldFilter)) {
            return;
        }
        auto member = WriteValue(*field.type, at, options, (field.flags & kStoredAsArray) != 0);
        if (!member) {
            failure = Prefixed("member '" + field.name + "' of " + type.Name(), member.Error());
            return;
        }
        // The field's name is the key that RecordFromGraph looks up. After a field is renamed,
        // data written earlier has no member for it, and the field keeps its value.
        record->Add(field.name, std::move(member).Value());
    });
    if (failure) {
        return *failure;
    }
    return Value::FromRecord(std::move(record));
}

// The counterpart of WriteValue: the kind of the target decides how the data is read, and the data
// must convert to it. `value` must point to a live object of exactly `type`, since it is assigned
// to and not constructed.
SerialStatus FromGraphValue(const ValueType& type, const Value& stored, void* value,
                            const GraphReadOptions& options) {
    switch (type.kind) {
        case ValueKind::Bool:
            return ReadNumber<bool>(stored, value);
        case ValueKind::UInt8:
            return ReadNumber<std::uint8_t>(stored, value);
        case ValueKind::Int32:
            return ReadNumber<std::int32_t>(stored, value);
        case ValueKind::Int64:
            return ReadNumber<std::int64_t>(stored, value);
        case ValueKind::Float:
            return ReadNumber<float>(stored, value);
        case ValueKind::Double:
            return ReadNumber<double>(stored, value);
        case ValueKind::String: {
            // The optional keeps a stored null apart from text. Null then replaces the old string
            // with an empty one instead of leaving it in place.
            std::optional<std::string> text;
            if (auto status = nrbf::ConvertTo(stored, text); !status) {
                return status;
            }
            *static_cast<std::string*>(value) = text.value_or(std::string());
            return {};
        }
        case ValueKind::Enum: {
            std::int32_t raw = 0;
            if (auto status = nrbf::ConvertTo(stored, raw); !status) {
                return status;
            }
            // The number is handed on as stored; it is not compared here with the values the enum
            // declares.
            type.enumSet(value, raw);
            return {};
        }
        case ValueKind::Vector2:
        case ValueKind::Vector3:
        case ValueKind::Vector4:
        case ValueKind::Quaternion:
        case ValueKind::Color:
            return ReadShape(type, stored, value);
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
        case ValueKind::AssetRef:
            return SerialError{"a value of type " + type.name + " cannot be read from stored data"};
        case ValueKind::List:
        case ValueKind::Array:
            return ReadSequence(type, stored, value, options);
        case ValueKind::Record: {
            const TypeDescription* description = RecordDescription(type);
            if (description == nullptr) {
                return SerialError{"a record of a type without a description cannot be read"};
            }
            // The options pass unchanged, so a top-level record still sees expectedClass.
            // ReadSequence and RecordFromGraph clear it before they come back here for inner
            // values.
            return RecordFromGraph(*description, stored, value, options);
        }
    }
    return SerialError{"a value of type " + type.name + " cannot be read from stored data"};
}

SerialStatus RecordFromGraph(const TypeDescription& type, const Value& stored, void* object,
                             const GraphReadOptions& options) {
    const nrbf::ClassRecord* record = stored.AsRecord();
    if (record == nullptr) {
        return SerialError{"expected a record of " + type.Name() + ", found " + stored.Describe()};
    }
    // An empty expectedClass turns the comparison off. The check comes before any field is read,
    // so a record of another class leaves the object untouched.
    if (!options.expectedClass.empty() && record->className != options.expectedClass) {
        return SerialError{"expected a record of class " + options.expectedClass + ", found " +
                           record->className};
    }
    // The class check is for the top-level record only.
    GraphReadOptions nested = options;
    nested.expectedClass.clear();
    std::optional<SerialError> failure;
    // The walk goes over the type's fields and looks each one up, not over the stored members.
    // Extra members in the data are therefore never visited and cause no error.
    type.ForEachField(object, [&](const FieldDescription& field, void* at) {
        if (failure || !Selected(field, options.fieldFilter)) {
            return;
        }
        const Value* member = record->Find(field.name);
        if (member == nullptr) {
            return;  // written before the field existed: it keeps its value
        }
        if (auto status = FromGraphValue(*field.type, *member, at, nested); !status) {
            // Names the class found in the data, while RecordToGraph names the described type; the
            // two can differ when no class was asked for. Fields read before the failure keep
            // their new values.
            failure = Prefixed("member '" + field.name + "' of record " + record->className,
                               status.Error());
        }
    });
    if (failure) {
        return *failure;
    }
    return {};
}

SerialResult<std::vector<std::byte>> WriteValueGraph(const ValueType& type, const void* value,
                                                     const GraphWriteOptions& options) {
    // The whole value is converted before any byte is produced, so an unstorable part deep inside
    // yields an error and no partial stream.
    auto stored = ToGraphValue(type, value, options);
    if (!stored) {
        return stored.Error();
    }
    return nrbf::WriteGraph(stored.Value());
}

SerialStatus ReadValueGraph(std::span<const std::byte> bytes, const ValueType& type, void* value,
                            const GraphReadOptions& options, std::size_t* bytesConsumed) {
    auto document = nrbf::ReadGraph(bytes, options.reader);
    if (!document) {
        return document.Error();
    }
    // Set as soon as the stream is parsed, so a caller learns where it ended even if the value
    // then does not fit the type. If parsing itself fails, the variable is not written.
    if (bytesConsumed != nullptr) {
        *bytesConsumed = document.Value().bytesConsumed;
    }
    auto status = FromGraphValue(type, document.Value().root, value, options);
    if (!status) {
        SerialError error = status.Error();
        // Conversion errors arise from values that know nothing of a file, so the reader's file
        // name is added here. A name already present is kept.
        if (error.file.empty()) {
            error.file = options.reader.fileName;
        }
        return error;
    }
    return {};
}

SerialStatus WriteValueGraphFile(const std::filesystem::path& path, const ValueType& type,
                                 const void* value, const GraphWriteOptions& options) {
    // Converted before the file is touched: a value that cannot be stored leaves the existing file
    // alone, and the path is added to the error because the conversion does not know it.
    auto bytes = WriteValueGraph(type, value, options);
    if (!bytes) {
        SerialError error = bytes.Error();
        error.file = path.string();
        return error;
    }
    return WriteFileAtomically(path, bytes.Value());
}

SerialStatus ReadValueGraphFile(const std::filesystem::path& path, const ValueType& type,
                                void* value, GraphReadOptions options, std::size_t maxBytes) {
    // The options are a copy, so filling in the name does not reach the caller. It must happen
    // before parsing, as ReadValueGraph takes the name for its errors from here.
    if (options.reader.fileName.empty()) {
        options.reader.fileName = path.string();
    }
    auto bytes = ReadFileBytes(path, maxBytes);
    if (!bytes) {
        return bytes.Error();
    }
    return ReadValueGraph(bytes.Value(), type, value, options);
}

DataFileGraphRead ReadValueGraphDataFile(const std::filesystem::path& path, const ValueType& type,
                                         void* value, std::string_view expectedClass,
                                         std::size_t maxBytes) {
    const DataFileRead read = ReadDataFile(path, maxBytes);
    // Asked before Ok, so that an absent file is reported as missing with no problem text and not
    // as a file that cannot be used.
    if (read.Missing()) {
        return {.missing = true, .problem = {}};
    }
    if (!read.Ok()) {
        return {.missing = false, .problem = read.Reason()};
    }
    // Apart from the class and file name the defaults apply, so only fields that carry kSaved are
    // read.
    GraphReadOptions options;
    options.expectedClass = std::string(expectedClass);
    options.reader.fileName = path.string();
    const SerialStatus status = ReadValueGraph(read.bytes, type, value, options);
    if (!status) {
        // Covers both a stream that does not parse and one whose content does not fit the type or
        // class. The fields read up to that point stay in `value`.
        return {.missing = false, .problem = "damaged (" + status.Error().Message() + ")"};
    }
    // The defaults, not missing and with no problem text, are exactly what Ok() tests for.
    return {};
}

}  // namespace engine
