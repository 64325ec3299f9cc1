/*
 * Converts values between types known only at run time, reaching them through untyped pointers and
 * the ValueType descriptions beside them. ConvertValue asks CanConvert first and then takes the
 * first branch that fits the source kind: integers travel through a 64-bit number, floating values
 * through double, references and assets through the accessors of the two types, and the remaining
 * plain kinds through a typed copy. The later branches rely on that first check and test less than
 * they would need alone. Nothing is stored between calls, and the pointers must address live
 * objects of the types they are passed with.
 */
#include "engine/graph/ValueConversion.h"

#include <limits>
#include <string>

namespace engine {

namespace {

bool IsInteger(ValueKind k) {
    return k == ValueKind::Int32 || k == ValueKind::Int64 || k == ValueKind::Enum;
}
bool IsFloating(ValueKind k) {
    return k == ValueKind::Float || k == ValueKind::Double;
}
bool IsReference(ValueKind k) {
    return k == ValueKind::ObjectRef || k == ValueKind::ComponentRef;
}
// Has to list the same kinds as CopyByKind: a kind accepted here but missing there would make
// ConvertValue report success without writing anything.
bool IsCopiedByKind(ValueKind k) {
    switch (k) {
        case ValueKind::Bool:
        case ValueKind::Int32:
        case ValueKind::Int64:
        case ValueKind::Float:
        case ValueKind::Double:
        case ValueKind::String:
        case ValueKind::Vector2:
        case ValueKind::Vector3:
        case ValueKind::Vector4:
        case ValueKind::Quaternion:
        case ValueKind::Color:
            return true;
        default:
            return false;
    }
}

template <class T>
void Copy(const void* in, void* out) {
    *static_cast<T*>(out) = *static_cast<const T*>(in);
}

// Copies by assignment, so `out` must already hold a constructed object; for String that means a
// live std::string, not raw memory.
void CopyByKind(ValueKind k, const void* in, void* out) {
    switch (k) {
        case ValueKind::Bool:
            return Copy<bool>(in, out);
        case ValueKind::Int32:
            return Copy<std::int32_t>(in, out);
        case ValueKind::Int64:
            return Copy<std::int64_t>(in, out);
        case ValueKind::Float:
            return Copy<float>(in, out);
        case ValueKind::Double:
            return Copy<double>(in, out);
        case ValueKind::String:
            return Copy<std::string>(in, out);
        case ValueKind::Vector2:
            return Copy<Vector2>(in, out);
        case ValueKind::Vector3:
            return Copy<Vector3>(in, out);
        case ValueKind::Vector4:
            return Copy<Vector4>(in, out);
        case ValueKind::Quaternion:
            return Copy<Quaternion>(in, out);
        case ValueKind::Color:
            return Copy<Color>(in, out);
        default:
            return;
    }
}

// Expects a kind that IsInteger accepts, which leaves Enum for the default branch. Widening to 64
// bits lets one path serve all pairings.
std::int64_t ReadInteger(const ValueType& t, const void* in) {
    switch (t.kind) {
        case ValueKind::Int32:
            return *static_cast<const std::int32_t*>(in);
        case ValueKind::Int64:
            return *static_cast<const std::int64_t*>(in);
        default:
            return t.enumGet(in);
    }
}

bool WriteInteger(const ValueType& t, std::int64_t v, void* out) {
    switch (t.kind) {
        case ValueKind::Int32:
            // The range is tested before the store so that a refused number leaves `out`
            // untouched: 3000000000 from an Int64 is refused, -5 is written.
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                return false;
            }
            *static_cast<std::int32_t*>(out) = static_cast<std::int32_t>(v);
            return true;
        case ValueKind::Int64:
            *static_cast<std::int64_t*>(out) = v;
            return true;
        default:
            t.enumSet(out, v);
            return true;
    }
}

}  // namespace

bool CanConvert(const ValueType& from, const ValueType& to) {
    // Types are compared by address. This also accepts a list or record type paired with itself,
    // which ConvertValue still refuses, so true here does not promise that ConvertValue succeeds.
    if (&from == &to) {
        return true;
    }
    // Must come before the integer test, because IsInteger counts enums and would let one enum
    // turn into another.
    if (from.kind == ValueKind::Enum && to.kind == ValueKind::Enum) {
        return from.cppType == to.cppType;
    }
    if (IsInteger(from.kind) && IsInteger(to.kind)) {
        return true;
    }
    if (IsFloating(from.kind) && IsFloating(to.kind)) {
        return true;
    }
    if (IsReference(from.kind) && IsReference(to.kind)) {
        return true;
    }
    if (from.kind == ValueKind::AssetRef && to.kind == ValueKind::AssetRef) {
        return true;
    }
    return from.kind == to.kind && IsCopiedByKind(from.kind);
}

bool ConvertValue(const ValueType& from, const void* in, const ValueType& to, void* out) {
    if (!CanConvert(from, to)) {
        return false;
    }
    if (IsInteger(from.kind) && IsInteger(to.kind)) {
        return WriteInteger(to, ReadInteger(from, in), out);
    }
    if (IsFloating(from.kind) && IsFloating(to.kind)) {
        // Every float is exact as a double, so float to float loses nothing on the way; double to
        // float rounds.
        const double v = from.kind == ValueKind::Float ? *static_cast<const float*>(in)
                                                       : *static_cast<const double*>(in);
        if (to.kind == ValueKind::Float) {
            *static_cast<float*>(out) = static_cast<float>(v);
        } else {
            *static_cast<double*>(out) = v;
        }
        return true;
    }
    // Testing the source is enough, since CanConvert pairs a reference only with a reference.
    if (IsReference(from.kind)) {
        // A target that the destination type refuses is replaced by null, and the conversion still
        // counts as done.
        if (!to.refAssign(out, from.refGet(in))) {
            to.refAssign(out, nullptr);
        }
        return true;
    }
    if (from.kind == ValueKind::AssetRef) {
        if (!to.assetAssign(out, from.assetGet(in))) {
            to.assetAssign(out, nullptr);
        }
        return true;
    }
    // Both kinds are equal by now, so the source kind describes `out` as well.
    if (IsCopiedByKind(from.kind)) {
        CopyByKind(from.kind, in, out);
        return true;
    }
    // The same list, array or record type: only typed code can copy it.
    return false;
}

}  // namespace engine
