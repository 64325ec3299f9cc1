/*
 * Loads mixers and keeps the current decibel level of each group. Create validates a definition
 * before the constructor takes it over, and later code indexes groups by the rules checked there
 * without testing them again. The levels in `current_` start from a snapshot and change in two
 * ways: SetFloat writes one directly and marks it held, while TransitionTo sets up a blend that
 * Advance carries out over time. GroupChainGain turns those levels into the linear gain of a group
 * and its ancestors. Group and snapshot objects are made on demand and remembered through weak
 * references.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioMixerSnapshot.h"
#include "engine/audio/AudioVolume.h"
#include "engine/core/Debug.h"
#include "engine/core/StringCase.h"
#include "engine/serialization/AtomicFile.h"

namespace engine {

namespace {

// A mixer file describes a few dozen groups; the bound keeps a stray file
// from being read whole.
constexpr std::size_t kMaxMixerBytes = 1024u * 1024u;

// Returns null when the file cannot be read, unlike the clip loaders, which substitute an empty
// clip.
std::shared_ptr<Asset> LoadMixer(const std::filesystem::path& file, std::string_view path) {
    const auto bytes = ReadFileBytes(file, kMaxMixerBytes);
    if (!bytes.Ok()) {
        Debug::LogErrorFormat("Audio mixer '{0}': {1}", path, bytes.Error().Message());
        return nullptr;
    }
    const auto& raw = bytes.Value();
    return AudioMixer::Parse(
        std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()), file.string());
}

const bool kLoaderRegistered = [] {
    Resources::RegisterLoader(".mixer.json", &LoadMixer);
    return true;
}();

// NaN passes through clamp unchanged, so SetFloat rejects it before calling this.
float ClampDecibels(float decibels) {
    return std::clamp(decibels, kMinDecibels, kMaxDecibels);
}

// The names of a '/'-separated path, empty parts dropped.
std::vector<std::string_view> SplitPath(std::string_view path) {
    // The parts are views into the caller's text and must not outlive it. "Master//Music/" gives
    // "Master" and "Music".
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// Whether `names` appear in `path` one after another.
bool ContainsRun(const std::vector<std::string_view>& path,
                 const std::vector<std::string_view>& names) {
    // An empty search matches every path, so FindMatchingGroups with an empty string returns all
    // groups.
    if (names.empty()) {
        return true;
    }
    if (names.size() > path.size()) {
        return false;
    }
    for (std::size_t start = 0; start + names.size() <= path.size(); ++start) {
        // Whole names are compared, case included. In Master/Music/Drums, the names Music/Drums
        // match at start 1, but "Mus" matches nowhere.
        if (std::equal(names.begin(), names.end(), path.begin() + static_cast<long>(start))) {
            return true;
        }
    }
    return false;
}

// Checks the rules the file format promises of a definition.
bool Validate(const std::string& name, const AudioMixer::Definition& d) {
    const auto fail = [&](std::string_view why) {
        Debug::LogErrorFormat("Audio mixer '{0}': {1}", name, why);
        return false;
    };
    if (d.groups.empty() || d.groups.front().parent != -1) {
        return fail("there is no master group");
    }
    if (d.groups.size() > static_cast<std::size_t>(AudioMixer::kMaxGroups)) {
        return fail("too many groups");
    }
    // Requiring a parent index below the group's own leaves group 0 as the only root and makes
    // cycles impossible. The parent walks in GroupPath and GroupChainGain rely on this to end, and
    // FindMatchingGroups relies on it to build its paths in one pass.
    for (std::size_t i = 1; i < d.groups.size(); ++i) {
        if (d.groups[i].parent < 0 || static_cast<std::size_t>(d.groups[i].parent) >= i) {
            return fail(Format("group '{0}' does not come after its parent", d.groups[i].name));
        }
    }
    const auto validGroup = [&](int g) {
        return g >= 0 && static_cast<std::size_t>(g) < d.groups.size();
    };
    // Group indices from parameters and snapshots are later used directly as subscripts, so one
    // out of range has to be stopped here.
    for (const auto& [parameter, group] : d.exposed) {
        if (!validGroup(group)) {
            return fail(Format("parameter '{0}' names no group", parameter));
        }
    }
    for (const auto& snapshot : d.snapshots) {
        for (const auto& [group, volume] : snapshot.volumes) {
            if (!validGroup(group)) {
                return fail(Format("snapshot '{0}' names no group", snapshot.name));
            }
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name, Definition definition) {
    (void)kLoaderRegistered;
    if (!Validate(name, definition)) {
        return nullptr;
    }
    auto mixer = std::make_shared<AudioMixer>(Key{}, std::move(definition));
    mixer->SetName(std::move(name));
    return mixer;
}

// The sizes come from `groups_` and `snapshots_`, not from the definition, whose vectors have been
// moved from by then. Those two members must therefore be declared before the ones sized from
// them.
AudioMixer::AudioMixer(Key, Definition definition)
    : groups_(std::move(definition.groups)),
      exposed_(std::move(definition.exposed)),
      snapshots_(std::move(definition.snapshots)),
      heldByCode_(groups_.size(), false),
      groupObjects_(groups_.size()),
      snapshotObjects_(snapshots_.size()) {
    for (auto& g : groups_) {
        g.volume = ClampDecibels(g.volume);
    }
    for (auto& s : snapshots_) {
        for (auto& [group, volume] : s.volumes) {
            volume = ClampDecibels(volume);
        }
    }
    const int snapshots = static_cast<int>(snapshots_.size());
    // An out-of-range start snapshot falls to the nearest valid one: with 3 snapshots, 7 selects
    // index 2. Without snapshots, -1 asks MixOf for the groups' own volumes.
    current_ =
        snapshots == 0 ? MixOf(-1) : MixOf(std::clamp(definition.startSnapshot, 0, snapshots - 1));
    from_ = current_;
    target_ = current_;
}

// Out of line: the mixer's type information lives here, so every program
// that loads mixers also links the loader registration above.
AudioMixer::~AudioMixer() = default;

// Begins with the groups' own volumes and lays the snapshot over them. A group the snapshot does
// not list thus goes to its own volume instead of staying at its current level. If a group is
// listed twice, the later entry wins.
std::vector<float> AudioMixer::MixOf(int snapshot) const {
    std::vector<float> mix(groups_.size());
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        mix[i] = groups_[i].volume;
    }
    if (snapshot >= 0) {
        for (const auto& [group, volume] : snapshots_[snapshot].volumes) {
            mix[group] = volume;
        }
    }
    return mix;
}

int AudioMixer::FindExposed(std::string_view name) const {
    for (const auto& [parameter, group] : exposed_) {
        if (parameter == name) {
            return group;
        }
    }
    return -1;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    const int group = FindExposed(name);
    if (group < 0) {
        Debug::LogWarningFormat("Audio mixer '{0}' has no exposed parameter '{1}'", Name(), name);
        return false;
    }
    if (std::isnan(decibels)) {
        Debug::LogWarningFormat("Audio mixer '{0}': parameter '{1}' cannot be set to NaN", Name(),
                                name);
        return false;
    }
    current_[group] = ClampDecibels(decibels);
    // While this mark is set, Advance skips the group, so a transition does not overwrite the
    // value just written.
    heldByCode_[group] = true;
    return true;
}

// Reports the level as it stands now, which partway through a transition lies between the two
// mixes. An unknown name leaves `decibels` untouched.
bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const int group = FindExposed(name);
    if (group < 0) {
        return false;
    }
    decibels = current_[group];
    return true;
}

// Repeated calls give the same object for as long as someone holds it; after that a new one is
// made. `group` must be a valid index.
std::shared_ptr<AudioMixerGroup> AudioMixer::GroupObject(int group) {
    if (auto existing = groupObjects_[group].lock()) {
        return existing;
    }
    auto made =
        std::make_shared<AudioMixerGroup>(AudioMixerGroup::Key{}, shared_from_this(), group);
    made->SetName(groups_[group].name);
    // Only the group's own name is appended, not its ancestors: Drums under Music in a mixer at
    // "audio/main" gets "audio/main/Drums".
    made->SetPath(Path().empty() ? groups_[group].name : Path() + "/" + groups_[group].name);
    groupObjects_[group] = made;
    return made;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::SnapshotObject(int snapshot) {
    if (auto existing = snapshotObjects_[snapshot].lock()) {
        return existing;
    }
    auto made = std::make_shared<AudioMixerSnapshot>(AudioMixerSnapshot::Key{}, shared_from_this(),
                                                     snapshot);
    const std::string& name = snapshots_[snapshot].name;
    made->SetName(name);
    made->SetPath(Path().empty() ? name : Path() + "/" + name);
    snapshotObjects_[snapshot] = made;
    return made;
}

// The match is exact in case, unlike FindSubAsset, and the first of several equal names wins.
std::shared_ptr<AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view name) {
    for (std::size_t i = 0; i < snapshots_.size(); ++i) {
        if (snapshots_[i].name == name) {
            return SnapshotObject(static_cast<int>(i));
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(
    std::string_view subPath) {
    const std::vector<std::string_view> wanted = SplitPath(subPath);
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    std::vector<std::vector<std::string_view>> paths(groups_.size());
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].parent >= 0) {
            // The parent's path is already complete because parents come earlier in the list.
            paths[i] = paths[groups_[i].parent];
        }
        paths[i].push_back(groups_[i].name);
    }
    // Groups are stored parents first but not necessarily depth-first, so
    // walk the tree for the promised order.
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int g = stack.back();
        stack.pop_back();
        if (ContainsRun(paths[g], wanted)) {
            out.push_back(GroupObject(g));
        }
        // Children have higher indices than their parent, so the scan stops above `g`. Pushing
        // them from last to first makes the lowest index pop first. With Master 0, Music 1,
        // Effects 2 and Drums 3 under Music, the visit order is 0, 1, 3, 2.
        for (int child = GroupCount() - 1; child > g; --child) {
            if (groups_[child].parent == g) {
                stack.push_back(child);
            }
        }
    }
    return out;
}

// Groups are searched before snapshots, so a group hides a snapshot of the same name.
std::shared_ptr<Asset> AudioMixer::FindSubAsset(std::string_view name) {
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (EqualsIgnoringCase(groups_[i].name, name)) {
            return GroupObject(static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < snapshots_.size(); ++i) {
        if (EqualsIgnoringCase(snapshots_[i].name, name)) {
            return SnapshotObject(static_cast<int>(i));
        }
    }
    return nullptr;
}

void AudioMixer::TransitionTo(const AudioMixerSnapshot& snapshot, float seconds) {
    if (snapshot.Mixer().get() != this) {
        Debug::LogWarningFormat("Audio mixer '{0}' cannot move to snapshot '{1}' of another mixer",
                                Name(), snapshot.Name());
        return;
    }
    // Starting from the current levels lets a transition interrupt another without a jump.
    from_ = current_;
    target_ = MixOf(snapshot.Index());
    elapsed_ = 0;
    // NaN and negative times count as 0, meaning an immediate change.
    duration_ = std::isnan(seconds) ? 0.0 : std::max(0.0, double{seconds});
    transitionActive_ = true;
    // Applies a zero-length transition at once, without waiting for the next frame; a longer one
    // stays at its starting levels.
    Advance(0);
}

void AudioMixer::Advance(float seconds) {
    if (!transitionActive_) {
        return;
    }
    // A negative or NaN step adds nothing, so time never runs backwards.
    if (seconds > 0) {
        elapsed_ += seconds;
    }
    // The blend is linear in decibels: 0.5 s into a 2 s move from -20 to 0, t is 0.25 and the
    // level is -15. A zero duration goes straight to 1, avoiding a division by zero.
    const double t = duration_ > 0 ? std::min(1.0, elapsed_ / duration_) : 1.0;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (!heldByCode_[i]) {
            current_[i] = static_cast<float>(from_[i] + (target_[i] - from_[i]) * t);
        }
    }
    if (t >= 1.0) {
        transitionActive_ = false;
    }
}

// Steps every live mixer; those without a running transition return at once.
void AudioMixer::AdvanceAll(float seconds) {
    for (AudioMixer* mixer : Instances()) {
        mixer->Advance(seconds);
    }
}

std::string AudioMixer::GroupPath(int group) const {
    std::string path = groups_[group].name;
    for (int g = groups_[group].parent; g >= 0; g = groups_[g].parent) {
        path = groups_[g].name + "/" + path;
    }
    return path;
}

// Multiplies the gains from the group up to the master, so a parent at gain 0.5 halves everything
// below it. It reads the current levels, so transitions and SetFloat both take effect here.
float AudioMixer::GroupChainGain(int group) const {
    float gain = 1;
    for (int g = group; g >= 0; g = groups_[g].parent) {
        gain *= DecibelsToGain(current_[g]);
    }
    return gain;
}

}  // namespace engine
