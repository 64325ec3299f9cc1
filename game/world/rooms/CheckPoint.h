#pragma once

#include "engine/core/Behaviour.h"
#include "game/framework/save/ISaved.h"

// The volume (a trigger collider on the same object) that saves a checkpoint
// the first time the local player walks into it. Used is saved in the
// checkpoint, so a volume restored as used never saves again. Entries while
// a checkpoint is being restored are ignored: a save then would write over
// the checkpoint being read.
class CheckPoint final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    [[nodiscard]] bool Used() const { return used_; }
    void SetUsed(bool used) { used_ = used; }

    void OnLoad() override {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool used_ = false;
};
