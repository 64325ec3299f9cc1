#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

// A loaded scene: the root objects it owns, its name and its place in the
// build list. Scenes are owned by the world; code that keeps a scene across
// frames keeps its Handle() and asks World::FindScene, since an unloaded
// scene is gone.
class Scene {
public:
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const std::string& Path() const { return path_; }
    // Index in the build list, -1 for scenes made in code.
    [[nodiscard]] int BuildIndex() const { return buildIndex_; }
    // Unique for the run, never 0.
    [[nodiscard]] int Handle() const { return handle_; }
    [[nodiscard]] bool IsLoaded() const { return loaded_; }
    // The scene that holds the objects kept for the whole run.
    [[nodiscard]] bool IsPersistent() const { return persistent_; }
    [[nodiscard]] World& GetWorld() const { return *world_; }

    [[nodiscard]] std::size_t RootCount() const { return roots_.size(); }
    [[nodiscard]] std::vector<GameObject*> GetRootGameObjects() const;

    void SetLoaded(bool loaded) { loaded_ = loaded; }
    void SetBuildIndex(int index) { buildIndex_ = index; }
    void SetPath(std::string path) { path_ = std::move(path); }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;

    Scene(World& world, int handle, std::string name, bool persistent);

    World* world_;
    int handle_;
    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    bool loaded_ = true;
    bool persistent_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
