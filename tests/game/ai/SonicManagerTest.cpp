// Noise propagation: the volume a listener hears by straight and walking
// distance, who hears a noise, and the faults of bad tables.

#include "game/ai/security/SonicManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "game/weapons/firearms/GunNoise.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

// Checks how loud a noise reaches a listener, first on the bare formula and then in a level with a
// wall, a closed room and one listening guard. The fixture fills the manager's table, which is
// looked up by noise kind, and collects both sonic events in one list, so a noise counts as heard
// whether or not it alarms. The tests emit a noise from a new source object and compare the events
// and the register at once, without running frames in which the register could decay.
TEST(SonicVolume, FallsWithStraightAndWalkingDistanceAndNeverBelowZero) {
    const SonicConfig config{2.0f, 10.0f, SonicEvent::GunNoise, true, false};
    struct Case {
        const char* name;
        float d;
        float w;
        float volume;
    };
    // The expected values follow volume * (range - d) / (range + w): 3 m straight and 5 m on foot
    // give 2 * (10 - 3) / (10 + 5) = 0.933. A walk of -1 stands for no way there. At 12 m the
    // formula would give 2 * -2 / 22, which is held at 0.
    const std::vector<Case> cases = {
        {"at the source", 0.0f, 0.0f, 2.0f},
        {"both at half the range", 5.0f, 5.0f, 2.0f / 3.0f},
        {"3 m straight, 5 m on foot", 3.0f, 5.0f, 2.0f * 7.0f / 15.0f},
        {"unreachable", 1.0f, -1.0f, 0.0f},
        {"beyond the range", 12.0f, 12.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(SonicManager::VolumeAt(config, c.d, c.w), c.volume, 1e-5f);
    }
}

struct Heard {
    engine::GameObject* source;
    float weight;
};

class Noise : public AIFixture {
protected:
    Noise() {
        WallAndRoom();
        MakeUpdater();
        manager = &Make("Sonic").AddComponent<SonicManager>();
        manager->Config.assign(11, SonicConfig{});
        // GunNoise is entry 5 and DoorNoise entry 4. The first flag says whether guards hear the
        // kind: on for the gun, off for the door.
        manager->Config[5] = {4.0f, 10.0f, SonicEvent::GunNoise, true, false};
        manager->Config[4] = {4.0f, 10.0f, SonicEvent::DoorNoise, false, true};
        guard = &MakeGuard({{9, 0, 2}, "Listener"});
        hub->OnSonicSensorUp.Add(*manager, [this](AIAgent*, engine::GameObject* from, float w) {
            heard.push_back({from, w});
        });
        hub->OnSonicSensorTriggered.Add(*manager,
                                        [this](AIAgent*, engine::GameObject* from, float w) {
                                            heard.push_back({from, w});
                                        });
        Frames(2);
    }
    engine::GameObject& Source(const engine::Vector3& at) {
        engine::GameObject& object = Make("Source");
        object.GetTransform().SetPosition(at);
        return object;
    }
    [[nodiscard]] float Register() const {
        return guard->GetGameObject().GetComponent<SonicSensor>()->NoiseRegister;
    }

    SonicManager* manager = nullptr;
    AIGuardController* guard = nullptr;
    std::vector<Heard> heard;
};

TEST_F(Noise, AWallThatMakesTheWalkLongQuietensTheNoise) {
    engine::GameObject& open = Source({7, 0, 2});
    SonicManager::EmitNoise(open, SonicEvent::GunNoise);
    const float inTheOpen = Register();
    EXPECT_NEAR(inTheOpen, 4.0f * 8.0f / 12.0f, 0.3f) << "2 m straight and on foot";
    // The register adds up, so the first noise has to be removed before the second is measured.
    guard->GetGameObject().GetComponent<SonicSensor>()->NoiseRegister = 0.0f;
    // As far from the listener at x = 9 as the first source, so only the walk can differ. With 4 *
    // 8 / (10 + w) the limit below needs a walk of more than about 10 m.
    engine::GameObject& behind = Source({11, 0, 2});
    SonicManager::EmitNoise(behind, SonicEvent::GunNoise);
    EXPECT_GT(Register(), 0.0f);
    EXPECT_LT(Register(), inTheOpen * 0.6f) << "2 m straight but round the wall on foot";
}

TEST_F(Noise, WhoHearsDependsOnRangeMeshReachAndTheTable) {
    struct Case {
        const char* name;
        engine::Vector3 at;
        SonicEvent kind;
        std::size_t events;  // heard noises (a silent one too)
        bool rises;
    };
    // The listener is at (9, 0, 2). The out-of-range source is about 12.9 m away, past the 10 m
    // range, and raises no event; the closed room is about 7 m away, so its noise does arrive,
    // with a volume of 0.
    const std::vector<Case> cases = {
        {"in range", {7, 0, 2}, SonicEvent::GunNoise, 1, true},
        {"out of range", {19.5f, 0, 9.5f}, SonicEvent::GunNoise, 0, false},
        {"a noise guards cannot hear", {7, 0, 2}, SonicEvent::DoorNoise, 0, false},
        {"inside the closed room: unreachable, silent",
         {16, 0, 2.5f},
         SonicEvent::GunNoise,
         1,
         false},
        {"no mesh within 1.5 m", {7, 4, 2}, SonicEvent::GunNoise, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guard->GetGameObject().GetComponent<SonicSensor>()->NoiseRegister = 0.0f;
        heard.clear();
        SonicManager::EmitNoise(Source(c.at), c.kind);
        ASSERT_EQ(heard.size(), c.events);
        EXPECT_EQ(Register() > 0.0f, c.rises);
        for (const Heard& h : heard) {
            EXPECT_GE(h.weight, 0.0f);
        }
    }
}

TEST_F(Noise, ANoisePointChildIsHeardButTheRangeIsTakenFromTheSource) {
    struct Case {
        const char* name;
        engine::Vector3 source;
        engine::Vector3 point;
        std::size_t events;
        bool rises;
    };
    const std::vector<Case> cases = {
        {"the source in range, heard from its child", {0.5f, 0, 2}, {7, 0, 2}, 1, true},
        {"the source out of range, its child near", {19.5f, 0, 2}, {7, 0, 2}, 0, false},
        // Beyond the range at the noise point: silence, never a lowered hearing.
        {"the source near, its child beyond the range", {7, 0, 2}, {19.5f, 0, 9.5f}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts above 0 so that a negative volume would show as a drop below 1.
        guard->GetGameObject().GetComponent<SonicSensor>()->NoiseRegister = 1.0f;
        heard.clear();
        engine::GameObject& source = Source(c.source);
        engine::GameObject& point = Make("SonicSrc");
        point.GetTransform().SetParent(&source.GetTransform());
        // Placed after parenting, so that the point ends up at this world position wherever the
        // source stands.
        point.GetTransform().SetPosition(c.point);
        SonicManager::EmitNoise(source, SonicEvent::GunNoise);
        ASSERT_EQ(heard.size(), c.events);
        for (const Heard& h : heard) {
            EXPECT_EQ(h.source, &point);
            EXPECT_GE(h.weight, 0.0f);
        }
        EXPECT_EQ(Register() > 1.0f, c.rises);
        EXPECT_GE(Register(), 1.0f);
    }
}

TEST_F(Noise, AKindMissingFromTheTableIsAWarningAndNoNoise) {
    // Leaves entries 0 to 2, so kind 5 has none; the warning must name that number.
    manager->Config.resize(3);
    engine::LogCapture capture;
    SonicManager::EmitNoise(Source({7, 0, 2}), SonicEvent::GunNoise);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Sonic"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "5"));
}

TEST_F(Noise, AShotIsHeardThroughTheGunsNoiseSeam) {
    // Weapon code has a noise kind of its own and calls through a seam; the test installs no
    // handler, so this covers the existing link to the manager.
    Ostrel::Weapon::EmitGunNoise.Call(Source({7, 0, 2}), Ostrel::Weapon::GunNoiseKind::GunNoise);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_GT(Register(), 0.0f);
}

}  // namespace
}  // namespace ai_test
