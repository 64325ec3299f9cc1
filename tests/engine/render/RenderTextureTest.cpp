/*
 * Checks how temporary render textures move between callers and the pool: when a released one is
 * handed out again, which releases are refused, how sizes and depths are corrected and when idle
 * textures are dropped. Reuse is judged by comparing pointers. The tests keep their own reference
 * to a released texture, so a new one cannot turn up at the same address and pass for it.
 */
#include "engine/render/RenderTexture.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/RenderService.h"
#include "engine/render/RenderTexturePool.h"

namespace engine::render_test {
namespace {

class RenderTextureTest : public RenderTest {};

TEST_F(RenderTextureTest, AReleasedTextureIsReusedForTheSameSizeDepthAndFilter) {
    auto first = RenderTexture::GetTemporary(640, 360, 16);
    first->SetName("ResolutionController_Level_1");
    EXPECT_TRUE(first->IsTemporary());
    EXPECT_EQ(first->Depth(), 16);
    RenderTexture::ReleaseTemporary(first);
    auto again = RenderTexture::GetTemporary(640, 360, 16);
    EXPECT_EQ(again, first);
    // The name given by the previous user is wiped on reuse, so it cannot mislead in later
    // messages.
    EXPECT_EQ(again->Name(), "");
    EXPECT_EQ(RenderTexturePool::InUseCount(), 1u);
    EXPECT_EQ(RenderTexturePool::FreeCount(), 0u);
}

TEST_F(RenderTextureTest, AnyDifferenceOrATextureInUseGivesANewOne) {
    auto used = RenderTexture::GetTemporary(320, 180, 0, FilterMode::Bilinear);
    RenderTexture::ReleaseTemporary(used);
    struct Case {
        const char* what;
        int width, height, depth;
        FilterMode filter;
    };
    // Each row differs from the released texture in exactly one property, so a failure names the
    // property that the pool's match ignores.
    const Case cases[] = {
        {"width", 321, 180, 0, FilterMode::Bilinear},
        {"height", 320, 181, 0, FilterMode::Bilinear},
        {"depth", 320, 180, 16, FilterMode::Bilinear},
        {"filter", 320, 180, 0, FilterMode::Point},
    };
    for (const Case& c : cases) {
        auto other = RenderTexture::GetTemporary(c.width, c.height, c.depth, c.filter);
        EXPECT_NE(other, used) << c.what;
        RenderTexture::ReleaseTemporary(other);
    }
    // The texture from the start is still free and matches the default depth and filter, so the
    // first request takes it. The second finds it in use and gets another.
    auto a = RenderTexture::GetTemporary(320, 180);
    auto b = RenderTexture::GetTemporary(320, 180);
    EXPECT_EQ(a, used);
    EXPECT_NE(b, a);
}

TEST_F(RenderTextureTest, BadReleasesAreWarningsAndChangeNothing) {
    // Releasing null is allowed and stays silent, unlike the releases below.
    RenderTexture::ReleaseTemporary(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    // This texture was constructed directly and never came from the pool, so the pool refuses it.
    auto authored = std::make_shared<RenderTexture>(128, 128);
    authored->SetName("DummyRT");
    RenderTexture::ReleaseTemporary(authored);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "DummyRT"));

    auto t = RenderTexture::GetTemporary(64, 64);
    t->SetName("Twice");
    RenderTexture::ReleaseTemporary(t);
    // Were the second release accepted, the texture would be in the free list twice and could go
    // to two callers at once.
    RenderTexture::ReleaseTemporary(t);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Twice"));
    EXPECT_EQ(RenderTexturePool::FreeCount(), 1u);
}

TEST_F(RenderTextureTest, SizesAndDepthsAreMadeValid) {
    // Sizes below 1 become 1, and depths go up to the next of 16, 24 and 32: 20 becomes 24 and 1
    // becomes 16. Anything above is held at 32, as with 99.
    auto t = RenderTexture::GetTemporary(0, -5, 20);
    EXPECT_EQ(t->Width(), 1);
    EXPECT_EQ(t->Height(), 1);
    EXPECT_EQ(t->Depth(), 24);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "0 x -5"));
    EXPECT_EQ(RenderTexture(8, 8, 99).Depth(), 32);
    EXPECT_EQ(RenderTexture(8, 8, 1).Depth(), 16);
}

TEST_F(RenderTextureTest, FreeTexturesNobodyAsksForAreDroppedAfterAWhile) {
    world.AddService<RenderService>();
    auto kept = RenderTexture::GetTemporary(100, 100);
    auto idle = RenderTexture::GetTemporary(200, 200);
    RenderTexture::ReleaseTemporary(idle);
    // A free texture survives exactly this many idle frames and is dropped on the next one. The
    // texture still in use is not touched, however long it is held.
    world.RunFrames(RenderTexturePool::kMaxIdleFrames);
    EXPECT_EQ(RenderTexturePool::FreeCount(), 1u);
    world.RunFrames(1);
    EXPECT_EQ(RenderTexturePool::FreeCount(), 0u);
    EXPECT_EQ(RenderTexturePool::InUseCount(), 1u);
    EXPECT_NE(RenderTexture::GetTemporary(200, 200), idle);
}

}  // namespace
}  // namespace engine::render_test
