#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace stealth {

// The end state of a run, reduced to one number, so that two runs can be
// compared: the same content, input file and seed give the same digest, and
// a run that went differently gives (almost surely) another.
//
// The digest is FNV-1a (64 bits) over a canonical text of lines:
//   frame N                           the world's frame count
//   alert LEVEL                       the shown alert level; "none" without a
//                                     security manager
//   mission OUTCOME STATES MASK       the panel shown ("game", "win", ...),
//                                     the current states of the mission graph
//                                     by node index and kind, every task's
//                                     saved record and the objective flags;
//                                     "none" without a mission runner
//   character NAME pos X Y Z rot X Y Z W health H armor A flags F
//                                     every live character controller
//   agent NAME TYPE pos ... rot ... goal GOAL state S
//                                     every AI controller of the scene
//                                     (guards, cameras, drones, ...)
// Numbers are written with four decimals, -0 as 0; character and agent lines
// are sorted, so the order in which objects were made does not count; names
// and types are those of the scene and of this build, so a digest compares
// runs of one build only.
class RunDigest {
public:
    RunDigest() = delete;

    // The canonical text of `world` as it stands now.
    [[nodiscard]] static std::string CanonicalText(engine::World& world);
    // FNV-1a 64 of `text`.
    [[nodiscard]] static std::uint64_t Hash(std::string_view text);
    // The line "stealth: digest <16 lower-case hex digits>".
    [[nodiscard]] static std::string Line(std::uint64_t digest);
};

}  // namespace stealth
