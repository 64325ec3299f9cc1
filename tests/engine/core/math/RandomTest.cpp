/*
 * Checks that Random is repeatable from its seed and that its ranges and geometric samples have
 * the right bounds and a plausible spread. Sequences are compared as raw integers, while the
 * distribution tests draw thousands of values from fixed seeds, so their outcome does not vary
 * between runs of the same generator. The shared generator is global state, so the test that uses
 * it seeds it first and returns it to seed zero at the end.
 */
#include "engine/core/math/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MathTestSupport.h"

namespace engine {
namespace {

// Takes the generator by reference and advances it by count steps, so a second call continues the
// sequence instead of repeating it.
std::vector<std::uint32_t> Draw(Random& random, int count) {
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(random.NextUInt());
    }
    return values;
}

TEST(MathRandom, SameSeedReplaysTheSameSequence) {
    const int seeds[] = {
        0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (int seed : seeds) {
        SCOPED_TRACE(seed);
        Random a(seed);
        Random b;
        b.InitState(seed);
        EXPECT_EQ(Draw(a, 100), Draw(b, 100));
        // Re-seeding restarts the sequence.
        a.InitState(seed);
        // By now a has already produced 100 values; matching a fresh generator proves that
        // InitState leaves nothing of the old position behind.
        Random c(seed);
        EXPECT_EQ(Draw(a, 10), Draw(c, 10));
    }
    Random one(1);
    Random two(2);
    EXPECT_NE(Draw(one, 10), Draw(two, 10));
    Random zero(0);
    // Xorshift-style generators stay at zero forever once their state is all zero, so seed 0 must
    // be spread into a non-zero state.
    EXPECT_NE(Draw(zero, 10), std::vector<std::uint32_t>(10, 0u));
}

TEST(MathRandom, SharedGeneratorStartsFromSeedZeroAndCanBeReseeded) {
    Random& shared = Random::Shared();
    EXPECT_EQ(&shared, &Random::Shared());
    // Other code may already have drawn from the shared instance, so it is seeded before the
    // comparison.
    shared.InitState(0);
    Random reference(0);
    EXPECT_EQ(Draw(shared, 20), Draw(reference, 20));
    shared.InitState(1234);
    Random seeded(1234);
    EXPECT_EQ(Draw(shared, 20), Draw(seeded, 20));
    shared.InitState(0);
}

TEST(MathRandom, IntegerRangeExcludesItsMaximum) {
    struct Case {
        int min;
        int max;
    };
    const Case cases[] = {{0, 2}, {-3, 4}, {10, 11}, {-100, -95}, {0, 7}};
    Random random(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
        // One counter per possible value: for -3..4 there are seven, and a draw of -3 lands in
        // slot 0.
        std::vector<int> seen(static_cast<std::size_t>(c.max - c.min), 0);
        for (int i = 0; i < 20000; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++seen[static_cast<std::size_t>(v - c.min)];
        }
        // With seven values the least accepted count is 20000 / 7 / 2 = 1428.
        for (std::size_t k = 0; k < seen.size(); ++k) {
            // Each value is drawn; a uniform share is 20000 / size, allow a wide margin.
            EXPECT_GT(seen[k], 20000 / static_cast<int>(seen.size()) / 2) << "value " << k;
        }
    }
    // An empty or reversed range returns its first argument; taking a remainder by the zero width
    // would be a division by zero.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, -3), 5);
    // The width here is 2^32 - 1, too large for an int, so it has to be computed in a wider or
    // unsigned type.
    const int wide = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(MathRandom, FloatRangesStayWithinBothEnds) {
    struct Case {
        float min;
        float max;
    };
    const Case cases[] = {{0.0f, 1.0f},   {-5.0f, 5.0f},  {3.0f, 3.0f},
                          {10.0f, -2.0f}, {1e-7f, 2e-7f}, {-1e30f, 1e30f}};
    Random random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
        // The ends may be given in reverse, as in 10..-2, so they are sorted before checking. For
        // 3..3 both bounds are 3 and each draw must equal it.
        const float lo = Mathf::Min(c.min, c.max);
        const float hi = Mathf::Max(c.min, c.max);
        float lowest = hi;
        float highest = lo;
        for (int i = 0; i < 20000; ++i) {
            const float v = random.Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            lowest = Mathf::Min(lowest, v);
            highest = Mathf::Max(highest, v);
        }
        // The draws spread over the range rather than clinging to one end.
        EXPECT_LE(lowest, lo + (hi - lo) * 0.01f);
        // The chance that 20000 even draws all miss the top hundredth is 0.99^20000, practically
        // zero.
        EXPECT_GE(highest, hi - (hi - lo) * 0.01f);
    }
    double sum = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of this many uniform draws has a standard deviation of about 0.002, so the margin
    // is some ten times that.
    EXPECT_NEAR(sum / 20000.0, 0.5, 0.02);
}

TEST(MathRandom, GeometricSamplesLieWhereTheyShould) {
    Random random(3);
    Vector3 sphereSum;
    Vector3 surfaceSum;
    for (int i = 0; i < 5000; ++i) {
        const Vector3 inside = random.InsideUnitSphere();
        // No tolerance is given, so a sample may not round to just outside the sphere.
        ASSERT_LE(inside.SqrMagnitude(), 1.0f);
        sphereSum += inside;
        const Vector3 onSurface = random.OnUnitSphere();
        ASSERT_NEAR(onSurface.Magnitude(), 1.0f, 1e-5f);
        surfaceSum += onSurface;
        ASSERT_LE(random.InsideUnitCircle().SqrMagnitude(), 1.0f);
        const Quaternion q = random.RotationUniform();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // Centred on the origin: no axis is favoured.
    EXPECT_TRUE(test::Near(sphereSum / 5000.0f, Vector3::Zero(), 0.05f));
    // Each axis of this mean has a standard deviation of about 0.577 / sqrt(5000) = 0.008, so 0.05
    // leaves ample room for chance but still catches a lopsided sampler.
    EXPECT_TRUE(test::Near(surfaceSum / 5000.0f, Vector3::Zero(), 0.05f));
    // Uniform rotations send Forward all over the sphere, not just near it.
    Vector3 forwardSum;
    for (int i = 0; i < 5000; ++i) {
        forwardSum += random.RotationUniform() * Vector3::Forward();
    }
    // Rotations clustered around the identity would leave this mean near Forward, with z close to
    // 1.
    EXPECT_TRUE(test::Near(forwardSum / 5000.0f, Vector3::Zero(), 0.05f));
}

}  // namespace
}  // namespace engine
