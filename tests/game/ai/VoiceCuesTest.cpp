// The voice cues: AI events of the level's hub become the guards' "saw",
// "lost_player", "check_body" and "noise", each reaction that speaks once
// until it is re-armed; a camera that finds a body speaks itself; and the
// cues listen to the hub of each level in turn.

#include "game/ai/voice/AudioSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneManager.h"
#include "tests/game/ai/VoiceTestSupport.h"

namespace voice_test {
namespace {

using Ostrel::CharacterController;
using Ostrel::Events::GlobalEvents;

// Fires the hub's events by hand and compares the phrases that reach the log with an exact
// expected list. A scenario is a table of steps that Run plays in order in one world, so whatever
// a step leaves armed, silenced or playing carries into the next. A camera's phrase is read from
// its own sound players instead of the log. The last test replaces the hub itself and counts the
// handlers on it.
class TestCamera final : public engine::Behaviour, public AIAgent {};
// An agent that is neither a guard nor of the registered camera type.
class TestDrone final : public engine::Behaviour, public AIAgent {};

class VoiceCues : public VoiceFixture {
protected:
    // The camera type is registered statically, so it outlives the fixture unless the destructor
    // clears it. The frame at the end lets the new components start before a test fires its first
    // event.
    VoiceCues() {
        SecurityManager::SetCameraType(std::type_index(typeid(TestCamera)));
        one = &MakeVoice({2, 0, 2}, "One");
        two = &MakeVoice({9, 0, 9}, "Two");
        for (GuardVoice* voice : {one, two}) {
            // An unprompted phrase would break the exact comparison in Run, so idle time is set
            // far beyond what the steps play.
            voice->idleDuration = 1000;
        }
        Frames(1);
    }
    ~VoiceCues() override { SecurityManager::SetCameraType(std::nullopt); }

    // MakeVoice puts the voice on the guard's own object, so the agent that events carry is found
    // beside it.
    static AIAgent* AgentOf(GuardVoice* voice) { return voice->GetComponent<AIGuardController>(); }

    // One event and the complete list of phrases it must cause, in order; an empty list demands
    // silence.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Said> said;
    };
    // Phrases from before the first step are dropped, and TakeSaid empties the log after each one,
    // so a step is judged by its own phrases alone. A mismatch does not stop the later steps.
    void Run(const std::vector<Step>& steps) {
        TakeSaid();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act();
            Frames(2);
            EXPECT_EQ(TakeSaid(), step.said);
        }
    }

    GuardVoice* one = nullptr;
    GuardVoice* two = nullptr;
};

TEST_F(VoiceCues, SawIsSaidOnceUntilTheAlertSwitchesOffOrAGuardLosesThePlayer) {
    engine::GameObject& player = MakePlayer({5, 0, 5}).GetGameObject();
    auto& camera = Make("Camera").AddComponent<TestCamera>();
    const auto sees = [&](AIAgent* agent) {
        // The agent is copied because this lambda runs after the call that made it has returned;
        // the player object lives as long as the test.
        return [this, agent, &player] {
            hub->OnVisionSensorRedZoneDetect.Invoke(agent, &player, 0.1f);
        };
    };
    // The guards share one "saw": after One says it, Two is silent as well. The camera's sighting
    // must not use up the reaction that the loss re-armed, which One's "saw" in the last step
    // proves.
    Run({
        {"the first guard sees the player", sees(AgentOf(one)), {{"One", "saw"}}},
        {"the second one too", sees(AgentOf(two)), {}},
        {"the first one again", sees(AgentOf(one)), {}},
        {"the alert is switched off", [this] { hub->OnAlertLevelSwitchedOff.Invoke(0.6f); }, {}},
        {"a sighting speaks again", sees(AgentOf(two)), {{"Two", "saw"}}},
        {"a guard loses the player",
         [&] { hub->OnGuardStateEnemyFind.Invoke(AgentOf(one), &player); },
         {{"One", "lost_player"}}},
        {"and again: every time",
         [&] { hub->OnGuardStateEnemyFind.Invoke(AgentOf(one), &player); },
         {{"One", "lost_player"}}},
        {"a camera's sighting is no guard's", sees(&camera), {}},
        {"the loss re-armed the reaction", sees(AgentOf(one)), {{"One", "saw"}}},
    });
}

TEST_F(VoiceCues, NoiseIsSaidOnceUntilADangerCheckOrTheAlertReArmsIt) {
    // The alert crosses 0.2 twice below: up to 0.3, where "low" is said, and back down to 0.1.
    one->dangerPhrases = {{0.2f, "low"}};
    engine::GameObject& point = Make("Noise point");
    const auto checks = [&](GuardVoice* voice) {
        return
            [this, voice, &point] { hub->OnGuardStateCheckPoint.Invoke(AgentOf(voice), &point); };
    };
    Run({
        {"the first check-point report", checks(one), {{"One", "noise"}}},
        {"a later one is silent", checks(two), {}},
        {"the alert rises past a danger threshold",
         [this] {
             // No length is listed for these phrases, so each lasts 1 s and 1.5 s outlasts it.
             Seconds(1.5f);  // "noise" has ended, so the phrase is not dropped
             SetAlert(0.3f);
             Seconds(1.5f);
         },
         {{"One", "low"}}},
        {"still silent", checks(two), {}},
        {"and falls back: the danger check re-arms",
         [this] {
             // The rise to 0.3 left "noise" silenced, as the step before shows; the fall below 0.2
             // is what re-arms it.
             SetAlert(0.1f);
             Seconds(1.5f);
         },
         {}},
        {"the next report speaks", checks(two), {{"Two", "noise"}}},
        {"then it is silent again", checks(one), {}},
        {"the alert is switched off", [this] { hub->OnAlertLevelSwitchedOff.Invoke(0.6f); }, {}},
        {"a report speaks again", checks(one), {{"One", "noise"}}},
    });
}

TEST_F(VoiceCues, ABodyMakesAGuardSayCheckBodyWhileThePlayerLivesAndACameraSpeakItself) {
    CharacterController& player = MakePlayer({5, 0, 5});
    engine::GameObject& body = Make("Body");
    auto& camera = Make("Camera").AddComponent<TestCamera>();
    auto& drone = Make("Drone").AddComponent<TestDrone>();
    const auto finds = [&](AIAgent* agent) {
        return [this, agent, &body] {
            hub->OnVisionSensorRedZoneFirstCorpseDetect.Invoke(agent, &body);
        };
    };
    // Players that have stopped are skipped, so a finished phrase does not count.
    const auto cameraPhrases = [&] {
        std::vector<std::string> names;
        for (const SoundPlayer* p : camera.GetGameObject().GetComponentsInChildren<SoundPlayer>()) {
            if (p->isPlaying() && p->ClipConfig()) {
                names.push_back(p->ClipConfig()->Name);
                EXPECT_FLOAT_EQ(p->AudioSource()->SpatialBlend(), 0.0f) << "not spatial";
            }
        }
        return names;
    };
    Run({
        {"a guard finds a body", finds(AgentOf(one)), {{"One", "check_body"}}},
        {"a drone's report is nobody's", finds(&drone), {}},
        {"a report without an agent", finds(nullptr), {}},
    });
    // Read with no frame in between: the phrase must already be playing when Invoke returns.
    hub->OnVisionSensorRedZoneFirstCorpseDetect.Invoke(&camera, &body);
    EXPECT_EQ(cameraPhrases(), std::vector<std::string>{"cambody_check"});

    player.Kill(nullptr, false, true);
    // Without this wait the first phrase could still be playing and be counted in the second
    // check.
    Frames(40);  // the camera's first phrase has ended
    Run({{"after the player's death a guard says nothing", finds(AgentOf(two)), {}}});
    hub->OnVisionSensorRedZoneFirstCorpseDetect.Invoke(&camera, &body);
    EXPECT_EQ(cameraPhrases(), std::vector<std::string>{"cambody_check"})
        << "the camera speaks whether the player lives or not";
}

TEST_F(VoiceCues, TheCuesListenToEachLevelsHubAndLeaveTheOneBefore) {
    engine::GameObject& owner = Make("LevelManager");
    world.DontDestroyOnLoad(owner);
    auto& host = owner.AddComponent<TestDrone>();
    AudioSystem::Init(host);
    ASSERT_EQ(AudioSystem::SubscribedHub(), hub);
    engine::GameObject& player = MakePlayer({5, 0, 5}).GetGameObject();
    hub->OnVisionSensorRedZoneDetect.Invoke(AgentOf(one), &player, 0.1f);
    Frames(1);
    EXPECT_EQ(TakeSaid(), (std::vector<Said>{{"One", "saw"}}));

    // The first level's hub and security manager go with the level; the next
    // level brings its own.
    world.Destroy(&hub->GetGameObject());
    world.Destroy(&security->GetGameObject());
    Frames(1);
    const nlohmann::json level = {
        {"version", 1},
        {"objects",
         {{{"id", 1},
           {"name", "Events"},
           {"components", {{{"id", 2}, {"type", "Ostrel.Events.GlobalEvents"}}}}},
          {{"id", 3},
           {"name", "Security"},
           {"components", {{{"id", 4}, {"type", "SecurityManager"}}}}}}}};
    engine::SceneManager::Of(world).LoadSceneFromJson(level, "Level_02", "Level_02.json",
                                                      engine::LoadSceneMode::Additive);
    Frames(1);  // the security manager subscribes when it starts
    GlobalEvents* next = GlobalEvents::Instance();
    ASSERT_NE(next, nullptr);
    // The test has not called Subscribe for this hub.
    EXPECT_EQ(AudioSystem::SubscribedHub(), next);
    // One used up "saw" under the old hub, so Two would be silent here had the change of hub not
    // re-armed it.
    next->OnVisionSensorRedZoneDetect.Invoke(AgentOf(two), &player, 0.1f);
    Frames(1);
    EXPECT_EQ(TakeSaid(), (std::vector<Said>{{"Two", "saw"}}))
        << "the new level's hub reaches the voices, and its guards start unaware";

    // Taking another hub removes the handlers from this one.
    auto& other = Make("Other events").AddComponent<GlobalEvents>();
    // Others may listen to this event too, so the check is for one handler fewer, not for none.
    const std::size_t before = next->OnGuardStateCheckPoint.Count();
    AudioSystem::Subscribe(other);
    EXPECT_EQ(next->OnGuardStateCheckPoint.Count(), before - 1);
    // A second handler on the same hub would answer each report twice.
    AudioSystem::Subscribe(other);
    EXPECT_EQ(other.OnGuardStateCheckPoint.Count(), 1u) << "once per hub";
}

}  // namespace
}  // namespace voice_test
