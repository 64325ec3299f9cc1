/*
 * Turns log lines about play into sentences and remembers what they tell for a closing summary.
 * Translate knows a message by its fixed beginning or end and returns its sentence, or empty text
 * when there is none. On the way Noticed collects what each guard or camera perceived, and
 * SeenAlert keeps the highest pending alert; Summarise writes both out. The plain numbers used as
 * offsets are lengths within the matched texts, so a changed log text needs its number changed
 * too.
 */
#include "apps/stealth/PlayMoments.h"

#include <charconv>
#include <cstdlib>

namespace stealth {

namespace {

constexpr auto npos = std::string_view::npos;

// The text between the first pair of single quotes in `text` from `from`.
std::string Quoted(std::string_view text, std::size_t from = 0) {
    const std::size_t open = text.find('\'', from);
    // A missing opening quote makes `close` npos as well, so the one test below covers both
    // quotes. A name without its closing quote gives an empty string.
    const std::size_t close = open == npos ? npos : text.find('\'', open + 1);
    return close == npos ? std::string() : std::string(text.substr(open + 1, close - open - 1));
}

// The number that follows `key` in `text`, or -1.
float NumberAfter(std::string_view text, std::string_view key) {
    const std::size_t at = text.find(key);
    if (at == npos) {
        return -1.0f;
    }
    const std::string_view rest = text.substr(at + key.size());
    float value = -1.0f;
    // Reads as far as the text forms a number: with the key "at level ", "at level 0.75, rising"
    // gives 0.75. from_chars does not skip spaces, so the key has to include the one before the
    // number.
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    return result.ec == std::errc() ? value : -1.0f;
}

std::string TwoDecimals(float value) {
    char text[32];
    // snprintf stays within the buffer: a number that needs more than 31 characters is cut short.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// `state` has to match the word in the log letter for letter, unusual spellings included. A state
// without a row is still told by TranslateGuardState, but adds nothing to the summary.
struct StateText {
    std::string_view state;
    std::string_view text;     // follows the guard's name
    std::string_view noticed;  // for the summary; empty: not a noticing
};

// The guards' states as their controller names them.
constexpr StateText kStates[] = {
    {"Dead", "is dead.", ""},
    {"Stun", "is knocked out.", ""},
    {"BloodPath", "follows a trail of blood.", "a trail of blood"},
    {"Patrol", "goes back to its route or post.", ""},
    {"Check", "goes to check on something.", "something to check"},
    {"Search", "searches where it saw the player last.", "the player, then lost it"},
    {"EnemyFind", "has found the player.", "the player"},
    {"Attack", "attacks the player.", "the player, and attacked"},
    {"Retreat", "retreats.", ""},
    {"ContainerExtractor", "pulls someone out of a hiding place.", "someone hiding"},
    {"Blindless", "is blinded.", ""},
    {"SmokeEffect", "coughs in the smoke.", ""},
    {"Contusuion", "is stunned by a blast.", ""},
    {"SmokeAttack", "fires into the smoke.", "the player in the smoke"},
};

}  // namespace

std::string PlayMoments::Translate(std::string_view message) {
    if (message.starts_with("Level driver: ") && message.ends_with(" prepared and announced")) {
        // Only noted, so that Summarise speaks of a level in which nobody noticed anything. The
        // empty return leaves the sentence to the caller.
        levelPlayed_ = true;
        return {};
    }
    if (message.starts_with("Guard state: ")) {
        return TranslateGuardState(message.substr(13));
    }
    if (message.starts_with("Security: ")) {
        // Comes before the branches because a line that gives no sentence can still carry a
        // pending alert.
        SeenAlert(message);
        if (message.find(" over its threshold") != npos) {
            return TranslateHearing(message.substr(10));
        }
        if (message.starts_with("Security: red alert on")) {
            ++redAlerts_;
            return "Red alert: the alert level reaches " +
                   TwoDecimals(NumberAfter(message, "at level ")) + ".";
        }
        if (message.starts_with("Security: red alert off")) {
            return "The red alert is over (level " +
                   TwoDecimals(NumberAfter(message, "at level ")) + ").";
        }
        return {};
    }
    if (message.starts_with("Shot: ")) {
        const std::string_view rest = message.substr(6);
        const std::size_t fires = rest.find(" fires at ");
        const std::size_t colon = rest.find(':');
        // " fires at " holds no colon, so a colon after its start also lies after its end, and the
        // length below cannot wrap. "Guard fires at Player: health 0.5" gives "Guard shoots at
        // Player (health 0.50)."
        if (fires == npos || colon == npos || colon < fires) {
            return {};
        }
        return std::string(rest.substr(0, fires)) + " shoots at " +
               std::string(rest.substr(fires + 10, colon - fires - 10)) + " (health " +
               TwoDecimals(NumberAfter(rest, "health ")) + ").";
    }
    if (message.starts_with("Camera: ") && message.find("' detects '") != npos) {
        const std::string camera = Quoted(message);
        // The 10 leads to the opening quote of the second name, where Quoted starts its search;
        // the 13 for the laser below works the same way.
        const std::string seen = Quoted(message, message.find("' detects '") + 10);
        // Cameras go into the same list as guards, so the summary names them side by side.
        Noticed(camera, seen);
        return "The camera " + camera + " sees " + seen + ".";
    }
    if (message.starts_with("Laser: ") && message.find("' crossed by '") != npos) {
        SeenAlert(message);
        return Quoted(message, message.find("' crossed by '") + 13) + " crosses the laser " +
               Quoted(message) + ".";
    }
    if (message.ends_with(": checkpoint reached")) {
        // 20 is the length of ": checkpoint reached"; the test above makes sure that the message
        // is at least that long.
        return "The player reaches the checkpoint " +
               std::string(message.substr(0, message.size() - 20)) + ".";
    }
    if (message.starts_with("Notification: ")) {
        return "On screen: " + std::string(message.substr(14));
    }
    if (message.starts_with("Level driver: the level ends in a ")) {
        return "The level ends in a " + std::string(message.substr(34)) + ".";
    }
    return {};
}

std::string PlayMoments::TranslateGuardState(std::string_view rest) {
    // Finds the last " at " and then the last " is " up to it, so a guard's name may itself
    // contain " is ". "Guard 1 is Patrol at 12" gives "Guard 1" and "Patrol". Without an " at "
    // the search covers the whole text.
    const std::size_t is = rest.rfind(" is ", rest.rfind(" at "));
    if (is == npos) {
        return {};
    }
    const std::string guard(rest.substr(0, is));
    std::string_view state = rest.substr(is + 4);
    state = state.substr(0, state.find(' '));
    for (const StateText& entry : kStates) {
        if (entry.state == state) {
            // States such as "Patrol" have no such text: they are told as moments but do not count
            // as a noticing.
            if (!entry.noticed.empty()) {
                Noticed(guard, std::string(entry.noticed));
            }
            return guard + " " + std::string(entry.text);
        }
    }
    return guard + " is " + std::string(state) + ".";
}

std::string PlayMoments::TranslateHearing(std::string_view rest) {
    const std::string guard = Quoted(rest);
    const std::string source = Quoted(rest, rest.find("' heard '") + 8);
    // A sound whose source has the guard's own name is not told, nor is a line in which one of the
    // names is missing.
    if (guard.empty() || source.empty() || guard == source) {
        return {};
    }
    Noticed(guard, "the sound of " + source);
    // The noticing is stored above before this test, so a sound told earlier can still enter the
    // summary, while its sentence comes once per pair. The line break keeps pairs apart that would
    // join to the same text, such as "ab" with "c" and "a" with "bc".
    if (!heard_.insert(guard + '\n' + source).second) {
        return {};
    }
    return guard + " hears " + source + ".";
}

void PlayMoments::Noticed(const std::string& guard, const std::string& what) {
    // Adds an empty list only for a new name. guardOrder_ gets the name in the same step, so the
    // two always hold the same guards.
    auto [entry, added] = noticed_.try_emplace(guard);
    if (added) {
        guardOrder_.push_back(guard);
    }
    // Drops only a direct repeat: "the player" twice in a row is one entry, but with a sound in
    // between it is listed again.
    if (entry->second.empty() || entry->second.back() != what) {
        entry->second.push_back(what);
    }
}

// The pending level can fall again, so its peak is kept here, apart from the final level that
// Summarise is given.
void PlayMoments::SeenAlert(std::string_view text) {
    const float pending = NumberAfter(text, "pending alert ");
    if (pending > peakPending_) {
        peakPending_ = pending;
    }
}

void PlayMoments::Summarise(std::FILE* out, float finalAlert) const {
    // A final level of 0 or more is enough for a summary, even when no level was announced and
    // nobody noticed anything.
    if (!levelPlayed_ && guardOrder_.empty() && finalAlert < 0.0f) {
        return;  // no level was played
    }
    if (guardOrder_.empty()) {
        std::fputs("Noticed: nobody noticed anything.\n", out);
    } else {
        std::fputs("Noticed:\n", out);
    }
    for (const std::string& guard : guardOrder_) {
        std::string line;
        // at() cannot fail here, since Noticed enters each name in both containers. Two entries
        // give a line such as "Guard noticed the player; a trail of blood."
        for (const std::string& what : noticed_.at(guard)) {
            line += (line.empty() ? "" : "; ") + what;
        }
        std::fprintf(out, "  %s noticed %s.\n", guard.c_str(), line.c_str());
    }
    std::string alert = "Alert: highest pending level " + TwoDecimals(peakPending_) + ", " +
                        std::to_string(redAlerts_) + " red alert(s)";
    // A negative value means that the caller has no level to give, so that part is left out.
    if (finalAlert >= 0.0f) {
        alert += ", level " + TwoDecimals(finalAlert) + " at the end";
    }
    std::fprintf(out, "%s.\n", alert.c_str());
}

}  // namespace stealth
