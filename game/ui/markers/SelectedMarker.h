#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "game/world/environment/ISelectionMarker.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

// The selection marker of an interactive object or a character: a small
// flat disc floating over the object, drawn in the window in the colour it
// was selected with and hidden otherwise. It stands over the object's child
// "MarkerPivot" when there is one, else at Offset above the object's origin.
// The disc is a child object "SelectedMarker" made when the component wakes;
// it has no collider, so queries never see it. Main thread only.
class SelectedMarker final : public engine::Behaviour,
                             public Ostrel::Environment::ISelectionMarker {
public:
    // Authored: where the disc floats without a "MarkerPivot", metres in the
    // object's space.
    engine::Vector3 Offset{0.0f, 2.3f, 0.0f};
    // The marker shows a time for the action; set by the selected object.
    bool HasInteractionTime = false;
    // The marker follows the action progress bar's fraction.
    bool SynkPctWithTimer = false;

    void Selected(const engine::Color& colour) override;
    void UnSelected() override;
    [[nodiscard]] bool IsSelected() const override;
    void SetHasInteractionTime(bool value) override { HasInteractionTime = value; }
    void SetSynkPctWithTimer(bool value) override { SynkPctWithTimer = value; }

    // The disc, or null before the component woke (or once destroyed).
    [[nodiscard]] engine::GameObject* Disc() const { return disc_.Get(); }
    // The colour of the last selection.
    [[nodiscard]] engine::Color Colour() const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;

private:
    engine::Ref<engine::GameObject> disc_;
    std::shared_ptr<engine::Material> material_;
};
