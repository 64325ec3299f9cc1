#pragma once

#include "engine/assets/ValueType.h"

namespace engine {

// Conversions between the value types that graph variables, task parameters
// and bound component members may have:
//   - the same type (plain values are copied kind by kind);
//   - integers and enums among each other (int and long, an enum and a
//     number; one enum into another is refused), within range;
//   - float and double;
//   - references among each other: an object for a component reference
//     means that object's component, a component for an object reference
//     means its object; a target of the wrong type becomes none;
//   - assets among each other; an asset of the wrong type becomes none.
// Lists, arrays and records convert only to their own type, and only where
// the caller copies them itself (ConvertValue refuses them).

// Whether values of `from` can be turned into values of `to`.
[[nodiscard]] bool CanConvert(const ValueType& from, const ValueType& to);

// Writes `in` (a `from` value) into `out` (a `to` value). False, with `out`
// unchanged, when the types do not convert or a number is out of range.
[[nodiscard]] bool ConvertValue(const ValueType& from, const void* in, const ValueType& to,
                                void* out);

}  // namespace engine
