/*
 * Forwards static input queries to the input system that is current at the moment of the call.
 * Keys, mouse, touches and axes are read from that system's InputState, while the cursor settings
 * go to the system itself. Without a system each query returns a neutral default and the setters
 * do nothing. The named key queries first turn the name into a KeyCode and then use the same path
 * as the others.
 */
#include "engine/input/Input.h"

#include <set>

#include "engine/core/Debug.h"

namespace engine {
namespace {

// Looked up again for each query instead of being cached, so a change of the current system takes
// effect at once.
const InputState* State() {
    const InputSystem* system = InputSystem::Current();
    return system ? &system->State() : nullptr;
}

KeyCode Resolve(std::string_view name) {
    if (const auto key = KeyFromName(name)) {
        return *key;
    }
    // Lives as long as the program, so a name asked for every frame fills the log with one line,
    // not one per frame.
    static std::set<std::string, std::less<>> warned;
    // insert reports true in `second` only when the name was not in the set yet.
    if (warned.insert(std::string(name)).second) {
        Debug::LogWarningFormat("Input: no key is named \"{0}\"", std::string(name));
    }
    return KeyCode::None;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    const InputState* s = State();
    return s && s->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    const InputState* s = State();
    return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    const InputState* s = State();
    return s && s->GetKeyUp(key);
}
bool Input::GetKey(std::string_view name) {
    return GetKey(Resolve(name));
}
bool Input::GetKeyDown(std::string_view name) {
    return GetKeyDown(Resolve(name));
}
bool Input::GetKeyUp(std::string_view name) {
    return GetKeyUp(Resolve(name));
}
bool Input::AnyKey() {
    const InputState* s = State();
    return s && s->AnyKey();
}
bool Input::AnyKeyDown() {
    const InputState* s = State();
    return s && s->AnyKeyDown();
}

bool Input::GetMouseButton(int button) {
    const InputState* s = State();
    return s && s->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    const InputState* s = State();
    return s && s->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    const InputState* s = State();
    return s && s->GetMouseButtonUp(button);
}
Vector2 Input::MousePosition() {
    const InputState* s = State();
    return s ? s->MousePosition() : Vector2::Zero();
}
Vector2 Input::MouseScrollDelta() {
    const InputState* s = State();
    return s ? s->MouseScrollDelta() : Vector2::Zero();
}

int Input::TouchCount() {
    const InputState* s = State();
    return s ? static_cast<int>(s->Touches().size()) : 0;
}
Touch Input::GetTouch(int index) {
    const InputState* s = State();
    // The null test must come first, as the later tests read the touch list. With two touches,
    // indices 0 and 1 pass and 2 is refused.
    if (!s || index < 0 || index >= static_cast<int>(s->Touches().size())) {
        // TouchCount looks the state up itself and gives 0 without a system, so the message works
        // in that case too.
        Debug::LogWarningFormat("Input: touch {0} asked for, {1} touches this frame", index,
                                TouchCount());
        return {};
    }
    return s->Touches()[static_cast<std::size_t>(index)];
}
// Returns a copy, which the caller may keep or change without affecting the input state.
std::vector<Touch> Input::Touches() {
    const InputState* s = State();
    return s ? s->Touches() : std::vector<Touch>{};
}
bool Input::TouchPressureSupported() {
    const InputState* s = State();
    return s && s->PressureSupported();
}

float Input::GetAxis(std::string_view name) {
    const InputState* s = State();
    return s ? s->GetAxis(name) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
    const InputState* s = State();
    return s ? s->GetAxisRaw(name) : 0.0f;
}
std::vector<std::string> Input::GetJoystickNames() {
    const InputState* s = State();
    return s ? s->JoystickNames() : std::vector<std::string>{};
}

CursorLockMode Input::LockState() {
    const InputSystem* system = InputSystem::Current();
    return system ? system->LockState() : CursorLockMode::None;
}
void Input::SetLockState(CursorLockMode mode) {
    // Without a system the request is dropped, not remembered for a system that becomes current
    // later.
    if (InputSystem* system = InputSystem::Current()) {
        system->SetLockState(mode);
    }
}
bool Input::CursorVisible() {
    const InputSystem* system = InputSystem::Current();
    // The default is true here, unlike the other yes-or-no queries: with no system to hide it, the
    // cursor counts as visible.
    return system ? system->CursorVisible() : true;
}
void Input::SetCursorVisible(bool visible) {
    if (InputSystem* system = InputSystem::Current()) {
        system->SetCursorVisible(visible);
    }
}

}  // namespace engine
