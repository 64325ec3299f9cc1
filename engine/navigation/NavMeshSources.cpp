/*
 * Keeps a process-wide list of geometry providers and runs them in turn to gather one scene's
 * build input. Each provider fills its own part, which is sanitized under the provider's name and
 * then appended to the shared input, so one failure does not stop the rest.
 */
#include "engine/navigation/NavMeshSources.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

struct Entry {
    int id;
    std::string name;
    NavMeshSources::Provider provider;
};

std::vector<Entry>& Entries() {
    // Built on first use, so a provider registered during another file's static initialization
    // finds a constructed list.
    static std::vector<Entry> entries;
    return entries;
}

// Starts at 1 because Register returns 0 for a refused provider.
int g_nextId = 1;

}  // namespace

int NavMeshSources::Register(std::string name, Provider provider) {
    if (name.empty() || !provider) {
        Debug::LogError("A navigation geometry provider needs a name and a function");
        return 0;
    }
    const int id = g_nextId++;
    Entries().push_back(Entry{id, std::move(name), std::move(provider)});
    return id;
}

bool NavMeshSources::Unregister(int id) {
    return std::erase_if(Entries(), [id](const Entry& e) { return e.id == id; }) > 0;
}

std::size_t NavMeshSources::Count() {
    return Entries().size();
}

void NavMeshSources::Collect(const Scene& scene, const NavMeshBuildConfig& config,
                             NavMeshBuildInput& input) {
    // A copy, so a provider may register or unregister others while it runs.
    const std::vector<Entry> entries = Entries();
    for (const Entry& entry : entries) {
        // A fresh part per provider means that one which throws halfway leaves none of its
        // triangles in `input`.
        NavMeshBuildInput part;
        try {
            entry.provider(scene, config, part);
        } catch (const std::exception& e) {
            Debug::LogErrorFormat("Navigation geometry provider '{0}' failed on scene '{1}': {2}",
                                  entry.name, scene.Name(), e.what());
            continue;
        } catch (...) {
            Debug::LogErrorFormat("Navigation geometry provider '{0}' failed on scene '{1}'",
                                  entry.name, scene.Name());
            continue;
        }
        part.Sanitize(entry.name);
        input.Append(part);
    }
}

}  // namespace engine
