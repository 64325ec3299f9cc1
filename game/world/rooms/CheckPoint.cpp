/*
 * Turns the local player's first entry into the volume into a checkpoint save. Other objects,
 * repeat entries and entries during a load are dropped.
 */
#include "game/world/rooms/CheckPoint.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/framework/save/SaveManager.h"
#include "game/world/rooms/TriggerVolume.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<CheckPoint>("CheckPoint")
        .Base<engine::Behaviour>()
        .Property("Used", &CheckPoint::Used, &CheckPoint::SetUsed, engine::kSaved);
    return true;
}();

}  // namespace

void CheckPoint::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject* player = Ostrel::TriggerVolume::LocalPlayerObject();
    if (player == nullptr || &other.GetGameObject() != player || used_ ||
        Ostrel::GameSave::SaveManager::IsLoading) {
        return;
    }
    // Set before Save so that the checkpoint being written already records this volume as used;
    // otherwise a restore could bring it back unused.
    used_ = true;
    engine::Debug::LogDebugFormat("{0}: checkpoint reached", Name());
    Ostrel::GameSave::SaveManager::Save(false);
}
