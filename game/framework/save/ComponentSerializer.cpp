/*
 * Chooses how a component becomes checkpoint text: through the QuestState handler if that
 * recognises it, otherwise through ComponentSavedSerializer if it is ISaved. Writing and reading
 * test in the same order, so a text returns by the path that made it as long as the same handler
 * is in place.
 */
#include "game/framework/save/ComponentSerializer.h"

#include <typeinfo>
#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "game/framework/save/ComponentSavedSerializer.h"
#include "game/framework/save/ISaved.h"

namespace Ostrel::GameSave {

bool ComponentSerializer::IsQuestManager(const engine::Component& component) {
    const auto* handler = QuestState.Get();
    // True implies that a handler is present, which is why the callers use QuestState.Get()
    // without a null test. A handler that sets matches must also set serialize and deserialize, as
    // neither is tested before its call.
    return handler != nullptr && handler->matches && handler->matches(component);
}

bool ComponentSerializer::IsCheckpointComponent(const engine::Component& component) {
    return IsQuestManager(component) || dynamic_cast<const ISaved*>(&component) != nullptr;
}

std::string ComponentSerializer::TypeText(const engine::Component& component) {
    if (const auto* type = engine::TypeRegistry::FindFor(component)) {
        return type->Name();
    }
    return typeid(component).name();
}

engine::SerialResult<std::optional<std::string>> ComponentSerializer::SerializeComponentToString(
    engine::Component& component) {
    if (IsQuestManager(component)) {
        return std::optional<std::string>(QuestState.Get()->serialize(component));
    }
    if (dynamic_cast<ISaved*>(&component) != nullptr) {
        auto text = ComponentSavedSerializer::SerializeComponentToString(component);
        if (!text) {
            return text.Error();
        }
        return std::optional<std::string>(std::move(text).Value());
    }
    // No text at all, as opposed to the empty text of an ISaved component with an empty payload.
    return std::optional<std::string>();
}

engine::SerialStatus ComponentSerializer::DeserializeComponentFromString(
    engine::Component& component, std::string_view text) {
    if (IsQuestManager(component)) {
        return QuestState.Get()->deserialize(component, text);
    }
    if (dynamic_cast<ISaved*>(&component) != nullptr) {
        return ComponentSavedSerializer::DeserializeComponentFromString(component, text);
    }
    return {};
}

}  // namespace Ostrel::GameSave
