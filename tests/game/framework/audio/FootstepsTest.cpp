/*
 * Follows a footstep from the animation event to what it causes: a sound, a noise for others to
 * hear and a ripple on the water. The first tests check how event parameters and surface names are
 * parsed. The detector fixture then blends real clips to see which of them may make steps,
 * recording what OnStep reports. The step fixture skips the animation and invokes OnStep directly
 * on a small guard model standing on a floor. A frame has to run after the components are added,
 * so that they have started before a step is sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerJson.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/framework/audio/FootStepDetector.h"
#include "game/framework/audio/FootWaterRipple.h"
#include "game/framework/audio/IDistanceSwitch.h"
#include "game/framework/audio/INoiseEmitter.h"
#include "game/framework/audio/StepSound.h"
#include "game/framework/audio/StepsConfig.h"
#include "tests/game/framework/audio/AudioFakes.h"
#include "tests/game/framework/audio/AudioTestSupport.h"

namespace {

using audio_test::FakeCharacter;
using audio_test::FakeRoomMap;

// The parameter is split at underscores and empty pieces are dropped. The first piece left is the
// leg and the second the group, with "L" and the given default filling in. "L__run" gives L and
// run, "_R" gives R and the default, and a third piece as in "R_heavy_x" is ignored.
TEST(FootStepDetectorTest, TheEventParameterGivesTheLegAndTheGroup) {
    struct Case {
        const char* parameter;
        const char* leg;
        const char* group;
    };
    const std::vector<Case> cases = {
        {"R_heavy", "R", "heavy"},   {"R", "R", "normal"},  {"", "L", "normal"},
        {"_", "L", "normal"},        {"_R", "R", "normal"}, {"L__run", "L", "run"},
        {"R_heavy_x", "R", "heavy"}, {"__", "L", "normal"},
    };
    for (const Case& c : cases) {
        // Starting both outputs with a value that no case expects shows that ParseStep writes them
        // even when the parameter is empty.
        std::string leg = "?";
        std::string group = "?";
        FootStepDetector::ParseStep(c.parameter, "normal", leg, group);
        EXPECT_EQ(leg, c.leg) << '"' << c.parameter << '"';
        EXPECT_EQ(group, c.group) << '"' << c.parameter << '"';
    }
}

// Words end at spaces, and leading spaces are skipped. The underscore does not separate here,
// unlike in the event parameter, so "Concrete_wet 2" keeps "Concrete_wet". A name without any word
// becomes "default".
TEST(StepSoundTest, TheStepNameIsTheSurfacesFirstWord) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Metal (Instance)", "Metal"},
        {"Metal", "Metal"},
        {"  Wood  floor ", "Wood"},
        {"", "default"},
        {"   ", "default"},
        {"Concrete_wet 2", "Concrete_wet"},
    };
    for (const auto& [surface, step] : cases) {
        EXPECT_EQ(StepSound::StepName(surface), step) << '"' << surface << '"';
    }
}

// ---- the detector on an animated model ----

class FootStepDetectorFixture : public audio_test::SoundFixture {
protected:
    FootStepDetectorFixture() {
        // The thresholds 0, 1 and 2 turn the speed directly into weights: a speed of 1.4 lies
        // between Walk and Run and gives them 0.6 and 0.4. Idle is the one clip without step
        // events, so it can outweigh the others and still has to stay silent.
        const auto controller = engine::ReadAnimatorController(nlohmann::json::parse(R"({
            "parameters": [{"name": "Speed", "type": "Float"}],
            "clips": [
                {"name": "Idle", "length": 1, "loop": true},
                {"name": "Walk", "length": 1, "loop": true, "events": [
                    {"time": 0.25, "functionName": "FootStep", "argument": "Event",
                     "stringParameter": "L"},
                    {"time": 0.75, "functionName": "FootStep", "argument": "Event",
                     "stringParameter": "R_heavy"}]},
                {"name": "Run", "length": 1, "loop": true, "events": [
                    {"time": 0.5, "functionName": "FootStep", "argument": "Event",
                     "stringParameter": "R"}]}],
            "layers": [{"name": "Base", "defaultState": "Move", "states": [
                {"name": "Move", "blendTree": {"type": "Simple1D", "parameter": "Speed",
                    "children": [{"clip": "Idle", "threshold": 0},
                                 {"clip": "Walk", "threshold": 1},
                                 {"clip": "Run", "threshold": 2}]}}]}]})"),
                                                               "Human.controller.json");
        model_ = &world_.CreateGameObject("Model", scene_);
        animator_ = &model_->AddComponent<engine::Animator>();
        animator_->SetController(controller);
        detector_ = &model_->AddComponent<FootStepDetector>();
        // Each step is recorded as leg and group in one string, so a whole sequence can be
        // compared at once.
        detector_->OnStep.Add(*detector_, [this](const std::string& leg, const std::string& group) {
            steps_.push_back(leg + "/" + group);
        });
        Frames(1);  // the detector starts and finds the animator
    }

    void SetSpeed(float speed) {
        animator_->SetFloat("Speed", speed);
        // Updating by zero seconds makes the new speed count in the weights without moving time
        // on, so no event fires by itself.
        animator_->Update(0);
    }
    // The clip of that name playing on layer 0, with its weight.
    engine::AnimatorClipInfo Clip(const std::string& name) const {
        for (const auto& info : animator_->GetCurrentAnimatorClipInfo(0)) {
            if (info.clip->Name() == name) {
                return info;
            }
        }
        // The failure is reported here, but the test goes on with an empty clip info.
        ADD_FAILURE() << name << " is not playing";
        return {};
    }
    static engine::AnimationEvent EventOf(const engine::AnimatorClipInfo& info,
                                          std::string parameter) {
        // Builds the event as it would arrive from a playing clip, so FootStep can be called for a
        // chosen clip and weight without waiting for the event's time.
        engine::AnimationEvent event;
        event.functionName = "FootStep";
        event.argument = engine::AnimationEventArgument::Event;
        event.stringParameter = std::move(parameter);
        event.animatorClipInfo = info;
        return event;
    }

    engine::GameObject* model_ = nullptr;
    engine::Animator* animator_ = nullptr;
    FootStepDetector* detector_ = nullptr;
    std::vector<std::string> steps_;
};

// Among the playing clips that have step events, the heaviest one makes the steps. Otherwise a
// blend of walking and running would give the steps of both.
TEST_F(FootStepDetectorFixture, OnlyTheDominantClipWithStepsMakesSteps) {
    struct Case {
        const char* what;
        float speed;
        const char* eventClip;
        bool step;
    };
    // On equal weights the earlier clip wins, so a tie gives one step and not two. The rows at
    // 0.05 and 0.15 enclose the least weight that makes a step. At 0.15 Idle weighs 0.85, yet Walk
    // still steps, because a clip without step events does not compete.
    const std::vector<Case> cases = {
        {"walk 0.6 and run 0.4: the walk steps", 1.4f, "Walk", true},
        {"walk 0.6 and run 0.4: the run is silent", 1.4f, "Run", false},
        {"walk 0.4 and run 0.6: the run steps", 1.6f, "Run", true},
        {"walk 0.4 and run 0.6: the walk is silent", 1.6f, "Walk", false},
        {"equal weights: the first clip steps", 1.5f, "Walk", true},
        {"equal weights: the other does not", 1.5f, "Run", false},
        {"the only clip with steps at 0.05 makes none", 0.05f, "Walk", false},
        {"the only clip with steps just above 0.1 steps", 0.15f, "Walk", true},
        {"a clip without step events never steps", 0.5f, "Idle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        steps_.clear();
        SetSpeed(c.speed);
        detector_->FootStep(EventOf(Clip(c.eventClip), "R"));
        EXPECT_EQ(steps_,
                  c.step ? std::vector<std::string>{"R/normal"} : std::vector<std::string>{});
    }

    SetSpeed(1.0f);
    // The info is taken once and reused, so the two checks below differ from a valid step only in
    // the one thing each of them changes.
    const engine::AnimatorClipInfo walk = Clip("Walk");
    detector_->SetEnabled(false);
    steps_.clear();
    detector_->FootStep(EventOf(walk, "L"));
    EXPECT_TRUE(steps_.empty()) << "disabled";
    detector_->SetEnabled(true);
    engine::AnimatorClipInfo stranger = walk;
    // The copy has the same name, length and weight as the playing clip but is another object, so
    // the match must go by identity and not by name.
    stranger.clip = std::make_shared<engine::AnimationClip>("Walk", 1.0f, true);
    detector_->FootStep(EventOf(stranger, "L"));
    EXPECT_TRUE(steps_.empty()) << "a clip of another layer or animator";
}

// Here the animator sends the events itself, which covers the function name and the passing of the
// parameter that the direct calls leave out.
TEST_F(FootStepDetectorFixture, TheAnimatorsEventsArriveByName) {
    SetSpeed(1.0f);  // walking only
    // Changed after the detector has started, so the default group has to be read when the step
    // happens.
    detector_->DefaultStepGroup = "sneak";
    // Two halves of the 1 s walk pass the events at 0.25 and 0.75 s. "L" names no group and takes
    // "sneak"; "R_heavy" brings its own, which goes before the default.
    animator_->Update(0.5f);
    animator_->Update(0.5f);
    EXPECT_EQ(steps_, (std::vector<std::string>{"L/sneak", "R/heavy"}));
}

// ---- steps on the feet ----

class FakeNoise final : public engine::Behaviour, public INoiseEmitter {
public:
    std::vector<std::pair<std::string, StepNoise>> noises;
    void EmitNoise(engine::GameObject& source, StepNoise kind) override {
        // The name is stored and not the object, so the entry can still be read after the walker
        // has been destroyed.
        noises.emplace_back(source.Name(), kind);
    }

protected:
    void Awake() override { INoiseEmitter::Link.Fill(*this); }
};

// Has no static link to fill, unlike the noise emitter, so the detector has to find it through the
// hierarchy.
class FakeDistanceSwitch final : public engine::Behaviour, public IDistanceSwitch {
public:
    std::vector<engine::Ref<engine::Component>> components;
    void AddSwitchedComponent(engine::Component& component) override {
        components.emplace_back(&component);
    }
};

// Builds a guard with the switch and the character on the root, the detector on the model below
// and one foot under that. Detector and step sound therefore have to search upwards for what they
// need.
class StepFixture : public audio_test::SoundFixture {
protected:
    StepFixture() {
        for (const char* clip :
             {"normal_default", "normal_Metal", "zombie_default", "zombie_Metal", "heavy_Wood"}) {
            resources_.Write(std::string("Steps/") + clip + ".clip.json", R"({"length": 0.2})");
        }
        // The gaps are deliberate: "heavy" has no default record, and "zombie" knows nothing of
        // Wood. Each clip is named after its group and surface, so the clip alone tells which
        // record was chosen.
        resources_.Write("Audio/stepConfig.json", R"({"type": "StepsConfig", "fields": {
            "stepGroups": [
              {"Name": "heavy", "Sounds": [{"Name": "Wood", "AudioClip": "Steps/heavy_Wood"}]},
              {"Name": "normal", "Sounds": [
                 {"Name": "Metal", "AudioClip": "Steps/normal_Metal"},
                 {"Name": "default", "AudioClip": "Steps/normal_default"}]},
              {"Name": "zombie", "Sounds": [
                 {"Name": "Metal", "AudioClip": "Steps/zombie_Metal"},
                 {"Name": "default", "AudioClip": "Steps/zombie_default"}]}]}})");
        // Called for its side effect of pointing the resources at the test folder. The reset after
        // it makes the step configuration load from there.
        UseSounds({});
        StepsConfig::ResetForTests();

        floor_ = &world_.CreateGameObject("Floor", scene_).AddComponent<engine::BoxCollider>();
        floor_->SetSize({20, 1, 20});
        // The box is 1 m thick and centred at -0.5, so its upper face lies at height 0 and the
        // foot's height is its distance from the floor.
        floor_->GetTransform().SetPosition({0, -0.5f, 0});
        noise_ = &world_.CreateGameObject("Sonic", scene_).AddComponent<FakeNoise>();

        engine::GameObject& root = world_.CreateGameObject("Guard", scene_);
        switch_ = &root.AddComponent<FakeDistanceSwitch>();
        character_ = &root.AddComponent<FakeCharacter>();
        engine::GameObject& model = world_.CreateGameObject("Model", scene_);
        model.GetTransform().SetParent(&root.GetTransform());
        detector_ = &model.AddComponent<FootStepDetector>();
        // No leg is set on the step sound; the "L" as a word in the object's name is what ties
        // this foot to left steps.
        engine::GameObject& foot = world_.CreateGameObject("Bip001 L Foot", scene_);
        foot.GetTransform().SetParent(&model.GetTransform());
        foot.GetTransform().SetPosition({1, 0.1f, 1});
        step_ = &foot.AddComponent<StepSound>();
        Frames(1);
    }
    ~StepFixture() override { StepsConfig::ResetForTests(); }

    // The clip of the step sound just played; "" when none plays.
    [[nodiscard]] static std::string PlayedClip() {
        SoundManager* manager = SoundManager::Instance();
        if (manager == nullptr || manager->ActivePlayers().empty()) {
            return "";
        }
        // The last active entry belongs to the latest sound. It can outlive its player, hence the
        // null check.
        SoundPlayer* player = manager->ActivePlayers().back().Player.Get();
        return player != nullptr && player->isPlaying() ? player->AudioSource()->Clip()->Name()
                                                        : "";
    }

    engine::BoxCollider* floor_ = nullptr;
    FakeNoise* noise_ = nullptr;
    FakeDistanceSwitch* switch_ = nullptr;
    FakeCharacter* character_ = nullptr;
    FootStepDetector* detector_ = nullptr;
    StepSound* step_ = nullptr;
};

// The walker decides the group and the floor decides the record: a zombie replaces the event's
// group with its own, then the surface is looked up, then "default". A zombie's "heavy" step on
// Wood thus ends at "zombie_default", since its group has no Wood.
TEST_F(StepFixture, TheSurfaceAndTheWalkerChooseTheRecord) {
    struct Case {
        const char* what;
        const char* material;
        float footHeight;
        bool zombie;
        const char* group;
        const char* clip;  // "" for no sound
        bool error;
    };
    // A missing surface is normal and logs nothing; an error comes only when the default is
    // missing too. That is why "Metal" in "heavy" ends in silence with an error naming "default",
    // although the surface was Metal. At 1.2 m the foot is out of reach of the floor, so its Metal
    // is not found.
    const std::vector<Case> cases = {
        {"a surface of its own", "Metal (Instance)", 0.1f, false, "normal", "normal_Metal", false},
        {"a surface without a record falls back quietly", "Concrete", 0.1f, false, "normal",
         "normal_default", false},
        {"a floor without a material", "", 0.1f, false, "normal", "normal_default", false},
        {"a foot more than 1 m up hits nothing", "Metal", 1.2f, false, "normal", "normal_default",
         false},
        {"a zombie walks in its own group", "Metal", 0.1f, true, "normal", "zombie_Metal", false},
        {"a zombie on a surface missing there", "Wood", 0.1f, true, "heavy", "zombie_default",
         false},
        {"the event's group", "Wood", 0.1f, false, "heavy", "heavy_Wood", false},
        {"a group without a default record", "Metal", 0.1f, false, "heavy", "", true},
        {"a group nobody configured", "Metal", 0.1f, false, "ghost", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous row's sound, so a row that expects silence cannot see an old clip
        // still playing.
        SoundManager::Cleanup();
        floor_->SetMaterialName(c.material);
        step_->GetTransform().SetPosition({1, c.footHeight, 1});
        character_->zombie = c.zombie;
        // A new capture for each row keeps one row's error from counting for the next.
        engine::LogCapture log;
        detector_->OnStep.Invoke("L", c.group);
        EXPECT_EQ(PlayedClip(), c.clip);
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "No AudioClip available with name default"),
                  c.error);
    }
}

TEST_F(StepFixture, OnlyTheFootOfTheStepsLegSounds) {
    // The wrong leg comes first, while nothing has played yet, so both the sound and the noise can
    // be checked for being entirely absent.
    detector_->OnStep.Invoke("R", "normal");
    EXPECT_EQ(PlayedClip(), "");
    EXPECT_TRUE(noise_->noises.empty());
    detector_->OnStep.Invoke("L", "normal");
    EXPECT_EQ(PlayedClip(), "normal_default");
    // The sound is placed at the foot itself, not at the guard's root, which stands elsewhere.
    EXPECT_EQ(SoundManager::Instance()->ActivePlayers().back().Player->GetTransform().Position(),
              engine::Vector3(1, 0.1f, 1));
}

// The kind of noise follows from two questions, whether the walker is the local player and whether
// it runs, and the four rows cover each combination.
TEST_F(StepFixture, StepsMakeTheNoiseOfTheWalker) {
    struct Case {
        bool local;
        bool run;
        StepNoise noise;
    };
    const std::vector<Case> cases = {{true, false, StepNoise::PlayerWalk},
                                     {true, true, StepNoise::PlayerRun},
                                     {false, false, StepNoise::GuardWalk},
                                     {false, true, StepNoise::GuardRun}};
    for (const Case& c : cases) {
        engine::GameObject& root = world_.CreateGameObject(c.local ? "Player" : "Guard", scene_);
        auto& character = root.AddComponent<FakeCharacter>(c.local);
        character.run = c.run;
        engine::GameObject& foot = world_.CreateGameObject("L", scene_);
        foot.GetTransform().SetParent(&root.GetTransform());
        root.AddComponent<FootStepDetector>();
        foot.AddComponent<StepSound>();
        // The new detector and step sound start in this frame; a step sent earlier would find no
        // listener.
        Frames(1);
        noise_->noises.clear();
        root.GetComponent<FootStepDetector>()->OnStep.Invoke("L", "normal");
        // Exactly one entry also shows that the fixture's own guard, which has a left foot too,
        // did not react to another walker's step.
        ASSERT_EQ(noise_->noises.size(), 1u);
        // The noise comes from the walker's root and not from the foot, whose name is "L".
        EXPECT_EQ(noise_->noises[0].first, root.Name());
        EXPECT_EQ(noise_->noises[0].second, c.noise);
        // Takes the foot and the components along with it, so the two local players of this table
        // never exist side by side.
        world_.DestroyImmediate(&root);
    }
}

TEST_F(StepFixture, TheDetectorJoinsTheDistanceSwitchAbove) {
    // A single entry means that the detector registers once and that the step sound on the foot
    // does not register as well.
    ASSERT_EQ(switch_->components.size(), 1u);
    EXPECT_EQ(switch_->components[0].Get(), detector_);
}

TEST_F(StepFixture, StreetStepsRippleTheWater) {
    auto& map = world_.CreateGameObject("Rooms", scene_).AddComponent<FakeRoomMap>();
    map.Add("Street", 1, 1).street = true;
    map.Add("Hall", 2, 1);
    engine::GameObject& foot = step_->GetGameObject();
    engine::GameObject& splash = world_.CreateGameObject("Splash", scene_);
    auto& particles = splash.AddComponent<engine::ParticleSystem>();
    // Emission is stopped and cleared first, so the particles counted later come from steps and
    // not from the system running by itself.
    particles.Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    auto& ripple = foot.AddComponent<FootWaterRipple>();
    // Assigned before the frame in which the ripple starts.
    ripple.ParticleSystem = engine::Ref(particles);
    Frames(1);

    struct Case {
        const char* what;
        float x;
        const char* leg;
        int particles;
    };
    // With z at 0.8, which rounds to 1, the x values pick the tile: 1.2 is the street at (1, 1),
    // 2.4 the hall at (2, 1), and 5 has no room. The second row stands on the street as well, so
    // only the leg keeps it dry.
    const std::vector<Case> cases = {
        {"a street", 1.2f, "L", 1},
        {"the other leg", 1.2f, "R", 0},
        {"a room that is not a street", 2.4f, "L", 0},
        {"outside every room", 5, "L", 0},
    };
    for (const Case& c : cases) {
        // No frame runs between the rows, so old particles would not fade and the counts would add
        // up without this.
        particles.Clear(true);
        foot.GetTransform().SetPosition({c.x, 0.1f, 0.8f});
        detector_->OnStep.Invoke(c.leg, "normal");
        EXPECT_EQ(particles.ParticleCount(), c.particles) << c.what;
    }
}

}  // namespace
