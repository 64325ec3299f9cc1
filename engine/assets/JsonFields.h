#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
    // them here and the caller assigns them.
    struct PendingRef {
        void* field;
        const ValueType* type;
        std::int64_t id;
        std::string where;
    };
    std::vector<PendingRef> pendingRefs;

    // Loads an asset by resource path; unset means asset fields are warnings.
    std::function<std::shared_ptr<Asset>(std::string_view path)> loadAsset;

    // False: problems are counted but not logged (a reader that repeats a
    // read whose problems were reported once already).
    bool report = true;
    int warnings = 0;
    void Warn(std::string_view message);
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
    std::uint32_t flags = kAuthored;
};

[[nodiscard]] nlohmann::json WriteValue(const ValueType& type, const void* value,
                                        JsonWriteContext& ctx);
[[nodiscard]] nlohmann::json WriteFields(const TypeDescription& type, void* object,
                                         JsonWriteContext& ctx);

}  // namespace engine
