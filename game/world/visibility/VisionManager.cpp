/*
 * Holds the smoke clouds as shared descriptors in a plain list and answers lookups by scanning it.
 * Registering appends an active descriptor under a fresh id; unregistering marks it inactive and
 * drops the list's reference, so a holder of the pointer can still tell that its cloud has ended.
 * The point test and the list of active clouds skip inactive entries, while the lookup by id does
 * not.
 */
#include "game/world/visibility/VisionManager.h"

#include <algorithm>
#include <iterator>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<VisionManager>("VisionManager");
    return true;
}();

}  // namespace

std::shared_ptr<SmokeDescriptor> VisionManager::RegisterSmoke(const engine::Vector3& position,
                                                              float damageRadius) {
    auto smoke = std::make_shared<SmokeDescriptor>();
    smoke->position = position;
    // The counter only rises, so an id is not handed out again after its cloud is unregistered.
    smoke->Id = nextId_++;
    smoke->damageRadius = damageRadius;
    smoke->Active = true;
    smokes_.push_back(smoke);
    return smoke;
}

void VisionManager::UnregisterSmoke(int id) {
    const auto found = std::find_if(smokes_.begin(), smokes_.end(),
                                    [id](const auto& smoke) { return smoke->Id == id; });
    if (found == smokes_.end()) {
        engine::Debug::LogWarningFormat("VisionManager: smoke {0} is not registered", id);
        return;
    }
    (*found)->Active = false;
    smokes_.erase(found);
}

std::vector<std::shared_ptr<SmokeDescriptor>> VisionManager::SmokeItems() const {
    std::vector<std::shared_ptr<SmokeDescriptor>> active;
    std::copy_if(smokes_.begin(), smokes_.end(), std::back_inserter(active),
                 [](const auto& smoke) { return smoke->Active; });
    return active;
}

std::shared_ptr<SmokeDescriptor> VisionManager::GetSmoke(int id) const {
    const auto found = std::find_if(smokes_.begin(), smokes_.end(),
                                    [id](const auto& smoke) { return smoke->Id == id; });
    return found == smokes_.end() ? nullptr : *found;
}

bool VisionManager::CheckInSmoke(const engine::Vector3& position, float additive) const {
    (void)additive;
    // The comparison is strict: with a radius of 3 a point exactly 3 away is outside, and a radius
    // of 0 covers nothing, not even the centre.
    return std::any_of(smokes_.begin(), smokes_.end(), [&position](const auto& smoke) {
        return smoke->Active &&
               engine::Vector3::Distance(position, smoke->position) < smoke->damageRadius;
    });
}
