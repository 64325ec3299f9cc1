/*
 * Registers DemoPlayer with Behaviour as its base, and hands the object to LocalPlayerLink::Player
 * when it awakes. The position it reports is that of its own transform, and the requests it
 * receives do nothing but write debug lines.
 */
#include "apps/stealth/DemoPlayer.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

namespace stealth {

namespace {
const bool kRegistered = [] {
    engine::RegisterType<DemoPlayer>("Stealth.DemoPlayer").Base<engine::Behaviour>();
    return true;
}();
}  // namespace

void DemoPlayer::Awake() {
    LocalPlayerLink::Player.Fill(*this);
}

engine::Vector3 DemoPlayer::PlayerPosition() const {
    return GetTransform().Position();
}

void DemoPlayer::InteractEnd() {
    engine::Debug::LogDebug("Player: interaction ended");
}

void DemoPlayer::StopBattleMode(bool immidiate) {
    engine::Debug::LogDebugFormat("Player: battle mode stopped{0}", immidiate ? " at once" : "");
}

}  // namespace stealth
