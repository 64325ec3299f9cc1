#pragma once

#include <memory>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class Random;
}

// Makes a copy of Template every so often around itself: the first Count
// seconds (scaled) after the level starts, then every 20 seconds, each at
// its position plus (a, 0, b) with a and b whole numbers drawn from -4 to 3
// by the run's shared generator. Nothing limits the number of copies. No
// template: a warning naming the object, once, and no copies.
class SpawnPoint final : public engine::Behaviour {
public:
    static constexpr float kInterval = 20.0f;

    std::shared_ptr<engine::Template> Template;
    // Seconds until the next copy.
    float Count = 3.0f;

    // The offset of the next copy from the spawn point.
    [[nodiscard]] static engine::Vector3 DrawOffset(engine::Random& random);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Update() override;

private:
    bool warned_ = false;
};
