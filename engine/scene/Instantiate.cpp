#include "engine/scene/Instantiate.h"

#include "engine/core/World.h"
#include "engine/scene/ObjectBuilder.h"

namespace engine {

namespace {

// `copiedAssets`: the asset table of a live tree written for copying, whose
// asset fields are keys into it; null for a template, whose fields name
// resource paths.
GameObject& BuildCopy(const nlohmann::json& root, const std::string& file, Transform* parent,
                      std::vector<std::shared_ptr<Asset>>* copiedAssets) {
    World& world = World::Current();
    GameObject* parentObject = parent ? &parent->GetGameObject() : nullptr;
    Scene* scene = parentObject ? parentObject->GetScene() : world.ActiveScene();
    if (scene == nullptr) {
        scene = &world.CreateScene("Untitled");
    }
    ObjectBuilder builder(world, *scene, file);
    builder.LoadFromResources();
    if (copiedAssets != nullptr) {
        builder.TakeAssetsFrom(std::move(*copiedAssets));
    } else if (!file.empty()) {
        builder.BuildingTemplate(file);
    }
    GameObject* copy = builder.BuildObjectTree(root, parentObject);
    if (copy == nullptr) {
        // The original could not be built at all (not an object): an empty
        // object stands in so callers always get one back.
        copy = &world.CreateDeferred("GameObject", *scene, parentObject);
        builder.AddRoot(*copy);
    }
    copy->SetName(copy->Name() + "(Clone)");
    builder.Finish();
    return *copy;
}

}  // namespace

GameObject& Instantiate(const Template& original, Transform* parent) {
    return BuildCopy(original.Root(), original.Path(), parent, nullptr);
}

GameObject& Instantiate(const Template& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent) {
    GameObject& copy = Instantiate(original, parent);
    copy.GetTransform().SetPositionAndRotation(position, rotation);
    return copy;
}

GameObject& Instantiate(GameObject& original, Transform* parent, bool worldPositionStays) {
    const Vector3 position = original.GetTransform().Position();
    const Quaternion rotation = original.GetTransform().Rotation();
    ObjectTreeCopy written = WriteObjectTreeForCopy(original);
    GameObject& copy = BuildCopy(written.tree, original.Name(), parent, &written.assets);
    if (parent == nullptr || worldPositionStays) {
        copy.GetTransform().SetPositionAndRotation(position, rotation);
    }
    return copy;
}

GameObject& Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    ObjectTreeCopy written = WriteObjectTreeForCopy(original);
    GameObject& copy = BuildCopy(written.tree, original.Name(), parent, &written.assets);
    copy.GetTransform().SetPositionAndRotation(position, rotation);
    return copy;
}

}  // namespace engine
