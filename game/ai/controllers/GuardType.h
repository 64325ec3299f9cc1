#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "game/characters/character/IGuardKind.h"

struct GuardData;

// A guard's appearance, on the guard's root object: the type number (0 for
// none, k for the k-th appearance of GuardConfig). When the component wakes
// (before the guard's other components, so that they find the new model)
// LoadData replaces the guard's model by the type's:
// - Type below 0 changes nothing (the template's own model stays);
// - the first child, when it carries an animator, is destroyed at once;
// - type 0 leaves the guard without that model;
// - otherwise an instance of the type's Mesh template becomes the first
//   child, keeping its authored local placement and its template's name.
// A Type beyond the configuration's list is a warning naming the guard and
// the first appearance is used; without the configuration (or with an
// empty list, or an appearance without a Mesh) the warning names it and the
// current model stays.
//
// The type named "Zomby" in GuardConfig::GetNames() is the zombie kind.
//
// Authored type "GuardType"; field "Type" (authored and saved).
class GuardType final : public engine::Behaviour, public Ostrel::IGuardKind {
public:
    static constexpr const char* kZombyName = "Zomby";

    std::int32_t Type = 0;

    void LoadData();
    // The checkpoint restore's hook after the component's data are back.
    void OnDeserialize() { LoadData(); }
    void Init() {}
    void OnLoad() {}

    [[nodiscard]] bool IsZombie() const override;

    // Before every other component of the guard, so that they find the model.
    [[nodiscard]] int ExecutionOrder() const override { return -50; }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override { LoadData(); }

private:
    // The appearance to make for Type (see LoadData); null: none, and
    // `keepModel` tells whether the current model must stay.
    [[nodiscard]] const GuardData* Resolve(bool& keepModel) const;
};
