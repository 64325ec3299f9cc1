#include "apps/stealth/RandomInput.h"

#include "engine/core/math/Vector2.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Device.h"

namespace stealth {

namespace {

// Chances per frame of 1/30 s: a key changes about every half second, the
// mouse moves about three times a second, a mouse button changes about every
// two seconds.
constexpr float kKeyChance = 1.0f / 15.0f;
constexpr float kMoveChance = 1.0f / 10.0f;
constexpr float kButtonChance = 1.0f / 60.0f;

}  // namespace

void RandomInput::BeforeFrame(engine::InputSystem& input) {
    if (random_.Value() < kKeyChance) {
        const auto slot =
            static_cast<std::size_t>(random_.Range(0, static_cast<int>(kKeys.size())));
        held_[slot] = !held_[slot];
        input.Queue(engine::InputEvent::KeyChange(kKeys[slot], held_[slot]));
        ++events_;
    }
    if (random_.Value() < kMoveChance) {
        const float width = static_cast<float>(engine::Device::ScreenWidth());
        const float height = static_cast<float>(engine::Device::ScreenHeight());
        input.Queue(engine::InputEvent::MouseMoveTo(
            engine::Vector2(random_.Range(0.0f, width), random_.Range(0.0f, height))));
        ++events_;
    }
    if (random_.Value() < kButtonChance) {
        const auto button = static_cast<std::size_t>(random_.Range(0, kMouseButtons));
        buttons_[button] = !buttons_[button];
        input.Queue(engine::InputEvent::Mouse(static_cast<int>(button), buttons_[button]));
        ++events_;
    }
}

}  // namespace stealth
