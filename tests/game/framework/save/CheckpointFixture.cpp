/*
 * Registers the fixture's crate and marker types under fixed test names during static
 * initialisation, before the tests save or load them. Base types come before the types that build
 * on them.
 */
#include "tests/game/framework/save/CheckpointFixture.h"
#include "engine/assets/TypeRegistry.h"

namespace Ostrel::GameSave::CheckpointTests {
namespace {

const bool kRegistered = [] {
    engine::RegisterType<Supply>("Test.Save.Supply")
        .Field("Key", &Supply::Key, engine::kSaved)
        .Field("Count", &Supply::Count, engine::kSaved);
    engine::RegisterType<CrateBase>("Test.Save.CrateBase")
        .Base<engine::Behaviour>()
        .Field("Health", &CrateBase::Health, engine::kAuthored | engine::kSaved)
        .Field("SecretFlag", &CrateBase::SecretFlag, engine::kSaved | engine::kPrivate);
    // Stunned has a getter and a setter, so a load can put it back; Weight has a getter alone,
    // which leaves a load nothing to set it with.
    engine::RegisterType<Crate>("Test.Save.Crate")
        .Base<CrateBase>()
        .Field("Open", &Crate::Open, engine::kSaved)
        .Field("Spot", &Crate::Spot, engine::kSaved)
        .Field("Target", &Crate::Target, engine::kSaved)
        .Field("Items", &Crate::Items, engine::kSaved)
        .Property("Stunned", &Crate::Stunned, &Crate::SetStunned, engine::kSaved)
        .Property("Weight", &Crate::Weight, engine::kSaved);
    // Registered without a single field.
    engine::RegisterType<Marker>("Test.Save.Marker").Base<engine::Behaviour>();
    return true;
}();

}  // namespace
}  // namespace Ostrel::GameSave::CheckpointTests
