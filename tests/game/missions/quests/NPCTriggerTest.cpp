// The guard wake-up volume over guards made as their template makes them and
// the real physics triggers: asleep until the player first walks in, entries
// during a checkpoint restore ignored, and a checkpoint bringing back who was
// awake.

#include "game/missions/quests/NPCTrigger.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/SerializationGate.h"
#include "tests/game/ai/AITestSupport.h"

namespace {

using ai_test::FakeVision;
using engine::LogCapture;
using engine::LogLevel;
using Ostrel::GameSave::SaveManager;

constexpr std::int32_t kTriggerGate = 41;
const engine::Vector3 kOutside{0, 0, -3};
const engine::Vector3 kInside{0, 0, 0};

// The switchable parts of a guard: its runner, hearing and sight.
struct Parts {
    bool tree = false;
    bool hearing = false;
    bool sight = false;
    bool operator==(const Parts&) const = default;
};
constexpr Parts kAsleep{false, false, false};
constexpr Parts kAwake{true, true, true};

std::ostream& operator<<(std::ostream& out, const Parts& parts) {
    return out << "{tree " << parts.tree << ", hearing " << parts.hearing << ", sight "
               << parts.sight << "}";
}

// One level: two guards the volume holds asleep and one it does not.
struct Level {
    std::vector<AIGuardController*> sleepers;
    AIGuardController* other = nullptr;
    NPCTrigger* trigger = nullptr;
};

class NPCTriggers : public ai_test::AIFixture {
protected:
    NPCTriggers() {
        SaveManager::ResetForTests();
        player = &MakePlayer(kOutside);
        MakeUpdater();
    }
    ~NPCTriggers() override { SaveManager::ResetForTests(); }

    // The guards and the volume, 2 m wide around the origin. With
    // `inactive` the volume's object is switched off before its parts are
    // added, so that none of them wakes or starts until it is switched on.
    Level MakeLevel(bool inactive = false) {
        Level made;
        for (int k = 0; k < 2; ++k) {
            made.sleepers.push_back(&MakeGuard({{3.0f + k, 0, 1}, "Sleeper", true, true}));
        }
        made.other = &MakeGuard({{-3, 0, 1}, "Patrol", true, true});
        engine::GameObject& volume = Make("WakeZone");
        volume.GetTransform().SetPosition({0, 1, 0});
        if (inactive) {
            volume.SetActive(false);
        }
        auto& box = volume.AddComponent<engine::BoxCollider>();
        box.SetIsTrigger(true);
        box.SetSize({2, 2, 2});
        made.trigger = &volume.AddComponent<NPCTrigger>();
        for (AIGuardController* guard : made.sleepers) {
            made.trigger->Targets.emplace_back(guard->Tree());
        }
        // Last, as a level's loader wakes it: it gathers the parts before it.
        volume.AddComponent<SerializationGate>().myID = kTriggerGate;
        return made;
    }

    void Walk(const engine::Vector3& at) {
        player->GetTransform().SetPosition(at);
        Frames(2);
    }
    // Runs until the AI updater has initialised every guard.
    void Load() {
        ASSERT_TRUE(RunUntil([] { return !AIUpdater::IsLoading(); }, 60));
    }

    static Parts PartsOf(const AIGuardController& guard) {
        const auto* sight = guard.GetGameObject().GetComponent<FakeVision>();
        return Parts{guard.Tree()->Enabled(), guard.SonicSensor()->Enabled(),
                     sight != nullptr && sight->Enabled()};
    }
    // Whether the guard's graph is stepped and its hearing takes noise now.
    bool Responds(AIGuardController& guard) {
        const std::size_t steps = StepsOf(guard).size();
        Frames(12);
        guard.SonicSensor()->NoiseRegister = 0;
        guard.SonicSensor()->OnNoise(nullptr, 1);
        const bool heard = guard.SonicSensor()->NoiseRegister > 0;
        const bool stepped = StepsOf(guard).size() > steps;
        EXPECT_EQ(heard, stepped) << "runner and hearing sleep and wake together";
        return stepped;
    }

    Ostrel::CharacterController* player = nullptr;
};

TEST_F(NPCTriggers, TheTargetsSleepUntilThePlayerFirstWalksInAndThenStayAwake) {
    Level level = MakeLevel();
    Load();
    ASSERT_EQ(level.trigger->ComponentsCache().size(), 2u);
    for (const auto& parts : level.trigger->ComponentsCache()) {
        EXPECT_EQ(parts.size(), 3u) << "the runner, the hearing and the sight";
    }

    struct Step {
        const char* what;
        engine::Vector3 to;
        bool loading;
        Parts sleepers;
    };
    const Step steps[] = {
        {"before any entry", kOutside, false, kAsleep},
        {"an entry while a checkpoint is restored", kInside, true, kAsleep},
        {"out again", kOutside, false, kAsleep},
        {"the first entry", kInside, false, kAwake},
        {"out again", kOutside, false, kAwake},
        {"a second entry", kInside, false, kAwake},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        SaveManager::IsLoading = step.loading;
        Walk(step.to);
        SaveManager::IsLoading = false;
        EXPECT_EQ(level.trigger->InTrigger(), step.to == kInside);
        EXPECT_EQ(level.trigger->_Expired, step.sleepers == kAwake);
        for (AIGuardController* guard : level.sleepers) {
            EXPECT_EQ(PartsOf(*guard), step.sleepers);
            EXPECT_EQ(Responds(*guard), step.sleepers == kAwake);
        }
        EXPECT_EQ(PartsOf(*level.other), kAwake) << "a guard it does not target";
        EXPECT_TRUE(Responds(*level.other));
    }
}

TEST_F(NPCTriggers, AMissingOrDestroyedTargetIsSkipped) {
    Level level = MakeLevel();
    level.trigger->Targets.insert(level.trigger->Targets.begin() + 1,
                                  engine::Ref<engine::GraphOwner>{});
    LogCapture log;
    Load();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "NPCTrigger 'WakeZone': target 1 is missing"));
    ASSERT_EQ(level.trigger->ComponentsCache().size(), 2u) << "the two guards that exist";

    world.Destroy(&level.sleepers[0]->GetGameObject());
    Frames(1);
    Walk(kInside);
    EXPECT_TRUE(level.trigger->_Expired);
    EXPECT_EQ(PartsOf(*level.sleepers[1]), kAwake);
}

// A checkpoint taken with the volume fired or not, restored into a fresh
// copy of the level whose volume is running or still switched off.
struct RestoreCase {
    const char* what;
    bool firedBeforeSave;
    bool volumeInactive;
};

class NPCTriggerRestore : public NPCTriggers, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(NPCTriggerRestore, TheTargetsWakeAfterARestoreExactlyWhenTheVolumeHadFired) {
    const RestoreCase& c = GetParam();
    std::vector<std::byte> saved;
    {
        Level first = MakeLevel();
        Load();
        if (c.firedBeforeSave) {
            Walk(kInside);
            Walk(kOutside);
        }
        ASSERT_EQ(PartsOf(*first.sleepers[0]), c.firedBeforeSave ? kAwake : kAsleep);
        engine::BinaryWriter writer;
        ASSERT_TRUE(SaveManager::SerializeScene(writer).Ok());
        saved = writer.TakeBytes();
        for (AIGuardController* guard : first.sleepers) {
            world.Destroy(&guard->GetGameObject());
        }
        world.Destroy(&first.other->GetGameObject());
        world.Destroy(&first.trigger->GetGameObject());
        Frames(1);
    }

    Level reopened = MakeLevel(c.volumeInactive);
    Frames(8);
    ASSERT_EQ(PartsOf(*reopened.sleepers[0]), c.volumeInactive ? kAwake : kAsleep)
        << "a volume that has not started yet holds nobody";
    LogCapture log;
    engine::BinaryReader reader(saved, "save_1.data");
    SaveManager::IsLoading = true;
    ASSERT_TRUE(SaveManager::DeserializeScene(reader).Ok());
    Frames(2);
    SaveManager::IsLoading = false;
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(reopened.trigger->_Expired, c.firedBeforeSave);
    const Parts expected = c.firedBeforeSave ? kAwake : kAsleep;
    for (AIGuardController* guard : reopened.sleepers) {
        EXPECT_EQ(PartsOf(*guard), expected);
        EXPECT_EQ(Responds(*guard), c.firedBeforeSave);
    }
    EXPECT_EQ(PartsOf(*reopened.other), kAwake);

    Walk(kInside);
    for (AIGuardController* guard : reopened.sleepers) {
        EXPECT_EQ(PartsOf(*guard), kAwake) << "an entry after the restore wakes them";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checkpoints, NPCTriggerRestore,
    ::testing::Values(RestoreCase{"FiredIntoARunningVolume", true, false},
                      RestoreCase{"NotFiredIntoARunningVolume", false, false},
                      RestoreCase{"FiredIntoAVolumeSwitchedOn", true, true},
                      RestoreCase{"NotFiredIntoAVolumeSwitchedOn", false, true}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return info.param.what; });

}  // namespace
