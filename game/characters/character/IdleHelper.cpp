#include "game/characters/character/IdleHelper.h"

#include <string>

#include "engine/assets/TypeRegistry.h"

namespace Ostrel::Character {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<IdleHelper>("Ostrel.Character.IdleHelper").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

bool IdleHelper::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
    // An event that carries an argument still only raises the flag.
    static const engine::MessageTable<IdleHelper> table{
        {std::string(kEndIdleEvent), &IdleHelper::OnEndIdle}};
    return table.Dispatch(*this, name, arg) || engine::Behaviour::ReceiveMessage(name, arg);
}

}  // namespace Ostrel::Character
