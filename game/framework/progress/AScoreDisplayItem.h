#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

// One entry of the score display: a line for a score type or for a group of
// entries. Refreshing brings its shown numbers up to date and answers them.
class AScoreDisplayItem : public engine::Behaviour {
public:
    // Counted targets and their points.
    struct ResultPair {
        std::int32_t Count = 0;
        std::int32_t Summ = 0;

        friend ResultPair operator+(ResultPair a, ResultPair b) {
            return {a.Count + b.Count, a.Summ + b.Summ};
        }
        friend bool operator==(const ResultPair&, const ResultPair&) = default;
    };

    virtual ResultPair RefreshData() = 0;

    // The list that owns a display refreshes its entries; they do not run by
    // themselves.
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};
