/*
 * Writes a world's state as text lines and reduces that text to one number, so two runs can be
 * compared by digest and, where digests differ, by text. CanonicalText puts the frame, alert and
 * mission lines first, in that order, then gathers the character and agent lines and sorts them
 * before appending. The local helpers format the values for it. The caller hands the finished text
 * to Hash and that result to Line, so any change of wording or spacing here changes the digest.
 */
#include "apps/stealth/RunDigest.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/controllers/AbstractAIController.h"
#include "game/ai/security/SecurityManager.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/InterfaceLink.h"
#include "game/missions/quests/QuestManager.h"
#include "game/missions/quests/QuestSerializer.h"
#include "game/missions/quests/QuestTree.h"
#include "game/missions/quests/QuestTreeState.h"

namespace stealth {

namespace {

// Four decimals, fixed; a value that rounds to zero is written as 0.0000,
// never -0.0000, and a value that is not finite by its name.
std::string Number(float value) {
    // Spelled out here because printf may write a NaN with a sign or in another form, depending on
    // the library.
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    }
    // Rounded before printing so that the zero test sees the value to be written: -0.00003 scales
    // to -0.3 and rounds to -0.0.
    double rounded = std::nearbyint(static_cast<double>(value) * 10000.0) / 10000.0;
    if (rounded == 0.0) {
        // Negative zero compares equal to zero, so this assignment is what drops its sign.
        rounded = 0.0;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", rounded);
    return text;
}

std::string Place(const engine::Transform& transform) {
    const engine::Vector3 at = transform.Position();
    const engine::Quaternion turn = transform.Rotation();
    return "pos " + Number(at.x) + " " + Number(at.y) + " " + Number(at.z) + " rot " +
           Number(turn.x) + " " + Number(turn.y) + " " + Number(turn.z) + " " + Number(turn.w);
}

// The readable name of a type of this build.
std::string TypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a buffer from malloc, hence free as the deleter. On failure the
    // mangled name is used instead.
    const std::unique_ptr<char, void (*)(void*)> plain(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(type.name());
}

std::string CharacterLine(const Ostrel::CharacterController& character) {
    // Each flag keeps its own column, so a dead character in battle mode reads "D--B".
    std::string flags;
    flags += character.Dead ? 'D' : '-';
    flags += character.Stunned ? 'S' : '-';
    flags += character.Hidden ? 'H' : '-';
    flags += character.BattleModeOn ? 'B' : '-';
    return "character " + character.GetGameObject().Name() + " " + Place(character.GetTransform()) +
           " health " + Number(character.Health) + " armor " + Number(character.Armor) + " flags " +
           flags;
}

std::string AgentLine(const Ostrel::AI::Controller::AbstractAIController& agent) {
    // typeid on the reference gives the object's actual class, not the abstract base.
    std::string line = "agent " + agent.GetGameObject().Name() + " " + TypeName(typeid(agent)) +
                       " " + Place(agent.GetTransform()) + " goal ";
    line += agent.CurrentGoal ? TypeName(typeid(*agent.CurrentGoal)) : std::string("none");
    // Guards alone carry a state number; the lines of other agents go straight from goal to on or
    // off.
    if (const auto* guard = dynamic_cast<const AIGuardController*>(&agent)) {
        line += " state " + std::to_string(static_cast<int>(guard->State()));
    }
    line += agent.Enabled() ? " on" : " off";
    return line;
}

std::string PanelName() {
    const IUIManager* panels = InterfaceLink::Panels();
    const auto panel = panels != nullptr ? panels->CurrentPanel() : std::nullopt;
    if (!panel) {
        return "nopanel";
    }
    // The order must match the panel enum's numeric values. A value past the end still gives
    // distinct text, such as "panel6".
    constexpr std::string_view kNames[] = {"game", "menu", "brief", "options", "win", "lose"};
    const auto index = static_cast<std::size_t>(*panel);
    return index < std::size(kNames) ? std::string(kNames[index]) : "panel" + std::to_string(index);
}

std::string MissionLine() {
    const QuestManager* mission = QuestManager::Instance();
    if (mission == nullptr) {
        return "mission none";
    }
    std::string line = "mission " + PanelName();
    // Without a graph the line goes from the panel straight to the objectives.
    if (const Ostrel::Quests::QuestTree* tree = mission->Graph()) {
        line += " current";
        for (const Ostrel::Quests::QuestTreeState* state : tree->CurrentStates()) {
            // Appended piece by piece: GCC 12's optimiser warns (wrongly)
            // about overlaps in a chain of literal and temporary strings.
            line.append(" ").append(std::to_string(tree->IndexOf(*state)));
            line.append(":").append(state->Kind());
        }
        line += " tasks";
        // A current task with ID 7, status 1 and TaskStatus 2 is written as " 7/c/1/2"; one that
        // is not current has "-" in place of "c".
        for (const auto& task : Ostrel::GameSave::QuestSerializer::Serialize(*tree).States) {
            line.append(" ").append(std::to_string(task.ID));
            line.append(task.isCurrentState ? "/c/" : "/-/");
            line.append(std::to_string(task.status)).append("/");
            line.append(std::to_string(task.TaskStatus));
        }
    }
    line += " objectives ";
    for (const bool achieved : mission->ObjectiveMask()) {
        line += achieved ? '1' : '0';
    }
    return line;
}

}  // namespace

std::string RunDigest::CanonicalText(engine::World& world) {
    std::string text = "frame " + std::to_string(world.GetClock().FrameCount()) + "\n";
    const SecurityManager* security = SecurityManager::Instance();
    text += "alert " + (security != nullptr ? Number(security->AlertLevel) : "none") + "\n";
    text += MissionLine() + "\n";
    std::vector<std::string> lines;
    for (const Ostrel::CharacterController* character : Ostrel::CharacterController::Instances()) {
        if (character != nullptr) {
            lines.push_back(CharacterLine(*character));
        }
    }
    // Inactive agents are asked for too, so switching one off alters its line instead of removing
    // it.
    for (const auto* agent : world.FindObjectsOfType<Ostrel::AI::Controller::AbstractAIController>(
             /*includeInactive=*/true)) {
        lines.push_back(AgentLine(*agent));
    }
    // Whole lines are compared, so objects sharing a name are ordered by their values, and
    // identical lines all stay.
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

std::uint64_t RunDigest::Hash(std::string_view text) {
    constexpr std::uint64_t kOffset = 14695981039346656037ULL;
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t hash = kOffset;
    for (const char c : text) {
        // The cast keeps a byte above 127 from being sign-extended into the upper bits where char
        // is signed. The exclusive-or must come before the multiplication, which wraps modulo
        // 2^64.
        hash ^= static_cast<unsigned char>(c);
        hash *= kPrime;
    }
    return hash;
}

std::string RunDigest::Line(std::uint64_t digest) {
    char text[64];
    // Padded with zeros to a fixed width: 255 ends in "00000000000000ff".
    std::snprintf(text, sizeof text, "stealth: digest %016llx",
                  static_cast<unsigned long long>(digest));
    return text;
}

}  // namespace stealth
