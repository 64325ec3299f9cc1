#pragma once

// The component text of a checkpoint entry, by kind of component: the mission
// runner writes its mission state as JSON; every ISaved component writes the
// Base64 payload of ComponentSavedSerializer.
//
// The mission runner belongs to a later subsystem, so it tells this one how to
// recognise and carry it through the QuestState seam.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/serialization/SerialResult.h"
#include "game/framework/core/Seam.h"

namespace Ostrel::GameSave {

struct QuestStateHandler {
    // Whether the component is a mission runner (or of a type derived from it).
    std::function<bool(const engine::Component&)> matches;
    // Its mission state as pretty-printed JSON.
    std::function<std::string(engine::Component&)> serialize;
    // Applies a mission state; an unreadable text is an error.
    std::function<engine::SerialStatus(engine::Component&, std::string_view)> deserialize;
};

class ComponentSerializer {
public:
    ComponentSerializer() = delete;

    // The component text, or none for a component that is neither a mission
    // runner nor ISaved. Errors of writing a member are returned.
    [[nodiscard]] static engine::SerialResult<std::optional<std::string>>
    SerializeComponentToString(engine::Component& component);
    // The same dispatch in reverse; any other component is left alone.
    [[nodiscard]] static engine::SerialStatus DeserializeComponentFromString(
        engine::Component& component, std::string_view text);

    // A checkpoint component: ISaved, or a mission runner.
    [[nodiscard]] static bool IsCheckpointComponent(const engine::Component& component);
    [[nodiscard]] static bool IsQuestManager(const engine::Component& component);

    // The full type name entries carry ("Ostrel.CharacterController"); the C++
    // type's name when the type is not registered.
    [[nodiscard]] static std::string TypeText(const engine::Component& component);

    // How to recognise and carry the mission runner. Filled by the static
    // initialiser of game/missions/quests/QuestManager.cpp with a handler that
    // matches `QuestManager` and calls `QuestManager::Serialize` and
    // `QuestManager::Deserialize`. Unfilled, no component is a mission runner:
    // checkpoints carry no mission state.
    static constinit inline Seam<const QuestStateHandler> QuestState{
        "ComponentSerializer::QuestState",
        "no mission runner is recognised: checkpoints carry no mission state"};
};

}  // namespace Ostrel::GameSave
