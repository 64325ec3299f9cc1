/*
 * Moves field values between C++ objects and JSON trees by walking their type descriptions.
 * ReadFields matches each key to a field and hands it to ReadValue, which deals with references,
 * assets, lists and records itself and passes simple kinds to ReadScalar; lists and records
 * recurse. WriteFields and WriteValue walk the same structure in the other direction. The read
 * context collects the warnings and the references given by id, which are only recorded here and
 * have to be assigned by the caller afterwards. A value that cannot be read costs a warning, and
 * reading goes on with the next one.
 */
#include "engine/assets/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Debug.h"

namespace engine {

using nlohmann::json;

void JsonReadContext::Warn(std::string_view message) {
    // Counted before `report` is looked at, so a silent read still tells its caller how many
    // problems it met.
    ++warnings;
    if (!report) {
        return;
    }
    Debug::LogWarningFormat("{0}: {1}: {2}", file.empty() ? "<memory>" : file, where, message);
}

void JsonReadContext::AddPending(PendingRef entry) {
    // At this moment openLists is the chain of lists around the field, so it replaces whatever the
    // caller put into the entry. For a reference at [1][0] in a list of lists the chain is the
    // outer list, then the inner one, and rereading either drops the entry.
    entry.lists = openLists;
    pendingFields_.insert(entry.field);
    pendingLists_.insert(openLists.begin(), openLists.end());
    pendingRefs.push_back(std::move(entry));
}

void JsonReadContext::DropPendingAt(const void* field) {
    // The set settles the case of a field with nothing waiting without a walk through pendingRefs.
    // An address that DropPendingIn left behind costs one search that finds nothing.
    if (pendingFields_.erase(field) != 0) {
        std::erase_if(pendingRefs, [field](const PendingRef& p) { return p.field == field; });
    }
}

void JsonReadContext::DropPendingIn(const void* list) {
    // One sweep removes the entries held by the list at any depth, so its address can leave the
    // set too; AddPending puts it back with the next entry.
    if (pendingLists_.erase(list) != 0) {
        std::erase_if(pendingRefs, [list](const PendingRef& p) {
            return std::find(p.lists.begin(), p.lists.end(), list) != p.lists.end();
        });
    }
}

namespace {

// A number that a float holds without overflowing to infinity (JSON has no
// infinities, but 1e300 would become one).
bool IsFiniteFloat(const json& j) {
    // The type test must come first, since get<float> throws on a string or an array.
    return j.is_number() && std::isfinite(j.get<float>());
}

// All or nothing: `out` is only written when every component is valid.
bool ReadFloats(const json& j, float* out, std::initializer_list<const char*> names) {
    const std::size_t n = names.size();
    // Room for four components, the most a caller may name. They start as the current values, so
    // an object may name only some: {"y": 5} over (1, 2, 3) gives (1, 5, 3). An array has to give
    // them all.
    float v[4];
    std::copy(out, out + n, v);
    if (j.is_array()) {
        if (j.size() != n) {
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!IsFiniteFloat(j[i])) {
                return false;
            }
            v[i] = j[i].get<float>();
        }
    } else if (j.is_object()) {
        std::size_t i = 0;
        for (const char* name : names) {
            auto it = j.find(name);
            if (it != j.end()) {
                if (!IsFiniteFloat(*it)) {
                    return false;
                }
                v[i] = it->get<float>();
            }
            ++i;
        }
    } else {
        return false;
    }
    std::copy(v, v + n, out);
    return true;
}

// An integer that fits a signed 64-bit value (larger unsigned numbers do not).
bool ReadInteger(const json& j, std::int64_t& out) {
    // nlohmann counts unsigned numbers as integers too, so this test has to come first: the signed
    // branch would turn 18446744073709551615 into -1.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return false;
        }
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<std::int64_t>();
        return true;
    }
    // A number written with a fraction or an exponent ends here: 2.0 is a float to the parser and
    // is not taken for an integer.
    return false;
}

// {"handle": [slot, generation]}; false when malformed.
bool ReadHandle(const json& j, ObjectHandle& out) {
    auto it = j.find("handle");
    if (it == j.end() || !it->is_array() || it->size() != 2) {
        return false;
    }
    std::uint32_t parts[2];
    for (std::size_t i = 0; i < 2; ++i) {
        const json& part = (*it)[i];
        // The 64-bit value is compared before it is narrowed, because 4294967296 would become 0
        // and name another slot. A number stored in the JSON tree as a signed integer is refused
        // even when positive, so handles must be written from unsigned values.
        if (!part.is_number_unsigned() ||
            part.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
        parts[i] = part.get<std::uint32_t>();
    }
    out = ObjectHandle{parts[0], parts[1]};
    return true;
}

std::string Describe(const json& j) {
    std::string text = j.dump();
    // Keeps a warning readable when the value is a large object: 37 bytes and three dots make 40.
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
    }
    return text;
}

bool ReadColor(const json& j, Color& c) {
    if (j.is_string()) {
        return Color::TryParseHtmlString(j.get<std::string>(), c);
    }
    // Starting from the current channels lets {"a": 0.5} change the alpha alone.
    float v[4] = {c.r, c.g, c.b, c.a};
    if (j.is_array() && j.size() == 3) {
        // Three channels mean an opaque colour.
        v[3] = 1.0f;
        if (!ReadFloats(j, v, {"r", "g", "b"})) {
            return false;
        }
    } else if (!ReadFloats(j, v, {"r", "g", "b", "a"})) {
        return false;
    }
    c = Color(v[0], v[1], v[2], v[3]);
    return true;
}

bool ReadEnum(const ValueType& type, void* value, const json& j) {
    // A number is set without looking up the enum, so it works for an enum that is not registered;
    // a name needs the registration and a matching entry.
    if (std::int64_t v = 0; ReadInteger(j, v)) {
        type.enumSet(value, v);
        return true;
    }
    if (j.is_string()) {
        if (const EnumDescription* e = TypeRegistry::FindEnum(type.cppType)) {
            if (const std::int64_t* v = e->ValueOf(j.get<std::string>())) {
                type.enumSet(value, *v);
                return true;
            }
        }
    }
    return false;
}

// The casts take `type.kind` at its word, so it must match the object behind `value`. A false
// result makes ReadValue warn; the number cases write only after their test has passed.
bool ReadScalar(const ValueType& type, void* value, const json& j) {
    switch (type.kind) {
        case ValueKind::Bool:
            if (!j.is_boolean())
                return false;
            *static_cast<bool*>(value) = j.get<bool>();
            return true;
        case ValueKind::Int32: {
            std::int64_t v = 0;
            // Read wide and then narrowed: 3000000000 fits 64 bits but not 32, and is refused
            // instead of wrapping to -1294967296.
            if (!ReadInteger(j, v) || v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                return false;
            }
            *static_cast<std::int32_t*>(value) = static_cast<std::int32_t>(v);
            return true;
        }
        case ValueKind::Int64:
            // ReadInteger writes its result only on success, so it can work on the field directly.
            return ReadInteger(j, *static_cast<std::int64_t*>(value));
        case ValueKind::UInt8: {
            std::int64_t v = 0;
            if (!ReadInteger(j, v) || v < 0 || v > std::numeric_limits<std::uint8_t>::max()) {
                return false;
            }
            *static_cast<std::uint8_t*>(value) = static_cast<std::uint8_t>(v);
            return true;
        }
        case ValueKind::Float:
            if (!IsFiniteFloat(j))
                return false;
            *static_cast<float*>(value) = j.get<float>();
            return true;
        case ValueKind::Double:
            // Tested as a double, so 1e300 is accepted here although the Float case refuses it.
            if (!j.is_number() || !std::isfinite(j.get<double>()))
                return false;
            *static_cast<double*>(value) = j.get<double>();
            return true;
        case ValueKind::String:
            if (!j.is_string())
                return false;
            *static_cast<std::string*>(value) = j.get<std::string>();
            return true;
        case ValueKind::Enum:
            return ReadEnum(type, value, j);
        case ValueKind::Vector2:
            // ReadFloats treats the components as an array starting at x, so the vector types, and
            // the quaternion below, must keep them next to each other in this order.
            return ReadFloats(j, &static_cast<Vector2*>(value)->x, {"x", "y"});
        case ValueKind::Vector3:
            return ReadFloats(j, &static_cast<Vector3*>(value)->x, {"x", "y", "z"});
        case ValueKind::Vector4:
            return ReadFloats(j, &static_cast<Vector4*>(value)->x, {"x", "y", "z", "w"});
        case ValueKind::Quaternion: {
            auto& q = *static_cast<Quaternion*>(value);
            // Has to be tested before the plain form: ReadFloats skips names that are absent, so
            // {"euler": [0, 90, 0]} would count as a success there and change nothing.
            if (j.is_object() && j.contains("euler")) {
                Vector3 e;
                if (!ReadFloats(j["euler"], &e.x, {"x", "y", "z"}))
                    return false;
                q = Quaternion::Euler(e);
                return true;
            }
            return ReadFloats(j, &q.x, {"x", "y", "z", "w"});
        }
        case ValueKind::Color:
            return ReadColor(j, *static_cast<Color*>(value));
        default:
            return false;
    }
}

}  // namespace

// `value` must point to a live object of the described type. The kinds with a case of their own
// need the context, for pending references, asset loading or recursion; the rest go to ReadScalar,
// whose failure becomes one warning here.
void ReadValue(const ValueType& type, void* value, const json& j, JsonReadContext& ctx,
               std::string_view fieldName) {
    const auto bad = [&] {
        ctx.Warn(Format("field '{0}' expects {1}, found {2}; the default is kept", fieldName,
                        type.name, Describe(j)));
    };
    switch (type.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef:
            // Whatever this read gives replaces a reference still waiting for the field.
            ctx.DropPendingAt(value);
            if (j.is_null()) {
                // null is a value of its own and clears the reference, unlike a malformed one,
                // which leaves the field alone.
                type.refAssign(value, nullptr);
            } else if (ObjectHandle h; j.is_object() && ReadHandle(j, h)) {
                // An in-memory copy pointing outside the copied tree.
                if (!type.refAssign(value, ObjectRegistry::Resolve(h))) {
                    ctx.Warn(Format("field '{0}' refers to an object of another type", fieldName));
                }
            } else if (std::int64_t id = 0;
                       j.is_object() && j.contains("ref") && ReadInteger(j["ref"], id)) {
                // The field keeps its present value until the caller looks up `id`. The list chain
                // is left empty because AddPending fills it in.
                ctx.AddPending({value, &type, id, ctx.where + "." + std::string(fieldName), {}});
            } else {
                bad();
            }
            return;
        case ValueKind::AssetRef:
            if (j.is_null()) {
                type.assetAssign(value, nullptr);
            } else if (!j.is_string()) {
                bad();
            } else if (!ctx.loadAsset) {
                ctx.Warn(Format("field '{0}' names asset '{1}' but no assets can be loaded here",
                                fieldName, j.get<std::string>()));
            } else if (auto asset = ctx.loadAsset(j.get<std::string>())) {
                if (!type.assetAssign(value, asset)) {
                    ctx.Warn(Format("field '{0}': asset '{1}' is of the wrong type", fieldName,
                                    j.get<std::string>()));
                }
            } else {
                ctx.Warn(Format("field '{0}': asset '{1}' could not be loaded; the default is kept",
                                fieldName, j.get<std::string>()));
            }
            return;
        case ValueKind::List:
        case ValueKind::Array: {
            if (!j.is_array()) {
                bad();
                return;
            }
            std::size_t count = j.size();
            if (type.kind == ValueKind::List) {
                // The authored list replaces the old one: every element starts fresh.
                ctx.DropPendingIn(value);
                // Going through zero destroys the old elements. A single resize would keep them,
                // and an element such as {"x": 1} would then be merged with old data.
                type.resize(value, 0);
                type.resize(value, count);
                // Only lists are entered. A fixed array is never resized, so reading it again
                // leaves its element addresses as they are, and DropPendingAt is enough for its
                // references.
                ctx.openLists.push_back(value);
            } else if (count != type.arraySize) {
                ctx.Warn(Format("field '{0}' holds {1} values, {2} expected", fieldName, count,
                                type.arraySize));
                // An array of 3 given 5 values reads the first 3; given 2, it reads those and
                // leaves its third element unchanged.
                count = std::min(count, type.arraySize);
            }
            for (std::size_t i = 0; i < count; ++i) {
                // The name grows with each level, so a warning can point at "points[2][0]" and not
                // just at "points".
                ReadValue(*type.element, type.at(value, i), j[i], ctx,
                          Format("{0}[{1}]", fieldName, i));
            }
            if (type.kind == ValueKind::List) {
                // Must match the push above, or references read later would be tied to this list
                // and dropped with it.
                ctx.openLists.pop_back();
            }
            return;
        }
        case ValueKind::Record: {
            const TypeDescription* record = TypeRegistry::Find(type.cppType);
            if (record == nullptr) {
                ctx.Warn(Format("field '{0}' has a record type that is not registered", fieldName));
            } else if (!j.is_object()) {
                bad();
            } else {
                // The flags given to the outer ReadFields stop at the record: inside it authored
                // and saved fields are both read, just as WriteValue writes both.
                ReadFields(*record, value, j, ctx, kAuthored | kSaved);
            }
            return;
        }
        default:
            if (!ReadScalar(type, value, j)) {
                bad();
            }
            return;
    }
}

void ReadFields(const TypeDescription& type, void* object, const json& j, JsonReadContext& ctx,
                std::uint32_t flags) {
    if (!j.is_object()) {
        ctx.Warn(Format("the fields of {0} must be a JSON object", type.Name()));
        return;
    }
    // nlohmann keeps object keys sorted, so fields are read in the order of their names and not in
    // the order of the text.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const TypeDescription::FieldAt at = type.LocateField(it.key(), object);
        // A field that exists but has none of the wanted flags is treated like an unknown name, so
        // a caller asking for kAuthored alone cannot set a field that is only kSaved.
        if (at.field == nullptr || (at.field->flags & flags) == 0) {
            ctx.Warn(Format("{0} has no field '{1}'; it is ignored", type.Name(), it.key()));
            continue;
        }
        if (const auto& range = at.field->range; range && it.value().is_number()) {
            const double v = it.value().get<double>();
            // The negated form also refuses a NaN, which fails both comparisons. The bounds belong
            // to the range: with 0..1, 1 passes and 1.5 does not.
            if (!(v >= range->min && v <= range->max)) {
                ctx.Warn(Format("field '{0}' is {1}, outside {2}..{3}; the default is kept",
                                at.field->name, Describe(it.value()), range->min, range->max));
                continue;
            }
        }
        ReadValue(*at.field->type, at.address, it.value(), ctx, at.field->name);
    }
    // Runs even when some fields were refused. References given by id are still pending at this
    // point, so the check sees what the fields held before the caller assigns them.
    if (type.afterRead_) {
        type.afterRead_(object, [&ctx](std::string_view problem) { ctx.Warn(problem); });
    }
}

json WriteValue(const ValueType& type, const void* value, JsonWriteContext& ctx) {
    switch (type.kind) {
        case ValueKind::Bool:
            return *static_cast<const bool*>(value);
        case ValueKind::Int32:
            return *static_cast<const std::int32_t*>(value);
        case ValueKind::Int64:
            return *static_cast<const std::int64_t*>(value);
        case ValueKind::UInt8:
            return static_cast<std::uint32_t>(*static_cast<const std::uint8_t*>(value));
        case ValueKind::Float: {
            const float f = *static_cast<const float*>(value);
            // JSON cannot express infinity or NaN. Reading the null back does not restore them:
            // ReadScalar refuses it, and the field keeps its value with a warning.
            return std::isfinite(f) ? json(f) : json(nullptr);
        }
        case ValueKind::Double: {
            const double d = *static_cast<const double*>(value);
            return std::isfinite(d) ? json(d) : json(nullptr);
        }
        case ValueKind::String:
            return *static_cast<const std::string*>(value);
        case ValueKind::Enum: {
            const std::int64_t v = type.enumGet(value);
            if (const EnumDescription* e = TypeRegistry::FindEnum(type.cppType)) {
                if (const std::string* name = e->NameOf(v)) {
                    return *name;
                }
            }
            // A value without a name, or of an enum that is not registered, goes out as its
            // number, which ReadEnum takes back.
            return v;
        }
        case ValueKind::Vector2: {
            const auto& v = *static_cast<const Vector2*>(value);
            return json::array({v.x, v.y});
        }
        case ValueKind::Vector3: {
            const auto& v = *static_cast<const Vector3*>(value);
            return json::array({v.x, v.y, v.z});
        }
        case ValueKind::Vector4: {
            const auto& v = *static_cast<const Vector4*>(value);
            return json::array({v.x, v.y, v.z, v.w});
        }
        case ValueKind::Quaternion: {
            const auto& q = *static_cast<const Quaternion*>(value);
            return json::array({q.x, q.y, q.z, q.w});
        }
        case ValueKind::Color: {
            const auto& c = *static_cast<const Color*>(value);
            return json::array({c.r, c.g, c.b, c.a});
        }
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef: {
            const Object* target = type.refGet(value);
            return target && ctx.writeRef ? ctx.writeRef(target) : json(nullptr);
        }
        case ValueKind::AssetRef: {
            auto asset = type.assetGet(value);
            if (asset && ctx.writeAsset) {
                return ctx.writeAsset(asset);
            }
            return asset && !asset->Path().empty() ? json(asset->Path()) : json(nullptr);
        }
        case ValueKind::List:
        case ValueKind::Array: {
            json out = json::array();
            // `type.at` wants a mutable pointer; the elements are only read through it.
            void* mutableValue = const_cast<void*>(value);
            const std::size_t n = type.size(value);
            for (std::size_t i = 0; i < n; ++i) {
                out.push_back(WriteValue(*type.element, type.at(mutableValue, i), ctx));
            }
            return out;
        }
        case ValueKind::Record: {
            const TypeDescription* record = TypeRegistry::Find(type.cppType);
            if (!record) {
                return nullptr;
            }
            // Changed on a copy, so the wider flags do not leak into the caller's remaining
            // fields.
            JsonWriteContext inner = ctx;
            inner.flags = kAuthored | kSaved;
            return WriteFields(*record, const_cast<void*>(value), inner);
        }
    }
    return nullptr;
}

json WriteFields(const TypeDescription& type, void* object, JsonWriteContext& ctx) {
    json out = json::object();
    type.ForEachField(object, [&](const FieldDescription& f, void* address) {
        // A field without a wanted flag is left out, not written as null, so reading the result
        // back leaves that field untouched.
        if ((f.flags & ctx.flags) != 0) {
            out[f.name] = WriteValue(*f.type, address, ctx);
        }
    });
    return out;
}

}  // namespace engine
