/*
 * Keeps the run's table of graph, node, connection and task kinds, and makes objects from it.
 * Registrations come in through Add and are indexed twice: by name for what files say, and by C++
 * type for objects that already exist. Making an object looks its name up, checks the category,
 * calls the stored factory and stamps the kind's name on the result. Questions about derivation
 * and parameters start at one entry and follow its base type from entry to entry.
 */
#include "engine/graph/GraphKinds.h"

#include <map>
#include <unordered_map>

#include "engine/core/Debug.h"

namespace engine {

namespace {

struct Registry {
    // Node-based: entries never move once added.
    std::map<std::string, std::unique_ptr<KindInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, KindInfo*> byType;
};

// A function-local static is built on first use, so static initializers in other source files can
// register kinds whatever order those files are initialized in.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

const KindInfo* FindOf(std::string_view name, KindCategory category) {
    const KindInfo* k = GraphKinds::Find(name);
    return k != nullptr && k->category == category ? k : nullptr;
}

const bool kRegistered = [] {
    RegisterKind<Graph>("Graph");
    RegisterKind<Node>("Node");
    RegisterKind<Connection>("Connection");
    RegisterKind<Task>("Task");
    return true;
}();

}  // namespace

// The returned reference is the live entry: RegisterKind adds the factory to it and KindBuilder
// the base and parameters. Replacing a name destroys its old KindInfo, so pointers that Find gave
// out for it end there.
KindInfo& GraphKinds::Add(std::string name, KindCategory category, std::type_index type) {
    Registry& r = GetRegistry();
    if (auto it = r.byName.find(name); it != r.byName.end()) {
        Debug::LogErrorFormat("Graph kind '{0}' is registered twice; the later one replaces it",
                              name);
        // Done while the entry still exists, since its type is the key to erase.
        r.byType.erase(it->second->type);
        r.byName.erase(it);
    }
    auto info = std::make_unique<KindInfo>();
    info->name = name;
    info->category = category;
    info->type = type;
    // Taken before the move below; the KindInfo keeps its heap address when its unique_ptr changes
    // hands.
    KindInfo& ref = *info;
    r.byName.emplace(std::move(name), std::move(info));
    r.byType[type] = &ref;
    return ref;
}

const KindInfo* GraphKinds::Find(std::string_view name) {
    const Registry& r = GetRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const KindInfo* GraphKinds::Find(std::type_index type) {
    const Registry& r = GetRegistry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::string GraphKinds::NameOf(std::type_index type) {
    const KindInfo* k = Find(type);
    return k != nullptr ? k->name : std::string();
}

std::unique_ptr<Graph> GraphKinds::MakeGraph(std::string_view name) {
    const KindInfo* k = FindOf(name, KindCategory::Graph);
    if (k == nullptr || !k->makeGraph) {
        return nullptr;
    }
    auto made = k->makeGraph();
    made->kind_ = k->name;
    return made;
}

std::unique_ptr<Node> GraphKinds::MakeNode(std::string_view name) {
    const KindInfo* k = FindOf(name, KindCategory::Node);
    if (k == nullptr || !k->makeNode) {
        return nullptr;
    }
    auto made = k->makeNode();
    made->kind_ = k->name;
    return made;
}

std::unique_ptr<Connection> GraphKinds::MakeConnection(std::string_view name) {
    const KindInfo* k = FindOf(name, KindCategory::Connection);
    if (k == nullptr || !k->makeConnection) {
        return nullptr;
    }
    auto made = k->makeConnection();
    made->kind_ = k->name;
    return made;
}

std::unique_ptr<Task> GraphKinds::MakeTask(std::string_view name) {
    const KindInfo* k = FindOf(name, KindCategory::Task);
    if (k == nullptr || !k->makeTask) {
        return nullptr;
    }
    auto made = k->makeTask();
    made->kind_ = k->name;
    return made;
}

// An unknown name yields false, even when compared with itself. The walk ends at a base of void or
// at one that is not registered.
bool GraphKinds::IsKindOf(std::string_view name, std::string_view baseName) {
    for (const KindInfo* k = Find(name); k != nullptr;
         k = k->base == typeid(void) ? nullptr : Find(k->base)) {
        if (k->name == baseName) {
            return true;
        }
    }
    return false;
}

// Starts at the object's own class, so the nearest kind wins: a base's parameter of the same name
// is hidden here, while ForEachParameter reports both.
ParameterBase* GraphKinds::FindParameter(Task& task, std::string_view name) {
    for (const KindInfo* k = Find(typeid(task)); k != nullptr;
         k = k->base == typeid(void) ? nullptr : Find(k->base)) {
        for (const ParameterInfo& p : k->parameters) {
            if (p.name == name) {
                return &p.access(task);
            }
        }
    }
    return nullptr;
}

void GraphKinds::ForEachParameter(
    Task& task, const std::function<void(const std::string&, ParameterBase&)>& fn) {
    std::vector<const KindInfo*> chain;
    for (const KindInfo* k = Find(typeid(task)); k != nullptr;
         k = k->base == typeid(void) ? nullptr : Find(k->base)) {
        chain.push_back(k);
    }
    // The chain was gathered from derived to base, so it is walked backwards to report the bases
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const ParameterInfo& p : (*it)->parameters) {
            fn(p.name, p.access(task));
        }
    }
}

}  // namespace engine
