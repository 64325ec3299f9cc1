#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GraphOwner;
}

// Hands its guard to the level's AI updater: when created it takes the graph
// runner on its own object, switches the runner's repetition off and
// registers the runner with the AIGuardController of the same object. A
// guard created before the level's updater (in the same load) registers
// before its first frame instead. The parts must precede it on the object.
//
// Authored type "DistanceDumbifyer"; no authored fields.
class DistanceDumbifyer final : public engine::Behaviour {
public:
    [[nodiscard]] engine::GraphOwner* Tree() const;
    [[nodiscard]] bool Registered() const { return registered_; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void Start() override;

private:
    void TryRegister(bool last);

    engine::Ref<engine::GraphOwner> tree_;
    bool registered_ = false;
};
