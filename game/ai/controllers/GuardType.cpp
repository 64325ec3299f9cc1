#include "game/ai/controllers/GuardType.h"

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<GuardType>("GuardType")
        .Base<engine::Behaviour>()
        .Field("Type", &GuardType::Type, engine::kAuthored | engine::kSaved);
    return true;
}();

}  // namespace
