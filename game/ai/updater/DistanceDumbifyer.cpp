/*
 * Registers a guard with the updater in one of two attempts: Awake tries while an updater may not
 * exist yet, and Start tries for the last time.
 */
#include "game/ai/updater/DistanceDumbifyer.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/graph/GraphOwner.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/updater/AIUpdater.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<DistanceDumbifyer>("DistanceDumbifyer").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

engine::GraphOwner* DistanceDumbifyer::Tree() const {
    return tree_.Get();
}

void DistanceDumbifyer::Awake() {
    tree_ = engine::Ref<engine::GraphOwner>(GetComponent<engine::GraphOwner>());
    if (engine::GraphOwner* tree = tree_.Get()) {
        // With repetition off, the updater's ticks set the pace of the graph.
        tree->repeat = false;
    }
    TryRegister(false);
}

void DistanceDumbifyer::Start() {
    TryRegister(true);
}

void DistanceDumbifyer::TryRegister(bool last) {
    // The early attempt gives up quietly without an updater; the last one goes on, so that
    // Register can log its warning.
    if (registered_ || (!last && AIUpdater::Instance() == nullptr)) {
        return;
    }
    registered_ = true;
    AIUpdater::Register(tree_.Get(), GetComponent<AIGuardController>());
}
