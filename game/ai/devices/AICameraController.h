#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "game/ai/controllers/AbstractAIController.h"
#include "game/framework/core/AIAgent.h"
#include "game/world/environment/IObjectStateProvider.h"
#include "game/world/environment/ITerminalDevice.h"

class DistanceDisabler;

namespace Ostrel::Engine {
class ActionDescriptor;
}
namespace Ostrel::Environment {
class TerminalItem;
}
namespace Ostrel::AI::Sensor {
class VisionSensor;
}

namespace Ostrel::AI::Controller {

class SurveillanceCamera;

// A surveillance camera's logic. It sees with a VisionSensor among its
// children (on the swept head), which it advances itself every frame by the
// scaled clock time since its previous step (not through the AI updater), so
// the first step after the camera was off covers the whole time it was off.
// What the sensor sees goes to the events hub with this controller as the
// source; besides, the controller reports the first full detection of each
// continuous sighting of the player (the hub's OnCameraFirstDetectPlayer)
// and each body nobody has discovered yet (SecurityManager::OnDetectCorpse,
// after which the body counts as discovered).
//
// On and off: a terminal owning the camera's TerminalItem switches it off for
// good ("off") or on again ("on"); Disable(duration) switches it off for a
// while on the level's game time (a TimeManager timeout). A timed switch-off
// that ends while the terminal holds the camera off leaves it off. While off
// nothing of the camera runs (no sensor step, sweep or report), the drawn
// view cone (VisionMesh) and the sensor's object are hidden.
//
// Scene contract: the object carries a TerminalItem and a SurveillanceCamera;
// a VisionSensor sits among its children; a missing part is a warning naming
// the camera, and the camera then does without it. Main thread only.
//
// Authored type "Ostrel.AI.Controller.AICameraController"; fields
// "VisionMesh" (object ref), "Group" (NPCGroup flags, default Camera = 4).
class AICameraController final : public AbstractAIController,
                                 public AIAgent,
                                 public IObjectStateProvider,
                                 public Environment::ITerminalDevice {
public:
    enum class CameraState : std::int32_t { Enabled = 0, Disabled = 1 };
    enum class CameraMarkerState : std::int32_t { On = 0, Off = 1, Terminal = 2 };

    static constexpr const char* CANDIDATE_DETECTED_PLAYER_SOUND = "Camera_detectPlayer";
    static constexpr std::int32_t kCameraGroup = 4;

    // Scaled clock seconds of the last sensor step.
    float LastTime = 0.0f;
    // The drawn view cone; shown only while the camera is on.
    engine::Ref<engine::GameObject> VisionMesh;
    // The pending timed switch-off, or null (also stays set once fired).
    std::shared_ptr<Engine::ActionDescriptor> DisableTimeout;
    engine::Ref<engine::GameObject> ReportAlertPlayer;
    engine::Ref<engine::GameObject> LastCandidateDetectedPlayer;
    std::int32_t Group = kCameraGroup;

    // The live cameras, in order of their first frame.
    [[nodiscard]] static const std::vector<AICameraController*>& Instances();

    // The player the sensor fully detected at the last step; none while off.
    [[nodiscard]] engine::GameObject* DetectPlayer() const { return detectPlayer_.Get(); }
    [[nodiscard]] Sensor::VisionSensor* Sight() const;
    [[nodiscard]] SurveillanceCamera* Motor() const;

    // The owning terminal's colour, white without one.
    [[nodiscard]] engine::Color TerminalColor() const;
    // Off while the controller is disabled, else Terminal when a terminal
    // owns the camera, else On.
    [[nodiscard]] CameraMarkerState CurrentState() const;
    // Whether the owning terminal holds the camera off (its last event).
    [[nodiscard]] bool SwitchedOffByTerminal() const { return terminalOff_; }

    // Switches the camera's parts, its distance switch and this controller.
    // Off also forgets what the sensor saw and moves the hologram classes of
    // the camera's children to All (switching on does not restore them).
    void SetCameraEnabled(bool value);
    void Disable() { SetCameraEnabled(false); }
    void Enable() { SetCameraEnabled(true); }
    // Off for `duration` game seconds: a request shorter than the pending
    // timed switch-off's remaining time is ignored, any other replaces it.
    // When it ends the camera comes back on unless its terminal holds it off.
    void Disable(float duration);

    // One frame of the camera's work (public for the tests' stepping).
    void Step();

    [[nodiscard]] std::vector<std::string> GetObjectStates() const override;
    [[nodiscard]] bool CheckState(int state) const override;
    [[nodiscard]] Environment::TerminalDeviceKind DeviceKind() const override {
        return Environment::TerminalDeviceKind::Camera;
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FindParts();
    void OnTerminal(bool on);
    void EndTimedDisable();
    // `pendingBefore`: the pending alert before this frame's sight pass.
    void ReportSightings(float pendingBefore);
    // The security manager's pending alert; -1 without one.
    [[nodiscard]] static float PendingAlert();
    // A debug line: the camera detects `player`; the pending alert was
    // `before` (-1: no security manager) and is what it is now.
    void LogSighting(const engine::GameObject& player, float before) const;
    void ForgetSightings();
    void WarnMissing(const char* part) const;

    engine::Ref<Sensor::VisionSensor> sensor_;
    engine::Ref<SurveillanceCamera> motor_;
    engine::Ref<Environment::TerminalItem> terminalItem_;
    engine::Ref<DistanceDisabler> disabler_;
    engine::Ref<engine::GameObject> detectPlayer_;
    bool terminalOff_ = false;
    bool partsFound_ = false;
    bool listed_ = false;
};

}  // namespace Ostrel::AI::Controller
