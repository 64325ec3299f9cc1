#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "apps/stealth/PlayMoments.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace stealth {

// The names of the scenes `world` has loaded, in load order, joined by
// ", "; empty when none is.
[[nodiscard]] std::string LoadedSceneNames(const engine::World& world);

// Listens to the log while the game runs and tells afterwards, in plain
// words, what happened: the scenes the game went through, the loading
// screen, pauses, what the guards and devices noticed (PlayMoments), the
// level's end, warnings and errors. It reads the debug
// lines the game writes at each step, so it sees them at every console
// level. What it keeps is bounded: the first kMaxMoments moments and the
// first kMaxWarningsShown warnings and errors, each cut to kMaxLineBytes;
// the rest is counted.
class FlowReport final : public engine::LogSink {
public:
    explicit FlowReport(const engine::World& world);
    ~FlowReport() override;
    FlowReport(const FlowReport&) = delete;
    FlowReport& operator=(const FlowReport&) = delete;

    static constexpr std::size_t kMaxMoments = 100;
    static constexpr std::size_t kMaxWarningsShown = 8;
    static constexpr std::size_t kMaxLineBytes = 300;

    void Write(const engine::LogEntry& entry) override;

    // The account, to `out`.
    void Print(std::FILE* out) const;

private:
    struct Moment {
        double time;
        std::string text;
    };
    [[nodiscard]] std::string Translate(std::string_view message) const;
    [[nodiscard]] std::string TranslateSceneChange(std::string_view step) const;

    const engine::World& world_;
    PlayMoments play_;
    std::vector<Moment> moments_;
    std::size_t momentsLeftOut_ = 0;
    std::vector<std::string> shownWarnings_;
    std::size_t shownCount_ = 0;  // the entries the shown lines stand for
    std::size_t warnings_ = 0;    // without the errors
    std::size_t errors_ = 0;
};

}  // namespace stealth
