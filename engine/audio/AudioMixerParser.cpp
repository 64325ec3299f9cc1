// Reading the mixer file format described in AudioMixer.h.

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVolume.h"
#include "engine/core/Debug.h"
#include "engine/core/StringCase.h"

namespace engine {

namespace {

using nlohmann::json;

// Builds a Definition from parsed JSON. The order of calls matters: ReadMaster fills the group
// list, which ReadExposed and ReadSnapshots search to turn names into indices, and ReadStart
// searches the snapshots read before it. Only ReadMaster can fail; the other readers warn and
// leave the bad entry out. The reader keeps a view of the file name, so that text must outlive it.
class MixerReader {
public:
    explicit MixerReader(std::string_view file) : file_(file) {}

    AudioMixer::Definition definition;

    bool ReadMaster(const json& doc) {
        // The contains test must come first, because operator[] on a const json requires the key
        // to exist. The master gets parent -1 and depth 1, so kMaxDepth counts it as a level.
        return doc.contains("master") && ReadGroup(doc["master"], -1, 1);
    }

    void ReadExposed(const json& exposed) {
        if (!exposed.is_object()) {
            Warn("\"exposed\" must be an object of parameter names to group names");
            return;
        }
        for (const auto& item : exposed.items()) {
            // Named copies: lambdas below cannot capture structured bindings.
            const std::string parameter = item.key();
            const json& group = item.value();
            const int index = group.is_string() ? FindGroup(group.get<std::string>()) : -1;
            if (index < 0) {
                Warn(Format("exposed parameter '{0}' names no group; it is skipped", parameter));
                continue;
            }
            auto& list = definition.exposed;
            if (std::any_of(list.begin(), list.end(),
                            [&](const auto& e) { return e.first == parameter; })) {
                Warn(
                    Format("exposed parameter '{0}' is named twice; the first is used", parameter));
                continue;
            }
            list.emplace_back(parameter, index);
        }
    }

    void ReadSnapshots(const json& snapshots) {
        if (!snapshots.is_array()) {
            Warn("\"snapshots\" must be an array");
            return;
        }
        for (const json& s : snapshots) {
            ReadSnapshot(s);
        }
    }

    // Changes startSnapshot only on a match; otherwise it keeps its default 0, the first snapshot.
    // Case counts, so "station" does not find "Station".
    void ReadStart(const json& start) {
        auto& list = definition.snapshots;
        for (std::size_t i = 0; start.is_string() && i < list.size(); ++i) {
            if (list[i].name == start.get<std::string>()) {
                definition.startSnapshot = static_cast<int>(i);
                return;
            }
        }
        Warn("\"startSnapshot\" names no snapshot; the first is used");
    }

    void Warn(std::string_view what) {
        Debug::LogWarningFormat("Audio mixer file {0}: {1}", file_, what);
    }

private:
    // Index of the group with exactly this name, or -1. Case counts here, although CheckGroupName
    // refuses names that differ only in case: "music" does not find "Music".
    [[nodiscard]] int FindGroup(std::string_view name) const {
        const auto& groups = definition.groups;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (groups[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // A volume in dB, clamped to the mixer's range; false for a non-number.
    bool ReadVolume(const json& v, std::string_view where, float& volume) {
        // Returns before volume is written, so a group keeps its 0 dB and a snapshot leaves the
        // entry out.
        if (!v.is_number()) {
            Warn(Format("the volume of {0} is not a number; it is skipped", where));
            return false;
        }
        const double db = v.get<double>();
        // Clamped as a double, before narrowing, so a huge number cannot overflow the float. For
        // -100 the result is -80 with a warning; for exactly -80 there is no warning.
        volume = static_cast<float>(std::clamp(db, double{kMinDecibels}, double{kMaxDecibels}));
        if (db < kMinDecibels || db > kMaxDecibels) {
            Warn(Format("the volume {0} dB of {1} is clamped to {2} dB", db, where, volume));
        }
        return true;
    }

    // Writes the name and tells whether the group may be added. The search covers the groups of
    // the whole tree read so far, not only siblings, since exposed parameters and snapshots refer
    // to a group by its bare name.
    bool CheckGroupName(const json& j, std::string& name) {
        name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        if (name.empty() || name.find('/') != std::string::npos) {
            Warn("a group without a name (or with '/' in it) is skipped with its children");
            return false;
        }
        for (const auto& g : definition.groups) {
            if (EqualsIgnoringCase(g.name, name)) {
                Warn(Format("group name '{0}' is used twice; the second is skipped", name));
                return false;
            }
        }
        return true;
    }

    // Adds the group, then its children depth first, so a parent's index is always lower than its
    // children's. False means this group was not added, and its children are then not visited.
    // Only for the master does that reject the mixer, as the result for a child is dropped.
    bool ReadGroup(const json& j, int parent, int depth) {
        std::string name;
        if (!j.is_object() || !CheckGroupName(j, name)) {
            return false;
        }
        // The master has depth 1, so depth 16 is still accepted and 17 is not; a 257th group is
        // refused likewise.
        if (depth > AudioMixer::kMaxDepth ||
            definition.groups.size() >= static_cast<std::size_t>(AudioMixer::kMaxGroups)) {
            Warn(Format("group '{0}' is beyond the mixer's limits and is skipped", name));
            return false;
        }
        AudioMixer::GroupDefinition group{name, parent, 0};
        if (j.contains("volume")) {
            (void)ReadVolume(j["volume"], Format("group '{0}'", name), group.volume);
        }
        // Taken before push_back, so it is the slot the group is about to get, which the children
        // store as their parent.
        const int index = static_cast<int>(definition.groups.size());
        definition.groups.push_back(group);
        for (const auto& [key, value] : j.items()) {
            if (key != "name" && key != "volume" && key != "children") {
                Warn(Format("group '{0}': unknown key \"{1}\" is ignored", name, key));
            }
        }
        if (j.contains("children")) {
            // The group is already in the list, so a bad "children" value leaves it as a leaf and
            // does not fail the read.
            if (!j["children"].is_array()) {
                Warn(Format("group '{0}': \"children\" must be an array", name));
                return true;
            }
            for (const json& child : j["children"]) {
                (void)ReadGroup(child, index, depth + 1);
            }
        }
        return true;
    }

    void ReadSnapshot(const json& s) {
        const std::string name = s.is_object() && s.contains("name") && s["name"].is_string()
                                     ? s["name"].get<std::string>()
                                     : "";
        auto& list = definition.snapshots;
        if (name.empty() || std::any_of(list.begin(), list.end(), [&](const auto& other) {
                return EqualsIgnoringCase(other.name, name);
            })) {
            Warn("a snapshot without a name, or with a name used before, is skipped");
            return;
        }
        if (FindGroupIgnoringCase(name) >= 0) {
            Warn(Format("snapshot '{0}' has a group's name; its sub-asset path finds the group",
                        name));
        }
        AudioMixer::SnapshotDefinition snapshot{name, {}};
        // Static, so the reference below and the loop's range stay valid. When "volumes" is absent
        // or of the wrong type, the loop runs over this empty object and the snapshot is kept with
        // no listed volumes.
        static const json kNone = json::object();
        const json& volumes = s.contains("volumes") ? s["volumes"] : kNone;
        if (!volumes.is_object()) {
            Warn(Format("snapshot '{0}': \"volumes\" must be an object of group names", name));
        }
        for (const auto& [groupName, value] :
             volumes.is_object() ? volumes.items() : kNone.items()) {
            const int group = FindGroup(groupName);
            float volume = 0;
            if (group < 0) {
                Warn(Format("snapshot '{0}' names no group '{1}'; it is skipped", name, groupName));
            } else if (ReadVolume(value, Format("group '{0}' in snapshot '{1}'", groupName, name),
                                  volume)) {
                snapshot.volumes.emplace_back(group, volume);
            }
        }
        list.push_back(std::move(snapshot));
    }

    [[nodiscard]] int FindGroupIgnoringCase(std::string_view name) const {
        const auto& groups = definition.groups;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            if (EqualsIgnoringCase(groups[i].name, name)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::string_view file_;
};

// "Main_mixer" of ".../Main_mixer.mixer.json".
std::string MixerNameOf(std::string_view file) {
    const auto slash = file.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? file : file.substr(slash + 1));
    // The longer suffix is tried first, or "Main_mixer.mixer.json" would lose only ".json" and be
    // named "Main_mixer.mixer". The size test keeps a file called just ".json" from ending up with
    // an empty name.
    for (std::string_view suffix : {".mixer.json", ".json"}) {
        if (name.size() > suffix.size() &&
            EqualsIgnoringCase(std::string_view(name).substr(name.size() - suffix.size()),
                               suffix)) {
            name.erase(name.size() - suffix.size());
            break;
        }
    }
    return name;
}

}  // namespace

std::shared_ptr<AudioMixer> AudioMixer::Parse(std::string_view text, std::string_view file) {
    // With exceptions off, bad JSON gives a discarded value, which is not an object, so the next
    // test catches both syntax errors and a wrong top-level type.
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        Debug::LogErrorFormat("Audio mixer file {0} is not a JSON object; no mixer is loaded",
                              file);
        return nullptr;
    }
    MixerReader reader(file);
    if (!reader.ReadMaster(doc)) {
        Debug::LogErrorFormat(
            "Audio mixer file {0} has no valid \"master\" group; no mixer is loaded", file);
        return nullptr;
    }
    if (doc.contains("exposed")) {
        reader.ReadExposed(doc["exposed"]);
    }
    if (doc.contains("snapshots")) {
        reader.ReadSnapshots(doc["snapshots"]);
    }
    if (doc.contains("startSnapshot")) {
        reader.ReadStart(doc["startSnapshot"]);
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "master" && key != "exposed" && key != "snapshots" && key != "startSnapshot") {
            reader.Warn(Format("unknown key \"{0}\" is ignored", key));
        }
    }
    return Create(MixerNameOf(file), std::move(reader.definition));
}

}  // namespace engine
