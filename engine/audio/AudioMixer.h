#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/LiveList.h"

namespace engine {

class AudioMixerGroup;
class AudioMixerSnapshot;

// A tree of mixer groups whose volumes (dB) move between snapshots, with some
// volumes exposed by name to code (the player's volume settings).
//
// File format, NAME.mixer.json, loaded through Resources as "NAME":
//   {
//     "master": {"name": "Master", "volume": 0, "children": [
//                  {"name": "Music", "volume": -3},
//                  {"name": "Dialogs", "children": [{"name": "Radio"}]}]},
//     "exposed": {"MasterVolume": "Master", "MusicVolume": "Music"},
//     "snapshots": [{"name": "Station", "volumes": {"Radio": -6}},
//                   {"name": "Silence", "volumes": {"Master": -80}}],
//     "startSnapshot": "Station"
//   }
// - "master" is the one root group. A group has a "name" (unique in the
//   mixer ignoring letter case, without "/"), a "volume" in dB (default 0)
//   and optional "children"; at most kMaxGroups groups, kMaxDepth levels.
// - "exposed" names parameters: each is the volume of the group it names.
// - A snapshot is a whole mix: each listed group takes the listed volume,
//   every other group its own "volume".
// - "startSnapshot" is the mix in force once loaded; by default the first
//   snapshot, or the groups' own volumes when there is none.
// Volumes are clamped to [-80, 20] dB (a warning when authored outside). A
// file that is not JSON or has no valid "master" is an error naming it and
// loads no mixer; any other bad entry is a warning naming the file and is
// skipped. Names of groups and snapshots are the sub-asset names by which
// authored data refers to them: "Audio/Main_mixer/Music".
//
// Values set by code hold: SetFloat takes the parameter's group out of
// every snapshot transition, running or later, for the rest of the
// mixer's life, so the player's volume settings survive scene changes and
// room snapshots. Snapshots move only the groups nobody set.
//
// Transitions advance with Advance (the world's audio service calls
// AdvanceAll once per frame with the frame's unscaled time, so they run on
// at time scale 0). Main thread only. Made only as a shared object.
class AudioMixer final : public Asset,
                         public std::enable_shared_from_this<AudioMixer>,
                         public LiveInstance<AudioMixer> {
    struct Key {};

public:
    static constexpr int kMaxGroups = 256;
    static constexpr int kMaxDepth = 16;

    struct GroupDefinition {
        std::string name;
        int parent = -1;   // index of an earlier group; -1 only for the master (index 0)
        float volume = 0;  // dB
    };
    struct SnapshotDefinition {
        std::string name;
        std::vector<std::pair<int, float>> volumes;  // group index, dB
    };
    struct Definition {
        std::vector<GroupDefinition> groups;  // the master first, parents before children
        std::vector<std::pair<std::string, int>> exposed;  // parameter name, group index
        std::vector<SnapshotDefinition> snapshots;
        int startSnapshot = 0;  // ignored without snapshots
    };

    // A mixer from a definition. A definition whose groups break the rules
    // above is an error naming the mixer; the result is then null.
    [[nodiscard]] static std::shared_ptr<AudioMixer> Create(std::string name,
                                                            Definition definition);
    // A mixer from the file format above; `file` names it in messages. Null
    // (and an error) when the text is not a mixer.
    [[nodiscard]] static std::shared_ptr<AudioMixer> Parse(std::string_view text,
                                                           std::string_view file);

    AudioMixer(Key, Definition definition);
    ~AudioMixer() override;

    // ---- exposed parameters (dB) ----
    // Sets the parameter's group volume, clamped to [-80, 20]; it then holds
    // (see above). False, and a warning naming the mixer, for a name that is
    // not exposed or a value that is not a number.
    bool SetFloat(std::string_view name, float decibels);
    // The parameter's current value; false (and `decibels` untouched) for a
    // name that is not exposed.
    [[nodiscard]] bool GetFloat(std::string_view name, float& decibels) const;

    // ---- snapshots and groups ----
    // The snapshot of that exact name, or null. Each call for one snapshot
    // gives the same object while anyone holds it.
    [[nodiscard]] std::shared_ptr<AudioMixerSnapshot> FindSnapshot(std::string_view name);
    // Groups whose path ("Master/Dialogs/Radio") contains the '/'-separated
    // names of `subPath` as consecutive whole names, in tree order (a parent
    // before its children): "Dialogs" gives Dialogs then Radio; "" gives all.
    [[nodiscard]] std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(
        std::string_view subPath);
    // The group, else the snapshot, of that name ignoring case; null if none.
    [[nodiscard]] std::shared_ptr<Asset> FindSubAsset(std::string_view name) override;

    // Moves every group nobody set from its current volume to the
    // snapshot's, in a straight line in dB over `seconds` of Advance time (at
    // once for 0 or less). A running transition is replaced, starting from
    // where it had got to. A snapshot of another mixer is a warning.
    void TransitionTo(const AudioMixerSnapshot& snapshot, float seconds);
    [[nodiscard]] bool InTransition() const { return transitionActive_; }
    // Advances this mixer's transition; negative or NaN time counts as 0.
    void Advance(float seconds);
    // Advances every mixer that exists.
    static void AdvanceAll(float seconds);

    // ---- groups by index, for the group objects ----
    [[nodiscard]] int GroupCount() const { return static_cast<int>(groups_.size()); }
    [[nodiscard]] const std::string& GroupName(int group) const { return groups_[group].name; }
    [[nodiscard]] int GroupParent(int group) const { return groups_[group].parent; }
    // "Master/Dialogs/Radio".
    [[nodiscard]] std::string GroupPath(int group) const;
    // Current volume in dB.
    [[nodiscard]] float GroupVolume(int group) const { return current_[group]; }
    // Linear gain of the group and every group above it, multiplied.
    [[nodiscard]] float GroupChainGain(int group) const;
    [[nodiscard]] const std::string& SnapshotName(int snapshot) const {
        return snapshots_[snapshot].name;
    }

private:
    [[nodiscard]] int FindExposed(std::string_view name) const;
    [[nodiscard]] std::shared_ptr<AudioMixerGroup> GroupObject(int group);
    [[nodiscard]] std::shared_ptr<AudioMixerSnapshot> SnapshotObject(int snapshot);
    [[nodiscard]] std::vector<float> MixOf(int snapshot) const;

    std::vector<GroupDefinition> groups_;
    std::vector<std::pair<std::string, int>> exposed_;
    std::vector<SnapshotDefinition> snapshots_;
    std::vector<float> current_;  // dB per group
    std::vector<float> from_;
    std::vector<float> target_;
    std::vector<bool> heldByCode_;
    double elapsed_ = 0;
    double duration_ = 0;
    bool transitionActive_ = false;
    // Group and snapshot objects own the mixer; the mixer only remembers them.
    std::vector<std::weak_ptr<AudioMixerGroup>> groupObjects_;
    std::vector<std::weak_ptr<AudioMixerSnapshot>> snapshotObjects_;
};

}  // namespace engine
