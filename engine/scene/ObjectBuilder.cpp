/*
 * Turns JSON object trees into live objects and writes live trees back as JSON in the same shape.
 * Building recurses from BuildObjectTree through objects, components and children, noting ids in
 * ids_ while references wait in ctx_. Finish must come last: it resolves those references, then
 * hands the roots to the world. A template instance is built by a nested builder with its own ids
 * but a shared budget. For writing, TreeWriter numbers the whole tree first; the asset keys it
 * makes are read back by the loader that TakeAssetsFrom installs.
 */
#include "engine/scene/ObjectBuilder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/core/StringCase.h"
#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

namespace {

// A missing key, a value that is not a string and a j that is not an object all give the fallback.
std::string StringOr(const json& j, const char* key, std::string fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

}  // namespace

ObjectBuilder::ObjectBuilder(World& world, Scene& scene, std::string file)
    : world_(world), scene_(scene) {
    ctx_.file = std::move(file);
}

void ObjectBuilder::LoadFromResources() {
    loadTemplate = [](std::string_view path) { return Resources::Load<Template>(path); };
    ctx_.loadAsset = &Resources::LoadAsset;
}

// Replaces the asset loader with a lookup in this table, so it must be called after
// LoadFromResources, which would otherwise overwrite it. Keys have the form TreeWriter::AssetKey
// writes: with three assets "#2" gives the last, while "#3" and "#1x" give null. The loader owns
// the table and so keeps the assets alive.
void ObjectBuilder::TakeAssetsFrom(std::vector<std::shared_ptr<Asset>> assets) {
    ctx_.loadAsset = [table = std::move(assets)](std::string_view key) -> std::shared_ptr<Asset> {
        std::size_t index = 0;
        const char* last = key.data() + key.size();
        if (key.size() < 2 || key[0] != '#' ||
            std::from_chars(key.data() + 1, last, index).ptr != last || index >= table.size()) {
            return nullptr;
        }
        return table[index];
    };
}

GameObject* ObjectBuilder::BuildObjectTree(const json& object, GameObject* parent) {
    GameObject* built = BuildObject(object, parent);
    if (built) {
        roots_.push_back(built);
    }
    return built;
}

// Counts one object or component against the limit shared with nested builders. The limit itself
// may be reached; the first request beyond it sets exhausted and warns, and later ones fail
// silently. With a limit of 3, the fourth request gives the one warning.
bool ObjectBuilder::TakeFromBudget() {
    Budget& b = *budget_;
    if (b.built < b.limit) {
        ++b.built;
        return true;
    }
    if (!b.exhausted) {
        b.exhausted = true;
        const std::string inside = b.openTemplates.empty()
                                       ? std::string("the file itself")
                                       : Format("template '{0}'", b.openTemplates.back());
        ctx_.Warn(
            Format("{0} objects and components made, the most one load may make; the rest, "
                   "from {1} on, is skipped",
                   b.limit, inside));
    }
    return false;
}

// Stops a template from being built inside itself. This cannot be left to the depth and budget
// limits: a template whose root is an instance of itself would recurse without raising depth_ or
// spending budget. With A and B open, a request for A warns with the chain A > B > A.
bool ObjectBuilder::CheckNotOpen(const std::string& path) {
    const auto& open = budget_->openTemplates;
    const auto same = [&path](const std::string& p) { return EqualsIgnoringCase(p, path); };
    if (std::find_if(open.begin(), open.end(), same) == open.end()) {
        return true;
    }
    std::string chain;
    for (const std::string& p : open) {
        chain += p + " > ";
    }
    ctx_.Warn(
        Format("template '{0}' contains itself ({1}{0}); the instance is skipped", path, chain));
    return false;
}

GameObject* ObjectBuilder::BuildObject(const json& j, GameObject* parent) {
    if (!j.is_object()) {
        ctx_.where = parent ? parent->Name() : "scene";
        ctx_.Warn("an object must be a JSON object; skipped");
        return nullptr;
    }
    if (budget_->exhausted) {
        return nullptr;
    }
    if (depth_ >= kMaxObjectDepth) {
        // Once per build: a file may hold any number of objects down there.
        if (!std::exchange(budget_->tooDeepReported, true)) {
            ctx_.where = parent ? parent->Name() : "scene";
            ctx_.Warn(Format("objects nest deeper than {0} levels; the deeper ones are skipped",
                             kMaxObjectDepth));
        }
        return nullptr;
    }
    // An instance takes nothing from the budget here; the template's root does when the nested
    // builder makes it.
    if (j.contains("template")) {
        return BuildInstance(j, parent);
    }
    if (!TakeFromBudget()) {
        return nullptr;
    }
    // No return may come between this and the matching decrement, or later siblings would count as
    // deeper than they are.
    ++depth_;
    GameObject& object = world_.CreateDeferred(StringOr(j, "name", "GameObject"), scene_, parent);
    ctx_.where = object.Name();
    // Object, then components, then children: as the first holder of an id keeps it, an object
    // wins over a repeat below it.
    Register(j, object);
    ApplyCommon(object, j);
    if (auto it = j.find("components"); it != j.end()) {
        if (it->is_array()) {
            for (const json& c : *it) {
                AddComponent(object, c);
            }
        } else {
            ctx_.Warn("\"components\" must be an array");
        }
    }
    BuildChildren(j, object);
    --depth_;
    return &object;
}

GameObject* ObjectBuilder::BuildInstance(const json& j, GameObject* parent) {
    const std::string path = StringOr(j, "template", "");
    ctx_.where = StringOr(j, "name", path);
    std::shared_ptr<Template> tmpl = loadTemplate && !path.empty() ? loadTemplate(path) : nullptr;
    if (!tmpl) {
        ctx_.Warn(Format("template '{0}' could not be loaded; the instance is skipped", path));
        return nullptr;
    }
    const std::string tmplPath = tmpl->Path().empty() ? path : tmpl->Path();
    if (!CheckNotOpen(tmplPath)) {
        return nullptr;
    }
    // The template's ids are its own: build it with a separate id table.
    ObjectBuilder inner(world_, scene_, tmplPath);
    inner.loadTemplate = loadTemplate;
    inner.ctx_.loadAsset = ctx_.loadAsset;
    // The budget is shared and the depth carried on, so nested templates cannot restart either
    // limit.
    inner.budget_ = budget_;
    inner.depth_ = depth_;
    // Open only while its tree is being built: two instances of one template side by side are
    // fine, one inside the other is not.
    budget_->openTemplates.push_back(tmplPath);
    GameObject* root = inner.BuildObject(tmpl->Root(), parent);
    budget_->openTemplates.pop_back();
    // The ids belong to the inner builder and go with it, so its references must be resolved now.
    // Finish is not used, since handing roots to the world is left to the outermost builder.
    inner.ResolveReferences();
    ctx_.warnings += inner.ctx_.warnings;
    if (root == nullptr) {
        return nullptr;
    }
    if (j.contains("name")) {
        root->SetName(StringOr(j, "name", root->Name()));
    }
    ctx_.where = root->Name();
    // The instance's id goes into this file's table and names the template's root; ids written
    // inside the template stay out of reach here.
    Register(j, *root);
    ApplyCommon(*root, j);
    // Overrides come before the instance's own children, so their paths search the template's tree
    // alone. References in them use this file's ids and are assigned after the template's own, so
    // they win.
    if (auto it = j.find("overrides"); it != j.end()) {
        ApplyOverrides(*root, *it);
    }
    // The instance's own children sit one level below the template's root.
    ++depth_;
    BuildChildren(j, *root);
    --depth_;
    return root;
}

void ObjectBuilder::BuildChildren(const json& j, GameObject& parent) {
    auto it = j.find("children");
    if (it == j.end()) {
        return;
    }
    if (!it->is_array()) {
        ctx_.where = parent.Name();
        ctx_.Warn("\"children\" must be an array");
        return;
    }
    for (const json& child : *it) {
        BuildObject(child, &parent);
    }
}

void ObjectBuilder::Register(const json& j, Object& target) {
    auto it = j.find("id");
    if (it == j.end()) {
        return;
    }
    // A value above the signed maximum must be refused before it is read: 9223372036854775808
    // would turn into a negative id. Negative ids themselves are accepted.
    if (!it->is_number_integer() ||
        (it->is_number_unsigned() &&
         it->get<std::uint64_t>() >
             static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
        ctx_.Warn("\"id\" must be an integer of at most 64 bits");
        return;
    }
    const auto id = it->get<std::int64_t>();
    if (!ids_.emplace(id, target.Handle()).second) {
        ctx_.Warn(Format("id {0} is used twice; references go to the first", id));
    }
}

void ObjectBuilder::ApplyCommon(GameObject& object, const json& j) {
    if (auto it = j.find("tag"); it != j.end() && it->is_string()) {
        object.SetTag(it->get<std::string>());
    }
    if (auto it = j.find("layer"); it != j.end()) {
        if (it->is_number_integer()) {
            // Checked as read: get<int> would wrap a larger number into 0..31.
            const bool inRange = it->is_number_unsigned() ? it->get<std::uint64_t>() <= 31
                                                          : it->get<std::int64_t>() >= 0 &&
                                                                it->get<std::int64_t>() <= 31;
            // 4294967301, for one, would come out of get<int> as 5.
            if (inRange) {
                object.SetLayer(it->get<int>());
            } else {
                ctx_.Warn(Format("\"layer\" {0} is outside 0..31", it->dump()));
            }
        } else if (it->is_string()) {
            const int layer = Layers::NameToLayer(it->get<std::string>());
            if (layer < 0) {
                ctx_.Warn(Format("unknown layer '{0}'", it->get<std::string>()));
            } else {
                object.SetLayer(layer);
            }
        }
    }
    if (auto it = j.find("active"); it != j.end() && it->is_boolean()) {
        object.SetActive(it->get<bool>());
    }
    Transform& t = object.GetTransform();
    if (auto it = j.find("position"); it != j.end()) {
        Vector3 p = t.LocalPosition();
        ReadValue(ValueTypeOf<Vector3>(), &p, *it, ctx_, "position");
        t.SetLocalPosition(p);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        Quaternion q = t.LocalRotation();
        ReadValue(ValueTypeOf<Quaternion>(), &q, *it, ctx_, "rotation");
        t.SetLocalRotation(q);
    }
    if (auto it = j.find("scale"); it != j.end()) {
        Vector3 s = t.LocalScale();
        ReadValue(ValueTypeOf<Vector3>(), &s, *it, ctx_, "scale");
        t.SetLocalScale(s);
    }
}

void ObjectBuilder::AddComponent(GameObject& object, const json& j) {
    ctx_.where = object.Name();
    const std::string typeName = j.is_object() ? StringOr(j, "type", "") : "";
    // Looked up before the budget is asked, so an unknown type costs nothing.
    const TypeDescription* type = TypeRegistry::Find(typeName);
    if (type == nullptr || !type->IsComponent()) {
        ctx_.Warn(Format("unknown component type '{0}'; the component is skipped", typeName));
        return;
    }
    if (!TakeFromBudget()) {
        return;
    }
    std::unique_ptr<Component> made = type->MakeComponent();
    Component& component = object.AddComponent(std::move(made));
    ctx_.where = object.Name() + "/" + typeName;
    Register(j, component);
    ApplyComponentEntry(component, *type, j);
}

void ObjectBuilder::ApplyComponentEntry(Component& component, const TypeDescription& type,
                                        const json& j) {
    if (auto it = j.find("enabled"); it != j.end() && it->is_boolean()) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
            behaviour->SetEnabled(it->get<bool>());
        }
    }
    if (auto it = j.find("fields"); it != j.end()) {
        // The cast to void* gives the start of the complete object, which may differ from the
        // address of its Component base.
        ReadFields(type, dynamic_cast<void*>(&component), *it, ctx_);
    }
}

// Each entry picks a child by path, an empty path meaning the root itself, then the first
// component whose type passes IsA. An entry that finds no target warns and is passed over; the
// rest still apply.
void ObjectBuilder::ApplyOverrides(GameObject& root, const json& overrides) {
    if (!overrides.is_array()) {
        ctx_.Warn("\"overrides\" must be an array");
        return;
    }
    for (const json& o : overrides) {
        const std::string path = StringOr(o, "path", "");
        const std::string typeName = StringOr(o, "type", "");
        Transform* target = path.empty() ? &root.GetTransform() : root.GetTransform().Find(path);
        ctx_.where = root.Name() + (path.empty() ? "" : "/" + path);
        if (target == nullptr) {
            ctx_.Warn(Format("override names no child '{0}'", path));
            continue;
        }
        Component* found = nullptr;
        const TypeDescription* foundType = nullptr;
        for (const auto& c : target->GetGameObject().Components()) {
            const TypeDescription* d = TypeRegistry::FindFor(*c);
            if (d && d->IsA(typeName)) {
                found = c.get();
                // The component's own description is kept, so its fields are read by its actual
                // type even when the override names a base.
                foundType = d;
                break;
            }
        }
        if (found == nullptr) {
            ctx_.Warn(Format("override names no component '{0}'", typeName));
            continue;
        }
        ApplyComponentEntry(*found, *foundType, o);
    }
}

// Waits until the tree is built, because a field may name an object that comes later in the file.
void ObjectBuilder::ResolveReferences() {
    for (const auto& pending : ctx_.pendingRefs) {
        auto it = ids_.find(pending.id);
        Object* target = it == ids_.end() ? nullptr : ObjectRegistry::Resolve(it->second);
        if (target == nullptr) {
            ctx_.where = pending.where;
            ctx_.Warn(Format("reference to id {0} names nothing in this file", pending.id));
            continue;
        }
        if (!pending.type->refAssign(pending.field, target)) {
            ctx_.where = pending.where;
            ctx_.Warn(Format("reference to id {0} is not a {1}", pending.id, pending.type->name));
        }
    }
    ctx_.pendingRefs.clear();
}

// References come first, so that code started by FinishConstruction finds its fields filled in.
void ObjectBuilder::Finish() {
    ResolveReferences();
    world_.FinishConstruction(roots_);
}

// ---- writing ----

namespace {

// Works in two passes: Number must cover the whole tree before Write starts, or a reference to an
// object further on would be taken for one outside it. Ids are keyed by address, so the tree must
// not change in between.
struct TreeWriter {
    std::unordered_map<const Object*, std::int64_t> ids;
    std::int64_t next = 1;
    // Set for an in-memory copy: asset fields become keys into this table.
    std::vector<std::shared_ptr<Asset>>* assets = nullptr;
    std::unordered_map<const Asset*, std::size_t> assetKeys;

    // Ids run depth first from 1. A root with one component besides its transform and one child
    // gets 1 for itself and its transform, 2 for the component and 3 for the child.
    void Number(GameObject& o) {
        ids[&o] = next++;
        // The transform is not written as a component: a reference to it
        // names its object, whose transform the reading side picks.
        ids[&o.GetTransform()] = ids[&o];
        for (const auto& c : o.Components()) {
            if (c.get() != &o.GetTransform()) {
                ids[c.get()] = next++;
            }
        }
        for (std::size_t i = 0; i < o.ChildCount(); ++i) {
            Number(o.Child(i));
        }
    }

    json Write(GameObject& o) {
        JsonWriteContext ctx;
        // Inside the tree a reference becomes an id, which leads to the copy when read back;
        // outside it becomes a handle to the live object. The target must not be null.
        ctx.writeRef = [this](const Object* target) -> json {
            auto it = ids.find(target);
            if (it != ids.end()) {
                return json{{"ref", it->second}};
            }
            const ObjectHandle h = target->Handle();
            return json{{"handle", json::array({h.slot, h.generation})}};
        };
        if (assets != nullptr) {
            ctx.writeAsset = [this](const std::shared_ptr<Asset>& asset) -> json {
                return AssetKey(asset);
            };
        }
        const Transform& t = o.GetTransform();
        const Vector3 position = t.LocalPosition();
        const Quaternion rotation = t.LocalRotation();
        const Vector3 scale = t.LocalScale();
        json out = {{"id", ids[&o]},
                    {"name", o.Name()},
                    {"tag", o.Tag()},
                    {"layer", o.Layer()},
                    {"active", o.ActiveSelf()},
                    {"position", WriteValue(ValueTypeOf<Vector3>(), &position, ctx)},
                    {"rotation", WriteValue(ValueTypeOf<Quaternion>(), &rotation, ctx)},
                    {"scale", WriteValue(ValueTypeOf<Vector3>(), &scale, ctx)}};
        json components = json::array();
        for (const auto& c : o.Components()) {
            // The pose is already in out as position, rotation and scale.
            if (c.get() == &o.GetTransform()) {
                continue;
            }
            Described d = Describe(*c);
            if (d.type == nullptr) {
                Debug::LogWarningFormat(
                    "A component of '{0}' has no registered type; it is not copied", o.Name());
                continue;
            }
            json entry = {{"id", ids[c.get()]}, {"type", d.type->Name()}};
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                entry["enabled"] = b->Enabled();
            }
            entry["fields"] = WriteFields(*d.type, d.address, ctx);
            components.push_back(std::move(entry));
        }
        out["components"] = std::move(components);
        json children = json::array();
        for (std::size_t i = 0; i < o.ChildCount(); ++i) {
            children.push_back(Write(o.Child(i)));
        }
        out["children"] = std::move(children);
        return out;
    }

    // The table's size before insertion is the new asset's index, so key and position agree; an
    // asset met again gets its first key. Fields holding A, B, A give "#0", "#1", "#0". Needs
    // assets to be set.
    std::string AssetKey(const std::shared_ptr<Asset>& asset) {
        const auto [it, added] = assetKeys.emplace(asset.get(), assets->size());
        if (added) {
            assets->push_back(asset);
        }
        return "#" + std::to_string(it->second);
    }
};

}  // namespace

json WriteObjectTree(GameObject& root) {
    TreeWriter writer;
    writer.Number(root);
    return writer.Write(root);
}

// The keys in tree are positions in assets, so the two must travel together and the table must
// keep its order until TakeAssetsFrom gets it.
ObjectTreeCopy WriteObjectTreeForCopy(GameObject& root) {
    ObjectTreeCopy out;
    TreeWriter writer;
    writer.assets = &out.assets;
    writer.Number(root);
    out.tree = writer.Write(root);
    return out;
}

}  // namespace engine
