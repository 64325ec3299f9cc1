/*
 * Registers the hub under its namespace-qualified name, with no fields listed.
 */
#include "game/framework/core/GlobalEvents.h"

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<Ostrel::Events::GlobalEvents>("Ostrel.Events.GlobalEvents");
    return true;
}();

}  // namespace
