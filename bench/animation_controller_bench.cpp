// Frame cost of the human characters' animation drivers: 200 characters
// playing the human animator controller, with their animation controllers
// (locomotion blend, torso twist, pose display) against the animators alone.
// The difference is the drivers' overhead.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorService.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/MovementController.h"
#include "game/characters/character/StatePoseDisplay.h"

namespace {

using Ostrel::Character::AnimationController;
using Ostrel::Character::MovementController;
using Ostrel::Character::StatePoseDisplay;

// Builds the same crowd with or without the driver components and times a world step of each, so
// that subtracting one figure from the other leaves the drivers' share. The Crowd constructor
// loads the shared controller, builds the object hierarchies, varies the animation parameters and
// plays 30 frames. CheckAdvancing then proves the set-up before either timed loop starts, because
// a crowd that stands still would give a meaningless figure.
constexpr int kCharacters = 200;
constexpr float kFrame = 1.0f / 30.0f;

std::filesystem::path ContentResources() {
    return std::filesystem::path(STEALTH_CONTENT_DIR) / "resources";
}

// 200 characters as the templates build their animation parts; `drivers`
// false leaves only the models with their animators.
struct Crowd {
    explicit Crowd(bool drivers) {
        // Lives until the constructor returns, so it covers the warm-up frames too, but not the
        // steps taken by the check or the timed loops.
        const engine::LogCapture quiet;  // no agents here: their warnings are expected
        // Must come before the Load below, whose path is relative to this root.
        engine::Resources::SetRoot(ContentResources());
        (void)engine::AnimatorService::Of(world);
        engine::Scene& scene = world.CreateScene("Bench");
        (void)world.SetActiveScene(scene);
        const auto controller =
            engine::Resources::Load<engine::AnimatorController>("Animation/Human");
        for (int i = 0; i < kCharacters; ++i) {
            engine::GameObject& root =
                world.CreateGameObject("Character" + std::to_string(i), &scene);
            // Rows of 20, one unit apart: character 47 stands at x = 7, z = 2. The integer
            // division gives the row.
            root.GetTransform().SetPosition(
                {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
            // Each character is a chain of root, model, pelvis and spine. The animator goes on the
            // model, while the drivers go on the root.
            engine::GameObject& model = world.CreateGameObject("Model", &scene);
            model.GetTransform().SetParent(&root.GetTransform(), false);
            engine::GameObject& pelvis = world.CreateGameObject("Bip001 Pelvis", &scene);
            pelvis.GetTransform().SetParent(&model.GetTransform(), false);
            engine::GameObject& spine = world.CreateGameObject("Bip001 Spine", &scene);
            spine.GetTransform().SetParent(&pelvis.GetTransform(), false);
            auto& animator = model.AddComponent<engine::Animator>();
            animator.SetController(controller);
            // Added last, when the model, its bones and its animator are already in place.
            if (drivers) {
                root.AddComponent<MovementController>();
                auto& animation = root.AddComponent<AnimationController>();
                // The x part cycles through -1, 0 and 1, so the characters look to either side or
                // straight along z. Character 5 gets (1, 0, 1).
                animation.SetLookDirection({static_cast<float>(i % 3) - 1.0f, 0, 1});
                root.AddComponent<StatePoseDisplay>();
            }
            // Spread the crowd over idles and look-arounds, as a level's guards are.
            if (i % 4 == 1) {
                // A quarter of the crowd gets here, with idles from 0 to 8: character 13 gets idle
                // 4. The next quarter looks around, and the other half keeps the controller's
                // defaults.
                animator.SetInteger("CurrentIdle", i % 9);
            } else if (i % 4 == 2) {
                animator.SetBool("LookAround", true);
            }
        }
        for (int frame = 0; frame < 30; ++frame) {
            world.Step(kFrame);
        }
    }
    engine::World world;
};

// Whether the crowd's animators advance (a check of the set-up, not timed).
void CheckAdvancing(Crowd& crowd, benchmark::State& state) {
    std::vector<engine::Animator*> animators;
    // Relies on the constructor having made its scene the active one. Only the characters' roots
    // are listed, as models and bones are parented, hence the search through children.
    for (engine::GameObject* root : crowd.world.ActiveScene()->GetRootGameObjects()) {
        if (auto* a = root->GetComponentInChildren<engine::Animator>()) {
            animators.push_back(a);
        }
    }
    // Samples layer 0 of the first animator on both sides of one untimed step. An empty crowd
    // yields 0 twice and is caught by the count below.
    const float before =
        animators.empty() ? 0 : animators.front()->GetCurrentAnimatorStateInfo(0).NormalizedTime();
    crowd.world.Step(kFrame);
    const float after =
        animators.empty() ? 0 : animators.front()->GetCurrentAnimatorStateInfo(0).NormalizedTime();
    // Requires one animator per character and a strict advance. Writing it as !(after > before)
    // also rejects a NaN, for which every ordering comparison is false.
    if (animators.size() != kCharacters || !(after > before)) {
        // After this call the caller's loop over state runs no iterations, so no time is reported
        // for a broken set-up.
        state.SkipWithError("the crowd's animators do not advance");
    }
}

void BM_200AnimatorsAlone(benchmark::State& state) {
    Crowd crowd(false);
    CheckAdvancing(crowd, state);
    for (auto _ : state) {
        crowd.world.Step(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_200AnimatorsAlone)->Unit(benchmark::kMicrosecond);

// Must keep the same steps as BM_200AnimatorsAlone apart from the flag, or the difference between
// the two would no longer be the drivers' cost alone.
void BM_200AnimationControllersWithTheirAnimators(benchmark::State& state) {
    Crowd crowd(true);
    CheckAdvancing(crowd, state);
    for (auto _ : state) {
        crowd.world.Step(kFrame);
    }
    // Counts characters, not components, so the per-item rates of both benchmarks compare
    // directly.
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_200AnimationControllersWithTheirAnimators)->Unit(benchmark::kMicrosecond);

}  // namespace
