/*
 * Feeds hand-made SDL events through the input bridge and reads the result from the engine's input
 * state, so no window or real device is involved. An event goes to the bridge together with the
 * screen mapping, which turns window units into pixels and flips y. What was sent becomes visible
 * only after the world has stepped, so each test sends its events, runs a frame and then looks.
 * Keys, mouse, fingers, the mouse standing in for a finger, and game controllers are covered in
 * turn.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "apps/stealth/window/SdlInputBridge.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace stealth {
namespace {

using engine::KeyCode;

class InputBridgeTest : public ::testing::Test {
protected:
    // A window of 640 x 360 screen units drawn at twice the pixels.
    InputBridgeTest() { screen = {640, 360, 1280, 720}; }

    void Send(const SDL_Event& event) { bridge.Handle(event, input, screen); }
    void Frame() { world.Step(1.0f / 30.0f); }

    // Only the keycode is filled in, not the scancode. SDL sets repeat to a non-zero value for the
    // key-down events it generates while a key is held.
    static SDL_Event Key(SDL_Keycode key, bool down, int repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = static_cast<Uint8>(repeat);
        return e;
    }

    // The world comes before the input reference because members are initialised in this order and
    // the input system is looked up in the world.
    engine::World world;
    engine::InputSystem& input = engine::InputSystem::Of(world);
    ScreenMapping screen;
    SdlInputBridge bridge;
};

TEST_F(InputBridgeTest, KeysMapToTheEnginesCodes) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {{SDLK_q, KeyCode::Q},           {SDLK_7, KeyCode::Alpha7},
                          {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_SPACE, KeyCode::Space},
                          {SDLK_UP, KeyCode::UpArrow},    {SDLK_LEFT, KeyCode::LeftArrow},
                          {SDLK_F5, KeyCode::F5},         {SDLK_LSHIFT, KeyCode::LeftShift},
                          {SDLK_RALT, KeyCode::RightAlt}, {SDLK_KP_ENTER, KeyCode::KeypadEnter}};
    for (const Case& c : cases) {
        EXPECT_EQ(SdlInputBridge::KeyOf(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
    }
    // A key without a counterpart gives an empty optional, not some default code.
    EXPECT_FALSE(SdlInputBridge::KeyOf(SDLK_CAPSLOCK).has_value());
}

TEST_F(InputBridgeTest, AKeyGoesDownAndUpAndRepeatsAreDropped) {
    Send(Key(SDLK_w, true));
    Frame();
    EXPECT_TRUE(input.State().GetKeyDown(KeyCode::W));
    // A held key's repeat must not count as a new press: the key stays held, but GetKeyDown is
    // true only in the frame of the first event.
    Send(Key(SDLK_w, true, 1));
    Frame();
    EXPECT_TRUE(input.State().GetKey(KeyCode::W));
    EXPECT_FALSE(input.State().GetKeyDown(KeyCode::W));
    Send(Key(SDLK_w, false));
    Frame();
    EXPECT_TRUE(input.State().GetKeyUp(KeyCode::W));
    EXPECT_FALSE(input.State().GetKey(KeyCode::W));
}

TEST_F(InputBridgeTest, TheMouseIsInPixelsFromTheBottomLeft) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 10;
    move.motion.y = 20;
    Send(move);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_RIGHT;
    press.button.x = 100;
    press.button.y = 0;
    Send(press);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    Send(wheel);
    Frame();
    // The press came after the move, so its position counts: x = 100 * 2 = 200 and y = 720 - 0 * 2
    // = 720, the top edge.
    EXPECT_EQ(input.State().MousePosition(), engine::Vector2(200, 720));
    // The engine numbers the right button 1, unlike SDL's own constant.
    EXPECT_TRUE(input.State().GetMouseButtonDown(1));
    EXPECT_EQ(input.State().MouseScrollDelta(), engine::Vector2(0, 2));
}

TEST_F(InputBridgeTest, FingersTakeTheLowestFreeNumberWhileDown) {
    // SDL gives finger positions as fractions of the window, from 0 to 1 with y downwards, so no
    // window units are involved here.
    const auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1;
        Send(e);
    };
    finger(SDL_FINGERDOWN, 501, 0.25f, 0.25f);
    finger(SDL_FINGERDOWN, 502, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(input.State().Touches().size(), 2u);
    EXPECT_EQ(input.State().Touches()[0].fingerId, 0);
    // x = 0.25 * 1280 = 320 and y = 720 - 0.25 * 720 = 540.
    EXPECT_EQ(input.State().Touches()[0].position, engine::Vector2(320, 540));
    EXPECT_EQ(input.State().Touches()[1].fingerId, 1);

    finger(SDL_FINGERUP, 501, 0.25f, 0.25f);
    // Two frames are needed: the first still reports the touch as ended, and only after the second
    // is its number free.
    Frame();
    Frame();
    finger(SDL_FINGERDOWN, 503, 1, 1);
    // It is sent to the same corner as finger 503 on purpose. If it started a touch, that touch
    // would be found at (1280, 0) with a number other than 0 and fail the check below.
    finger(SDL_FINGERMOTION, 999, 1, 1);  // a finger never seen going down
    Frame();
    bool found = false;
    for (const engine::Touch& t : input.State().Touches()) {
        if (t.position == engine::Vector2(1280, 0)) {
            EXPECT_EQ(t.fingerId, 0) << "finger 0 was free again";
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(InputBridgeTest, TheLeftMouseButtonCanStandInForOneFinger) {
    const auto mouse = [&](Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        Send(e);
    };
    // Gives a fresh copy of the list on every call, so each check sees the state after the latest
    // frame.
    const auto touches = [&] { return input.State().Touches(); };
    // Both modes run on the same bridge and world, so each pass has to release its buttons and let
    // the touch disappear before the next one starts.
    for (const bool standIn : {false, true}) {
        SCOPED_TRACE(standIn);
        bridge.SetMouseAsFinger(standIn);
        mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
        Frame();
        ASSERT_EQ(touches().size(), standIn ? 1u : 0u);
        if (standIn) {
            EXPECT_EQ(touches()[0].fingerId, 0);
            EXPECT_EQ(touches()[0].phase, engine::TouchPhase::Began);
            // Window point (10, 20) becomes x = 20 and y = 720 - 40 = 680.
            EXPECT_EQ(touches()[0].position, engine::Vector2(20, 680));
        } else {
            EXPECT_TRUE(input.State().GetMouseButtonDown(0));
        }
        mouse(SDL_MOUSEMOTION, 30, 20);
        mouse(SDL_MOUSEBUTTONDOWN, 30, 20, SDL_BUTTON_RIGHT);
        Frame();
        EXPECT_TRUE(input.State().GetMouseButtonDown(1)) << "the right button stays the mouse's";
        if (standIn) {
            ASSERT_EQ(touches().size(), 1u);
            EXPECT_EQ(touches()[0].phase, engine::TouchPhase::Moved);
            EXPECT_EQ(touches()[0].position, engine::Vector2(60, 680));
        }
        mouse(SDL_MOUSEBUTTONUP, 30, 20, SDL_BUTTON_RIGHT);
        mouse(SDL_MOUSEBUTTONUP, 30, 20);
        Frame();
        if (standIn) {
            ASSERT_EQ(touches().size(), 1u);
            EXPECT_EQ(touches()[0].phase, engine::TouchPhase::Ended);
        }
        // The ended touch is reported for one frame and must be gone in the next.
        Frame();
        EXPECT_TRUE(touches().empty());
        // Moving with the button up is the mouse's pointer again.
        mouse(SDL_MOUSEMOTION, 50, 60);
        Frame();
        EXPECT_TRUE(touches().empty());
        EXPECT_EQ(input.State().MousePosition(), engine::Vector2(100, 600));
    }
}

TEST_F(InputBridgeTest, ControllerEventsOfUnknownPadsAreIgnored) {
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    // No pad with this id was ever announced to the bridge, so the press must neither create a
    // gamepad nor reach slot 0.
    button.cbutton.which = 42;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Send(button);
    Frame();
    EXPECT_TRUE(input.State().Gamepad(0).name.empty());
    EXPECT_FALSE(input.State().Gamepad(0).buttons[0]);
}

}  // namespace
}  // namespace stealth
