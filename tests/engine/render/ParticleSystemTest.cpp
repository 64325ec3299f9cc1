/*
 * Steps a world in fixed frames and counts the particles that emission, pausing, stopping,
 * clearing and the particle limit leave alive. Systems from the shared builder emit one particle
 * per frame and let each live for just over nine frames, so the expected counts can be worked out
 * by hand. They play as soon as they are created, and tests that need a fresh cycle stop and clear
 * them first.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"

namespace engine::render_test {
namespace {

constexpr float kFrame = 0.1f;

class ParticleSystemTest : public RenderTest {
protected:
    // The settings are applied after the component has begun playing but before any frame has run,
    // so they hold from the first particle on.
    ParticleSystem& MakeSystem(const char* name, GameObject* parent = nullptr) {
        GameObject& o = GameObject::Create(name);
        if (parent) {
            o.GetTransform().SetParent(&parent->GetTransform(), false);
        }
        auto& s = o.AddComponent<ParticleSystem>();
        s.SetEmissionRate(10);
        // A lifetime between nine and ten frames keeps deaths off frame boundaries, where float
        // rounding could change a count by one.
        s.SetStartLifetime(0.95f);
        s.SetDuration(2);
        return s;
    }
    void Run(float seconds) {
        // The small margin absorbs the rounding of the summed steps: Run(0.5f) takes five frames,
        // not a sixth because t ended slightly below 0.5.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
            world.Step(kFrame);
        }
    }
};

TEST_F(ParticleSystemTest, PlayingEmitsAtItsRateAndParticlesLiveTheirLifetime) {
    ParticleSystem& s = MakeSystem("Sparks");
    EXPECT_TRUE(s.IsPlaying());  // plays on awake
    Run(0.5f);
    EXPECT_EQ(s.ParticleCount(), 5);
    // At 1.5 s, the particles emitted from 0.6 s to 1.5 s are younger than 0.95 s, which makes
    // ten.
    Run(1.0f);
    // Emitted in the last second only: the first ones have died.
    EXPECT_EQ(s.ParticleCount(), 10);
    for (const Particle& p : s.Particles()) {
        EXPECT_GT(p.remainingLifetime, 0.0f);
        EXPECT_NEAR(p.velocity.Magnitude(), s.StartSpeed(), 1e-4f);
    }
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndTheLastParticlesFinishTheirLife) {
    ParticleSystem& s = MakeSystem("Water");
    Run(1.0f);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FALSE(s.IsEmitting());
    // A system with live particles is neither playing nor stopped. It counts as stopped once the
    // last one has died, or at once when stopping also clears.
    EXPECT_FALSE(s.IsStopped());
    const int count = s.ParticleCount();
    Run(0.5f);
    EXPECT_LT(s.ParticleCount(), count);
    EXPECT_GT(s.ParticleCount(), 0);
    Run(0.6f);
    EXPECT_EQ(s.ParticleCount(), 0);
    EXPECT_TRUE(s.IsStopped());

    s.Play();
    Run(0.3f);
    s.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(s.IsStopped());
}

TEST_F(ParticleSystemTest, PauseFreezesEveryParticleInPlace) {
    ParticleSystem& s = MakeSystem("Gas");
    Run(0.5f);
    s.Pause();
    const std::vector<Particle> frozen = s.Particles();
    // Two seconds is more than twice the lifetime, so particles that still aged would be gone by
    // the count below.
    Run(2.0f);
    ASSERT_EQ(s.ParticleCount(), static_cast<int>(frozen.size()));
    for (std::size_t i = 0; i < frozen.size(); ++i) {
        EXPECT_EQ(s.Particles()[i].position, frozen[i].position);
    }
    EXPECT_TRUE(s.IsPaused());
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    Run(0.1f);
    EXPECT_NE(s.Particles()[0].position, frozen[0].position);
}

TEST_F(ParticleSystemTest, AOneShotSystemEmitsForItsDurationAndStopsWhenEmpty) {
    ParticleSystem& s = MakeSystem("Burst");
    s.SetLoop(false);
    s.SetDuration(2.05f);  // a cycle that does not end on a frame boundary
    // The system is already playing from its creation, so it is stopped and emptied here to begin
    // a full cycle with the new settings.
    s.Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    s.Play(false);
    Run(2.5f);
    EXPECT_FALSE(s.IsEmitting());
    EXPECT_EQ(s.ParticleCount(), 5);  // emitted between 1.5 s and 2.05 s
    Run(1.0f);
    EXPECT_TRUE(s.IsStopped());
}

TEST_F(ParticleSystemTest, PlayStopAndPauseReachChildSystemsWhenAsked) {
    ParticleSystem& parent = MakeSystem("Sprinkler");
    ParticleSystem& child = MakeSystem("Drops", &parent.GetGameObject());
    parent.Stop();
    EXPECT_FALSE(child.IsPlaying());
    parent.Play(false);
    EXPECT_TRUE(parent.IsPlaying());
    EXPECT_FALSE(child.IsPlaying());
    parent.Play();
    EXPECT_TRUE(child.IsPlaying());
    parent.Pause();
    EXPECT_TRUE(child.IsPaused());
    // No frame runs in this test, so without this call there would be nothing for Clear to remove.
    parent.Emit(3);
    parent.Clear();
    EXPECT_EQ(parent.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EmitWorksStoppedAndRespectsTheLimit) {
    ParticleSystem& s = MakeSystem("Ripple");
    s.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    s.SetMaxParticles(4);
    s.Emit(10);
    EXPECT_EQ(s.ParticleCount(), 4);
    // Particles age even while the system is stopped: after 0.5 s all four are alive, and after
    // 1.1 s they are past 0.95 s.
    Run(0.5f);
    EXPECT_EQ(s.ParticleCount(), 4);
    Run(0.6f);
    EXPECT_EQ(s.ParticleCount(), 0);

    // An absurd rate fills the limit and saves nothing up for later.
    s.SetEmissionRate(1e12f);
    s.Play();
    Run(0.1f);
    EXPECT_EQ(s.ParticleCount(), 4);
    s.Clear();
    s.SetEmissionRate(0);
    Run(0.1f);
    EXPECT_EQ(s.ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, TheSameSeedRepeatsTheSameParticles) {
    ParticleSystem& a = MakeSystem("A");
    ParticleSystem& b = MakeSystem("B");
    // Both seeds are set before the first frame, and the two systems otherwise have equal
    // settings, so the positions can be compared exactly.
    a.SetRandomSeed(7);
    b.SetRandomSeed(7);
    a.SetSimulationSpace(ParticleSystemSimulationSpace::World);
    b.SetSimulationSpace(ParticleSystemSimulationSpace::World);
    Run(0.5f);
    ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
    for (int i = 0; i < a.ParticleCount(); ++i) {
        EXPECT_EQ(a.Particles()[static_cast<std::size_t>(i)].position,
                  b.Particles()[static_cast<std::size_t>(i)].position);
    }
    EXPECT_TRUE(a.GetBounds().Contains(a.Particles()[0].position));
}

}  // namespace
}  // namespace engine::render_test
