#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace engine {

// A snapshot of the state a layer plays, taken when asked for. Empty (no
// name, all 0) for a layer that plays nothing or does not exist.
class AnimatorStateInfo {
public:
    AnimatorStateInfo() = default;
    AnimatorStateInfo(std::string name, float normalizedTime, float length, float speed, bool loop)
        : name_(std::move(name)),
          normalizedTime_(normalizedTime),
          length_(length),
          speed_(speed),
          loop_(loop) {}

    // Whether the state bears exactly this name.
    [[nodiscard]] bool IsName(std::string_view name) const {
        return !name_.empty() && name_ == name;
    }
    [[nodiscard]] const std::string& Name() const { return name_; }
    // Passes played since the state was entered: 0 at entry, 1 after one
    // length, and growing on (its whole part counts the loops).
    [[nodiscard]] float NormalizedTime() const { return normalizedTime_; }
    // Seconds of one pass of the state's motion (1 for a state without one).
    [[nodiscard]] float Length() const { return length_; }
    // The playback speed: the state's speed times its speed parameter.
    [[nodiscard]] float Speed() const { return speed_; }
    [[nodiscard]] bool Loop() const { return loop_; }

private:
    std::string name_;
    float normalizedTime_ = 0;
    float length_ = 0;
    float speed_ = 0;
    bool loop_ = false;
};

}  // namespace engine
