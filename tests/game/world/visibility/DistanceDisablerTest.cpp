// The distance switch: ticked through the real-time updater, it switches a
// device's scripts, renderers, objects and capsule by the local player's
// distance, and only when that state changes.

#include "game/world/visibility/DistanceDisabler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/framework/audio/FootStepDetector.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/world/visibility/IColliderSwitch.h"

namespace {

using engine::Vector3;

// It does not register itself. The fixture places it in LocalPlayerLink through link_, which lets
// a test take the player away for a while.
class StandInPlayer final : public engine::Behaviour, public ILocalPlayer {
public:
    Vector3 PlayerPosition() const override { return GetTransform().Position(); }
    bool IsInMoveState() const override { return true; }
    void InteractEnd() override {}
    void StopBattleMode(bool) override {}
};

// An empty script that gives the disabler something of the game's own to switch, in contrast to
// the engine's BoxCollider.
class Sensor final : public engine::Behaviour {};

class CapsuleSwitch final : public engine::Behaviour, public Ostrel::Environment::IColliderSwitch {
public:
    // Keeps the calls in order, so a test sees repeated switching as well as wrong switching.
    std::vector<std::string> calls;
    void DisableColliders() override { calls.emplace_back("Disable"); }
    void EnableColliders() override { calls.emplace_back("Enable"); }
};

// A device at x = 2 with two children: the head carries the sensor, the collider and the renderer,
// and the cone is switched as a whole object. The pointers are borrowed from the world, which owns
// what they point to.
class DistanceDisablerTest : public ::testing::Test {
protected:
    // The link takes a reference to the player, and the player comes out of the world, so the
    // members must stay declared in the order world_, player_, link_.
    DistanceDisablerTest()
        : player_(world_.CreateGameObject("Player").AddComponent<StandInPlayer>()),
          link_(LocalPlayerLink::Player, player_) {
        device_ = &world_.CreateGameObject("Camera");
        // Off the origin, so a distance taken from the world's zero point instead of the device
        // would be wrong by up to 2.
        device_->GetTransform().SetPosition({2, 0, 0});
        capsule_ = &device_->AddComponent<CapsuleSwitch>();
        engine::GameObject& head = world_.CreateGameObject("Head");
        head.GetTransform().SetParent(&device_->GetTransform());
        sensor_ = &head.AddComponent<Sensor>();
        collider_ = &head.AddComponent<engine::BoxCollider>();
        renderer_ = &head.AddComponent<engine::MeshRenderer>();
        cone_ = &world_.CreateGameObject("Cone");
        cone_->GetTransform().SetParent(&device_->GetTransform());
        disabler_ = &device_->AddComponent<DistanceDisabler>();
        // The collider is listed here on purpose although it is expected to stay on; the first
        // test checks that.
        disabler_->components = {sensor_, collider_};
        disabler_->renderers = {renderer_};
        disabler_->objects = {cone_};
        // The updater skips its first five frames.
        world_.RunFrames(5);
    }

    // Puts the player `metres` from the device along x and runs one frame.
    void TickAt(float metres) {
        // A negative value puts the player on the other side: -5.9 gives x = -3.9, which is still
        // 5.9 away.
        player_.GetTransform().SetPosition({2 + metres, 0, 0});
        world_.RunFrames(1);
    }
    // Not the opposite of PartsOff: with only some parts switched, both return false. The collider
    // is in neither, as it is not meant to change.
    [[nodiscard]] bool PartsOn() const {
        return sensor_->Enabled() && renderer_->Enabled() && cone_->ActiveSelf();
    }
    [[nodiscard]] bool PartsOff() const {
        return !sensor_->Enabled() && !renderer_->Enabled() && !cone_->ActiveSelf();
    }

    engine::World world_;
    StandInPlayer& player_;
    Seam<ILocalPlayer>::Scoped link_;
    engine::GameObject* device_ = nullptr;
    CapsuleSwitch* capsule_ = nullptr;
    Sensor* sensor_ = nullptr;
    engine::BoxCollider* collider_ = nullptr;
    engine::MeshRenderer* renderer_ = nullptr;
    engine::GameObject* cone_ = nullptr;
    DistanceDisabler* disabler_ = nullptr;
};

TEST_F(DistanceDisablerTest, SwitchesByDistanceOnlyWhenTheStateChanges) {
    TickAt(3);
    EXPECT_TRUE(disabler_->IsEnabled());
    EXPECT_TRUE(PartsOn());
    EXPECT_TRUE(capsule_->calls.empty()) << "near from the start: nothing to switch";

    // The test leaves Distance at its default, and 6 m is its exact edge, so near means strictly
    // less than Distance.
    TickAt(6);
    EXPECT_FALSE(disabler_->IsEnabled()) << "exactly Distance away counts as far";
    EXPECT_TRUE(PartsOff());
    EXPECT_EQ(capsule_->calls, std::vector<std::string>{"Disable"});
    EXPECT_TRUE(collider_->Enabled()) << "an engine part in the components is left alone";

    // The sensor is turned on by hand while the player is far. If the disabler wrote its state on
    // each tick instead of on a change, the next frame would turn it off again.
    sensor_->SetEnabled(true);
    TickAt(10);
    EXPECT_TRUE(sensor_->Enabled()) << "still far: the state did not change, nothing switched";
    EXPECT_EQ(capsule_->calls, std::vector<std::string>{"Disable"});

    TickAt(-5.9f);
    EXPECT_TRUE(disabler_->IsEnabled());
    EXPECT_TRUE(PartsOn());
    EXPECT_EQ(capsule_->calls, (std::vector<std::string>{"Disable", "Enable"}));
    EXPECT_TRUE(collider_->Enabled());
}

TEST_F(DistanceDisablerTest, TheDistanceIsRead) {
    // The player stands 2.5 m away both times and only the limit moves: 2.5 is beyond 2 but within
    // 3. The value must therefore be read on each tick and not stored at the start.
    disabler_->Distance = 2;
    TickAt(2.5f);
    EXPECT_TRUE(PartsOff());
    disabler_->Distance = 3;
    TickAt(2.5f);
    EXPECT_TRUE(PartsOn());
}

TEST_F(DistanceDisablerTest, WithoutALocalPlayerEverythingStaysAsItIs) {
    TickAt(10);
    ASSERT_TRUE(PartsOff());
    {
        // Empties the link for this block; when the block ends, the former player is back in
        // place.
        Seam<ILocalPlayer>::Scoped none(LocalPlayerLink::Player);
        // Right on top of the device, so any tick that still saw the player would switch the parts
        // on.
        player_.GetTransform().SetPosition({2, 0, 0});
        world_.RunFrames(3);
        EXPECT_TRUE(PartsOff());
        EXPECT_FALSE(disabler_->IsEnabled());
    }
    world_.RunFrames(1);
    EXPECT_TRUE(PartsOn()) << "the player is back, and near";
}

TEST_F(DistanceDisablerTest, DisabledItIsNotTickedAndThePartsKeepTheirState) {
    disabler_->SetEnabled(false);
    TickAt(10);
    EXPECT_TRUE(PartsOn());
    // IsEnabled tells the near or far state last applied and is separate from the component's own
    // Enabled, which is false here.
    EXPECT_TRUE(disabler_->IsEnabled());
    disabler_->SetEnabled(true);
    world_.RunFrames(1);
    EXPECT_TRUE(PartsOff()) << "enabled again, it is ticked again";
}

TEST_F(DistanceDisablerTest, PartsDestroyedMeanwhileAreSkipped) {
    world_.Destroy(cone_);
    world_.Destroy(sensor_);
    // Lets the destruction finish while the player is still near, so the next switch meets entries
    // whose targets are gone. From here on sensor_ and cone_ dangle, and PartsOn and PartsOff must
    // not be called, as they read them.
    world_.RunFrames(1);
    TickAt(10);
    EXPECT_FALSE(renderer_->Enabled());
    EXPECT_FALSE(disabler_->IsEnabled());
    TickAt(1);
    EXPECT_TRUE(renderer_->Enabled());
}

TEST_F(DistanceDisablerTest, AFootstepDetectorBelowAddsItselfAndIsSwitched) {
    engine::GameObject& model = world_.CreateGameObject("Model");
    model.GetTransform().SetParent(&device_->GetTransform());
    FootStepDetector& detector = model.AddComponent<FootStepDetector>();
    // The detector is listed after this frame without any call from the test: the sensor and the
    // collider make two entries, and the detector is the third.
    TickAt(1);
    ASSERT_EQ(disabler_->components.size(), 3u);
    EXPECT_EQ(disabler_->components.back().Get(), &detector);
    TickAt(8);
    EXPECT_FALSE(detector.Enabled()) << "a distant character makes no steps";
    TickAt(1);
    EXPECT_TRUE(detector.Enabled());
    disabler_->AddSwitchedComponent(detector);
    EXPECT_EQ(disabler_->components.size(), 3u) << "added once";
}

}  // namespace
