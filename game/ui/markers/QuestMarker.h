#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

class QuestQueryItem;

// The quest marker of a mission target in its least form: a bright diamond
// floating Height metres over the point of the QuestQueryItem on the same
// object (its MarkerPivot, or the object itself), shown exactly while that
// item wants its marker (QuestQueryItem::GetVisibility) and hidden
// otherwise, also when the object has no query item (a warning naming the
// object, once). The diamond is a child object "QuestMarker" made when the
// component wakes; it has no collider, so queries never see it. The answer
// is taken after every frame's updates, so it follows the mission's state of
// that frame. Main thread only.
//
// Authored type "QuestMarker"; field "Height".
class QuestMarker final : public engine::Behaviour {
public:
    // Metres above the item's point, >= 0.
    float Height = 2.5f;

    // The diamond, or null before the component woke (or once destroyed).
    [[nodiscard]] engine::GameObject* Pin() const { return pin_.Get(); }
    // Whether the diamond shows now.
    [[nodiscard]] bool Shown() const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Late;
    }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Show(bool shown);

    engine::Ref<engine::GameObject> pin_;
    std::shared_ptr<engine::Material> material_;
    bool warned_ = false;
};
