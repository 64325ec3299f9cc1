#pragma once

#include <vector>

namespace engine {

// One key of a curve: the value at a time, and the slopes (value per unit of
// time) with which the curve arrives at and leaves the key. A non-finite
// tangent makes the segment on that side a step that holds the earlier key's
// value.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0, float out = 0)
        : time(t), value(v), inTangent(in), outTangent(out) {}
};

// What a curve does before its first key (pre-wrap) and after its last
// (post-wrap): hold the end value, repeat the keyed span, or run it forwards
// and backwards in turn.
enum class WrapMode { Clamp = 0, Loop = 1, PingPong = 2 };

// A keyed value curve: cubic Hermite segments between keys, shaped by each
// key's tangents. Keys are kept in time order (keys with equal times keep
// the order they were given and make a jump). A curve without keys reads 0;
// one key reads its value everywhere.
//
// Authored JSON (registered as the record "AnimationCurve"):
//   {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1}, ...],
//    "preWrapMode": "Clamp" | "Loop" | "PingPong", "postWrapMode": ...}
// Keys given out of order are sorted, with a warning naming the file.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd),
    // clamped outside. Equal times give a single key.
    [[nodiscard]] static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd,
                                               float valueEnd);

    // The curve's value at `time` (seconds or any unit the user keys in).
    [[nodiscard]] float Evaluate(float time) const;

    [[nodiscard]] const std::vector<Keyframe>& Keys() const { return keys_; }
    // Replaces the keys; they are sorted by time.
    void SetKeys(std::vector<Keyframe> keys);
    [[nodiscard]] std::size_t KeyCount() const { return keys_.size(); }
    // The time of the first and of the last key; 0 without keys.
    [[nodiscard]] float FirstKeyTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    [[nodiscard]] float LastKeyTime() const { return keys_.empty() ? 0 : keys_.back().time; }

    [[nodiscard]] WrapMode PreWrapMode() const { return preWrapMode_; }
    void SetPreWrapMode(WrapMode mode) { preWrapMode_ = mode; }
    [[nodiscard]] WrapMode PostWrapMode() const { return postWrapMode_; }
    void SetPostWrapMode(WrapMode mode) { postWrapMode_ = mode; }

private:
    // Maps a time outside the keyed span into it by the wrap mode.
    [[nodiscard]] float WrapTime(float time) const;
    [[nodiscard]] float EvaluateInside(float time) const;
    static const bool registered_;

    std::vector<Keyframe> keys_;
    WrapMode preWrapMode_ = WrapMode::Clamp;
    WrapMode postWrapMode_ = WrapMode::Clamp;
};

}  // namespace engine
