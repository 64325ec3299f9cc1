#pragma once

#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputReplayer.h"
#include "engine/input/InputState.h"

namespace engine {

enum class CursorLockMode { None, Locked, Confined };

// The world's raw input: events from the host (or a test) and from a
// replayed script are applied in the world's BeginFrame, so the state of
// "held", "down this frame" and "up this frame" lasts from one frame start to
// the next. The static Input facade reads the input system of the current
// world. Components only run after every service's BeginFrame, so they
// always read this frame's state.
class InputSystem final : public WorldService {
public:
    explicit InputSystem(World& world);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The world's input system, made and added when it has none.
    [[nodiscard]] static InputSystem& Of(World& world);
    // The input system of the current world, or null.
    [[nodiscard]] static InputSystem* Current();

    // An event for the next frame, after those queued before it. Replayed
    // events of a frame come before live ones.
    void Queue(const InputEvent& event);
    // Replays a script from the next frame on (replacing one that runs).
    void Replay(InputScript script);
    [[nodiscard]] bool Replaying() const { return replayer_.has_value(); }
    // Records every event applied from the next frame on, live or replayed.
    void StartRecording() { recorder_.Start(); }
    [[nodiscard]] bool Recording() const { return recorder_.Recording(); }
    [[nodiscard]] InputScript StopRecording() { return recorder_.Stop(); }

    [[nodiscard]] const InputState& State() const { return state_; }
    [[nodiscard]] InputState& MutableState() { return state_; }

    [[nodiscard]] CursorLockMode LockState() const { return lock_; }
    void SetLockState(CursorLockMode mode) { lock_ = mode; }
    [[nodiscard]] bool CursorVisible() const { return cursorVisible_; }
    void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

    void BeginFrame() override;

private:
    World& world_;
    InputState state_;
    std::vector<InputEvent> queued_;
    std::vector<InputEvent> applied_;
    std::optional<InputReplayer> replayer_;
    InputRecorder recorder_;
    CursorLockMode lock_ = CursorLockMode::None;
    bool cursorVisible_ = true;
};

}  // namespace engine
