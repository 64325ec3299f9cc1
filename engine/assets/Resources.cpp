/*
 * Finds assets by resource path below a root folder and keeps the loaded ones in a cache.
 * LoadAsset tries the cache, then an index of the files, then a part of an asset that is itself a
 * file; LoadFile picks the loader by suffix. One shared state holds the root, index, cache and
 * loaders. The index is built at the first lookup that needs it, and SetRoot and RegisterLoader
 * only mark it as outdated.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFields.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/StringCase.h"
#include "engine/serialization/AtomicFile.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The two path maps get their entries together in BuildIndex, so a key in `files` also has its
// spelling in `displayPaths`. `loaders` is searched from the back, so the latest registration
// wins.
struct State {
    fs::path root;
    bool indexed = false;
    // lower-case resource path -> file
    std::map<std::string, fs::path, std::less<>> files;
    // lower-case resource path -> path as written on disk
    std::map<std::string, std::string, std::less<>> displayPaths;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> cache;
    std::vector<std::pair<std::string, Resources::Loader>> loaders;
};

// Authored resources are small; the bound keeps a stray huge file from
// being read whole into memory.
constexpr std::size_t kMaxResourceBytes = 64u * 1024u * 1024u;

State& GetState() {
    // Created at the first call, so a loader can be registered even while other static objects are
    // being initialised.
    static State state;
    return state;
}

// The path as written, '/'-separated, without leading or trailing separators.
std::string WithoutOuterSlashes(std::string_view path) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    while (!p.empty() && p.front() == '/') {
        p.erase(p.begin());
    }
    while (!p.empty() && p.back() == '/') {
        p.pop_back();
    }
    return p;
}

// The key of a resource path: resource paths compare without regard to case.
std::string Normalize(std::string_view path) {
    return ToLowerAscii(WithoutOuterSlashes(path));
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// The resource path of a file: relative, '/'-separated, suffix removed (a
// registered loader's suffix whole, as ".prefab.json").
std::string ResourcePathOf(const fs::path& file, const fs::path& root, const State& s) {
    std::string rel = fs::relative(file, root).generic_string();
    if (EndsWith(rel, ".prefab.json")) {
        // 12 is the length of ".prefab.json": "Enemies/Orc.prefab.json" has 23 characters and
        // leaves the 11 of "Enemies/Orc".
        return rel.substr(0, rel.size() - 12);
    }
    for (auto it = s.loaders.rbegin(); it != s.loaders.rend(); ++it) {
        const std::string& suffix = it->first;
        if (suffix.size() > 1 && suffix.front() == '.' && rel.size() > suffix.size() &&
            EndsWith(rel, suffix)) {
            return rel.substr(0, rel.size() - suffix.size());
        }
    }
    const auto dot = rel.find_last_of('.');
    const auto slash = rel.find_last_of('/');
    // The last dot counts only after the last slash: in "v1.2/readme" it belongs to the folder,
    // and the path stays whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        rel.erase(dot);
    }
    return rel;
}

void BuildIndex(State& s) {
    // Set before the folder is checked, so a missing root is reported once and not again at each
    // lookup.
    s.indexed = true;
    s.files.clear();
    s.displayPaths.clear();
    std::error_code ec;
    if (s.root.empty() || !fs::is_directory(s.root, ec)) {
        Debug::LogWarningFormat("Resource folder '{0}' does not exist", s.root.string());
        return;
    }
    std::vector<fs::path> found;
    for (auto it = fs::recursive_directory_iterator(s.root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            found.push_back(it->path());
        }
    }
    // Directory iteration has no fixed order. Sorting makes the winner of a shared path the same
    // on each run: "a/orc.json" comes before "a/orc.txt", and both have the key "a/orc".
    std::sort(found.begin(), found.end());
    for (const fs::path& file : found) {
        const std::string display = ResourcePathOf(file, s.root, s);
        const std::string key = Normalize(display);
        auto [it, inserted] = s.files.emplace(key, file);
        if (!inserted) {
            Debug::LogWarningFormat(
                "Resources '{0}' and '{1}' share the path '{2}'; the first is used",
                it->second.string(), file.string(), display);
            continue;
        }
        s.displayPaths.emplace(key, display);
    }
}

std::shared_ptr<Asset> LoadJsonAsset(const fs::path& file, std::string_view path,
                                     const std::string& text) {
    auto parsed = ParseJson(text, file.string());
    if (!parsed.Ok()) {
        Debug::LogWarningFormat("Resource '{0}': {1}", path, parsed.Error().Message());
        return nullptr;
    }
    nlohmann::json& doc = parsed.Value();
    if (EndsWith(file.string(), ".prefab.json")) {
        // The tree may stand under "root" or be the whole document; contains is false for anything
        // but an object, so other documents are passed on whole.
        const nlohmann::json& root = doc.contains("root") ? doc["root"] : doc;
        return std::make_shared<Template>(root);
    }
    // Only an object with a string "type" is built as a described asset. Other valid JSON falls
    // through to the end and is kept as text.
    if (doc.is_object() && doc.contains("type") && doc["type"].is_string()) {
        const std::string typeName = doc["type"].get<std::string>();
        const TypeDescription* type = TypeRegistry::Find(typeName);
        std::shared_ptr<Asset> asset = type ? type->MakeAsset() : nullptr;
        if (!asset) {
            Debug::LogWarningFormat("Resource '{0}': unknown asset type '{1}'", path, typeName);
            return nullptr;
        }
        JsonReadContext ctx;
        ctx.file = file.string();
        ctx.where = typeName;
        // Asset fields inside this asset load through the same cache, so a target that is already
        // loaded is shared.
        ctx.loadAsset = &Resources::LoadAsset;
        if (doc.contains("fields")) {
            Described d = Describe(*asset);
            ReadFields(*type, d.address, doc["fields"], ctx, kAuthored);
        }
        return asset;
    }
    return std::make_shared<TextAsset>(text);
}

std::shared_ptr<Asset> LoadFile(State& s, const fs::path& file, std::string_view path) {
    const std::string name = file.string();
    // Registered loaders come before the built-in handling, so one for ".json" also takes prefabs.
    // Its answer is final, even when null. It gets the file's path, not its bytes, so the size
    // limit below does not apply to it.
    for (auto it = s.loaders.rbegin(); it != s.loaders.rend(); ++it) {
        if (EndsWith(name, it->first)) {
            return it->second(file, path);
        }
    }
    const auto bytes = ReadFileBytes(file, kMaxResourceBytes);
    if (!bytes.Ok()) {
        Debug::LogWarningFormat("Resource '{0}': {1} could not be read: {2}", path, name,
                                bytes.Error().Message());
        return nullptr;
    }
    std::string text(reinterpret_cast<const char*>(bytes.Value().data()), bytes.Value().size());
    if (EndsWith(name, ".json")) {
        return LoadJsonAsset(file, path, text);
    }
    return std::make_shared<TextAsset>(std::move(text));
}

// "Folder/Asset/Part" where "Folder/Asset" is a file: that asset's part.
// The longest path that names a file decides; its asset names its parts.
std::shared_ptr<Asset> LoadSubAsset(State& s, const std::string& key, std::string_view path) {
    const std::string written = WithoutOuterSlashes(path);
    // Cuts the key at each slash from the right. For "models/robot/arm" the first owner tried is
    // "models/robot", then "models". The test for slash > 0 keeps slash - 1 from wrapping round.
    for (auto slash = key.find_last_of('/'); slash != std::string::npos && slash > 0;
         slash = key.find_last_of('/', slash - 1)) {
        const std::string owner = key.substr(0, slash);
        if (s.files.count(owner) == 0) {
            continue;
        }
        // The owner is known to be a file, so this call does not come back into LoadSubAsset.
        std::shared_ptr<Asset> asset = Resources::LoadAsset(owner);
        if (!asset) {
            return nullptr;
        }
        // The part's name as the caller wrote it (the key is lower case).
        const std::size_t partLength = key.size() - slash - 1;
        // Lower-casing ASCII keeps the length, so the tail of `written` lines up with the key: for
        // "Models/Robot/Arm" it is 16 - 12 - 1 = 3 characters, "Arm".
        return asset->FindSubAsset(std::string_view(written).substr(written.size() - partLength));
    }
    return nullptr;
}

}  // namespace

void Resources::SetRoot(fs::path root) {
    State& s = GetState();
    s.root = std::move(root);
    s.indexed = false;
    // The keys are relative to the root, so under a new one they could name different files. The
    // loaders stay registered.
    s.cache.clear();
}

const fs::path& Resources::Root() {
    return GetState().root;
}

void Resources::RegisterLoader(std::string suffix, Loader loader) {
    State& s = GetState();
    s.loaders.emplace_back(ToLowerAscii(suffix), std::move(loader));
    // ResourcePathOf removes registered suffixes, so a new one can change the paths of files
    // already indexed. Assets in the cache stay there.
    s.indexed = false;
}

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view path) {
    State& s = GetState();
    const std::string key = Normalize(path);
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        return it->second;
    }
    if (!s.indexed) {
        BuildIndex(s);
    }
    auto file = s.files.find(key);
    if (file == s.files.end()) {
        std::shared_ptr<Asset> sub = LoadSubAsset(s, key, path);
        if (!sub) {
            // Failures are not cached, so a later call tries again and warns again.
            Debug::LogWarningFormat("Resource not found: '{0}'", path);
            return nullptr;
        }
        s.cache.emplace(key, sub);
        return sub;
    }
    std::shared_ptr<Asset> asset = LoadFile(s, file->second, path);
    if (asset) {
        // The asset gets the path as spelled on disk, whatever case the caller used, and its last
        // segment as the name.
        asset->SetPath(s.displayPaths[key]);
        const auto slash = asset->Path().find_last_of('/');
        asset->SetName(slash == std::string::npos ? asset->Path()
                                                  : asset->Path().substr(slash + 1));
        s.cache.emplace(key, asset);
    }
    return asset;
}

bool Resources::Exists(std::string_view path) {
    State& s = GetState();
    if (!s.indexed) {
        BuildIndex(s);
    }
    // Looks at files only: a part that LoadAsset would find inside another asset does not count.
    return s.files.count(Normalize(path)) > 0;
}

std::vector<std::string> Resources::PathsUnder(std::string_view folder) {
    State& s = GetState();
    if (!s.indexed) {
        BuildIndex(s);
    }
    std::string prefix = Normalize(folder);
    if (!prefix.empty()) {
        // The slash keeps "ui" from matching "uikit/button". An empty folder leaves the prefix
        // empty and matches everything.
        prefix += '/';
    }
    std::vector<std::string> out;
    for (const auto& [key, display] : s.displayPaths) {
        if (key.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(display);
        }
    }
    return out;
}

void Resources::UnloadUnusedAssets() {
    // A count of 1 means that only the cache holds the asset. One held by another cached asset
    // goes in the same pass only if its holder's key sorts earlier; otherwise it stays until the
    // next call.
    std::erase_if(GetState().cache,
                  [](const auto& entry) { return entry.second.use_count() == 1; });
}

void Resources::ClearCache() {
    // Assets held elsewhere live on, but the next LoadAsset of the same path creates a second
    // instance.
    GetState().cache.clear();
}

void Resources::ReportWrongType(std::string_view path) {
    Debug::LogWarningFormat("Resource '{0}' is not of the requested type", path);
}

}  // namespace engine
