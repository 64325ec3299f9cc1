// The human character's authored animator controller (resource
// "Animation/Human") and the animation configuration's clips, played through
// the engine in a headless world: every name the character's animation
// driver sets or waits for must exist, and every wait must end.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "engine/assets/Resources.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/StandardServices.h"
#include "tests/engine/animation/AnimatorTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using PT = AnimatorControllerParameterType;

constexpr float kFrame = 1.0f / 30.0f;
// The position in this list is the value of "CurrentIdle" that plays the idle, so the order
// matters. Each name is also a state name and, after "Idle_", a clip name.
const char* const kIdles[] = {"Default", "IdleLong", "Clean",   "Looks",   "Talk",
                              "Cought1", "Cought2",  "Cought3", "BlowHead"};

// One character in a world without a camera: its model has a mesh renderer
// that nothing shows, an animator and a receiver of the animation events.
struct Character {
    // The animator gets an override controller from the start, even with nothing overridden, so
    // that Swap has one to copy from.
    Character(World& world, const char* name, std::shared_ptr<AnimatorController> controller)
        : object(&world.CreateGameObject(name)) {
        log = &object->AddComponent<animtest::EventLog>();
        renderer = &object->AddComponent<MeshRenderer>();
        animator = &object->AddComponent<Animator>();
        override = std::make_shared<AnimatorOverrideController>(std::move(controller));
        animator->SetController(override);
    }

    // Ignores transitions, unlike SettledIn, so it also catches a state that is only passed
    // through, such as IdleSwitcher.
    [[nodiscard]] std::string State() const {
        return animator->GetCurrentAnimatorStateInfo(0).Name();
    }
    // As the animation driver asks: in the state and not in a transition.
    [[nodiscard]] bool SettledIn(std::string_view state) const {
        return !animator->IsInTransition(0) &&
               animator->GetCurrentAnimatorStateInfo(0).IsName(state);
    }
    // Matches the start of the logged text, because a call may be logged with its argument in
    // parentheses after the name. The count covers the character's whole life, so a test that
    // wants new calls compares with an earlier count.
    [[nodiscard]] int Calls(std::string_view function) const {
        return static_cast<int>(
            std::count_if(log->calls.begin(), log->calls.end(),
                          [&](const std::string& c) { return c.rfind(function, 0) == 0; }));
    }
    // Swaps clips the way the driver does: a new override controller that
    // copies the earlier overrides, then the changed slots.
    void Swap(const std::vector<AnimatorOverrideController::ClipOverride>& slots) {
        auto next = std::make_shared<AnimatorOverrideController>(override->Controller());
        next->ApplyOverrides(override->GetOverrides());
        // Comes after the copied overrides, so that a slot in both lists ends up with the new
        // clip.
        next->ApplyOverrides(slots);
        override = next;
        animator->SetController(override);
    }

    // The object and its components belong to the world; these pointers must not be used after it
    // is gone.
    GameObject* object;
    animtest::EventLog* log = nullptr;
    MeshRenderer* renderer = nullptr;
    Animator* animator = nullptr;
    // A legal field name: the word is special only in certain places of a declaration, such as
    // after a member function's parameters.
    std::shared_ptr<AnimatorOverrideController> override;
};

class HumanController : public ::testing::Test {
protected:
    // Runs after all members are constructed, so the resource root and the log capture are already
    // in place when the services are installed.
    HumanController() { InstallStandardServices(world_); }

    // A fatal assertion needs a function returning void, so a failed load is reported here but
    // null is still returned.
    std::shared_ptr<AnimatorController> Load() {
        auto controller = Resources::Load<AnimatorController>("Animation/Human");
        EXPECT_NE(controller, nullptr);
        return controller;
    }

    static std::shared_ptr<AnimationClip> ClipAt(const std::string& path) {
        auto clip = Resources::Load<AnimationClip>(path);
        EXPECT_NE(clip, nullptr) << path;
        return clip;
    }

    // Frames of 1/30 s until `done` holds; false when `limit` frames pass first.
    bool RunUntil(const std::function<bool()>& done, int limit = 300) {
        // Tests the condition before each step, so one that already holds costs no frame, and once
        // more after the last step. The default limit of 300 frames is 10 s of world time.
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            world_.Step(kFrame);
        }
        return done();
    }

    static nlohmann::json ReadConfig() {
        std::ifstream in(fs::path(STEALTH_CONTENT_DIR) / "resources" /
                         "ConfigAnimationConfig.json");
        // The last argument turns exceptions off: a parse error yields a discarded value, which
        // callers check for before reading fields.
        return nlohmann::json::parse(in, nullptr, false);
    }

    // Runs after each test of the fixture, so a single logged warning or error fails a test whose
    // own checks all passed.
    void TearDown() override {
        EXPECT_EQ(capture_.Count(LogLevel::Warning), 0u);
        EXPECT_EQ(capture_.Count(LogLevel::Error), 0u);
    }

    // Members are built in this order and destroyed in reverse: the root is set before anything
    // loads and the capture outlives the world.
    const test_support::ScopedResourcesRoot resources_{fs::path(STEALTH_CONTENT_DIR) / "resources"};
    LogCapture capture_;
    World world_;
};

TEST_F(HumanController, CarriesEveryParameterStateLayerAndSlotOfTheContract) {
    const auto controller = Load();
    ASSERT_NE(controller, nullptr);
    struct Parameter {
        const char* name;
        PT type;
    };
    const Parameter parameters[] = {
        {"Speed", PT::Float},         {"Strafe", PT::Float},     {"Aim", PT::Float},
        {"IdleSpeedMult", PT::Float}, {"IdleOffset", PT::Float}, {"CurrentIdle", PT::Int},
        {"AnimationIndex", PT::Int},  {"LookAround", PT::Bool},  {"Stunned", PT::Bool},
        {"OnSeat", PT::Bool},         {"CaryingBody", PT::Bool}, {"CariedBody", PT::Bool},
        {"Victim", PT::Bool},         {"Fire", PT::Trigger},     {"Impact", PT::Trigger},
        {"Instant", PT::Trigger},     {"Interact", PT::Trigger}, {"EndInteraction", PT::Trigger},
        {"SilentKill", PT::Trigger}};
    for (const Parameter& p : parameters) {
        const int index = controller->FindParameter(p.name);
        // Fatal, because the index is used on the next line.
        ASSERT_GE(index, 0) << p.name;
        EXPECT_EQ(controller->Parameters()[index].type, p.type) << p.name;
    }
    // 0 would be a real idle, the first of kIdles, so the resting value has to be -1, which the
    // idle test also uses to stop.
    EXPECT_EQ(controller->Parameters()[controller->FindParameter("CurrentIdle")].defaultInt, -1);

    const AnimatorControllerLayer& base = controller->Layers()[0];
    EXPECT_EQ(base.states[base.defaultStateIndex].name, "Move");
    std::vector<std::string> states = {"Move",
                                       "Interact",
                                       "Unstun",
                                       "Stun",
                                       "Lying",
                                       "Hit",
                                       "IdleSwitcher",
                                       "Carried",
                                       "Seated",
                                       "SilentKill_Player",
                                       "SilentKill_Victim"};
    // The idles are states of the base layer too, under their bare names.
    states.insert(states.end(), std::begin(kIdles), std::end(kIdles));
    for (const std::string& name : states) {
        EXPECT_TRUE(std::any_of(base.states.begin(), base.states.end(),
                                [&](const AnimatorState& s) { return s.name == name; }))
            << name;
    }
    // Must be a layer above the base layer, whose index is 0; FindLayer's result is compared with
    // 1 for that reason.
    EXPECT_GE(controller->FindLayer("CarryBox"), 1);

    // Override controllers replace clips by these names, so a renamed clip would leave a swap with
    // no slot to fill.
    const char* const slots[] = {"Interact",           "SilentKill_Player",  "SilentKill_Victim",
                                 "Idle_aim",           "Walk_aim_F",         "Walk_aim_B",
                                 "Run_aim_F",          "Run_aim_B",          "Walk_strafe_aim_R",
                                 "Walk_strafe_aim_L",  "Walk_strafe_aim_FR", "Walk_strafe_aim_FL",
                                 "Walk_strafe_aim_BR", "Walk_strafe_aim_BL", "Guard_Shoot"};
    for (const char* slot : slots) {
        EXPECT_GE(controller->FindClip(slot), 0) << slot;
    }
    // An idle's end is recognised by this event, so each idle clip must carry it.
    for (const char* idle : kIdles) {
        const int clip = controller->FindClip(std::string("Idle_") + idle);
        ASSERT_GE(clip, 0) << idle;
        EXPECT_TRUE(controller->Clips()[clip]->HasEvent("OnEndIdle")) << idle;
    }
    for (const char* walk : {"Walk_F", "Run_F", "Walk_aim_F", "Walk_strafe_aim_BL"}) {
        EXPECT_TRUE(controller->Clips()[controller->FindClip(walk)]->HasEvent("FootStep")) << walk;
    }
}

TEST_F(HumanController, StunFallsLiesGetsUpAndReturnsToMove) {
    Character guard(world_, "Guard", Load());
    // The first step brings the animator into its default state.
    world_.Step(kFrame);
    ASSERT_TRUE(guard.SettledIn("Move"));
    EXPECT_FALSE(guard.renderer->IsVisible()) << "no camera shows it, and it still animates";

    // Hit and knocked down in one frame: the fall wins, and the hit is
    // spent while lying instead of playing after getting up.
    guard.animator->SetTrigger("Impact");
    guard.animator->SetBool("Stunned", true);
    ASSERT_TRUE(RunUntil([&] { return guard.SettledIn("Stun"); }));
    ASSERT_TRUE(RunUntil([&] { return guard.SettledIn("Lying"); }));
    // 60 frames are 2 s: Lying has to last as long as "Stunned" is set and not run out by itself.
    world_.RunFrames(60, kFrame);
    EXPECT_EQ(guard.State(), "Lying") << "lies while stunned";
    // Reading a trigger as a bool tells whether it is still waiting to be used.
    EXPECT_FALSE(guard.animator->GetBool("Impact"));

    guard.animator->SetBool("Stunned", false);
    ASSERT_TRUE(RunUntil([&] { return guard.SettledIn("Unstun"); }));
    ASSERT_TRUE(RunUntil([&] { return guard.SettledIn("Move"); }));
    // Checked on every frame for 1 s, since a leftover hit could start and finish between two
    // sparse checks.
    for (int i = 0; i < 30; ++i) {
        world_.Step(kFrame);
        ASSERT_TRUE(guard.SettledIn("Move")) << "frame " << i;
    }
    guard.animator->SetTrigger("Impact");
    // Only 10 frames, a third of a second: a hit has to show promptly. The way back to Move then
    // needs no further parameter.
    ASSERT_TRUE(RunUntil([&] { return guard.SettledIn("Hit"); }, 10));
    ASSERT_TRUE(RunUntil([&] { return guard.SettledIn("Move"); }));

    // "Instant" skips the fall, and getting up, without a transition.
    guard.animator->SetBool("Stunned", true);
    guard.animator->SetTrigger("Instant");
    // A single step must be enough. SettledIn also rules out a running transition, so a short
    // blend into Lying would fail here.
    world_.Step(kFrame);
    EXPECT_TRUE(guard.SettledIn("Lying"));
    guard.animator->SetBool("Stunned", false);
    guard.animator->SetTrigger("Instant");
    world_.Step(kFrame);
    EXPECT_TRUE(guard.SettledIn("Move"));
}

TEST_F(HumanController, BodyIsCarriedSeatedAndDropped) {
    Character body(world_, "Body", Load());
    body.animator->SetBool("Stunned", true);
    // Takes the shortcut to Lying, so that this test does not depend on the length of the fall.
    body.animator->SetTrigger("Instant");
    world_.Step(kFrame);
    ASSERT_TRUE(body.SettledIn("Lying"));
    body.animator->SetBool("CariedBody", true);
    ASSERT_TRUE(RunUntil([&] { return body.SettledIn("Carried"); }));
    body.animator->SetBool("OnSeat", true);
    ASSERT_TRUE(RunUntil([&] { return body.SettledIn("Seated"); }));
    // "CariedBody" is still set, so leaving the seat leads back to Carried. Clearing that as well
    // leads to Lying, because "Stunned" was never cleared.
    body.animator->SetBool("OnSeat", false);
    ASSERT_TRUE(RunUntil([&] { return body.SettledIn("Carried"); }));
    body.animator->SetBool("CariedBody", false);
    ASSERT_TRUE(RunUntil([&] { return body.SettledIn("Lying"); }));

    Character carrier(world_, "Carrier", Load());
    const int carry = carrier.animator->GetLayerIndex("CarryBody");
    ASSERT_GE(carry, 0);
    carrier.animator->SetBool("CaryingBody", true);
    // Asks for the layer directly, since SettledIn looks only at layer 0.
    ASSERT_TRUE(RunUntil([&] {
        return carrier.animator->GetCurrentAnimatorStateInfo(carry).IsName("CarryingBody");
    }));
    EXPECT_TRUE(carrier.SettledIn("Move")) << "the carrier walks on in its base layer";
}

TEST_F(HumanController, AnIdlePlaysOnceSendsOnEndIdleAndStopsIntoMove) {
    Character guard(world_, "Guard", Load());
    guard.animator->SetInteger("CurrentIdle", 3);  // Looks
    ASSERT_TRUE(RunUntil([&] { return guard.State() == "IdleSwitcher"; }));
    ASSERT_TRUE(RunUntil([&] { return guard.SettledIn("Looks"); }));
    // Entering the idle must not send the event yet; otherwise the wait below would prove nothing.
    EXPECT_EQ(guard.Calls("OnEndIdle"), 0);
    ASSERT_TRUE(RunUntil([&] { return guard.Calls("OnEndIdle") > 0; }));
    EXPECT_EQ(guard.Calls("OnEndIdle"), 1);
    // Between idles it passes the switcher, where a stop leads back to Move.
    ASSERT_TRUE(RunUntil([&] { return guard.State() == "IdleSwitcher"; }));
    // "CurrentIdle" has been 3 up to here, so this is the request to stop, made while the guard is
    // in the switcher.
    guard.animator->SetInteger("CurrentIdle", -1);
    ASSERT_TRUE(RunUntil([&] { return guard.SettledIn("Move"); }));
    // About 6.7 s in Move, in which no late or second event may arrive.
    world_.RunFrames(200, kFrame);
    EXPECT_EQ(guard.Calls("OnEndIdle"), 1);
    EXPECT_EQ(guard.State(), "Move");

    // Every idle of the list ends with its event.
    for (int i = 0; i < static_cast<int>(std::size(kIdles)); ++i) {
        const int before = guard.Calls("OnEndIdle");
        guard.animator->SetInteger("CurrentIdle", i);
        ASSERT_TRUE(RunUntil([&] { return guard.SettledIn(kIdles[i]); })) << kIdles[i];
        ASSERT_TRUE(RunUntil([&] { return guard.Calls("OnEndIdle") > before; })) << kIdles[i];
        // Here the stop is requested as soon as the event arrives, not after waiting for the
        // switcher as above; Move has to be reached either way.
        guard.animator->SetInteger("CurrentIdle", -1);
        ASSERT_TRUE(RunUntil([&] { return guard.SettledIn("Move"); })) << kIdles[i];
    }
}

TEST_F(HumanController, AimBlendsTheLocomotionAndSurvivesAWeaponSwap) {
    Character guard(world_, "Guard", Load());
    // Adds up the weights because a clip may be listed more than once, and gives 0 for a clip that
    // is not listed.
    const auto weightOf = [&](const std::string& clip) {
        float w = 0;
        for (const AnimatorClipInfo& info : guard.animator->GetCurrentAnimatorClipInfo(0)) {
            if (info.clip->Name() == clip) {
                w += info.weight;
            }
        }
        return w;
    };
    struct Case {
        float aim;
        float relaxed;
        float aimed;
    };
    // With "Speed" still at its default only the idle clips have weight, so the relaxed one gets 1
    // - Aim and the aimed one gets Aim.
    for (const Case& c : {Case{0, 1, 0}, Case{0.5f, 0.5f, 0.5f}, Case{1, 0, 1}}) {
        guard.animator->SetFloat("Aim", c.aim);
        world_.Step(kFrame);
        EXPECT_NEAR(weightOf("Idle"), c.relaxed, 1e-5f) << "Aim " << c.aim;
        EXPECT_NEAR(weightOf("Idle_aim"), c.aimed, 1e-5f) << "Aim " << c.aim;
    }
    EXPECT_EQ(guard.animator->GetFloat("Aim"), 1.0f) << "read back exactly";
    // The aimed walk takes the full weight at this speed, with no share left for idle or run. The
    // 40 frames, about 1.3 s, give it time to send a footstep.
    guard.animator->SetFloat("Speed", 0.5f);
    world_.RunFrames(40, kFrame);
    EXPECT_NEAR(weightOf("Walk_aim_F"), 1, 1e-5f);
    EXPECT_GT(guard.Calls("FootStep"), 0);

    const int carryBox = guard.animator->GetLayerIndex("CarryBox");
    // Differs from the layer's starting weight of 0, so a swap that reset the layers would be
    // noticed.
    guard.animator->SetLayerWeight(carryBox, 0.25f);
    const float time = guard.animator->GetCurrentAnimatorStateInfo(0).NormalizedTime();
    const auto pistolWalk = ClipAt("Animation/Clips/Pistol/Pistol_Walk_F");
    guard.Swap(
        {{"Idle_aim", ClipAt("Animation/Clips/Pistol/Pistol_Idle")}, {"Walk_aim_F", pistolWalk}});
    // Checked before the world steps again, so the swap itself must keep the state, its time, the
    // parameters and the layer weights. Comparing the time for equality works only because no
    // frame lies between.
    EXPECT_TRUE(guard.SettledIn("Move"));
    EXPECT_FLOAT_EQ(guard.animator->GetCurrentAnimatorStateInfo(0).NormalizedTime(), time);
    EXPECT_EQ(guard.animator->GetFloat("Aim"), 1.0f);
    EXPECT_FLOAT_EQ(guard.animator->GetLayerWeight(carryBox), 0.25f);
    // After one step the weight must be found under the new clip's name.
    world_.Step(kFrame);
    EXPECT_NEAR(weightOf(pistolWalk->Name()), 1, 1e-5f);
}

TEST_F(HumanController, CarryBoxLayerWeightIsSetByName) {
    Character guard(world_, "Guard", Load());
    const int layer = guard.animator->GetLayerIndex("CarryBox");
    ASSERT_GE(layer, 1);
    EXPECT_EQ(guard.animator->GetLayerWeight(layer), 0.0f) << "off until a box is held";
    guard.animator->SetLayerWeight(layer, 1);
    world_.Step(kFrame);
    // Read back after a step, so the animator must not overwrite a weight set from outside.
    EXPECT_EQ(guard.animator->GetLayerWeight(layer), 1.0f);
    EXPECT_TRUE(guard.animator->GetCurrentAnimatorStateInfo(layer).IsName("CarryBox"));
}

// The interaction's waits: the "Interact" state settles, its normalised time
// reaches 0.9, "EndInteraction" leads back to Move.
TEST_F(HumanController, InteractionPlaysTheSwappedClipUntilEndInteraction) {
    Character player(world_, "Player", Load());
    // An end left over from an interaction that never got going is spent in
    // Move, so it cannot cut the next one short.
    player.animator->SetTrigger("EndInteraction");
    world_.Step(kFrame);
    EXPECT_FALSE(player.animator->GetBool("EndInteraction"));
    const auto getIn = ClipAt("Animation/Clips/Containers/Locker_GetIn");
    // The clip is swapped in before the trigger is set, so the state starts with it. The length
    // check below shows that it is the new clip that plays.
    player.Swap({{"Interact", getIn}});
    player.animator->SetTrigger("Interact");
    ASSERT_TRUE(RunUntil([&] { return player.SettledIn("Interact"); }, 15)) << "within 0.5 s";
    EXPECT_FLOAT_EQ(player.animator->GetCurrentAnimatorStateInfo(0).Length(), getIn->Length());
    ASSERT_TRUE(RunUntil(
        [&] { return player.animator->GetCurrentAnimatorStateInfo(0).NormalizedTime() >= 0.9f; }));
    // The clip is nearly over and the state still holds: it is the trigger that ends the
    // interaction.
    EXPECT_EQ(player.State(), "Interact");
    player.animator->SetTrigger("EndInteraction");
    ASSERT_TRUE(RunUntil([&] { return player.SettledIn("Move"); }, 30));

    // A body pulled out of a hiding place plays it lying and lies on after.
    Character body(world_, "Body", Load());
    body.animator->SetBool("Stunned", true);
    body.animator->SetTrigger("Instant");
    // No step has run since "Instant" was set, so the controller is replaced while that trigger is
    // still pending.
    body.Swap({{"Interact", ClipAt("Animation/Clips/Containers/Locker_TakenOut")}});
    body.animator->SetTrigger("Interact");
    ASSERT_TRUE(RunUntil([&] { return body.SettledIn("Interact"); }, 15));
    body.animator->SetTrigger("EndInteraction");
    // Ends in Lying and not in Move as for the player, because "Stunned" is still set.
    ASSERT_TRUE(RunUntil([&] { return body.SettledIn("Lying"); }, 30));
}

// Killer and victim, the victim already knocked down by the kill: both play
// their half of a pair; the killer ends in Move, the victim lying.
TEST_F(HumanController, SilentKillPlaysBothHalvesOfAPair) {
    const nlohmann::json config = ReadConfig();
    ASSERT_FALSE(config.is_discarded());
    const nlohmann::json& pair = config["fields"]["BackSilentKill"].at(0);
    Character killer(world_, "Player", Load());
    Character victim(world_, "Guard", Load());
    victim.animator->SetBool("Stunned", true);
    // Three frames, 0.1 s: the kill is to start while the victim has barely begun to fall. The
    // transition into Stun may still be running, hence the two accepted states.
    world_.RunFrames(3, kFrame);
    ASSERT_TRUE(victim.State() == "Stun" || victim.State() == "Move");

    killer.Swap({{"SilentKill_Player", ClipAt(pair["PlayerAnimation"].get<std::string>())}});
    victim.Swap({{"SilentKill_Victim", ClipAt(pair["TargetAnimation"].get<std::string>())}});
    world_.Step(kFrame);
    // Both get the same trigger, and "Victim" picks the half each one plays. No step runs inside
    // the loop, so both see their complete set of parameters in the same frame.
    for (Character* c : {&killer, &victim}) {
        c->animator->SetTrigger("SilentKill");
        c->animator->SetBool("Victim", c == &victim);
        c->animator->SetInteger("AnimationIndex", 0);
    }
    world_.Step(kFrame);
    ASSERT_TRUE(RunUntil([&] { return killer.SettledIn("SilentKill_Player"); }, 10));
    // One world steps both characters, so the victim has moved on while the killer was waited for.
    // RunUntil looks before it steps and accepts a state that is already reached.
    ASSERT_TRUE(RunUntil([&] { return victim.SettledIn("SilentKill_Victim"); }, 10));
    ASSERT_TRUE(RunUntil([&] { return killer.SettledIn("Move"); }));
    ASSERT_TRUE(RunUntil([&] { return victim.SettledIn("Lying"); }));
}

// Every clip the configuration names loads as a clip; both kill lists have a
// pair; every weapon set names its eighteen clips.
TEST_F(HumanController, AnimationConfigNamesLoadableClips) {
    const nlohmann::json config = ReadConfig();
    ASSERT_FALSE(config.is_discarded());
    EXPECT_EQ(config["type"], "AnimationConfig");
    const nlohmann::json& fields = config["fields"];
    // Collected first and loaded at the end, so the structure of the configuration is checked
    // before any clip.
    std::vector<std::string> paths;
    for (const char* list : {"FrontSilentKill", "BackSilentKill"}) {
        ASSERT_GE(fields[list].size(), 1u) << list;
        for (const auto& pair : fields[list]) {
            // A missing key makes at() throw, which fails the test.
            paths.push_back(pair.at("PlayerAnimation"));
            paths.push_back(pair.at("TargetAnimation"));
        }
    }
    ASSERT_GE(fields["ContainerAnimations"].size(), 1u);
    for (const auto& set : fields["ContainerAnimations"]) {
        EXPECT_FALSE(set.at("Name").get<std::string>().empty());
        for (const char* clip :
             {"GetInAnimation", "GetOutAnimation", "TakeOutAnimation", "TakenOutAnimation"}) {
            paths.push_back(set.at(clip));
        }
    }
    ASSERT_GE(fields["WeaponAnimations"].size(), 1u);
    for (const auto& set : fields["WeaponAnimations"]) {
        // Eighteen clips and the "Name" entry. The loop below takes every other key as a path, so
        // the clip keys need not be listed here.
        EXPECT_EQ(set.size(), 19u) << set.at("Name");
        for (auto it = set.begin(); it != set.end(); ++it) {
            if (it.key() != "Name") {
                paths.push_back(*it);
            }
        }
    }
    for (const std::string& path : paths) {
        // The result is not needed: ClipAt reports a failed load with its path and carries on, so
        // one run names every broken entry.
        ClipAt(path);
    }
}

}  // namespace
}  // namespace engine
