/*
 * Registers the probe's four members once, on the shared base type, each flagged as both authored
 * and saved. The two concrete kinds name that base and list no fields of their own, so a member
 * added to SaveProbe needs one new entry.
 */
#include "game/framework/core/KillmePlease.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"

namespace {

const bool kRegistered = [] {
    constexpr std::uint32_t kSavedField = engine::kAuthored | engine::kSaved;
    engine::RegisterType<SaveProbe>("SaveProbe")
        .Base<engine::Behaviour>()
        .Field("ValByte", &SaveProbe::ValByte, kSavedField)
        .Field("ValString", &SaveProbe::ValString, kSavedField)
        .Field("ValInteger", &SaveProbe::ValInteger, kSavedField)
        .Field("Position", &SaveProbe::Position, kSavedField);
    engine::RegisterType<KillmePlease>("KillmePlease").Base<SaveProbe>();
    engine::RegisterType<KillmePlease2>("KillmePlease2").Base<SaveProbe>();
    return true;
}();

}  // namespace

void SaveProbe::Start() {
    engine::Debug::Log("Я родился");
}
