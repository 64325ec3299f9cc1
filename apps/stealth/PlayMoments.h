#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace stealth {

// Reads the debug lines the level writes while it is played (guards' state
// changes, what they hear, shots, cameras, lasers, checkpoints, red alerts,
// notifications) and turns them into moments of the run's account, and
// into a closing summary: which guard noticed what, in order, and how high
// the alert went. A line it does not know gives no moment.
class PlayMoments final {
public:
    // The moment `message` stands for, or empty. A guard's hearing of one
    // source is told once; every line still counts for the summary.
    [[nodiscard]] std::string Translate(std::string_view message);

    // The summary, to `out`; `finalAlert` < 0 when no security manager was
    // left at the end. Nothing when no level was played.
    void Summarise(std::FILE* out, float finalAlert) const;

private:
    [[nodiscard]] std::string TranslateGuardState(std::string_view rest);
    [[nodiscard]] std::string TranslateHearing(std::string_view rest);
    void Noticed(const std::string& guard, const std::string& what);
    void SeenAlert(std::string_view text);

    std::set<std::string> heard_;  // "guard\nsource", told once
    std::vector<std::string> guardOrder_;
    std::map<std::string, std::vector<std::string>> noticed_;
    bool levelPlayed_ = false;  // a level was prepared in this run
    float peakPending_ = 0.0f;
    int redAlerts_ = 0;
};

}  // namespace stealth
