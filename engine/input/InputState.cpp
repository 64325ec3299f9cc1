/*
 * Turns a frame's stream of input events into readings that can be queried: keys, mouse, touches,
 * gamepads and named axes. BeginFrame clears the per-frame parts and saves the previous ones,
 * Apply routes an event to the part it concerns, and EndEvents derives what depends on the whole
 * frame: the touch-driven mouse, the pointer movement and the smoothed axes. Mouse buttons live in
 * the same bitsets as keys, so button and key queries read the same bits. Pointer movement and
 * smoothed axes are not up to date until EndEvents has run.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/math/Mathf.h"

namespace engine {
namespace {

// A negative code wraps to a huge unsigned index, so the single test against kKeySlots rejects it
// along with codes that are too large.
std::size_t Slot(KeyCode key) {
    return static_cast<std::size_t>(static_cast<int>(key));
}

// A NaN or an infinity let in here would spread through the sums and differences built on it, such
// as the wheel total.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

Vector2 Finite(Vector2 v) {
    return {Finite(v.x), Finite(v.y)};
}

bool IsMouseKey(KeyCode key) {
    return key == KeyCode::Mouse0 || key == KeyCode::Mouse1 || key == KeyCode::Mouse2;
}

// Moves `value` towards `target` by at most `step`, snapping to 0 first when
// the target points the other way.
float Smooth(float value, float target, float step) {
    // With a step of 0.05, a value of 0.6 and a target of -1 give 0 and then -0.05 in the same
    // call. A target of 0 does not snap, so a released axis glides back.
    if (target != 0 && value != 0 && (target > 0) != (value > 0)) {
        value = 0;
    }
    return Mathf::Clamp(Mathf::MoveTowards(value, target, step), -1.0f, 1.0f);
}

void WarnUnknownAxisOnce(std::string_view name) {
    // The set is static, so a name is warned about once for the whole process, however many states
    // are asked for it.
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(std::string(name)).second) {
        Debug::LogWarningFormat("Input axis \"{0}\" is not set up; it reads 0", std::string(name));
    }
}

}  // namespace

void InputState::BeginFrame() {
    down_.reset();
    up_.reset();
    // Copied before this frame's events are applied, while held_ and pads_ still show the end of
    // the previous frame.
    previousHeld_ = held_;
    previousPads_ = pads_;
    mouseAtFrameStart_ = mousePosition_;
    mouseDelta_ = Vector2::Zero();
    wheel_ = Vector2::Zero();
    // A lifted touch stays listed for the frame in which it lifted, so readers can see its last
    // phase, and is dropped at the start of the next.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::Zero();
        t.began = false;
    }
}

void InputState::Apply(const InputEvent& event) {
    switch (event.type) {
        case InputEvent::Type::Key:
            // Mouse keys are refused because a button has to come as a MouseButton event, which
            // also takes the pointer back from touch simulation.
            if (event.key == KeyCode::None || Slot(event.key) >= kKeySlots ||
                IsMouseKey(event.key)) {
                Debug::LogWarningFormat("Input: key event for key code {0} ignored",
                                        static_cast<int>(event.key));
                return;
            }
            ApplyKey(event.key, event.down);
            return;
        case InputEvent::Type::MouseButton:
            if (event.button < 0 || event.button >= kMouseButtons) {
                Debug::LogWarningFormat("Input: mouse button {0} ignored", event.button);
                return;
            }
            mouseFromTouch_ = false;
            ApplyMouseButton(event.button, event.down);
            return;
        case InputEvent::Type::MouseMove:
            mouseFromTouch_ = false;
            mousePosition_ = Finite(event.position);
            return;
        case InputEvent::Type::MouseWheel:
            // Several wheel events in one frame add up, whereas for pointer moves the last
            // position wins.
            wheel_ += Finite(event.delta);
            return;
        case InputEvent::Type::Touch:
            ApplyTouch(event);
            return;
        case InputEvent::Type::PressureSupport:
            pressureSupported_ = event.down;
            return;
        default:
            ApplyGamepad(event);
            return;
    }
}

// Edges are set only when the held state changes, so a repeated down event is not a second press.
// A press and release within one frame leave both down_ and up_ set and held_ clear, so a quick
// tap is still seen.
void InputState::ApplyKey(KeyCode key, bool down) {
    const std::size_t i = Slot(key);
    if (down && !held_[i]) {
        down_[i] = true;
    } else if (!down && held_[i]) {
        up_[i] = true;
    }
    held_[i] = down;
}

void InputState::ApplyMouseButton(int button, bool down) {
    ApplyKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), down);
}

void InputState::ApplyTouch(const InputEvent& event) {
    // Finished touches are passed over, so a finger that lifts and lands again within one frame
    // gets a new entry beside the old one.
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) {
        return t.fingerId == event.finger && t.phase != TouchPhase::Ended &&
               t.phase != TouchPhase::Canceled;
    });
    const Vector2 position = Finite(event.position);
    if (event.phase == TouchPhase::Began) {
        if (it != touches_.end()) {
            Debug::LogWarningFormat("Input: finger {0} came down twice; the first touch ends",
                                    event.finger);
            it->phase = TouchPhase::Ended;
        }
        Touch t;
        t.fingerId = event.finger;
        t.position = position;
        t.phase = TouchPhase::Began;
        t.began = true;
        // The insertion may reallocate the vector, so the iterator it returns replaces the old one
        // for the pressure step below.
        it = touches_.insert(touches_.end(), t);
    } else if (it == touches_.end()) {
        Debug::LogWarningFormat("Input: touch event for finger {0}, which is not down, ignored",
                                event.finger);
        return;
    } else {
        // Adds up over the frame's events: moves from 10 to 14 and then to 20 give 4 + 6 = 10.
        it->deltaPosition += position - it->position;
        it->position = position;
        // A touch that began this frame keeps the phase Began when it moves, but a lift replaces
        // it; the began flag still tells that it came down.
        if (event.phase == TouchPhase::Ended || event.phase == TouchPhase::Canceled) {
            it->phase = event.phase;
        } else if (it->phase != TouchPhase::Began) {
            it->phase = TouchPhase::Moved;
        }
    }
    if (pressureSupported_) {
        const float maximum = Finite(event.maximumPressure);
        // A zero or tiny maximum becomes 1, so dividing the pressure by it stays defined.
        it->maximumPossiblePressure = maximum > 1e-6f ? maximum : 1.0f;
        it->pressure = Mathf::Max(0.0f, Finite(event.pressure));
    } else {
        it->pressure = 1;
        it->maximumPossiblePressure = 1;
    }
}

void InputState::ApplyGamepad(const InputEvent& event) {
    if (event.slot < 0 || event.slot >= kGamepadSlots) {
        Debug::LogWarningFormat("Input: gamepad slot {0} ignored (slots 0..{1})", event.slot,
                                kGamepadSlots - 1);
        return;
    }
    GamepadState& pad = pads_[static_cast<std::size_t>(event.slot)];
    if (event.type == InputEvent::Type::GamepadConnect) {
        // Connecting and unplugging both wipe the slot, so no held button or axis value carries
        // over to the next pad.
        pad = GamepadState{};
        pad.name = event.name;
        if (!event.name.empty()) {
            highestPadSlot_ = std::max(highestPadSlot_, event.slot);
        }
    } else if (event.type == InputEvent::Type::GamepadButton &&
               event.padButton < GamepadButton::Count) {
        pad.buttons[static_cast<std::size_t>(event.padButton)] = event.down;
    } else if (event.type == InputEvent::Type::GamepadAxis && event.axis < GamepadAxis::Count) {
        pad.axes[static_cast<std::size_t>(event.axis)] =
            Mathf::Clamp(Finite(event.value), -1.0f, 1.0f);
    }
}

// The front touch in the list drives the pointer. A tap that begins and lifts in one frame has to
// press first and release second, which sets both edges of button 0. If the front touch goes and
// one from an earlier frame takes its place, the pointer jumps there without a press, because
// began is already false.
void InputState::SimulateMouse() {
    if (!simulateMouse_ || touches_.empty()) {
        return;
    }
    const Touch& first = touches_.front();
    mousePosition_ = first.position;
    mouseFromTouch_ = true;
    const bool lifted = first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled;
    if (first.began && !GetMouseButton(0)) {
        ApplyMouseButton(0, true);
    }
    if (lifted && GetMouseButton(0)) {
        ApplyMouseButton(0, false);
    }
}

void InputState::EndEvents(float unscaledDelta) {
    SimulateMouse();
    // Covers simulation being switched off while a finger holds button 0: SimulateMouse then
    // returns early, so the button is released here once the touch list is empty.
    if (mouseFromTouch_ && touches_.empty() && GetMouseButton(0)) {
        ApplyMouseButton(0, false);
    }
    // Has to follow SimulateMouse, which may have moved the pointer.
    mouseDelta_ = mousePosition_ - mouseAtFrameStart_;
    // At 1/60 s the step is 0.05, so going from 0 to 1 takes about 20 frames. A negative or
    // non-finite delta gives a step of 0.
    const float step = kAxisSpeed * Mathf::Max(0.0f, Finite(unscaledDelta));
    horizontal_ = Smooth(horizontal_, GetAxisRaw("Horizontal"), step);
    vertical_ = Smooth(vertical_, GetAxisRaw("Vertical"), step);
}

bool InputState::GetKey(KeyCode key) const {
    return Slot(key) < kKeySlots && held_[Slot(key)];
}
bool InputState::GetKeyDown(KeyCode key) const {
    return Slot(key) < kKeySlots && down_[Slot(key)];
}
bool InputState::GetKeyUp(KeyCode key) const {
    return Slot(key) < kKeySlots && up_[Slot(key)];
}
bool InputState::WasKeyHeld(KeyCode key) const {
    return Slot(key) < kKeySlots && previousHeld_[Slot(key)];
}
bool InputState::AnyKey() const {
    return held_.any();
}
bool InputState::AnyKeyDown() const {
    return down_.any();
}

bool InputState::GetMouseButton(int button) const {
    return button >= 0 && button < kMouseButtons &&
           GetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool InputState::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons &&
           GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool InputState::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons &&
           GetKeyUp(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}

const GamepadState& InputState::Gamepad(int slot) const {
    // A shared empty state gives the function something lasting to refer to when the slot is out
    // of range.
    static const GamepadState none;
    return slot >= 0 && slot < kGamepadSlots ? pads_[static_cast<std::size_t>(slot)] : none;
}
const GamepadState& InputState::PreviousGamepad(int slot) const {
    static const GamepadState none;
    return slot >= 0 && slot < kGamepadSlots ? previousPads_[static_cast<std::size_t>(slot)] : none;
}

std::vector<std::string> InputState::JoystickNames() const {
    std::vector<std::string> names;
    // The highest slot starts at -1, which gives an empty list. If only slot 2 ever had a pad, the
    // list has three entries and the first two are empty.
    for (int i = 0; i <= highestPadSlot_; ++i) {
        names.push_back(pads_[static_cast<std::size_t>(i)].name);
    }
    return names;
}

float InputState::RawKeyAxis(KeyCode positive, KeyCode positiveAlt, KeyCode negative,
                             KeyCode negativeAlt) const {
    float v = 0;
    // The alternatives are joined with "or", so D and Right arrow together still give 1, not 2.
    if (GetKey(positive) || GetKey(positiveAlt)) {
        v += 1;
    }
    if (GetKey(negative) || GetKey(negativeAlt)) {
        v -= 1;
    }
    return v;
}

float InputState::GetAxisRaw(std::string_view name) const {
    if (name == "Horizontal") {
        return RawKeyAxis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
    }
    if (name == "Vertical") {
        return RawKeyAxis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
    }
    if (name == "Mouse X") {
        // A move of 25 pixels reads as 2.5.
        return mouseDelta_.x * 0.1f;
    }
    if (name == "Mouse Y") {
        return mouseDelta_.y * 0.1f;
    }
    if (name == "Mouse ScrollWheel") {
        return wheel_.y * 0.1f;
    }
    WarnUnknownAxisOnce(name);
    return 0;
}

float InputState::GetAxis(std::string_view name) const {
    if (name == "Horizontal") {
        return horizontal_;
    }
    if (name == "Vertical") {
        return vertical_;
    }
    // Unsmoothed axes, and unknown names with their warning, are left to GetAxisRaw.
    return GetAxisRaw(name);
}

}  // namespace engine
