/*
 * Turns JSON documents into animator controllers and override controllers. A reader walks the
 * document from the top and fills plain structs, and it sends its complaints through one read
 * context whose `where` text names the current place. Clip names that the document does not define
 * are then tried as resource paths, and the finished definition goes to
 * AnimatorController::Create, which checks it and resolves names to indices. An initialiser at
 * namespace scope registers the enum names and one loader per file suffix. The loaders read and
 * parse the file, then call the two public functions at the end.
 */
#include "engine/animation/AnimatorControllerJson.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>

#include "engine/assets/JsonFields.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/serialization/AtomicFile.h"

namespace engine {

using nlohmann::json;

namespace {

// Controller files are small; the bound keeps a stray huge file out.
constexpr std::size_t kMaxControllerBytes = 8u * 1024u * 1024u;

// Reads one document. `where` in the context is shared by all methods, so a method that changes it
// puts it back before returning; otherwise later warnings would name the wrong place. A parameter,
// state, layer or transition that is not an object comes back with default values instead of being
// skipped, and Create decides what to do with it.
class ControllerJsonReader {
public:
    explicit ControllerJsonReader(std::string_view file) {
        ctx_.file = std::string(file);
        ctx_.where = "controller";
        ctx_.loadAsset = &Resources::LoadAsset;
    }

    JsonReadContext& Context() { return ctx_; }

    // Warns about keys of `object` that are not in `known`; false when
    // `object` is not an object at all.
    bool CheckObject(const json& object, std::initializer_list<std::string_view> known) {
        if (!object.is_object()) {
            ctx_.Warn("expected a JSON object; it is ignored");
            return false;
        }
        // Unknown keys cost only a warning. The result stays true, so the known keys of the same
        // object are still read.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(known.begin(), known.end(), it.key()) == known.end()) {
                ctx_.Warn(Format("unknown key '{0}' is ignored", it.key()));
            }
        }
        return true;
    }

    // True only when the key is present and reading it raised no warning. A missing key leaves
    // `out` untouched, so the default of the struct member stands, and callers such as
    // ReadTransition use the result to tell "given" from "left out".
    template <class T>
    bool Get(const json& object, const char* key, T& out) {
        const auto it = object.find(key);
        if (it == object.end()) {
            return false;
        }
        // Success is judged by the warning count: if it has grown once ReadValue is done, the
        // value was faulty.
        const int before = ctx_.warnings;
        ReadValue(ValueTypeOf<T>(), &out, *it, ctx_, key);
        return ctx_.warnings == before;
    }

    // The elements of an array member (none, with a warning, when it is not one).
    const json& Array(const json& object, const char* key) {
        // Static because the method returns a reference; a local empty array would be gone before
        // the caller's loop began.
        static const json empty = json::array();
        const auto it = object.find(key);
        if (it == object.end()) {
            return empty;
        }
        if (!it->is_array()) {
            ctx_.Warn(Format("'{0}' must be an array; it is ignored", key));
            return empty;
        }
        return *it;
    }

    std::shared_ptr<AnimationClip> ReadClip(const json& j) {
        std::string name;
        // The object test comes first, so Get is not reached for a string or a number. A name of
        // the wrong type ends here as well, after the warning that Get raised for it.
        if (!j.is_object() || !Get(j, "name", name) || name.empty()) {
            ctx_.Warn("a clip without a name is ignored");
            return nullptr;
        }
        auto clip = std::make_shared<AnimationClip>();
        clip->SetName(name);
        // The name is set through SetName and is not among the fields read below, so it is removed
        // first, from a copy because the document is const.
        json fields = j;
        fields.erase("name");
        // Warnings about the clip's fields then read like "controller clip 'Walk'", and the old
        // place returns afterwards.
        const std::string where = ctx_.where;
        ctx_.where = Format("{0} clip '{1}'", where, name);
        Described d = Describe(*clip);
        ReadFields(*d.type, d.address, fields, ctx_, kAuthored);
        ctx_.where = where;
        return clip;
    }

    // Appends the readable clips in document order. Duplicate names are kept here; Create keeps
    // the first of them.
    void ReadClips(const json& doc, std::vector<std::shared_ptr<AnimationClip>>& clips) {
        for (const json& j : Array(doc, "clips")) {
            if (auto clip = ReadClip(j)) {
                clips.push_back(std::move(clip));
            }
        }
    }

    // Points `ref` at a clip of `clips`, loading a clip resource by path when
    // no clip bears the name (an unknown name is left for the controller's
    // check to report).
    void ResolveClip(std::string& ref, std::vector<std::shared_ptr<AnimationClip>>& clips) {
        const auto named = [&](std::string_view name) {
            return std::find_if(clips.begin(), clips.end(),
                                [&](const auto& c) { return c->Name() == name; });
        };
        // A clip already in the list wins over a resource path of the same spelling, so nothing is
        // loaded for it. An empty reference means no clip and stays empty.
        if (ref.empty() || named(ref) != clips.end()) {
            return;
        }
        auto clip = Resources::Load<AnimationClip>(ref);
        if (!clip) {
            return;
        }
        const auto existing = named(clip->Name());
        // Names are the slots, so two different clips cannot share one. `ref` keeps the path in
        // this case. Getting the very same clip object again is no conflict; it is just not added
        // twice.
        if (existing != clips.end() && *existing != clip) {
            ctx_.Warn(Format("clip resource '{0}' is named '{1}' like another clip; it is not used",
                             ref, clip->Name()));
            return;
        }
        if (existing == clips.end()) {
            clips.push_back(clip);
        }
        // Create looks clips up by name, so the path is replaced by the clip's own name. With a
        // resource at "Clips/Pistol_Walk_F" that is named "Pistol_Walk_F", the reference becomes
        // "Pistol_Walk_F".
        ref = clip->Name();
    }

    // The type has to be read before the default, because it selects the member the default goes
    // to: {"type": "Int", "default": 3} sets defaultInt to 3 and leaves the others alone. Without
    // a type the parameter is a Float.
    AnimatorControllerParameter ReadParameter(const json& j) {
        AnimatorControllerParameter p;
        if (!CheckObject(j, {"name", "type", "default"})) {
            return p;
        }
        Get(j, "name", p.name);
        Get(j, "type", p.type);
        if (const auto it = j.find("default"); it != j.end()) {
            switch (p.type) {
                case AnimatorControllerParameterType::Float:
                    Get(j, "default", p.defaultFloat);
                    break;
                case AnimatorControllerParameterType::Int:
                    Get(j, "default", p.defaultInt);
                    break;
                case AnimatorControllerParameterType::Bool:
                    Get(j, "default", p.defaultBool);
                    break;
                case AnimatorControllerParameterType::Trigger:
                    ctx_.Warn(Format("trigger '{0}' takes no default; it starts unset", p.name));
                    break;
            }
        }
        return p;
    }

    AnimatorStateTransition ReadTransition(const json& j) {
        AnimatorStateTransition t;
        if (!CheckObject(j, {"to", "conditions", "exitTime", "duration", "canTransitionToSelf"})) {
            return t;
        }
        Get(j, "to", t.destination);
        // Giving the key is what switches the exit time on. An "exitTime" that raises a warning
        // counts as not given, so the transition then depends on its conditions alone.
        t.hasExitTime = Get(j, "exitTime", t.exitTime);
        Get(j, "duration", t.duration);
        Get(j, "canTransitionToSelf", t.canTransitionToSelf);
        for (const json& c : Array(j, "conditions")) {
            AnimatorCondition condition;
            if (CheckObject(c, {"parameter", "mode", "threshold"})) {
                Get(c, "parameter", condition.parameter);
                Get(c, "mode", condition.mode);
                Get(c, "threshold", condition.threshold);
            }
            // Added even when the element was no object. The transition then carries a condition
            // without a parameter name, which Create can reject, instead of quietly needing one
            // test fewer.
            t.conditions.push_back(std::move(condition));
        }
        return t;
    }

    void ReadTransitions(const json& j, const char* key,
                         std::vector<AnimatorStateTransition>& out) {
        for (const json& t : Array(j, key)) {
            out.push_back(ReadTransition(t));
        }
    }

    // `depth` counts the trees around this one; a file that nests deeper
    // than trees may is cut there, so reading stays bounded.
    BlendTree ReadBlendTree(const json& j, int depth = 1) {
        BlendTree tree;
        if (!CheckObject(j, {"type", "parameter", "parameterY", "children"})) {
            return tree;
        }
        Get(j, "type", tree.type);
        Get(j, "parameter", tree.blendParameter);
        Get(j, "parameterY", tree.blendParameterY);
        for (const json& c : Array(j, "children")) {
            ChildMotion child;
            // Unlike a faulty state or layer, a child that is no object is skipped altogether, so
            // it takes no share of the blend.
            if (!CheckObject(c, {"clip", "blendTree", "threshold", "position"})) {
                continue;
            }
            Get(c, "clip", child.clip);
            Get(c, "threshold", child.threshold);
            Get(c, "position", child.position);
            if (const auto nested = c.find("blendTree"); nested != c.end()) {
                // The top tree is read at depth 1 and each nested one a level deeper. With a limit
                // of 4, a tree at depth 4 may hold clips, but its child with a "blendTree" is
                // dropped before any recursion.
                if (depth >= kMaxBlendTreeDepth) {
                    ctx_.Warn(
                        Format("blend trees nest deeper than {0} levels; the child is dropped",
                               kMaxBlendTreeDepth));
                    continue;
                }
                if (!child.clip.empty()) {
                    ctx_.Warn("a child names both a clip and a blend tree; the tree is played");
                    child.clip.clear();
                }
                // The vector gets exactly one element here, which is why other code looks only at
                // front().
                child.blendTree.push_back(ReadBlendTree(*nested, depth + 1));
            }
            tree.children.push_back(std::move(child));
        }
        return tree;
    }

    // Visits the leaves and skips the clip name of a child that holds a tree. The recursion is
    // bounded because ReadBlendTree has already cut the depth.
    void ResolveTreeClips(BlendTree& tree, std::vector<std::shared_ptr<AnimationClip>>& clips) {
        for (ChildMotion& child : tree.children) {
            if (child.blendTree.empty()) {
                ResolveClip(child.clip, clips);
            } else {
                ResolveTreeClips(child.blendTree.front(), clips);
            }
        }
    }

    AnimatorState ReadState(const json& j) {
        AnimatorState s;
        if (!CheckObject(j, {"name", "clip", "blendTree", "speed", "speedParameter", "cycleOffset",
                             "cycleOffsetParameter", "loop", "transitions"})) {
            return s;
        }
        Get(j, "name", s.name);
        const std::string where = ctx_.where;
        // Extends the layer's place, giving for example "controller layer 'Base' state 'Move'".
        // The name must therefore be read before the other members.
        ctx_.where = Format("{0} state '{1}'", where, s.name);
        Get(j, "clip", s.clip);
        if (const auto it = j.find("blendTree"); it != j.end()) {
            s.blendTree = ReadBlendTree(*it);
        }
        Get(j, "speed", s.speed);
        Get(j, "speedParameter", s.speedParameter);
        Get(j, "cycleOffset", s.cycleOffset);
        Get(j, "cycleOffsetParameter", s.cycleOffsetParameter);
        // `loop` stays unset when the key is missing or faulty, which is different from false:
        // unset takes over the loop flag of the clip.
        if (bool loop = false; Get(j, "loop", loop)) {
            s.loop = loop;
        }
        ReadTransitions(j, "transitions", s.transitions);
        ctx_.where = where;
        return s;
    }

    AnimatorControllerLayer ReadLayer(const json& j) {
        AnimatorControllerLayer layer;
        if (!CheckObject(j, {"name", "weight", "defaultState", "states", "anyStateTransitions"})) {
            return layer;
        }
        Get(j, "name", layer.name);
        // Set outright, not appended, since layers do not nest. The reset at the end restores the
        // text the constructor chose.
        ctx_.where = Format("controller layer '{0}'", layer.name);
        Get(j, "weight", layer.defaultWeight);
        Get(j, "defaultState", layer.defaultState);
        for (const json& s : Array(j, "states")) {
            layer.states.push_back(ReadState(s));
        }
        ReadTransitions(j, "anyStateTransitions", layer.anyStateTransitions);
        ctx_.where = "controller";
        return layer;
    }

    // Clips are read before any reference is resolved, so that a clip of the document is found by
    // name before a resource is tried.
    AnimatorControllerDefinition ReadDefinition(const json& doc) {
        AnimatorControllerDefinition d;
        for (const json& p : Array(doc, "parameters")) {
            d.parameters.push_back(ReadParameter(p));
        }
        ReadClips(doc, d.clips);
        for (const json& l : Array(doc, "layers")) {
            d.layers.push_back(ReadLayer(l));
        }
        // Loaded clips are appended to d.clips as this goes on, so a later state can find by name
        // a clip that an earlier one brought in.
        for (AnimatorControllerLayer& layer : d.layers) {
            for (AnimatorState& s : layer.states) {
                ResolveClip(s.clip, d.clips);
                if (s.blendTree) {
                    ResolveTreeClips(*s.blendTree, d.clips);
                }
            }
        }
        return d;
    }

private:
    JsonReadContext ctx_;
};

// Exists for its side effects during static initialisation; the bool merely gives the lambda
// something to initialise. The numbers must match the enumerators in AnimatorController.h, so a
// new enumerator has to be added in both places.
const bool registered = [] {
    RegisterEnum<AnimatorControllerParameterType>(
        "AnimatorControllerParameterType", {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});
    RegisterEnum<AnimatorConditionMode>(
        "AnimatorConditionMode",
        {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}});
    RegisterEnum<BlendTreeType>("BlendTreeType", {{"Simple1D", 0}, {"FreeformCartesian2D", 1}});

    // Reads a controller file; a file that cannot be read or parsed is a
    // warning and loads as nothing.
    const auto load = [](const std::filesystem::path& file, std::string_view path,
                         auto read) -> std::shared_ptr<Asset> {
        const auto bytes = ReadFileBytes(file, kMaxControllerBytes);
        if (!bytes.Ok()) {
            Debug::LogWarningFormat("Resource '{0}': {1}", path, bytes.Error().Message());
            return nullptr;
        }
        const auto* begin = reinterpret_cast<const char*>(bytes.Value().data());
        // The last argument turns exceptions off: broken text yields a discarded value, which is
        // tested next, instead of a throw out of the loader.
        const json doc = json::parse(begin, begin + bytes.Value().size(), nullptr, false);
        if (doc.is_discarded()) {
            Debug::LogWarningFormat("Resource '{0}': {1} is not valid JSON", path, file.string());
            return nullptr;
        }
        return read(doc, file.string());
    };
    // `load` is captured by value because it is a local of the initialiser, while the registered
    // loader is called long after that has returned.
    Resources::RegisterLoader(".controller.json", [load](const auto& file, std::string_view path) {
        return load(file, path, [](const json& doc, const std::string& name) {
            return std::shared_ptr<Asset>(ReadAnimatorController(doc, name));
        });
    });
    // Neither suffix is an ending of the other ("Controller.json" here has a capital C and no dot
    // before it), so a file name matches one loader at most.
    Resources::RegisterLoader(
        ".overrideController.json", [load](const auto& file, std::string_view path) {
            return load(file, path, [](const json& doc, const std::string& name) {
                return std::shared_ptr<Asset>(ReadAnimatorOverrideController(doc, name));
            });
        });
    return true;
}();

}  // namespace

// Null only when the root is no JSON object. Smaller faults still give a controller, because
// Create never returns null.
std::shared_ptr<AnimatorController> ReadAnimatorController(const json& document,
                                                           std::string_view file) {
    ControllerJsonReader reader(file);
    if (!reader.CheckObject(document, {"parameters", "clips", "layers"})) {
        return nullptr;
    }
    return AnimatorController::Create(reader.ReadDefinition(document), file);
}

// Null only when the root is no JSON object. If the controller is missing or fails to load, the
// result is still returned, but without overrides, since none of their keys can be matched to a
// clip.
std::shared_ptr<AnimatorOverrideController> ReadAnimatorOverrideController(const json& document,
                                                                           std::string_view file) {
    ControllerJsonReader reader(file);
    if (!reader.CheckObject(document, {"controller", "clips", "overrides"})) {
        return nullptr;
    }
    auto result = std::make_shared<AnimatorOverrideController>();
    std::string path;
    // The controller comes first because each override key below is checked against its clips.
    if (reader.Get(document, "controller", path)) {
        if (auto controller = Resources::Load<AnimatorController>(path)) {
            result->SetController(std::move(controller));
        } else {
            reader.Context().Warn(Format("controller '{0}' could not be loaded", path));
        }
    }
    std::vector<std::shared_ptr<AnimationClip>> clips;
    reader.ReadClips(document, clips);
    const auto overrides = document.find("overrides");
    if (overrides == document.end()) {
        return result;
    }
    if (!overrides->is_object()) {
        reader.Context().Warn("'overrides' must be an object of clip names");
        return result;
    }
    for (auto it = overrides->begin(); it != overrides->end(); ++it) {
        std::string ref;
        if (!reader.Get(*overrides, it.key().c_str(), ref)) {
            continue;
        }
        // May load a resource and change `ref` from a path to the clip's name, so the search has
        // to come after it and compare with the new value.
        reader.ResolveClip(ref, clips);
        const auto clip = std::find_if(clips.begin(), clips.end(),
                                       [&](const auto& c) { return c->Name() == ref; });
        // Reached with an empty `ref`, a failed load or a name clash. This test comes before the
        // one on the key, so an entry with both faults reports only the missing clip.
        if (clip == clips.end()) {
            reader.Context().Warn(
                Format("override of '{0}': clip '{1}' does not exist", it.key(), ref));
        } else if (!result->Controller() || result->Controller()->FindClip(it.key()) < 0) {
            reader.Context().Warn(Format("'{0}' is no clip of the controller", it.key()));
        } else {
            result->SetOverride(it.key(), *clip);
        }
    }
    return result;
}

}  // namespace engine
