/*
 * Registers the level catalogue entry with the engine's type registry, exposing its number, name
 * and description as named fields.
 */
#include "game/missions/levels/LevelDescriptor.h"

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<LevelDescriptor>("LevelDescriptor")
        .Field("Index", &LevelDescriptor::Index)
        .Field("Name", &LevelDescriptor::Name)
        .Field("Description", &LevelDescriptor::Description);
    return true;
}();

}  // namespace
