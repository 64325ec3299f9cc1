#pragma once

// Reflected values as binary object-graph records (engine/serialization/nrbf), so that a
// type with registered fields is stored and read back without code of its own.
//
// How each kind of value is stored:
//   bool, int32, int64, float, double   the primitive of that type
//   uint8                               the Byte primitive
//   string                              a string (read: null gives the empty string)
//   enum                                Int32, its numeric value
//   Vector2 / Vector3 / Vector4         a record of Single members "x","y"(,"z")(,"w")
//   Quaternion                          a record of Single members "x","y","z","w"
//   Color                               a record of Single members "r","g","b","a"
//   record (registered plain struct)    a record named as its description, with one
//                                       member per stored field (see `fieldFilter`)
//   std::vector<E>                      the runtime's generic list record ("_items",
//                                       "_size", "_version"), or a single-dimension
//                                       array when the field carries kStoredAsArray
//   std::array<E, N>                    a single-dimension array
// Arrays of bool/number elements are primitive arrays, of strings string arrays, of
// anything else object arrays.
//
// Scene-object references and asset references cannot be stored (IsStorable says so):
// writing one is an error naming its type, and the caller decides what to store instead.
// Fields marked kNotStored are left out of every stored form, read or written, and play
// no part in whether their record can be stored.
//
// Reading binds by member name to the type the caller expects; the class and library
// names in the file are not checked unless asked (GraphReadOptions::expectedClass). A
// member missing from the file leaves its field as it was, a member the type does not
// know is skipped, and a member of an unsuitable type is an error naming the member and
// the record. Numbers convert only without loss (see nrbf/Binding.h). A vector field
// reads a list record or an array alike. On an error the object may be partly filled:
// read into a fresh object and keep it only when the read succeeds.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/assets/ValueType.h"
#include "engine/serialization/SerialResult.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/Value.h"

namespace engine {

struct GraphWriteOptions {
    // Library (assembly) name the records of registered types carry.
    std::string libraryName = "Stealth.Game";
    // Fields of records that are written: those carrying any of these flags; 0 writes
    // every registered field.
    std::uint32_t fieldFilter = kSaved;
    // For a top-level std::vector value: an array instead of a list (fields say it with
    // kStoredAsArray).
    bool vectorAsArray = false;
};

struct GraphReadOptions {
    // Fields of records that are read; the same rule as GraphWriteOptions::fieldFilter.
    std::uint32_t fieldFilter = kSaved;
    // When not empty, the top-level record must carry this class name.
    std::string expectedClass;
    // Limits and file name for the byte-level reader.
    nrbf::ReadOptions reader;
};

// Whether values of this type can be stored (false for references to scene objects and
// assets, and for lists, arrays or records that hold one in a field not marked
// kNotStored).
[[nodiscard]] bool IsStorable(const ValueType& type);
// The same judgement with its reason: an error naming the field (and the records it is
// in) that cannot be stored.
[[nodiscard]] SerialStatus CheckStorable(const ValueType& type);

// The stored form of `value`, an object of `type`.
[[nodiscard]] SerialResult<nrbf::Value> ToGraphValue(const ValueType& type, const void* value,
                                                     const GraphWriteOptions& options = {});
// Fills `value`, an object of `type`, from its stored form.
[[nodiscard]] SerialStatus FromGraphValue(const ValueType& type, const nrbf::Value& stored,
                                          void* value, const GraphReadOptions& options = {});

// A whole reflected object (`object` points to an object of exactly `type`) as a record,
// and back.
[[nodiscard]] SerialResult<nrbf::Value> RecordToGraph(const TypeDescription& type,
                                                      const void* object,
                                                      const GraphWriteOptions& options = {});
[[nodiscard]] SerialStatus RecordFromGraph(const TypeDescription& type, const nrbf::Value& stored,
                                           void* object, const GraphReadOptions& options = {});

// Bytes of a complete stream (header, records, end) holding one value, and back. Reading
// stops at the stream's end record; `bytesConsumed`, when given, receives where it was.
[[nodiscard]] SerialResult<std::vector<std::byte>> WriteValueGraph(
    const ValueType& type, const void* value, const GraphWriteOptions& options = {});
[[nodiscard]] SerialStatus ReadValueGraph(std::span<const std::byte> bytes, const ValueType& type,
                                          void* value, const GraphReadOptions& options = {},
                                          std::size_t* bytesConsumed = nullptr);

template <class T>
[[nodiscard]] SerialResult<std::vector<std::byte>> WriteObjectGraph(
    const T& value, const GraphWriteOptions& options = {}) {
    return WriteValueGraph(ValueTypeOf<T>(), &value, options);
}

template <class T>
[[nodiscard]] SerialStatus ReadObjectGraph(std::span<const std::byte> bytes, T& value,
                                           const GraphReadOptions& options = {},
                                           std::size_t* bytesConsumed = nullptr) {
    return ReadValueGraph(bytes, ValueTypeOf<T>(), &value, options, bytesConsumed);
}

// One value as a whole stored file: written to a temporary file and renamed over `path`
// (engine/serialization/AtomicFile.h), so a failed write leaves the previous file.
[[nodiscard]] SerialStatus WriteValueGraphFile(const std::filesystem::path& path,
                                               const ValueType& type, const void* value,
                                               const GraphWriteOptions& options = {});
// Reads a stored file of at most `maxBytes`. Errors name the file (options.reader.fileName,
// or the path when that is empty).
[[nodiscard]] SerialStatus ReadValueGraphFile(const std::filesystem::path& path,
                                              const ValueType& type, void* value,
                                              GraphReadOptions options, std::size_t maxBytes);

template <class T>
[[nodiscard]] SerialStatus WriteObjectGraphFile(const std::filesystem::path& path, const T& value,
                                                const GraphWriteOptions& options = {}) {
    return WriteValueGraphFile(path, ValueTypeOf<T>(), &value, options);
}

template <class T>
[[nodiscard]] SerialStatus ReadObjectGraphFile(const std::filesystem::path& path, T& value,
                                               GraphReadOptions options, std::size_t maxBytes) {
    return ReadValueGraphFile(path, ValueTypeOf<T>(), &value, std::move(options), maxBytes);
}

// The outcome of reading one stored value from a file of the player's data folder.
struct DataFileGraphRead {
    bool missing = false;  // nothing at the path: the usual first run, no warning owed
    // Why the file cannot be used, for a warning that names the file itself: the data
    // file's reason ("not a regular file (...)", "permission denied (...)") or
    // "damaged (...)" with the reader's error; "" when the value was read or is missing.
    std::string problem;

    [[nodiscard]] bool Ok() const { return !missing && problem.empty(); }
};

// Reads a stored value of the class `expectedClass` from the data file at `path`, at most
// `maxBytes` bytes, through ReadDataFile (engine/serialization/DataFile.h: no link followed,
// no blocking on a FIFO). On a problem `value` may be partly written: callers use defaults.
[[nodiscard]] DataFileGraphRead ReadValueGraphDataFile(const std::filesystem::path& path,
                                                       const ValueType& type, void* value,
                                                       std::string_view expectedClass,
                                                       std::size_t maxBytes);

template <class T>
[[nodiscard]] DataFileGraphRead ReadObjectGraphDataFile(const std::filesystem::path& path, T& value,
                                                        std::string_view expectedClass,
                                                        std::size_t maxBytes) {
    return ReadValueGraphDataFile(path, ValueTypeOf<T>(), &value, expectedClass, maxBytes);
}

// The type text a list's class name carries for elements of this type ("System.Int32",
// "System.String", a record's description name, ...).
[[nodiscard]] std::string StoredTypeName(const ValueType& type);

}  // namespace engine
