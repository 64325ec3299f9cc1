/*
 * Small helpers for searching transforms, packing bits, formatting colours, running delayed
 * callbacks, measuring rects and reading record values. They keep no state of their own; the
 * routines hold their callbacks in their own coroutine frames.
 */
#include "game/framework/core/Utils.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <variant>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Random.h"
#include "engine/serialization/nrbf/Value.h"

namespace Tools {

// Searches depth first: Find is tried on this transform, then each child's whole subtree in child
// order. A match deep under the first child therefore wins over a shallower one under the second.
// Null when no level has the name.
engine::Transform* Utils::DepthFindChild(const engine::Transform& transform,
                                         std::string_view name) {
    if (engine::Transform* direct = transform.Find(name)) {
        return direct;
    }
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
        if (engine::Transform* deeper = DepthFindChild(transform.GetChild(i), name)) {
            return deeper;
        }
    }
    return nullptr;
}

BitArray Utils::ToBinary(std::int32_t numeral) {
    // Shifting the unsigned form keeps negative numbers well defined. Index 0 is the lowest bit: 5
    // gives true, false, true and then 29 times false, while -1 gives 32 times true.
    const auto bits = static_cast<std::uint32_t>(numeral);
    BitArray out(32);
    for (std::size_t i = 0; i < 32; ++i) {
        out[i] = ((bits >> i) & 1u) != 0;
    }
    return out;
}

BitArray Utils::ToBinary(const std::vector<bool>& boolArray) {
    return BitArray(boolArray.begin(), boolArray.end());
}

std::vector<bool> Utils::ToBoolArray(const BitArray& bits) {
    return std::vector<bool>(bits.begin(), bits.end());
}

std::int32_t Utils::ToNumeral(const BitArray& binary) {
    // Shifting a 32-bit value by 32 or more is undefined, so longer arrays are refused. Shorter
    // ones leave the upper bits zero: true, false, true reads as 5.
    if (binary.size() > 32) {
        throw std::invalid_argument("binary: must be at most 32 bits long");
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < binary.size(); ++i) {
        if (binary[i]) {
            value |= 1u << i;
        }
    }
    return static_cast<std::int32_t>(value);
}

// Two upper-case hex digits per channel, alpha last: (1, 0.5, 0, 1) becomes "#FF7F00FF".
std::string Utils::ToRGBHex(const engine::Color& color) {
    return engine::Format("#{0:X2}{1:X2}{2:X2}{3:X2}", int{ToByte(color.r)}, int{ToByte(color.g)},
                          int{ToByte(color.b)}, int{ToByte(color.a)});
}

std::uint8_t Utils::ToByte(float f) {
    // The negated test also catches NaN, which compares false with everything and must not reach
    // the integer cast.
    if (!(f > 0.0f)) {
        return 0;
    }
    // The cast cuts off the fraction instead of rounding, so 0.5 gives 127.5 and then 127.
    // Anything above 1 gives 255.
    return static_cast<std::uint8_t>(std::min(f, 1.0f) * 255.0f);
}

engine::RoutineHandle Utils::WaitUntil(engine::Behaviour& component,
                                       std::function<bool()> condition,
                                       std::function<void()> callback) {
    return component.StartRoutine(WaitUntilTask(std::move(condition), std::move(callback)));
}

// Both functions are taken by value so that the coroutine frame owns them; references could dangle
// once the caller's scope ends while the routine still waits.
engine::Routine Utils::WaitUntilTask(std::function<bool()> condition,
                                     std::function<void()> callback) {
    co_await engine::WaitUntil(std::move(condition));
    callback();
}

engine::Routine Utils::DelayedAction(std::function<void()> action, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    action();
}

engine::Routine Utils::ConditionAction(std::function<bool()> condition,
                                       std::function<void()> action) {
    // The condition is tested before the first suspension, so one that already holds runs the
    // action without waiting a frame.
    while (!condition()) {
        co_await engine::NextFrame{};
    }
    action();
}

// Gives the offset that moves the point onto the rect, zero on an axis where it already lies
// within. For a rect spanning x 0 to 10 and y 0 to 5, the point (12, -3) gives (-2, 3), which
// leads to (10, 0).
engine::Vector2 Utils::Distance(const engine::Rect& rect, const engine::Vector2& point) {
    // Ordering the edges first makes the comparisons hold for a rect whose minimum exceeds its
    // maximum.
    const float xMin = std::min(rect.XMin(), rect.XMax());
    const float xMax = std::max(rect.XMin(), rect.XMax());
    const float yMin = std::min(rect.YMin(), rect.YMax());
    const float yMax = std::max(rect.YMin(), rect.YMax());
    // Beyond a corner both offsets are set, which is the way to that corner.
    const float dx = point.x < xMin ? xMin - point.x : (point.x > xMax ? xMax - point.x : 0.0f);
    const float dy = point.y < yMin ? yMin - point.y : (point.y > yMax ? yMax - point.y : 0.0f);
    return {dx, dy};
}

bool Utils::Contains(const engine::Rect& target, const engine::Rect& rect) {
    // Two opposite corners are enough because the sides of both rects run along the axes.
    return target.Contains({rect.XMin(), rect.YMin()}) &&
           target.Contains({rect.XMax(), rect.YMax()});
}

float Utils::GetFloat(const engine::nrbf::ClassRecord& record, std::string_view name) {
    const engine::nrbf::Value* value = record.Find(name);
    const engine::nrbf::PrimitiveValue* primitive = value ? value->AsPrimitive() : nullptr;
    const float* stored = primitive ? std::get_if<float>(primitive) : nullptr;
    // Each step above passes null on, so this one check covers a missing member, a value that is
    // not primitive and a primitive of another type. A double is not converted.
    if (stored == nullptr) {
        engine::Debug::LogWarningFormat("Record {0} has no float member '{1}'; 0 is used",
                                        record.className, name);
        return 0.0f;
    }
    return *stored;
}

float Utils::GetRandomValue(const engine::Vector2& range) {
    return engine::Random::Shared().Range(range.x, range.y);
}

float Utils::GetMaxValue(const engine::Vector3& vector) {
    // Compares magnitudes, so the sign is lost: (-5, 2, 3) gives 5.
    return std::max({std::fabs(vector.x), std::fabs(vector.y), std::fabs(vector.z)});
}

}  // namespace Tools
