/*
 * Passes "Shoot" messages, which arrive by name with an argument, on to a turret. The turret is
 * looked up once, in Start, and kept in a Ref that is tested again on each shot. A registration
 * object at the top makes the type known under its authored name.
 */
#include "game/ai/devices/TurretEventRetranslator.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/ai/devices/Turret.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<TurretEventRetranslator>("TurretEventRetranslator")
        .Base<engine::Behaviour>();
    return true;
}();

}  // namespace

bool TurretEventRetranslator::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
    // The table is built on the first message and shared by all instances; a name it does not
    // dispatch falls through to Behaviour.
    static const engine::MessageTable<TurretEventRetranslator> table{
        {"Shoot", &TurretEventRetranslator::Shoot}};
    return table.Dispatch(*this, name, arg) || Behaviour::ReceiveMessage(name, arg);
}

void TurretEventRetranslator::Start() {
    _Turret = engine::Ref<Turret>(GetComponentInParent<Turret>());
    if (!_Turret) {
        engine::Debug::LogWarningFormat(
            "TurretEventRetranslator on '{0}': no Turret among its parents", Name());
    }
}

void TurretEventRetranslator::Shoot(int rifleIndex) {
    if (Turret* turret = _Turret.Get()) {
        turret->Shoot(rifleIndex);
        return;
    }
    engine::Debug::LogWarningFormat("TurretEventRetranslator on '{0}': no Turret; shot {1} dropped",
                                    Name(), rifleIndex);
}
