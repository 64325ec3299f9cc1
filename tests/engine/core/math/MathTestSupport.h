/*
 * Gives GoogleTest readable text for the math types and supplies tolerance checks for vectors,
 * matrices and angles. The checks return an AssertionResult, so they are used inside EXPECT_TRUE
 * or ASSERT_TRUE, and a failure prints both values through the PrintTo overloads. Those overloads
 * must stay in the namespace of the math types, or GoogleTest would not find them. The functions
 * are inline because several test files can include this header.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

// Readable failure messages for the math types, found by argument-dependent lookup.
namespace engine {

inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << v.ToString();
}
// Prints seven significant digits, so that values differing only slightly don't look equal in a
// failure message.
inline void PrintTo(const Vector3& v, std::ostream* os) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "(%.7g, %.7g, %.7g)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    *os << buffer;
}
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << v.ToString();
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << q.ToString();
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << c.ToString();
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    // One row per line is easier to compare than sixteen values in storage order.
    for (int row = 0; row < 4; ++row) {
        *os << (row == 0 ? "[" : " ") << m.GetRow(row).ToString();
    }
    *os << "]";
}

}  // namespace engine

namespace engine::test {

// Each component of a and b within tolerance.
inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tolerance) {
    // A NaN component makes its comparison false, so the check fails as it should.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
        std::fabs(a.z - b.z) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << ::testing::PrintToString(a) << " is not within "
                                         << tolerance << " of " << ::testing::PrintToString(b);
}

// Every element of a and b within tolerance.
inline ::testing::AssertionResult Near(const Matrix4x4& a, const Matrix4x4& b, float tolerance) {
    for (std::size_t i = 0; i < 16; ++i) {
        // Written as a negated <= because NaN must count as a difference; a plain > would be false
        // for NaN and let it pass.
        if (!(std::fabs(a.m[i] - b.m[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << ::testing::PrintToString(a) << " differs from " << ::testing::PrintToString(b)
                   << " at element " << i << " by more than " << tolerance;
        }
    }
    return ::testing::AssertionSuccess();
}

// Angles equal modulo 360 within tolerance degrees.
inline ::testing::AssertionResult SameAngle(float a, float b, float tolerance) {
    // The wrapped difference matters near a full turn: 359 and 1 are 2 degrees apart, not 358.
    float d = std::fabs(Mathf::DeltaAngle(a, b));
    if (d <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a << " and " << b << " differ by " << d << " degrees";
}

}  // namespace engine::test
