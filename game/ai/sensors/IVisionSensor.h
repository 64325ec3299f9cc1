#pragma once

#include "game/ai/sensors/SensorStep.h"

namespace Ostrel::AI::Sensor {

// What the guard controller's sensor update asks of the sight sensor, found
// on the guard's object or a child: one update, after the touch sensor and
// before the hearing hand-over. A guard without one updates touch and
// hearing only.
class IVisionSensor {
public:
    virtual ~IVisionSensor() = default;
    virtual void UpdateSensor(const SensorStep& step) = 0;

protected:
    IVisionSensor() = default;
    IVisionSensor(const IVisionSensor&) = default;
    IVisionSensor& operator=(const IVisionSensor&) = default;
};

}  // namespace Ostrel::AI::Sensor
