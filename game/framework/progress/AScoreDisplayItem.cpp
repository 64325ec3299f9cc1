/*
 * Registers the common type of the score entries during static initialisation.
 */
#include "game/framework/progress/AScoreDisplayItem.h"

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AScoreDisplayItem>("AScoreDisplayItem").Base<engine::Behaviour>();
    return true;
}();

}  // namespace
