#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

class Template;
class World;

// Builds object trees from the engine's object format, shared by scene
// files and templates:
//
//   {"id": 1, "name": "Door", "tag": "Untagged", "layer": "Default" | 0,
//    "active": true, "position": [x,y,z], "rotation": [x,y,z,w] | {"euler": [..]},
//    "scale": [x,y,z],
//    "components": [{"id": 2, "type": "Full.Type.Name", "enabled": true,
//                    "fields": {"Name": value, ...}}],
//    "children": [ ...objects... ]}
//
// or an instance of a template, whose root takes the instance's name, pose
// and "active", with field overrides addressed by child path and type:
//
//   {"id": 10, "template": "Prefabs/Guard", "name": "Guard 2", "position": [..],
//    "overrides": [{"path": "Model", "type": "Full.Type.Name", "fields": {..}}]}
//
// Ids are local to the file; a field {"ref": id} names an object or
// component of the same file (a reference to a template instance's id
// means its root). Objects are made deferred: nothing runs until Finish.
// Problems are warnings naming the file and the object; the rest loads.
//
// One build (a scene load, or one instantiation, with every template inside
// it) makes at most ObjectLimit() objects and components, and nests objects at most
// kMaxObjectDepth deep; a template that contains itself, directly or through
// others, is not built inside itself. Past a bound the objects are skipped
// with one warning naming the template being built.
class ObjectBuilder {
public:
    static constexpr int kMaxObjectDepth = 128;
    static constexpr std::size_t kDefaultObjectLimit = 65536;

    ObjectBuilder(World& world, Scene& scene, std::string file);
    ObjectBuilder(const ObjectBuilder&) = delete;
    ObjectBuilder& operator=(const ObjectBuilder&) = delete;

    // The most objects and components (transforms aside) this build makes,
    // templates inside it included.
    void SetObjectLimit(std::size_t limit) { budget_->limit = limit; }
    [[nodiscard]] std::size_t ObjectLimit() const { return budget_->limit; }
    // The tree being built is the template at `path`: instances of it inside
    // are refused as a template inside itself.
    void BuildingTemplate(std::string path) { budget_->openTemplates.push_back(std::move(path)); }
    // Objects and components made so far by this build.
    [[nodiscard]] std::size_t ObjectsBuilt() const { return budget_->built; }

    // Loads templates named by instances (unset: instances are warnings).
    std::function<std::shared_ptr<Template>(std::string_view path)> loadTemplate;
    // Takes templates and assets from Resources, as scenes and template
    // instances do.
    void LoadFromResources();
    // Reads asset fields as the keys that WriteObjectTreeForCopy gave the
    // assets in `assets`, instead of loading resource paths. A key that names
    // none of them is a warning and the field keeps its default.
    void TakeAssetsFrom(std::vector<std::shared_ptr<Asset>> assets);

    // Builds one object (and its subtree) under `parent` (null: a root of
    // the scene). Either way the object counts as a root of this build: its
    // lifecycle runs at Finish.
    GameObject* BuildObjectTree(const nlohmann::json& object, GameObject* parent);
    // Adds an object made elsewhere to the trees that Finish starts.
    void AddRoot(GameObject& object) { roots_.push_back(&object); }

    // Resolves the references read so far. References that name no object
    // of the file are warnings and stay empty.
    void ResolveReferences();
    // Resolves references and runs the lifecycle of everything built.
    void Finish();

    [[nodiscard]] const std::vector<GameObject*>& Roots() const { return roots_; }
    [[nodiscard]] JsonReadContext& Context() { return ctx_; }
    [[nodiscard]] int Warnings() const { return ctx_.warnings; }

private:
    GameObject* BuildObject(const nlohmann::json& j, GameObject* parent);
    GameObject* BuildInstance(const nlohmann::json& j, GameObject* parent);
    void ApplyCommon(GameObject& object, const nlohmann::json& j);
    void ApplyOverrides(GameObject& root, const nlohmann::json& overrides);
    void BuildChildren(const nlohmann::json& j, GameObject& parent);
    void AddComponent(GameObject& object, const nlohmann::json& j);
    // The "enabled" and "fields" of a component entry or an override, read into `component`
    // as described by `type`.
    void ApplyComponentEntry(Component& component, const TypeDescription& type,
                             const nlohmann::json& j);
    void Register(const nlohmann::json& j, Object& target);
    // False (with a warning the first time) when the build may make no more objects.
    bool TakeFromBudget();
    // False (with a warning) when the template at `path` is already being built.
    bool CheckNotOpen(const std::string& path);

    // Shared by a build and the builders of the templates inside it.
    struct Budget {
        std::size_t limit = kDefaultObjectLimit;
        std::size_t built = 0;
        bool exhausted = false;
        bool tooDeepReported = false;
        // The templates being built, outermost first.
        std::vector<std::string> openTemplates;
    };

    World& world_;
    Scene& scene_;
    JsonReadContext ctx_;
    std::unordered_map<std::int64_t, ObjectHandle> ids_;
    std::vector<GameObject*> roots_;
    Budget ownBudget_;
    Budget* budget_ = &ownBudget_;
    // Objects open around the one being built, templates included.
    int depth_ = 0;
};

// Writes an object tree in the same format. References to objects inside
// the tree become {"ref": id}; references to objects outside it become
// {"handle": [slot, generation]}, which only this run can resolve (used to
// copy objects in memory).
[[nodiscard]] nlohmann::json WriteObjectTree(GameObject& root);

// A tree written for an in-memory copy, with the assets its fields hold. A
// resource path would lose assets made in code (they have none) and could
// load another asset than the one held, so asset fields are written as keys
// into `assets` ("#0", "#1", ...; one per distinct asset). Read it with an
// ObjectBuilder given TakeAssetsFrom(assets): the copy then holds the very
// same shared assets as the original.
struct ObjectTreeCopy {
    nlohmann::json tree;
    std::vector<std::shared_ptr<Asset>> assets;
};
[[nodiscard]] ObjectTreeCopy WriteObjectTreeForCopy(GameObject& root);

}  // namespace engine
