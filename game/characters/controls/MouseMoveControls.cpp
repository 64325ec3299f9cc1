/*
 * Steers by the offset of the pointer from a grab point while the right mouse button (index 1) is
 * down. Update maintains the cursor state, the grab point and the offset, and runs the base update
 * last so that it works with this frame's offset. GetInputDirection only reads the result.
 */
#include "game/characters/controls/MouseMoveControls.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/input/Input.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<MouseMoveControls>("MouseMoveControls").Base<AbstractControl>();
    return true;
}();

engine::Vector3 Pointer() {
    const engine::Vector2 position = engine::Input::MousePosition();
    return {position.x, position.y, 0.0f};
}

}  // namespace

void MouseMoveControls::Update() {
    if (engine::Input::GetMouseButtonDown(1)) {
        engine::Input::SetLockState(engine::CursorLockMode::Locked);
        engine::Input::SetCursorVisible(false);
        GrabPos = true;
        defPos = Pointer();
    } else if (engine::Input::GetMouseButton(1)) {
        if (GrabPos) {
            // The pointer may jump when it is locked: the grab point is taken
            // again in the first frame of the drag.
            defPos = Pointer();
            GrabPos = false;
            // The lock lasts only until the first held frame; after that the pointer must move
            // freely for its offset to be measured.
            engine::Input::SetLockState(engine::CursorLockMode::None);
        }
        // Zero in the frame that has just retaken the grab point. Later an offset of (30, 40)
        // gives (0.6, 0.8).
        SummOffset = (Pointer() - defPos).Normalized();
    }
    // Kept apart from the chain above so that a press and release within one frame still frees the
    // cursor.
    if (engine::Input::GetMouseButtonUp(1)) {
        engine::Input::SetCursorVisible(true);
        engine::Input::SetLockState(engine::CursorLockMode::None);
        SummOffset = engine::Vector3::Zero();
    }
    AbstractControl::Update();
}

engine::Vector2 MouseMoveControls::GetInputDirection() {
    if (!engine::Input::GetMouseButton(1)) {
        return engine::Vector2::Zero();
    }
    return {SummOffset.x, SummOffset.y};
}

void MouseMoveControls::DisableControls() {
    // Disabling in the middle of a drag would otherwise leave the pointer hidden until Update saw
    // a release.
    engine::Input::SetLockState(engine::CursorLockMode::None);
    engine::Input::SetCursorVisible(true);
    AbstractControl::DisableControls();
}

void MouseMoveControls::EnableControls() {
    AbstractControl::EnableControls();
}
