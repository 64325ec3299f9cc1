// Who watches an object: the first camera whose sight holds it, else the
// first guard whose sight does, else nobody.

#include "game/ai/security/SecurityManagerUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ai/sensors/LightSensor.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

using Ostrel::AI::Sensor::VisionSensor;

// Builds one scene with a player, three guards and two cameras and asks, case by case, who
// observes the player. Each guard's sight is put in the wanted state by one sensor pass or by
// Disable, and the cameras borrow the guards' sensors instead of having their own. The camera list
// is a static that each case clears and refills as it needs; a scoped seam makes the code under
// test read it through ListCameras, which hands out a copy. Both queries are then compared with
// the same expected observer.
std::vector<SecurityManagerUtils::CameraSight>& CameraList() {
    static std::vector<SecurityManagerUtils::CameraSight> cameras;
    return cameras;
}
std::vector<SecurityManagerUtils::CameraSight> ListCameras() {
    return CameraList();
}

class Observers : public AIFixture {
protected:
    Observers() { Floor(-10, -10, 10, 10); }
    // The static list outlives the fixture, so entries pointing at this test's objects must not
    // stay in it for the next test.
    ~Observers() override { CameraList().clear(); }

    // A guard at `at` facing +z with its sight 1.6 m up.
    AIGuardController& Watcher(const engine::Vector3& at, const char* name) {
        AIGuardController& guard = MakeGuard({at, name});
        engine::GameObject& head = Make("Bip001 Head", &guard.GetGameObject());
        head.GetTransform().SetLocalPosition({0, 1.6f, 0});
        head.AddComponent<VisionSensor>();
        return guard;
    }
    static VisionSensor& SightOf(AIGuardController& guard) { return *guard.Sight(); }
};

TEST_F(Observers, TheFirstCameraThenTheFirstGuardThatSeesTheObjectIsItsObserver) {
    // Half a metre to the side of both guards and 4 m ahead, about 4.03 m from each, so either can
    // see the player.
    CharacterController& player = MakePlayer({0.5f, 0, 4});
    auto& light = player.GetGameObject().AddComponent<LightSensor>();
    // Disabled so that no measurement of its own replaces the light set by hand.
    light.SetEnabled(false);
    light.LightAmmount = 1.0f;
    AIGuardController& first = Watcher({0, 0, 0}, "First");
    AIGuardController& second = Watcher({1, 0, 0}, "Second");
    AIGuardController& away = Watcher({0, 0, 8}, "Away");  // faces away from the player
    engine::GameObject& cameraA = Make("Camera A");
    engine::GameObject& cameraB = Make("Camera B");
    Frames(1);
    const auto pass = [](AIGuardController& guard, bool on) {
        if (on) {
            SightOf(guard).UpdateSensor(SensorStep{0.1f, 0.1f});
        } else {
            SightOf(guard).Disable();
        }
    };
    struct Case {
        const char* name;
        bool first, second, away;
        int cameras;  // 0 none, 1 camera B's sight (second guard's eye), 2 both cameras
        engine::GameObject* observer;
    };
    const std::vector<Case> cases = {
        {"nobody sees it", false, false, true, 0, nullptr},
        {"only the second guard", false, true, true, 0, &second.GetGameObject()},
        {"both guards: the first in the list", true, true, true, 0, &first.GetGameObject()},
        {"a camera before any guard", true, true, true, 1, &cameraB},
        {"the first camera in the list", true, true, true, 2, &cameraA},
    };
    const decltype(SecurityManagerUtils::Cameras)::Scoped cameras(SecurityManagerUtils::Cameras,
                                                                  &ListCameras);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pass(first, c.first);
        pass(second, c.second);
        pass(away, c.away);
        // Its pass did run, but the player is 4 m behind it, so it must not become the observer.
        ASSERT_FALSE(SightOf(away).InSight(player.GetGameObject()));
        CameraList().clear();
        if (c.cameras == 2) {
            CameraList().push_back({&cameraA, &SightOf(first)});
        }
        if (c.cameras >= 1) {
            CameraList().push_back({&cameraB, &SightOf(second)});
            // Camera A without a sight stands after camera B, so with one camera the answer must
            // still be B.
            CameraList().push_back({&cameraA, nullptr});
        }
        EXPECT_EQ(SecurityManagerUtils::ObserverOfDeath(player.GetGameObject()), c.observer);
        EXPECT_EQ(SecurityManagerUtils::IsObjectVisible(player.GetGameObject()),
                  c.observer != nullptr);
        // Undoes this case's Disable, since the same two guards serve the next case.
        if (!c.first) {
            SightOf(first).Enable();
        }
        if (!c.second) {
            SightOf(second).Enable();
        }
    }
}

}  // namespace
}  // namespace ai_test
