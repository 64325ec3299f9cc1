#pragma once

// Helpers of the score tests.

#include <cstdint>

#include "game/framework/progress/ScoreManager.h"

namespace score_test {

// Something scored, recognised by the token it is made with.
class Target final : public ScoreManager::IRecognizable {
public:
    explicit Target(std::int32_t token) : token_(token) {}
    [[nodiscard]] std::int32_t RecognitionToken() const override { return token_; }

private:
    std::int32_t token_;
};

}  // namespace score_test
