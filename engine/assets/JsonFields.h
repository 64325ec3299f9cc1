#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/assets/ValueType.h"

namespace engine {

// Reading reflected fields from authored JSON. Value forms:
//   bool, numbers, strings as themselves; enums by name or number;
//   Vector2/3/4 and Quaternion as [x, y, ...] or {"x": .., ...}; a rotation
//   may also be {"euler": [x, y, z]} in degrees; Color as [r, g, b(, a)],
//   {"r": ..} or "#RRGGBB(AA)"; lists and arrays as JSON arrays; records as
//   objects of their fields; references as {"ref": id} or null; assets as
//   their resource path or null.
// Problems are warnings naming the file, the place and the field; the field
// keeps its default.
struct JsonReadContext {
    std::string file;   // for messages
    std::string where;  // object and component being read, for messages

    // References are resolved after the whole tree exists: reading records
    // them here and the caller assigns them. `field` stays valid until then:
    // a later read of the same reference field, or of a list that holds it
    // (which frees the list's storage), drops the entry, so the last value
    // read wins and no entry points into freed storage.
    struct PendingRef {
        void* field;
        const ValueType* type;
        std::int64_t id;
        std::string where;
        // The lists whose elements hold `field`, outermost first.
        std::vector<const void*> lists;
    };
    std::vector<PendingRef> pendingRefs;
    // Records an entry for `field`, held by the lists being read.
    void AddPending(PendingRef entry);
    // Drops the entries for the reference field `field`, or held by the list `list`.
    void DropPendingAt(const void* field);
    void DropPendingIn(const void* list);
    // The lists being read, outermost first.
    std::vector<const void*> openLists;

    // Loads an asset by resource path; unset means asset fields are warnings.
    std::function<std::shared_ptr<Asset>(std::string_view path)> loadAsset;

    // False: problems are counted but not logged (a reader that repeats a
    // read whose problems were reported once already).
    bool report = true;
    int warnings = 0;
    void Warn(std::string_view message);

private:
    // Fields and lists that entries were recorded for (some may be gone from
    // pendingRefs): the drops above only search pendingRefs for these.
    std::unordered_set<const void*> pendingFields_;
    std::unordered_set<const void*> pendingLists_;
};

void ReadValue(const ValueType& type, void* value, const nlohmann::json& json, JsonReadContext& ctx,
               std::string_view fieldName);
// Reads the fields present in `json` (an object); unknown names are a
// warning, absent fields keep their values. Only fields with one of `flags`.
// The type's AfterRead check, if any, runs last.
void ReadFields(const TypeDescription& type, void* object, const nlohmann::json& json,
                JsonReadContext& ctx, std::uint32_t flags = kAuthored);

// Writing: the same forms (vectors as arrays, enums by name when named).
struct JsonWriteContext {
    // How to write a reference; unset writes null.
    std::function<nlohmann::json(const Object* target)> writeRef;
    // How to write an asset that is set; unset writes its resource path (null when it has none).
    std::function<nlohmann::json(const std::shared_ptr<Asset>& asset)> writeAsset;
    std::uint32_t flags = kAuthored;
};

[[nodiscard]] nlohmann::json WriteValue(const ValueType& type, const void* value,
                                        JsonWriteContext& ctx);
[[nodiscard]] nlohmann::json WriteFields(const TypeDescription& type, void* object,
                                         JsonWriteContext& ctx);

}  // namespace engine
