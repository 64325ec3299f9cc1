#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Material;
class Renderer;
}  // namespace engine

namespace Ostrel::Character {

// Feeds the animator's float parameter "Redress" into the character's
// materials. When created, each listed renderer's first material is
// replaced by a private copy owned by that renderer (so that the renderer's
// own-material calls, such as fades, keep working on the same copy); every
// frame each copy's float "_Redress" takes the parameter's value.
//
// Failures: a listed renderer that is missing or has no material is a
// warning naming the object and the list index, and is skipped; without an
// animator on the same object (a warning naming the object) the copies are
// made but never written.
//
// Authored type "Ostrel.Character.RedressController": RedressRenderers.
class RedressController final : public engine::Behaviour {
public:
    static constexpr std::string_view kParameter = "Redress";
    static constexpr std::string_view kMaterialProperty = "_Redress";

    // Authored: the renderers whose materials take the value, in order.
    std::vector<engine::Ref<engine::Renderer>> RedressRenderers;

    // The private copies, in the order of RedressRenderers (skipped entries
    // leave no copy).
    [[nodiscard]] const std::vector<std::shared_ptr<engine::Material>>& RedressMaterials() const {
        return redressMaterials_;
    }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Animator> animator_;
    std::vector<std::shared_ptr<engine::Material>> redressMaterials_;
};

}  // namespace Ostrel::Character
