/*
 * Swaps a guard's model for the appearance numbered by Type. LoadData asks Resolve for the entry,
 * removes the old model and instantiates the entry's Mesh under the guard. Resolve has three
 * outcomes: an entry; null with keepModel false, which removes the model and adds none; and null
 * with keepModel true, which leaves everything as it is.
 */
#include "game/ai/controllers/GuardType.h"

#include <string>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "game/ai/controllers/GuardConfig.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<GuardType>("GuardType")
        .Base<engine::Behaviour>()
        .Field("Type", &GuardType::Type, engine::kAuthored | engine::kSaved);
    return true;
}();

constexpr std::string_view kCloneSuffix = "(Clone)";

}  // namespace

bool GuardType::IsZombie() const {
    // Compared by the entry's name, so the answer follows the configuration and not a fixed
    // number. Position 0 of the names is "None", hence the test for a positive Type.
    return Type > 0 && GuardConfig::NameOf(Type) == kZombyName;
}

const GuardData* GuardType::Resolve(bool& keepModel) const {
    keepModel = false;
    if (Type == 0) {
        return nullptr;
    }
    const std::shared_ptr<GuardConfig> config = GuardConfig::GetResource();
    if (!config || config->Guards.empty()) {
        engine::Debug::LogWarningFormat(
            "GuardType of {0}: no guard appearances in {1}; the guard keeps its model",
            GetGameObject().Name(), GuardConfig::GeneratePathToResources());
        keepModel = true;
        return nullptr;
    }
    int type = Type;
    // LoadData turns negative values away before calling, so the cast keeps the number. With 4
    // appearances, Type 4 is used as it is and Type 5 becomes 1.
    if (static_cast<std::size_t>(type) > config->Guards.size()) {
        engine::Debug::LogWarningFormat(
            "GuardType of {0}: Type {1} is beyond the {2} appearances of {3}; the first one "
            "({4}) is used",
            GetGameObject().Name(), Type, config->Guards.size(),
            GuardConfig::GeneratePathToResources(), config->Guards.front().Name);
        type = 1;
    }
    const GuardData* data = GuardConfig::GetData(type);
    if (data == nullptr || !data->Mesh) {
        engine::Debug::LogWarningFormat(
            "GuardType of {0}: appearance {1} of {2} has no Mesh; the guard keeps its model",
            GetGameObject().Name(), type, GuardConfig::GeneratePathToResources());
        keepModel = true;
        return nullptr;
    }
    return data;
}

void GuardType::LoadData() {
    if (Type < 0) {
        return;
    }
    bool keepModel = false;
    const GuardData* data = Resolve(keepModel);
    if (keepModel) {
        return;
    }
    engine::Transform& root = GetTransform();
    if (root.ChildCount() > 0) {
        engine::GameObject& first = root.GetChild(0).GetGameObject();
        // An Animator is what marks the first child as the model; any other first child stays.
        if (first.GetComponent<engine::Animator>() != nullptr) {
            GetGameObject().GetWorld().DestroyImmediate(&first);
        }
    }
    if (data == nullptr) {
        return;
    }
    engine::GameObject& model = engine::Instantiate(*data->Mesh, &root);
    std::string name = model.Name();
    // A copy named "Soldier(Clone)" becomes "Soldier"; a name without the suffix is left alone.
    if (name.ends_with(kCloneSuffix)) {
        name.resize(name.size() - kCloneSuffix.size());
        model.SetName(name);
    }
    // Child 0 is where the next LoadData looks for the model to remove, so the new one must stand
    // first.
    model.GetTransform().SetAsFirstSibling();
}
