#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/framework/audio/AudioClipConfig.h"

// The footstep sounds of one kind of walker: "normal" for every character
// by default, "zombie" for zombie guards, or a group an animation event names.
struct StepsGroup {
    std::string Name;
    // One per surface, named by the first word of a physics material's name,
    // or "default".
    std::vector<AudioClipConfig> Sounds;
};

// The footstep configuration, the resource "Audio/stepConfig", loaded on
// first use and kept for the run. The authoring tool keeps the groups and
// each group's sounds sorted by Name (ordinal).
//
// Authored type "StepsConfig": stepGroups.
class StepsConfig final : public engine::Asset {
public:
    static constexpr std::string_view kResourcePath = "Audio/stepConfig";

    std::vector<StepsGroup> stepGroups;

    // The kept configuration; loaded when not yet held. Null (with the
    // loader's warning) when the resource is missing; tried again next time.
    [[nodiscard]] static std::shared_ptr<StepsConfig> instance();

    // The record `stepName` of the group `stepGroup` (first matches, exact
    // names), or null; when null and not `ignoreMissing`, the error
    // "No AudioClip available with name " followed by `stepName`. The
    // pointer lives as long as this asset.
    [[nodiscard]] const AudioClipConfig* GetClip(std::string_view stepGroup,
                                                 std::string_view stepName,
                                                 bool ignoreMissing) const;

    // Forgets the kept configuration (tests that change the resource folder).
    static void ResetForTests();

private:
    static std::shared_ptr<StepsConfig>& _instance();
};
