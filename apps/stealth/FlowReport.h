#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace stealth {

// The names of the scenes `world` has loaded, in load order, joined by
// ", "; empty when none is.
[[nodiscard]] std::string LoadedSceneNames(const engine::World& world);

// Listens to the log while the game runs and tells afterwards, in plain
// words, what happened: the scenes the game went through, the loading
// screen, pauses, the level's end, warnings and errors. It reads the debug
// lines the game writes at each step, so it sees them at every console
// level.
class FlowReport final : public engine::LogSink {
public:
    explicit FlowReport(const engine::World& world);
    ~FlowReport() override;
    FlowReport(const FlowReport&) = delete;
    FlowReport& operator=(const FlowReport&) = delete;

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
    std::vector<Moment> moments_;
    std::vector<std::string> warnings_;
    std::size_t errors_ = 0;
};

}  // namespace stealth
