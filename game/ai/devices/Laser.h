#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "game/framework/core/AIAgent.h"
#include "game/framework/progress/ScoreManager.h"
#include "game/world/environment/IObjectStateProvider.h"
#include "game/world/environment/ITerminalDevice.h"

class DistanceDisabler;
class SerializationGate;

namespace Ostrel::Environment {
class TerminalItem;
}
namespace Ostrel::AI::Sensor {
class LaserSensor;
}

namespace Ostrel::AI::Controller {

class LaserBeam;

// A laser tripwire: the LaserSensor on its object detects the player crossing
// its ray, the LaserBeam components of its direct children draw the beam.
// It starts on; its owning terminal switches it off for good ("off") or on
// again ("on"); while off the sensor and the beams are disabled, the line
// renderers among its children hidden and nothing is detected. The laser's
// own state is not saved: the terminal re-sends its state after a restore.
//
// Scene contract: the object carries a TerminalItem and a LaserSensor; a
// missing one is a warning naming the laser, which then does without it (a
// laser without a sensor detects nothing, one without beams draws nothing).
// Main thread only.
//
// Authored type "Ostrel.AI.Controller.Laser" (no fields).
class Laser final : public engine::Behaviour,
                    public AIAgent,
                    public IObjectStateProvider,
                    public ScoreManager::IRecognizable,
                    public Environment::ITerminalDevice {
public:
    enum class LaserState : std::int32_t { Enabled = 0, Disabled = 1 };
    enum class LaserMarkerType : std::int32_t { Enabled = 0, Disabled = 1, Terminal = 2 };

    // The live lasers, in order of their first frame.
    [[nodiscard]] static const std::vector<Laser*>& Instances();

    [[nodiscard]] bool IsLaserEnabled() const { return enabled_; }
    // The player the sensor reports now (its last player hit), or none.
    [[nodiscard]] engine::GameObject* DetectTarget() const { return detectTarget_.Get(); }
    [[nodiscard]] Sensor::LaserSensor* Sensor() const;
    [[nodiscard]] std::vector<LaserBeam*> Beams() const;

    // The sensor, the beams, every line renderer among the children (a laser
    // without beams leaves its lines as they are) and the distance switch
    // follow `value`.
    void SetLaserEnabled(bool value);

    // The owning terminal's colour, else grey (0.75, 0.75, 0.75, 1).
    [[nodiscard]] engine::Color GetMarkerColor() const;
    // Disabled when off, else Terminal when a terminal owns the laser, else Enabled.
    [[nodiscard]] LaserMarkerType GetMarkerType() const;

    // The save gate's token; -1 without a gate.
    [[nodiscard]] std::int32_t RecognitionToken() const override;
    [[nodiscard]] std::vector<std::string> GetObjectStates() const override;
    [[nodiscard]] bool CheckState(int state) const override;
    [[nodiscard]] Environment::TerminalDeviceKind DeviceKind() const override {
        return Environment::TerminalDeviceKind::Laser;
    }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FindParts();
    void WarnMissing(const char* part) const;

    engine::Ref<Sensor::LaserSensor> sensor_;
    std::vector<engine::Ref<LaserBeam>> beams_;
    engine::Ref<Environment::TerminalItem> terminalItem_;
    engine::Ref<DistanceDisabler> disabler_;
    engine::Ref<SerializationGate> gate_;
    engine::Ref<engine::GameObject> detectTarget_;
    bool enabled_ = true;
    bool partsFound_ = false;
    bool listed_ = false;
};

}  // namespace Ostrel::AI::Controller
