/*
 * Maps primitive type codes to enum values, smallest sizes and names. PrimitiveTypeFromCode turns
 * a raw byte into a listed enum value or nothing; the two lookups switch over those values and
 * fall back to a default for anything else.
 */
#include "engine/serialization/nrbf/Format.h"

namespace engine::nrbf {

std::optional<PrimitiveType> PrimitiveTypeFromCode(std::uint8_t code) {
    // The cast below must only see listed codes: 8 gives Int32, while 0, 4 and 17 give nothing.
    if (code == 0 || code == 4 || code > static_cast<std::uint8_t>(PrimitiveType::UInt64)) {
        return std::nullopt;
    }
    return static_cast<PrimitiveType>(code);
}

std::size_t MinimumSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Double:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
    }
    // Reached only by a value outside the enum's list; 1 keeps the result above zero.
    return 1;
}

// The names carry no "System." prefix. The longest have 8 letters, and the graph writer's limit
// for boxed names counts on that.
std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
    }
    return "unknown";
}

}  // namespace engine::nrbf
