/*
 * Registers LevelStat as a saved property, so that storing and restoring pass through its getter
 * and setter.
 */
#include "game/framework/progress/StatSaver.h"

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<StatSaver>("StatSaver")
        .Base<engine::Behaviour>()
        .Property("LevelStat", &StatSaver::LevelStat, &StatSaver::SetLevelStat, engine::kSaved);
    return true;
}();

}  // namespace
