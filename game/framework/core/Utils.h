#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace engine::nrbf {
class ClassRecord;
}

namespace Tools {

// A bit set (objective masks): element i is bit i.
using BitArray = std::vector<bool>;

// Small helpers used across the game.
class Utils {
public:
    Utils() = delete;

    // The descendant of `transform` called `name`: first its direct children
    // (Transform::Find, which also takes a "a/b" path below it); when none
    // matches, each child in order is searched the same way, depth first.
    // Null when there is none.
    [[nodiscard]] static engine::Transform* DepthFindChild(const engine::Transform& transform,
                                                           std::string_view name);

    // 32 bits, bit i of `numeral` as element i (least significant first).
    [[nodiscard]] static BitArray ToBinary(std::int32_t numeral);
    [[nodiscard]] static BitArray ToBinary(const std::vector<bool>& boolArray);
    [[nodiscard]] static std::vector<bool> ToBoolArray(const BitArray& bits);
    // The bits as an integer, element i giving bit i. More than 32 bits is
    // a std::invalid_argument naming "binary".
    [[nodiscard]] static std::int32_t ToNumeral(const BitArray& binary);

    // "#RRGGBBAA" in upper-case hexadecimal, each byte by ToByte (for
    // rich-text colour tags): opaque white is "#FFFFFFFF".
    [[nodiscard]] static std::string ToRGBHex(const engine::Color& color);
    // clamp(f, 0, 1) * 255 truncated toward zero (0.5 gives 127); NaN gives 0.
    [[nodiscard]] static std::uint8_t ToByte(float f);

    // (flags AND flag) == flag, both as unsigned 64-bit values; a zero flag
    // is always contained.
    template <class E>
    requires std::is_enum_v<E>
    [[nodiscard]] static bool HasFlag(E flags, E flag) {
        const auto all = static_cast<std::uint64_t>(static_cast<std::underlying_type_t<E>>(flags));
        const auto one = static_cast<std::uint64_t>(static_cast<std::underlying_type_t<E>>(flag));
        return (all & one) == one;
    }

    // Starts on `component` a routine that waits until `condition` holds
    // (tested once per frame from the next frame on), then runs `callback`
    // once. The routine ends with the component's object.
    static engine::RoutineHandle WaitUntil(engine::Behaviour& component,
                                           std::function<bool()> condition,
                                           std::function<void()> callback);
    // That routine, for callers that start it themselves.
    [[nodiscard]] static engine::Routine WaitUntilTask(std::function<bool()> condition,
                                                       std::function<void()> callback);
    // Waits `seconds` of scaled time, then runs `action`.
    [[nodiscard]] static engine::Routine DelayedAction(std::function<void()> action, float seconds);
    // Tests `condition` at once and then once per frame; runs `action` as
    // soon as it holds (in the starting frame when it already holds).
    [[nodiscard]] static engine::Routine ConditionAction(std::function<bool()> condition,
                                                         std::function<void()> action);

    // The vector from `point` to the nearest point of `rect`: to the nearest
    // corner beyond a corner, straight to the nearest edge beyond one edge,
    // zero inside or on the border.
    [[nodiscard]] static engine::Vector2 Distance(const engine::Rect& rect,
                                                  const engine::Vector2& point);
    // `target` contains both the minimum and the maximum corner of `rect`
    // (minimum edges inside, maximum edges outside).
    [[nodiscard]] static bool Contains(const engine::Rect& target, const engine::Rect& rect);

    // The float member `name` of a member-by-member record; 0 and a warning
    // naming the member when it is missing or not a float.
    [[nodiscard]] static float GetFloat(const engine::nrbf::ClassRecord& record,
                                        std::string_view name);

    // Uniform in [range.x, range.y], both included (the shared generator).
    [[nodiscard]] static float GetRandomValue(const engine::Vector2& range);
    // The largest absolute value of the three components.
    [[nodiscard]] static float GetMaxValue(const engine::Vector3& vector);

    template <class Sequence, class Action>
    static void ForEach(const Sequence& sequence, Action&& action) {
        for (const auto& element : sequence) {
            action(element);
        }
    }
};

struct CollectionExtensions {
    // A new list with the same elements in the same order, its capacity the
    // old list's count.
    template <class T>
    [[nodiscard]] static std::vector<T> CloneList(const std::vector<T>& list) {
        std::vector<T> copy;
        copy.reserve(list.size());
        copy.insert(copy.end(), list.begin(), list.end());
        return copy;
    }
};

}  // namespace Tools
