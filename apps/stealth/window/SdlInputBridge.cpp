/*
 * Translates SDL events into engine input events and queues them on the input system. Handle sorts
 * each event by type to the keyboard, mouse, touch or controller path; events with no engine
 * counterpart are dropped. Two tables carry state between events: the pad slots, which tie an SDL
 * controller to a slot number, and the finger map, which ties an SDL finger to a small number.
 * Positions are turned into pixels counted from the bottom up on the way. The cursor goes the
 * other way, from the input system's state to SDL.
 */
#include "apps/stealth/window/SdlInputBridge.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"

namespace stealth {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::InputEvent;
using engine::KeyCode;

namespace {

// Face buttons are mapped by position, with SDL's A at the bottom as South. A button outside the
// list gives nothing, and HandleController then drops the event.
std::optional<GamepadButton> PadButtonOf(std::uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DPadRight;
        default:
            return std::nullopt;
    }
}

// SDL's stick y grows downwards; the engine's upwards.
std::optional<InputEvent> PadAxisEvent(int slot, std::uint8_t axis, std::int16_t raw) {
    // The raw range is lopsided, -32768 to 32767. Dividing by 32767 makes the top exactly 1 but
    // the bottom slightly less than -1, so only the lower end needs the clamp.
    const float value = std::max(static_cast<float>(raw) / 32767.0f, -1.0f);
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return InputEvent::PadAxis(slot, GamepadAxis::LeftX, value);
        case SDL_CONTROLLER_AXIS_LEFTY:
            return InputEvent::PadAxis(slot, GamepadAxis::LeftY, -value);
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return InputEvent::PadAxis(slot, GamepadAxis::RightX, value);
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return InputEvent::PadAxis(slot, GamepadAxis::RightY, -value);
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            // A trigger rests at 0 and moves one way, so a negative reading counts as released.
            return InputEvent::PadAxis(slot, GamepadAxis::LeftTrigger, std::max(value, 0.0f));
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return InputEvent::PadAxis(slot, GamepadAxis::RightTrigger, std::max(value, 0.0f));
        default:
            return std::nullopt;
    }
}

// The order differs from SDL's, which numbers the middle button before the right one, so
// subtracting 1 from SDL's number would swap the two. Side buttons give nothing.
std::optional<int> MouseButtonOf(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Window units and pixels can differ on high-density displays. In an 800 x 600 window with 1600 x
// 1200 pixels, the point (200, 150) becomes (400, 900): both are doubled, then y is counted from
// the bottom. The lower bound of 1 avoids dividing by zero when the window has no size.
engine::Vector2 ScreenMapping::FromWindow(float x, float y) const {
    const float sx = static_cast<float>(pixelWidth) / static_cast<float>(std::max(windowWidth, 1));
    const float sy =
        static_cast<float>(pixelHeight) / static_cast<float>(std::max(windowHeight, 1));
    return {x * sx, static_cast<float>(pixelHeight) - y * sy};
}

// SDL gives touches as fractions of the window from its top left corner, so the window size is not
// needed: (0.25, 0.25) on 1600 x 1200 pixels becomes (400, 900).
engine::Vector2 ScreenMapping::FromNormalised(float x, float y) const {
    return {x * static_cast<float>(pixelWidth), (1.0f - y) * static_cast<float>(pixelHeight)};
}

void SdlInputBridge::ControllerCloser::operator()(_SDL_GameController* controller) const {
    SDL_GameControllerClose(controller);
}

// A failure here costs only the controllers; keyboard, mouse and touch events are still handled.
SdlInputBridge::SdlInputBridge() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Debug::LogWarningFormat("No game controllers: their subsystem does not start ({0})",
                                        SDL_GetError());
        return;
    }
    controllersStarted_ = true;
}

SdlInputBridge::~SdlInputBridge() {
    // Closed by hand because members are destroyed after this body has run, which would be after
    // the subsystem they belong to has quit.
    for (Pad& pad : pads_) {
        pad.controller.reset();
    }
    if (controllersStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// Takes SDL key codes, which follow the keyboard layout, not scan codes. A key without a
// counterpart gives nothing and its event is not queued.
std::optional<KeyCode> SdlInputBridge::KeyOf(std::int32_t key) {
    // Letters, digits and the few control characters share their codes.
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9) ||
        key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_ESCAPE ||
        key == SDLK_SPACE || key == SDLK_DELETE) {
        return static_cast<KeyCode>(key);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        // Carries the distance from F1 over: SDL's F5 lies 4 after its F1 and becomes KeyCode::F1
        // + 4. This needs F1 to F12 to be consecutive in both enumerations.
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        default:
            return std::nullopt;
    }
}

// Finds the slot of an open controller by SDL's instance id, or -1. The handle is tested as well,
// so the id held in an empty slot cannot match.
int SdlInputBridge::SlotOf(std::int32_t instance) const {
    for (int slot = 0; slot < kPadSlots; ++slot) {
        if (pads_[static_cast<std::size_t>(slot)].controller &&
            pads_[static_cast<std::size_t>(slot)].instance == instance) {
            return slot;
        }
    }
    return -1;
}

// Takes a device index, which is what SDL sends when a controller is added; its other controller
// events carry the instance id. The lowest free slot is used, so a controller plugged in after
// another left can take over that slot. When all slots are taken the controller is not opened, and
// its later events find no slot and are dropped.
void SdlInputBridge::Connect(int deviceIndex, engine::InputSystem& input) {
    const auto free =
        std::find_if(pads_.begin(), pads_.end(), [](const Pad& pad) { return !pad.controller; });
    if (free == pads_.end()) {
        return;
    }
    Controller controller(SDL_GameControllerOpen(deviceIndex));
    if (!controller) {
        engine::Debug::LogWarningFormat("Game controller {0} cannot be opened: {1}", deviceIndex,
                                        SDL_GetError());
        return;
    }
    // A device index can shift as controllers come and go, so the lasting instance id is what the
    // slot remembers.
    const std::int32_t instance =
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
    if (SlotOf(instance) >= 0) {
        return;  // told twice
    }
    const char* name = SDL_GameControllerName(controller.get());
    free->controller = std::move(controller);
    free->instance = instance;
    const int slot = static_cast<int>(free - pads_.begin());
    // The name must not be empty, because a PadConnect with an empty name is what Disconnect
    // queues.
    input.Queue(InputEvent::PadConnect(slot, name != nullptr && *name ? name : "Gamepad"));
}

void SdlInputBridge::Disconnect(std::int32_t instance, engine::InputSystem& input) {
    const int slot = SlotOf(instance);
    if (slot < 0) {
        return;
    }
    // Replacing the pad with an empty one lets go of the controller and frees the slot for the
    // next Connect.
    pads_[static_cast<std::size_t>(slot)] = Pad{};
    input.Queue(InputEvent::PadConnect(slot, ""));
}

// Returns the number of a known finger whatever `allocate` says; an unknown one gets a number only
// if allowed, else -1. New fingers take the smallest number not in use: with 0 and 2 down, the
// next is 1. Numbers therefore stay small even though SDL's ids can be large.
int SdlInputBridge::Finger(std::int64_t id, bool allocate) {
    if (const auto it = fingers_.find(id); it != fingers_.end()) {
        return it->second;
    }
    if (!allocate) {
        return -1;
    }
    int number = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [number](const auto& entry) { return entry.second == number; })) {
        ++number;
    }
    fingers_.emplace(id, number);
    return number;
}

// Plays a finger with the left mouse button. True means the event was used up; false sends
// HandleMouse on to treat it as an ordinary mouse event, as happens with other buttons and with
// movement while the finger is up.
bool SdlInputBridge::HandleMouseFinger(const SDL_Event& event, engine::InputSystem& input,
                                       const ScreenMapping& screen) {
    // A key no SDL touch device uses, so the mouse's finger never shares a
    // number with a real one.
    static constexpr std::int64_t kMouseFinger = std::numeric_limits<std::int64_t>::min();
    engine::TouchPhase phase = engine::TouchPhase::Moved;
    engine::Vector2 at;
    if (event.type == SDL_MOUSEMOTION && mouseFingerDown_) {
        at = screen.FromWindow(static_cast<float>(event.motion.x),
                               static_cast<float>(event.motion.y));
    } else if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
               event.button.button == SDL_BUTTON_LEFT &&
               (event.type == SDL_MOUSEBUTTONDOWN) != mouseFingerDown_) {
        // The condition above lets in only a press while up or a release while down, so this flips
        // the state each time and Began and Ended strictly alternate.
        mouseFingerDown_ = event.type == SDL_MOUSEBUTTONDOWN;
        phase = mouseFingerDown_ ? engine::TouchPhase::Began : engine::TouchPhase::Ended;
        at = screen.FromWindow(static_cast<float>(event.button.x),
                               static_cast<float>(event.button.y));
    } else {
        return false;
    }
    // Looked up before the entry is erased; the other way round, the release would get -1 and no
    // Ended event would be queued.
    const int finger = Finger(kMouseFinger, phase == engine::TouchPhase::Began);
    if (phase == engine::TouchPhase::Ended) {
        fingers_.erase(kMouseFinger);
    }
    if (finger >= 0) {
        // A mouse reports no pressure, so the value HandleTouch takes from SDL is fixed at 1 here.
        input.Queue(InputEvent::TouchAt(finger, phase, at, 1.0f, 1.0f));
    }
    return true;
}

void SdlInputBridge::HandleMouse(const SDL_Event& event, engine::InputSystem& input,
                                 const ScreenMapping& screen) {
    // The wheel is left out, so it scrolls in this mode too.
    if (mouseAsFinger_ && (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
                           event.type == SDL_MOUSEBUTTONUP)) {
        // The device id sits in a different member of the event union for motion and for buttons,
        // so the type decides which one to read.
        const bool fromTouch = event.type == SDL_MOUSEMOTION
                                   ? event.motion.which == SDL_TOUCH_MOUSEID
                                   : event.button.which == SDL_TOUCH_MOUSEID;
        // Mouse events that SDL makes from real touches are kept out, or one touch would produce
        // two fingers.
        if (!fromTouch && HandleMouseFinger(event, input, screen)) {
            return;
        }
    }
    // Touches also arrive as mouse events; the touch events tell them.
    if (event.type == SDL_MOUSEMOTION && event.motion.which != SDL_TOUCH_MOUSEID) {
        input.Queue(InputEvent::MouseMoveTo(screen.FromWindow(static_cast<float>(event.motion.x),
                                                              static_cast<float>(event.motion.y))));
    } else if (event.type == SDL_MOUSEWHEEL) {
        // SDL marks a reversed scrolling direction instead of undoing it, so a flipped step of 1
        // is queued as -1.
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        input.Queue(InputEvent::Wheel(
            {static_cast<float>(event.wheel.x) * flip, static_cast<float>(event.wheel.y) * flip}));
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        const auto button = MouseButtonOf(event.button.button);
        if (button && event.button.which != SDL_TOUCH_MOUSEID) {
            // The position goes first, so the button change happens where the click was made even
            // if no motion event came before it.
            input.Queue(InputEvent::MouseMoveTo(screen.FromWindow(
                static_cast<float>(event.button.x), static_cast<float>(event.button.y))));
            input.Queue(InputEvent::Mouse(*button, event.type == SDL_MOUSEBUTTONDOWN));
        }
    }
}

void SdlInputBridge::HandleTouch(const SDL_Event& event, engine::InputSystem& input,
                                 const ScreenMapping& screen) {
    // Only a finger going down may claim a number. A movement or lift whose start was never
    // handled gets -1 and is ignored.
    const int finger = Finger(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
    if (finger < 0) {
        return;
    }
    engine::TouchPhase phase = engine::TouchPhase::Moved;
    if (event.type == SDL_FINGERDOWN) {
        phase = engine::TouchPhase::Began;
    } else if (event.type == SDL_FINGERUP) {
        phase = engine::TouchPhase::Ended;
        // Frees the number for the next finger; the local copy still serves the Ended event queued
        // below.
        fingers_.erase(event.tfinger.fingerId);
    }
    input.Queue(InputEvent::TouchAt(finger, phase,
                                    screen.FromNormalised(event.tfinger.x, event.tfinger.y),
                                    event.tfinger.pressure, 1.0f));
}

void SdlInputBridge::HandleController(const SDL_Event& event, engine::InputSystem& input) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        Connect(event.cdevice.which, input);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        Disconnect(event.cdevice.which, input);
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP) {
        // -1 when the controller was never given a slot, in which case the button is ignored.
        const int slot = SlotOf(event.cbutton.which);
        const auto button = PadButtonOf(event.cbutton.button);
        if (slot >= 0 && button) {
            input.Queue(
                InputEvent::PadButton(slot, *button, event.type == SDL_CONTROLLERBUTTONDOWN));
        }
    } else if (event.type == SDL_CONTROLLERAXISMOTION) {
        const int slot = SlotOf(event.caxis.which);
        if (slot >= 0) {
            if (const auto axis = PadAxisEvent(slot, event.caxis.axis, event.caxis.value)) {
                input.Queue(*axis);
            }
        }
    }
}

void SdlInputBridge::Handle(const SDL_Event& event, engine::InputSystem& input,
                            const ScreenMapping& screen) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The system's key repeat is filtered out, so holding a key queues one press and,
            // later, one release.
            if (event.key.repeat == 0) {
                if (const auto key = KeyOf(event.key.keysym.sym)) {
                    input.Queue(InputEvent::KeyChange(*key, event.type == SDL_KEYDOWN));
                }
            }
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            HandleMouse(event, input, screen);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleTouch(event, input, screen);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            HandleController(event, input);
            break;
        default:
            break;
    }
}

// Brings SDL's mouse mode and cursor in line with the input system. SDL's current state is asked
// first and changed only where it differs, so repeated calls with the same state change nothing.
void SdlInputBridge::ApplyCursor(const engine::InputSystem& input) {
    const bool locked = input.LockState() == engine::CursorLockMode::Locked;
    if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != locked) {
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    }
    // A locked cursor is hidden even when the input system asks for a visible one.
    const int shown = input.CursorVisible() && !locked ? SDL_ENABLE : SDL_DISABLE;
    if (SDL_ShowCursor(SDL_QUERY) != shown) {
        SDL_ShowCursor(shown);
    }
}

}  // namespace stealth
