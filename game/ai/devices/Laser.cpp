/*
 * Ties a laser's parts together: a sensor on its own object, beams on its direct children, and the
 * terminal that switches it. Start finds the parts, lists the laser and subscribes to the owning
 * terminal, whose signal ends in SetLaserEnabled. That method passes one value to the parts and
 * keeps it in enabled_. Update then applies enabled_ to the sensor again and copies the sensor's
 * player into detectTarget_, so the sensor stays the source of what is detected.
 */
#include "game/ai/devices/Laser.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/LiveList.h"
#include "engine/render/LineRenderer.h"
#include "game/ai/devices/LaserBeam.h"
#include "game/ai/devices/LaserSensor.h"
#include "game/framework/save/SerializationGate.h"
#include "game/world/environment/ITerminal.h"
#include "game/world/environment/TerminalItem.h"
#include "game/world/visibility/DistanceDisabler.h"

namespace Ostrel::AI::Controller {

namespace {

using Lasers = engine::LiveList<Laser>;

// The initialiser exists for its side effect: it registers the type while the program's statics
// are set up, before any scene can ask for it by name.
const bool kRegistered = [] {
    engine::RegisterType<Laser>("Ostrel.AI.Controller.Laser").Base<engine::Behaviour>();
    return true;
}();

constexpr engine::Color kNoTerminalColor{0.75f, 0.75f, 0.75f, 1.0f};

}  // namespace

const std::vector<Laser*>& Laser::Instances() {
    return Lasers::View();
}

Sensor::LaserSensor* Laser::Sensor() const {
    return sensor_.Get();
}

// Builds a new list on each call and leaves out beams that have since been destroyed, so callers
// get no null entries.
std::vector<LaserBeam*> Laser::Beams() const {
    std::vector<LaserBeam*> beams;
    for (const engine::Ref<LaserBeam>& beam : beams_) {
        if (LaserBeam* live = beam.Get()) {
            beams.push_back(live);
        }
    }
    return beams;
}

void Laser::WarnMissing(const char* part) const {
    engine::Debug::LogWarning("Laser on '" + GetGameObject().Name() + "': no " + part +
                              "; the laser does without it");
}

// Runs its search once, from Start or SetLaserEnabled, whichever comes first. The flag is set
// before the work, so a missing part is warned about a single time and beams_ is not filled twice;
// parts added later are not noticed.
void Laser::FindParts() {
    if (partsFound_) {
        return;
    }
    partsFound_ = true;
    disabler_ = engine::Ref<DistanceDisabler>(GetComponent<DistanceDisabler>());
    gate_ = engine::Ref<SerializationGate>(GetComponent<SerializationGate>());
    sensor_ = engine::Ref<Sensor::LaserSensor>(GetComponent<Sensor::LaserSensor>());
    if (Sensor::LaserSensor* sensor = sensor_.Get()) {
        // The sensor needs both owners: Owner gives it the name for its log line and the object
        // that speaks the phrase, the AI owner goes out with its event.
        sensor->Owner = engine::Ref<engine::GameObject>(&GetGameObject());
        sensor->SetAIOwner(this);
    } else {
        WarnMissing("LaserSensor");
    }
    const engine::Transform& self = GetTransform();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        if (auto* beam = self.GetChild(i).GetGameObject().GetComponent<LaserBeam>()) {
            beams_.emplace_back(beam);
        }
    }
    terminalItem_ =
        engine::Ref<Environment::TerminalItem>(GetComponent<Environment::TerminalItem>());
    if (!terminalItem_.IsAlive()) {
        WarnMissing("TerminalItem");
    }
}

void Laser::Start() {
    enabled_ = true;
    FindParts();
    // Keeps the laser from being listed twice should Start run again.
    if (!listed_) {
        listed_ = true;
        Lasers::Add(*this);
    }
    Environment::TerminalItem* item = terminalItem_.Get();
    // Ownership is read here only; a laser without an owning terminal at this point gets no
    // subscription.
    if (item != nullptr && item->OwniningTerminal() != nullptr) {
        item->Subscribe(*this, [this](bool on) { SetLaserEnabled(on); });
    }
}

void Laser::OnDestroy() {
    Lasers::Remove(*this);
}

void Laser::Update() {
    Sensor::LaserSensor* sensor = sensor_.Get();
    if (sensor != nullptr) {
        // Repeated every frame, so a sensor switched by other code falls back in line with
        // enabled_.
        sensor->SetEnabled(enabled_);
    }
    detectTarget_ =
        sensor != nullptr ? sensor->FirstDetectedPlayer : engine::Ref<engine::GameObject>();
}

void Laser::SetLaserEnabled(bool value) {
    FindParts();
    if (Sensor::LaserSensor* sensor = sensor_.Get()) {
        sensor->SetEnabled(value);
        // A disabled sensor no longer casts and would keep its last player, which Update would
        // copy back into detectTarget_.
        if (!value) {
            sensor->Forget();
        }
    }
    const std::vector<LaserBeam*> beams = Beams();
    for (LaserBeam* beam : beams) {
        beam->SetEnabled(value);
    }
    if (!beams.empty()) {
        for (engine::LineRenderer* line :
             GetGameObject().GetComponentsInChildren<engine::LineRenderer>(true)) {
            line->SetEnabled(value);
        }
    }
    enabled_ = value;
    if (!value) {
        detectTarget_.Reset();
    }
    if (DistanceDisabler* disabler = disabler_.Get()) {
        disabler->SetEnabled(value);
    }
    engine::Debug::LogDebug("Laser: '" + GetGameObject().Name() + (value ? "' on" : "' off"));
}

engine::Color Laser::GetMarkerColor() const {
    const Environment::TerminalItem* item = terminalItem_.Get();
    const Environment::ITerminal* terminal = item != nullptr ? item->OwniningTerminal() : nullptr;
    return terminal != nullptr ? terminal->TerminalColor() : kNoTerminalColor;
}

// Off is tested first, so a switched-off laser shows as Disabled even when a terminal owns it.
Laser::LaserMarkerType Laser::GetMarkerType() const {
    if (!enabled_) {
        return LaserMarkerType::Disabled;
    }
    const Environment::TerminalItem* item = terminalItem_.Get();
    return item != nullptr && item->OwniningTerminal() != nullptr ? LaserMarkerType::Terminal
                                                                  : LaserMarkerType::Enabled;
}

std::int32_t Laser::RecognitionToken() const {
    const SerializationGate* gate = gate_.Get();
    return gate != nullptr ? gate->RecognitionToken() : -1;
}

// The order matches LaserState, so an index into this list (0 or 1) is the value CheckState
// expects; other numbers give false there.
std::vector<std::string> Laser::GetObjectStates() const {
    return {"Enabled", "Disabled"};
}

bool Laser::CheckState(int state) const {
    switch (static_cast<LaserState>(state)) {
        case LaserState::Enabled:
            return enabled_;
        case LaserState::Disabled:
            return !enabled_;
    }
    return false;
}

}  // namespace Ostrel::AI::Controller
