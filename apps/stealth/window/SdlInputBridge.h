#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/core/math/Vector2.h"
#include "engine/input/KeyCode.h"

union SDL_Event;
struct _SDL_GameController;

namespace engine {
class InputSystem;
}

namespace stealth {

// How window coordinates (top-left origin, screen coordinates) map to the
// engine's screen pixels (bottom-left origin, drawable pixels).
struct ScreenMapping {
    int windowWidth = 1;
    int windowHeight = 1;
    int pixelWidth = 1;
    int pixelHeight = 1;

    // A point in window coordinates, in screen pixels.
    [[nodiscard]] engine::Vector2 FromWindow(float x, float y) const;
    // A point as fractions of the window (touch), in screen pixels.
    [[nodiscard]] engine::Vector2 FromNormalised(float x, float y) const;
};

// Live input: SDL's keyboard, mouse, touch and game-controller events as
// the engine's raw input events, queued on the world's input system for the
// next frame. Key repeats are dropped; mouse buttons are 0 left, 1 right,
// 2 middle; fingers get the lowest free number while down; game controllers
// take slots 0..3 in the order they connect (one more while all four are
// taken is left unopened). Stick axes run -1..1 with y up, triggers 0..1.
// With the mouse standing in for a finger (SetMouseAsFinger), the left
// button and the pointer's movement while it is held are one more finger
// (numbered as the others, full pressure), so that the touch controls can be
// tried without a touch screen; the other buttons and the wheel stay mouse.
// Owns SDL's game-controller subsystem and the opened controllers.
class SdlInputBridge {
public:
    static constexpr int kPadSlots = 4;

    SdlInputBridge();
    ~SdlInputBridge();
    SdlInputBridge(const SdlInputBridge&) = delete;
    SdlInputBridge& operator=(const SdlInputBridge&) = delete;

    // Queues what `event` says on `input`; events that are not input are
    // ignored.
    void Handle(const SDL_Event& event, engine::InputSystem& input, const ScreenMapping& screen);
    void SetMouseAsFinger(bool on) { mouseAsFinger_ = on; }
    // Shows or hides the cursor and captures the mouse as the game asked.
    static void ApplyCursor(const engine::InputSystem& input);

    // The engine's key for an SDL key code; empty for keys it has no code for.
    [[nodiscard]] static std::optional<engine::KeyCode> KeyOf(std::int32_t sdlKey);

private:
    struct ControllerCloser {
        void operator()(_SDL_GameController* controller) const;
    };
    using Controller = std::unique_ptr<_SDL_GameController, ControllerCloser>;
    struct Pad {
        Controller controller;
        std::int32_t instance = -1;
    };

    void HandleMouse(const SDL_Event& event, engine::InputSystem& input,
                     const ScreenMapping& screen);
    void HandleTouch(const SDL_Event& event, engine::InputSystem& input,
                     const ScreenMapping& screen);
    void HandleController(const SDL_Event& event, engine::InputSystem& input);
    void Connect(int deviceIndex, engine::InputSystem& input);
    void Disconnect(std::int32_t instance, engine::InputSystem& input);
    [[nodiscard]] int SlotOf(std::int32_t instance) const;
    [[nodiscard]] int Finger(std::int64_t id, bool allocate);
    // The left button as a finger; false when the event is not one for it.
    bool HandleMouseFinger(const SDL_Event& event, engine::InputSystem& input,
                           const ScreenMapping& screen);

    std::array<Pad, kPadSlots> pads_;
    std::unordered_map<std::int64_t, int> fingers_;
    bool controllersStarted_ = false;
    bool mouseAsFinger_ = false;
    bool mouseFingerDown_ = false;
};

}  // namespace stealth
