#pragma once

// Objects for trying out checkpoint saving in development scenes: each
// carries one saved member of several kinds, written and restored by the
// checkpoint system like those of any saved component. When they begin they
// log "Я родился"; they do nothing else.

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector3.h"
#include "game/framework/save/ISaved.h"

// What the two kinds share.
class SaveProbe : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    std::uint8_t ValByte = 0;
    std::string ValString;
    std::int32_t ValInteger = 0;
    engine::Vector3 Position;

    void OnLoad() override {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;
};

class KillmePlease final : public SaveProbe {};

// A second kind of the same test object, placed separately.
class KillmePlease2 final : public SaveProbe {};
