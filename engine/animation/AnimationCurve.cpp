/*
 * Evaluates a curve through time-sorted keys as cubic Hermite segments. Evaluate settles the cases
 * without a segment, WrapTime maps a time outside the keys back into their range by the wrap mode
 * of that side, and EvaluateInside finds the segment and blends it. The segment search is binary,
 * so the keys must stay sorted: SetKeys sorts them, and curves read from data, whose keys are
 * filled in directly, are checked by CheckAfterRead.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/math/Mathf.h"

namespace engine {

namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Non-finite keys are handled first because NaN has no place in an ordering and would make the
// sort invalid. Tangents are not tested, since EvaluateInside gives a non-finite one a meaning.
void CheckAfterRead(AnimationCurve& curve, const std::function<void(std::string_view)>& warn) {
    const auto& keys = curve.Keys();
    const bool finite = std::all_of(keys.begin(), keys.end(), [](const Keyframe& k) {
        return std::isfinite(k.time) && std::isfinite(k.value);
    });
    if (!finite) {
        warn("curve key with a time or value that is not a number; the curve is left empty");
        curve.SetKeys({});
        return;
    }
    if (!std::is_sorted(keys.begin(), keys.end(), ByTime)) {
        warn("curve keys are not in time order; they are sorted");
        // SetKeys takes its argument by value, so the keys are copied before the curve's own list
        // is replaced.
        curve.SetKeys(keys);
    }
}

}  // namespace

const bool AnimationCurve::registered_ = [] {
    RegisterType<Keyframe>("Keyframe")
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
    RegisterEnum<WrapMode>("WrapMode", {{"Clamp", 0}, {"Loop", 1}, {"PingPong", 2}});
    RegisterType<AnimationCurve>("AnimationCurve")
        .Field("keys", &AnimationCurve::keys_)
        .Field("preWrapMode", &AnimationCurve::preWrapMode_)
        .Field("postWrapMode", &AnimationCurve::postWrapMode_)
        .AfterRead(&CheckAfterRead);
    return true;
}();

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // Equal times would divide by zero below; the curve becomes the constant valueStart.
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    }
    // With both facing tangents equal to the slope, the cubic reduces to a straight line: from (0,
    // 0) to (2, 10) the slope is 5, and time 1 gives 5.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve(
        {Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    std::stable_sort(keys_.begin(), keys_.end(), ByTime);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0;
    }
    // A single key is constant at every time, whatever the wrap modes. A NaN or infinite time
    // gives the first key's value, as it cannot be wrapped.
    if (keys_.size() == 1 || !std::isfinite(time)) {
        return keys_.front().value;
    }
    return EvaluateInside(WrapTime(time));
}

float AnimationCurve::WrapTime(float time) const {
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    const float span = last - first;
    // Both ends count as inside, so the exact last time is not wrapped to the start in Loop mode.
    if (time >= first && time <= last) {
        return time;
    }
    const WrapMode mode = time < first ? preWrapMode_ : postWrapMode_;
    // When all keys share one time the span is 0 and cannot be repeated, so this acts as Clamp.
    if (!(span > 0) || mode == WrapMode::Clamp) {
        return time < first ? first : last;
    }
    if (mode == WrapMode::Loop) {
        // With keys from 1 to 3, time 3.5 is 2.5 past the start and repeats to 0.5, giving 1.5.
        // PingPong below runs backwards instead and gives 2.5.
        return first + Mathf::Repeat(time - first, span);
    }
    return first + Mathf::PingPong(time - first, span);
}

float AnimationCurve::EvaluateInside(float time) const {
    // This also guarantees that the search below finds a key, so next can be dereferenced.
    if (time >= keys_.back().time) {
        return keys_.back().value;
    }
    // The first key after `time`; the segment runs from the key before it.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys_.begin()) {
        return keys_.front().value;
    }
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    // Above 0, because the search gives k0.time <= time < k1.time. Where keys share a time, k0 is
    // the last of them, which makes the value jump there.
    const float dt = k1.time - k0.time;
    // A non-finite tangent on either side makes the segment a step: it holds k0's value until k1's
    // time.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) {
        return k0.value;
    }
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // The Hermite weights: h00 and h01 sum to 1 and blend the values, while h10 and h11 weigh the
    // tangents. Tangents are slopes per unit of time, so they are scaled by dt to fit s, which
    // runs from 0 to 1.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
