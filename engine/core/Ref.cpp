/*
 * Builds the message outside the template, so Ref.h needs neither the string nor the type-name
 * header.
 */
#include "engine/core/Ref.h"

#include <string>

#include "engine/core/TypeName.h"

namespace engine {

void ThrowRefGone(const std::type_info& type) {
    throw RefGoneError("Ref<" + QualifiedTypeName(type) +
                       "> used after its object was destroyed (or it was never set)");
}

}  // namespace engine
