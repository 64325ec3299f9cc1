/*
 * Runs a surveillance camera: each Step advances the vision sensor, then turns what it found into
 * a sound, a detection event or a corpse report. The switching calls, timed or from a terminal,
 * come together in SetCameraEnabled, which turns the parts and the controller on or off as one. A
 * terminal's hold (terminalOff_) and a pending timeout (DisableTimeout) are kept apart, so that
 * the end of one does not undo the other. Parts are looked up once, on first need, because
 * switching can come before Start.
 */
#include "game/ai/devices/AICameraController.h"

#include <cmath>
#include <cstdio>
#include <typeindex>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/LiveList.h"
#include "game/ai/devices/SurveillanceCamera.h"
#include "game/ai/security/SecurityManager.h"
#include "game/ai/security/SecurityManagerUtils.h"
#include "game/ai/sensors/SensorStep.h"
#include "game/ai/sensors/VisionSensor.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/interaction/IHologramClass.h"
#include "game/framework/app/TimeManager.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/core/GlobalEvents.h"
#include "game/world/environment/ITerminal.h"
#include "game/world/environment/TerminalItem.h"
#include "game/world/visibility/DistanceDisabler.h"

namespace Ostrel::AI::Controller {

namespace {

using Cameras = engine::LiveList<AICameraController>;

// The live cameras' sights, in their list's order.
std::vector<SecurityManagerUtils::CameraSight> CameraSights() {
    // A camera without a sensor is still listed, with a null sight, so readers must check for it.
    std::vector<SecurityManagerUtils::CameraSight> sights;
    for (const AICameraController* camera : Cameras::View()) {
        sights.push_back({&camera->GetGameObject(), camera->Sight()});
    }
    return sights;
}

const bool kRegistered = [] {
    engine::RegisterType<AICameraController>("Ostrel.AI.Controller.AICameraController")
        .Base<AbstractAIController>()
        .Field("VisionMesh", &AICameraController::VisionMesh)
        .Field("Group", &AICameraController::Group);
    // The security manager tells a camera's sightings from a guard's by the
    // source's exact type.
    SecurityManager::SetCameraType(std::type_index(typeid(AICameraController)));
    // Passes the function rather than a list: this runs during static initialisation, before Start
    // has listed a camera.
    SecurityManagerUtils::Cameras.Fill(&CameraSights);
    return true;
}();

}  // namespace

const std::vector<AICameraController*>& AICameraController::Instances() {
    return Cameras::View();
}

Sensor::VisionSensor* AICameraController::Sight() const {
    return sensor_.Get();
}

SurveillanceCamera* AICameraController::Motor() const {
    return motor_.Get();
}

void AICameraController::WarnMissing(const char* part) const {
    engine::Debug::LogWarning("AICameraController on '" + GetGameObject().Name() + "': no " + part +
                              "; the camera does without it");
}

void AICameraController::Awake() {
    disabler_ = engine::Ref<DistanceDisabler>(GetComponent<DistanceDisabler>());
    LastTime = 0.0f;
}

// Start, Step and SetCameraEnabled all call this, since any of them may come first. The flag is
// set before the lookups, so a missing part is warned about once and not searched for again.
void AICameraController::FindParts() {
    if (partsFound_) {
        return;
    }
    partsFound_ = true;
    sensor_ = engine::Ref<Sensor::VisionSensor>(GetComponentInChildren<Sensor::VisionSensor>(true));
    motor_ = engine::Ref<SurveillanceCamera>(GetComponent<SurveillanceCamera>());
    terminalItem_ =
        engine::Ref<Environment::TerminalItem>(GetComponent<Environment::TerminalItem>());
    if (Sensor::VisionSensor* sensor = sensor_.Get()) {
        sensor->SetAIOwner(this);
    } else {
        WarnMissing("VisionSensor among its children");
    }
    if (!motor_.IsAlive()) {
        WarnMissing("SurveillanceCamera");
    }
    if (!terminalItem_.IsAlive()) {
        WarnMissing("TerminalItem");
    }
}

void AICameraController::Start() {
    // Without this the first step would cover the whole clock time since 0, the value set in
    // Awake.
    LastTime = engine::Time::CurrentTime();
    FindParts();
    // Keeps the camera from being listed twice should Start run again.
    if (!listed_) {
        listed_ = true;
        Cameras::Add(*this);
    }
    Environment::TerminalItem* item = terminalItem_.Get();
    // The terminal must own the item by now, because this is the one place that subscribes to it.
    if (item != nullptr && item->OwniningTerminal() != nullptr) {
        item->Subscribe(*this, [this](bool on) { OnTerminal(on); });
    }
}

void AICameraController::OnDestroy() {
    Cameras::Remove(*this);
    // The timeout's delegate points at this object, so it must not fire after the camera is gone.
    DisableTimeout = Engine::TimeManager::StopTimeout(DisableTimeout);
}

void AICameraController::Update() {
    Step();
}

void AICameraController::Step() {
    FindParts();
    Sensor::VisionSensor* sensor = sensor_.Get();
    const float now = engine::Time::CurrentTime();
    // What the sight pass adds to the pending alert shows in the sighting's line.
    const float pendingBefore = PendingAlert();
    if (sensor != nullptr) {
        sensor->UpdateSensor(Sensor::SensorStep::Of(now - LastTime));
    }
    LastTime = now;
    if (sensor != nullptr) {
        ReportSightings(pendingBefore);
    }
}

// Must be called with a live sensor; Step checks that. It compares this step's finds with those
// remembered from the last one, so that a lasting sighting is reported once.
void AICameraController::ReportSightings(float pendingBefore) {
    Sensor::VisionSensor& sensor = *sensor_;
    engine::GameObject* candidate = sensor.CandidateDetectedPlayer.Get();
    // Sounds only when the candidate changes to another object. Losing the candidate stores null
    // below, so the same player sounds again on coming back into view.
    if (candidate != nullptr && candidate != LastCandidateDetectedPlayer.Get()) {
        SoundManager::Play3DSound(CANDIDATE_DETECTED_PLAYER_SOUND, GetTransform().Position(), 0,
                                  1.0f);
    }
    LastCandidateDetectedPlayer = sensor.CandidateDetectedPlayer;

    detectPlayer_ = sensor.FirstDetectedPlayer;
    engine::GameObject* detected = detectPlayer_.Get();
    // ReportAlertPlayer holds the player already reported. Seeing nobody, A, A, nobody, A in
    // successive steps raises the event twice, because the empty step clears it.
    if (detected != nullptr && detected != ReportAlertPlayer.Get()) {
        if (Events::GlobalEvents* hub = Events::GlobalEvents::Instance()) {
            hub->OnCameraFirstDetectPlayer.Invoke(&GetGameObject(), detected);
        }
        // Must follow the event, because LogSighting reads the pending alert anew as its "after"
        // value.
        LogSighting(*detected, pendingBefore);
        ReportAlertPlayer = detectPlayer_;
    } else if (detected == nullptr) {
        ReportAlertPlayer.Reset();
    }

    if (engine::GameObject* body = sensor.DetectedUnflaggedStunned.Get()) {
        // The body is reported before it is marked, so the security manager is called while
        // DiscoveredStunned still has its old value.
        SecurityManager::OnDetectCorpse(body);
        if (auto* character = body->GetComponent<CharacterController>()) {
            character->DiscoveredStunned = true;
        }
    }
}

float AICameraController::PendingAlert() {
    const SecurityManager* security = SecurityManager::Instance();
    // A level of 0 is a valid reading, so -1 marks the absence of a manager.
    return security != nullptr ? security->PreAlertLevel : -1.0f;
}

void AICameraController::LogSighting(const engine::GameObject& player, float before) const {
    // The run's account: the sighting, and the pending alert before this
    // frame's sight pass and after the sighting was reported.
    const float after = PendingAlert();
    // "none" stays when either reading is negative; otherwise the text becomes, for instance,
    // "0.2500 -> 0.5000 at 12.34 s".
    char line[96] = "none";
    if (before >= 0.0f && after >= 0.0f) {
        std::snprintf(line, sizeof line, "%.4f -> %.4f at %.2f s", static_cast<double>(before),
                      static_cast<double>(after), static_cast<double>(engine::Time::CurrentTime()));
    }
    engine::Debug::LogDebug("Camera: '" + GetGameObject().Name() + "' detects '" + player.Name() +
                            "'; pending alert " + line);
}

// Clearing ReportAlertPlayer makes a player who is still in view when the camera comes back count
// as a new sighting, with a new event.
void AICameraController::ForgetSightings() {
    detectPlayer_.Reset();
    ReportAlertPlayer.Reset();
    if (Sensor::VisionSensor* sensor = sensor_.Get()) {
        sensor->Disable();
    }
    std::vector<Character::Interaction::IHologramClass*> classes;
    GetGameObject().GetComponentsInChildren(classes, true);
    for (Character::Interaction::IHologramClass* hologram : classes) {
        hologram->SetFirstClassAll();
    }
}

void AICameraController::SetCameraEnabled(bool value) {
    // A switch can arrive before Start, when the parts have not been looked up yet.
    FindParts();
    if (DistanceDisabler* disabler = disabler_.Get()) {
        disabler->SetEnabled(value);
    }
    Sensor::VisionSensor* sensor = sensor_.Get();
    // A sensor on the camera's own object must not take the controller's
    // object (and its terminal link) down with it.
    if (sensor != nullptr && &sensor->GetGameObject() != &GetGameObject()) {
        sensor->GetGameObject().SetActive(value);
    }
    if (engine::GameObject* mesh = VisionMesh.Get()) {
        mesh->SetActive(value);
    }
    if (SurveillanceCamera* motor = motor_.Get()) {
        motor->SetEnabled(value);
    }
    // This stops Update, but the terminal's callback and the timeout still reach the disabled
    // controller, and that is how it gets switched on again.
    SetEnabled(value);
    engine::Debug::LogDebug("Camera: '" + GetGameObject().Name() + (value ? "' on" : "' off"));
    if (value) {
        // The sensor is enabled only after its object has been made active above.
        if (sensor != nullptr) {
            sensor->Enable();
        }
    } else {
        ForgetSightings();
    }
}

void AICameraController::Disable(float duration) {
    // A NaN would slip through the comparison below, which is false for it, and reach the timer.
    if (!std::isfinite(duration)) {
        engine::Debug::LogWarning("AICameraController on '" + GetGameObject().Name() +
                                  "': Disable for a duration that is not a number of seconds; "
                                  "ignored");
        return;
    }
    // With 5 s left a request for 3 s ends here, while one for 5 s or 8 s goes on to replace the
    // pending one.
    if (DisableTimeout != nullptr && duration < DisableTimeout->Countdown()) {
        return;
    }
    // The old timeout has to go first, or it would switch the camera on before the new time is
    // over.
    DisableTimeout = Engine::TimeManager::StopTimeout(DisableTimeout);
    // Off first: a timeout of 0 s runs its action at once and must find the
    // camera already off.
    SetCameraEnabled(false);
    DisableTimeout = Engine::TimeManager::StartTimeout(
        duration, engine::Delegate<>(this, &AICameraController::EndTimedDisable));
}

void AICameraController::EndTimedDisable() {
    // The terminal's hold is checked when the time runs out, so an "off" that arrived during the
    // wait still counts.
    if (terminalOff_) {
        return;
    }
    SetCameraEnabled(true);
}

void AICameraController::OnTerminal(bool on) {
    // Recorded before the early return, so that EndTimedDisable finds the terminal's latest word
    // even when this event switches nothing.
    terminalOff_ = !on;
    // A terminal's "on" (its start, a restore of an unused terminal) leaves a
    // pending timed switch-off to end by itself.
    const bool timedOff = DisableTimeout != nullptr && DisableTimeout->Countdown() > 0.0f;
    if (on && timedOff) {
        return;
    }
    SetCameraEnabled(on);
}

engine::Color AICameraController::TerminalColor() const {
    const Environment::TerminalItem* item = terminalItem_.Get();
    const Environment::ITerminal* terminal = item != nullptr ? item->OwniningTerminal() : nullptr;
    return terminal != nullptr ? terminal->TerminalColor() : engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
}

AICameraController::CameraMarkerState AICameraController::CurrentState() const {
    // Tested first, so a switched-off camera shows Off even when a terminal owns it.
    if (!Enabled()) {
        return CameraMarkerState::Off;
    }
    const Environment::TerminalItem* item = terminalItem_.Get();
    return item != nullptr && item->OwniningTerminal() != nullptr ? CameraMarkerState::Terminal
                                                                  : CameraMarkerState::On;
}

std::vector<std::string> AICameraController::GetObjectStates() const {
    // The order must match the values of CameraState, since CheckState takes the state as a
    // number: 0 for "Enabled", 1 for "Disabled".
    return {"Enabled", "Disabled"};
}

bool AICameraController::CheckState(int state) const {
    switch (static_cast<CameraState>(state)) {
        case CameraState::Enabled:
            return Enabled();
        case CameraState::Disabled:
            return !Enabled();
    }
    // A number outside CameraState matches no case and counts as not met.
    return false;
}

}  // namespace Ostrel::AI::Controller
