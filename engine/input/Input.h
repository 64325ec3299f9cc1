#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"

namespace engine {

// Raw input of the current frame, for game code: the current world's input
// system (InputSystem). Without one every query reads as no input.
// Key names are those of KeyFromName ("escape", "left alt", "q", "1"); an
// unknown name is a warning (once per name) and reads false. Positions are
// screen pixels with the origin at the bottom left and y up.
class Input {
public:
    Input() = delete;

    [[nodiscard]] static bool GetKey(KeyCode key);
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    [[nodiscard]] static bool GetKey(std::string_view name);
    [[nodiscard]] static bool GetKeyDown(std::string_view name);
    [[nodiscard]] static bool GetKeyUp(std::string_view name);
    [[nodiscard]] static bool AnyKey();
    [[nodiscard]] static bool AnyKeyDown();

    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    [[nodiscard]] static Vector2 MousePosition();
    [[nodiscard]] static Vector2 MouseScrollDelta();

    [[nodiscard]] static int TouchCount();
    // Touch `index` of this frame, in the order the fingers came down; an
    // index out of range is a warning and a default touch.
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static std::vector<Touch> Touches();
    // The screen reports touch pressure (the host or an input file says so).
    [[nodiscard]] static bool TouchPressureSupported();

    [[nodiscard]] static float GetAxis(std::string_view name);
    [[nodiscard]] static float GetAxisRaw(std::string_view name);
    [[nodiscard]] static std::vector<std::string> GetJoystickNames();

    [[nodiscard]] static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);
    [[nodiscard]] static bool CursorVisible();
    static void SetCursorVisible(bool visible);
};

}  // namespace engine
