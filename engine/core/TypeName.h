#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// Readable names of C++ types, for messages and for names derived from a
// type (an object named after its component, a resource named after its
// asset type). Built from the compiler's run-time type name; a name the
// compiler cannot demangle comes back as it is.

// The qualified name as C++ spells it: "Ostrel::DB::ConfigWeapons".
[[nodiscard]] std::string QualifiedTypeName(const std::type_info& type);
// The qualified name with "." between the scopes: "Ostrel.DB.ConfigWeapons".
// Separators inside template arguments are kept as they are.
[[nodiscard]] std::string DottedTypeName(const std::type_info& type);
// The last scope only: "ConfigWeapons"; template arguments are kept
// ("Pool<Ostrel::Marker>" stays whole).
[[nodiscard]] std::string SimpleTypeName(const std::type_info& type);

}  // namespace engine
