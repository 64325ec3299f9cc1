#pragma once

#include <string>
#include <string_view>

#include "engine/assets/JsonFields.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

// Object to JSON text and back through the reflection descriptions: every
// authored and saved field by name. References to scene objects are not
// representable in text and are written as null; asset fields as their
// resource path. Reading keeps the fields the text does not mention and
// warns about the ones the type does not have.
class JsonUtility {
public:
    // Empty text (and an error) when the object's type is not registered.
    template <class T>
    [[nodiscard]] static std::string ToJson(T& object, bool pretty = false) {
        return ToJson(Describe(object), pretty);
    }
    // False (and a warning naming `source`) when the text is not a JSON
    // object or the type is not registered; fields read before a problem keep
    // their new values.
    template <class T>
    static bool FromJsonOverwrite(std::string_view text, T& object, std::string_view source = {}) {
        return FromJsonOverwrite(text, Describe(object), source);
    }

    [[nodiscard]] static std::string ToJson(Described object, bool pretty);
    static bool FromJsonOverwrite(std::string_view text, Described object, std::string_view source);
};

}  // namespace engine
