/*
 * Registers the input-map types and the manager for use in authored data, then turns a map into
 * runtime players. The first manager to wake claims one process-wide reference and builds a shared
 * InputPlayer per definition; the lookups then scan that list in map order. A manager that wakes
 * while another holds the reference builds nothing, so its lookups return null. Destroying the
 * current manager frees the reference for the next one to wake.
 */
#include "engine/input/InputMappingManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
namespace {

// A function-local static is built on first use, so it does not depend on the start-up order of
// globals in other source files.
Ref<InputMappingManager>& CurrentRef() {
    static Ref<InputMappingManager> current;
    return current;
}

// The lambda runs once, when this constant is initialized; its value carries no meaning.
const bool registered = [] {
    RegisterEnum<InputActionType>("Engine.Input.InputActionType", {{"Button", 0}, {"Axis", 1}});
    RegisterEnum<InputSource>(
        "Engine.Input.InputSource",
        {{"Key", 0}, {"MouseButton", 1}, {"GamepadButton", 2}, {"GamepadAxis", 3}});
    RegisterType<InputActionDefinition>("Engine.Input.InputActionDefinition")
        .Field("Name", &InputActionDefinition::Name)
        .Field("Type", &InputActionDefinition::Type);
    RegisterType<InputBinding>("Engine.Input.InputBinding")
        .Field("Action", &InputBinding::Action)
        .Field("Source", &InputBinding::Source)
        .Field("Key", &InputBinding::Key)
        .Field("NegativeKey", &InputBinding::NegativeKey)
        .Field("MouseButton", &InputBinding::MouseButton)
        .Field("Button", &InputBinding::Button)
        .Field("Axis", &InputBinding::Axis)
        .Field("Gamepad", &InputBinding::Gamepad)
        .Field("Invert", &InputBinding::Invert)
        .Field("DeadZone", &InputBinding::DeadZone)
        .Field("Threshold", &InputBinding::Threshold);
    RegisterType<InputPlayerDefinition>("Engine.Input.InputPlayerDefinition")
        .Field("Id", &InputPlayerDefinition::Id)
        .Field("Name", &InputPlayerDefinition::Name)
        .Field("System", &InputPlayerDefinition::System)
        .Field("Bindings", &InputPlayerDefinition::Bindings);
    RegisterType<InputMap>("Engine.Input.InputMap")
        .Field("Actions", &InputMap::Actions)
        .Field("Players", &InputMap::Players);
    RegisterType<InputMappingManager>("Engine.Input.InputMappingManager")
        .Base<Behaviour>()
        .Field("Map", &InputMappingManager::Map);
    return true;
}();

}  // namespace

InputMappingManager* InputMappingManager::Current() {
    return CurrentRef().Get();
}

void InputMappingManager::Awake() {
    if (InputMappingManager* other = Current(); other && other != this) {
        Debug::LogWarningFormat(
            "A second input-mapping manager on \"{0}\" stays idle; \"{1}\" is in use",
            GetGameObject().Name(), other->GetGameObject().Name());
        return;
    }
    // Claimed before the map is checked, so a manager without a map is still the current one and
    // keeps later ones idle.
    CurrentRef() = Ref<InputMappingManager>(this);
    if (!Map) {
        Debug::LogWarningFormat("Input-mapping manager \"{0}\" has no map; it has no players",
                                GetGameObject().Name());
        return;
    }
    // Used only to label the warnings of the InputPlayer constructor.
    const std::string mapName = Map->Path().empty() ? std::string("input map") : Map->Path();
    for (const InputPlayerDefinition& definition : Map->Players) {
        players_.push_back(std::make_shared<InputPlayer>(*Map, definition, mapName));
    }
}

void InputMappingManager::OnDestroy() {
    // An idle second manager must not clear the reference to the one in use.
    if (CurrentRef().Get() == this) {
        CurrentRef().Reset();
    }
}

std::shared_ptr<InputPlayer> InputMappingManager::GetPlayer(int id) const {
    for (const auto& p : players_) {
        // The system player is skipped because its unused id may be the default 0, which would
        // otherwise answer for player 0. With duplicate ids the first definition wins.
        if (!p->IsSystem() && p->Id() == id) {
            return p;
        }
    }
    return nullptr;
}

std::shared_ptr<InputPlayer> InputMappingManager::GetSystemPlayer() const {
    for (const auto& p : players_) {
        if (p->IsSystem()) {
            return p;
        }
    }
    return nullptr;
}

}  // namespace engine
