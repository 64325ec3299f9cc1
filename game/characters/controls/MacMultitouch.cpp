/*
 * Registers MacMultitouch in the type registry as an AbstractControl and adds no behaviour.
 */
#include "game/characters/controls/MacMultitouch.h"

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<MacMultitouch>("MacMultitouch").Base<AbstractControl>();
    return true;
}();

}  // namespace
