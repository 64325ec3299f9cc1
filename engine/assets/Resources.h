#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// Resources packed with the game, loaded by path under the resource folder
// (content/resources): "Audio/Main_mixer" names content/resources/Audio/
// Main_mixer.<suffix>. Paths ignore letter case and the file's suffix.
// Loaded assets are cached and shared. What a file becomes:
//   NAME.prefab.json          an object template (Template);
//   NAME.json with "type"     a configuration asset of that registered type,
//                             its "fields" read through the reflection;
//   any other file            a TextAsset with the file's content, unless a
//                             loader was registered for its suffix.
// A missing or unreadable resource is a warning naming the path and an
// empty result, never a crash.
class Resources {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file,
                                                        std::string_view resourcePath)>;

    // Sets the resource folder and forgets the cache and the file index.
    static void SetRoot(std::filesystem::path root);
    [[nodiscard]] static const std::filesystem::path& Root();
    // A loader for files ending in `suffix` (".wav"); later ones win. A
    // suffix of several parts (".graph.json") is left out of the resource
    // path as a whole: "AI/Guard.graph.json" is "AI/Guard".
    static void RegisterLoader(std::string suffix, Loader loader);

    [[nodiscard]] static std::shared_ptr<Asset> LoadAsset(std::string_view path);
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> Load(std::string_view path) {
        std::shared_ptr<Asset> asset = LoadAsset(path);
        if (!asset) {
            return nullptr;
        }
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) {
            ReportWrongType(path);
        }
        return typed;
    }
    // Every resource of type T under `folder` (and its subfolders), by path.
    template <class T>
    [[nodiscard]] static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& path : PathsUnder(folder)) {
            if (auto typed = std::dynamic_pointer_cast<T>(LoadAsset(path))) {
                out.push_back(std::move(typed));
            }
        }
        return out;
    }
    [[nodiscard]] static bool Exists(std::string_view path);
    // Resource paths (as found on disk, without suffix) under a folder.
    [[nodiscard]] static std::vector<std::string> PathsUnder(std::string_view folder);

    // Drops cached assets that nobody else holds.
    static void UnloadUnusedAssets();
    static void ClearCache();

private:
    static void ReportWrongType(std::string_view path);
};

}  // namespace engine
