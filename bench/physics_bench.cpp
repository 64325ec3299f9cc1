// 100,000 ray casts against a scene of 2,000 colliders, through the physics
// layer and directly through Bullet's collision world built the same way, so
// that the layer's overhead reads as the ratio of the two; and how the cost
// of bringing the colliders up to date grows with their number (the first
// query after N colliders are added, a query after one of N moves).
#include <benchmark/benchmark.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

namespace {

using engine::Vector3;

// Also the reference count for SceneOf, which keeps the density of this many colliders on a kArea
// square.
constexpr int kColliders = 2000;
constexpr int kRays = 100000;
constexpr float kArea = 100.0f;  // metres square
constexpr float kRayLength = 20.0f;

enum class Kind { Box, Sphere, Capsule };

// One collider of the scene: a root object at a position with a shape.
struct Placed {
    Kind kind;
    Vector3 position;
    Vector3 size;  // box edges; sphere and capsule: x radius, y height
    // Degrees about the vertical axis; the Bullet scene converts them to radians.
    float yaw;
};

// `count` colliders over a square of `area` metres a side.
std::vector<Placed> MakeScene(int count = kColliders, float area = kArea) {
    // The fixed seed makes each call with the same arguments return the same scene, so the layer
    // and Bullet are measured on equal colliders.
    std::mt19937 rng(20240601u);
    std::uniform_real_distribution<float> across(-area / 2, area / 2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Placed> scene;
    for (int i = 0; i < count; ++i) {
        Placed p;
        // Out of every five colliders three are boxes, one is a sphere and one a capsule: 1,200,
        // 400 and 400 of the default 2,000.
        const int pick = i % 5;
        p.kind = pick < 3 ? Kind::Box : (pick == 3 ? Kind::Sphere : Kind::Capsule);
        // Values in braces are drawn from left to right, so the order of the draws is fixed.
        // Adding or moving a draw changes every collider after it.
        p.position = {across(rng), 1.5f * unit(rng), across(rng)};
        // Widths and depths run from 0.3 to 2.3 m, heights from 0.5 to 3 m.
        p.size = {0.3f + 2.0f * unit(rng), 0.5f + 2.5f * unit(rng), 0.3f + 2.0f * unit(rng)};
        p.yaw = 360.0f * unit(rng);
        scene.push_back(p);
    }
    return scene;
}

struct RaySpec {
    Vector3 origin;
    Vector3 direction;
};

std::vector<RaySpec> MakeRays() {
    std::mt19937 rng(7u);
    std::uniform_real_distribution<float> across(-kArea / 2, kArea / 2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<RaySpec> rays;
    rays.reserve(kRays);
    for (int i = 0; i < kRays; ++i) {
        const float angle = 6.2831853f * unit(rng);
        // The horizontal part has length 1 and the vertical part lies within 0.1 of zero, so rays
        // tilt by less than 6 degrees and mostly run along the layer of colliders.
        const Vector3 d(std::sin(angle), 0.2f * (unit(rng) - 0.5f), std::cos(angle));
        // Unit length matters: the Bullet benchmarks multiply the direction by kRayLength to find
        // the ray's end, so any other length would change their reach.
        rays.push_back({{across(rng), 0.5f + 2.0f * unit(rng), across(rng)}, d.Normalized()});
    }
    return rays;
}

// ---- through the physics layer ----

struct LayerScene {
    engine::World world;
    explicit LayerScene(const std::vector<Placed>& scene) { Fill(world, scene); }

    // Static, so that BM_FirstQueryAfterAdding can fill a world that already exists.
    static void Fill(engine::World& world, const std::vector<Placed>& scene) {
        for (const Placed& p : scene) {
            engine::GameObject& o = world.CreateGameObject("c");
            o.GetTransform().SetPosition(p.position);
            o.GetTransform().SetEulerAngles({0, p.yaw, 0});
            switch (p.kind) {
                case Kind::Box:
                    o.AddComponent<engine::BoxCollider>().SetSize(p.size);
                    break;
                case Kind::Sphere:
                    // Half of x is the radius, so spheres measure 0.15 to 1.15 m; BulletScene uses
                    // the same factor.
                    o.AddComponent<engine::SphereCollider>().SetRadius(p.size.x * 0.5f);
                    break;
                case Kind::Capsule: {
                    auto& c = o.AddComponent<engine::CapsuleCollider>();
                    // A quarter of x for capsules, as in BulletScene. The factors in the two
                    // scenes must change together or the ratio compares different shapes.
                    c.SetRadius(p.size.x * 0.25f);
                    c.SetHeight(p.size.y);
                    break;
                }
            }
        }
    }
};

void BM_LayerRaycast100k(benchmark::State& state) {
    // Scene and rays are made before the timed loop, but the first cast still pays for bringing
    // the colliders into Bullet's world.
    LayerScene scene(MakeScene());
    const std::vector<RaySpec> rays = MakeRays();
    int hits = 0;
    for (auto _ : state) {
        for (const RaySpec& r : rays) {
            engine::RaycastHit hit;
            // The returned bool adds 1 for a hit and 0 for a miss.
            hits += engine::Physics::Raycast(engine::Ray(r.origin, r.direction), hit, kRayLength);
        }
    }
    // Using the sum keeps the compiler from dropping the casts.
    benchmark::DoNotOptimize(hits);
    // Hits per pass over all rays. A clear difference from the Bullet benchmark's counter would
    // mean that the two scenes don't match.
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_LayerRaycast100k)->Unit(benchmark::kMillisecond);

void BM_LayerRaycastAll100k(benchmark::State& state) {
    LayerScene scene(MakeScene());
    const std::vector<RaySpec> rays = MakeRays();
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const RaySpec& r : rays) {
            // Counts every collider along the ray, not just the nearest, and the time includes
            // building the returned list.
            hits +=
                engine::Physics::RaycastAll(engine::Ray(r.origin, r.direction), kRayLength).size();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_LayerRaycastAll100k)->Unit(benchmark::kMillisecond);

// One collider moves before every ray: each query then re-checks the pose
// of every collider. 1,000 rays, as this is the slow path.
void BM_LayerRaycastAfterAMove1k(benchmark::State& state) {
    LayerScene scene(MakeScene());
    const std::vector<RaySpec> rays = MakeRays();
    // The mover comes on top of the scene, as collider number 2,001.
    engine::Transform& mover = scene.world.CreateGameObject("mover").GetTransform();
    mover.GetGameObject().AddComponent<engine::SphereCollider>();
    int hits = 0;
    float x = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // x grows by a millimetre per ray and isn't reset between iterations, so every query
            // finds a changed pose.
            mover.SetPosition({x += 0.001f, 1, 0});
            engine::RaycastHit hit;
            hits += engine::Physics::Raycast(engine::Ray(rays[i].origin, rays[i].direction), hit,
                                             kRayLength);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LayerRaycastAfterAMove1k)->Unit(benchmark::kMillisecond);

// ---- growth with the number of colliders ----

// The same density as the fixed scene above, over a larger square.
std::vector<Placed> SceneOf(std::int64_t count) {
    // The side grows with the square root of the count: 8,000 colliders get 200 m, which is 0.2
    // per square metre, just as 2,000 on 100 m. The cast to float matters, since 1000 / 2000 in
    // integers would be 0.
    const float area = kArea * std::sqrt(static_cast<float>(count) / kColliders);
    return MakeScene(static_cast<int>(count), area);
}

// The first query after N colliders were added (and sized) to a world
// whose physics exists already: it brings every new collider into Bullet's
// world. Only the query is timed.
void BM_FirstQueryAfterAdding(benchmark::State& state) {
    const std::vector<Placed> placed = SceneOf(state.range(0));
    const std::vector<RaySpec> rays = MakeRays();
    int hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a new world, because only the first query after the adding does the
        // work being measured.
        auto world = std::make_unique<engine::World>();
        world->CreateGameObject("first").AddComponent<engine::SphereCollider>();
        {
            engine::RaycastHit warm;
            // This untimed cast makes the new world set up its physics now, with a single
            // collider, so that the cost stays out of the timed query.
            hits += engine::Physics::Raycast(engine::Ray(rays[0].origin, rays[0].direction), warm,
                                             kRayLength);
        }
        // Adding and sizing the colliders is left untimed; what they cost the next query is what
        // counts.
        LayerScene::Fill(*world, placed);
        state.ResumeTiming();
        engine::RaycastHit hit;
        hits += engine::Physics::Raycast(engine::Ray(rays[1].origin, rays[1].direction), hit,
                                         kRayLength);
        state.PauseTiming();
        // Tearing down N colliders happens while the timer is stopped. The timer must run again
        // before the loop comes round.
        world.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(hits);
}
// The iteration count is fixed because the untimed set-up is far longer than the single timed
// query, and the library, which looks at timed work only, could otherwise ask for a great many
// rounds.
BENCHMARK(BM_FirstQueryAfterAdding)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Iterations(8)
    ->Unit(benchmark::kMicrosecond);

// One of N colliders moves before every ray cast (after a first query that
// brought them all in).
void BM_QueryAfterOneMoves(benchmark::State& state) {
    LayerScene scene(SceneOf(state.range(0)));
    const std::vector<RaySpec> rays = MakeRays();
    engine::Transform& mover = scene.world.CreateGameObject("mover").GetTransform();
    mover.GetGameObject().AddComponent<engine::SphereCollider>();
    int hits = 0;
    {
        engine::RaycastHit warm;
        // Brings all colliders in before the loop, so the loop measures only the update after one
        // move and the cast itself.
        hits += engine::Physics::Raycast(engine::Ray(rays[0].origin, rays[0].direction), warm,
                                         kRayLength);
    }
    float x = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        mover.SetPosition({x += 0.001f, 1, 0});
        // Each iteration casts another ray and starts over after the last, so the result doesn't
        // hang on one ray's path.
        const RaySpec& r = rays[i++ % rays.size()];
        engine::RaycastHit hit;
        hits += engine::Physics::Raycast(engine::Ray(r.origin, r.direction), hit, kRayLength);
    }
    benchmark::DoNotOptimize(hits);
}
// The counts double from step to step, so a cost that grows in proportion to the colliders shows
// as a time that doubles too.
BENCHMARK(BM_QueryAfterOneMoves)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMicrosecond);

// ---- directly through Bullet ----

struct BulletScene {
    // The order of these members matters: the dispatcher takes the configuration, and the world
    // takes all three above it. Members are destroyed in reverse, so the world goes before what it
    // uses.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    // Bullet keeps plain pointers to shapes and objects, and these vectors own them. Objects are
    // declared after shapes, so they are destroyed before the shapes they point to.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit BulletScene(const std::vector<Placed>& scene) {
        for (const Placed& p : scene) {
            switch (p.kind) {
                case Kind::Box:
                    // Bullet's box takes half sizes, hence the 0.5 on the full edges.
                    shapes.push_back(std::make_unique<btBoxShape>(
                        btVector3(p.size.x, p.size.y, p.size.z) * 0.5f));
                    break;
                case Kind::Sphere:
                    shapes.push_back(std::make_unique<btSphereShape>(p.size.x * 0.5f));
                    break;
                case Kind::Capsule: {
                    const float r = p.size.x * 0.25f;
                    shapes.push_back(
                        std::make_unique<btCapsuleShape>(r, std::max(0.0f, p.size.y - 2 * r)));
                    break;
                }
            }
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shapes.back().get());
            btQuaternion q;
            // The arguments are the turns about z, y and x in radians, so only the middle one is
            // set: a yaw of 90 becomes about 1.571.
            q.setEulerZYX(0, p.yaw * 3.14159265f / 180.0f, 0);
            object->setWorldTransform(
                btTransform(q, btVector3(p.position.x, p.position.y, p.position.z)));
            // The object goes in after its shape and transform are set, because Bullet works out
            // its bounds for the broadphase at this point.
            world.addCollisionObject(object.get());
            objects.push_back(std::move(object));
        }
    }
    ~BulletScene() {
        // The vectors are destroyed before the world, so the objects are taken out first;
        // otherwise the world would be left with pointers to freed objects.
        for (auto& o : objects) {
            world.removeCollisionObject(o.get());
        }
    }
};

void BM_BulletRaycast100k(benchmark::State& state) {
    BulletScene scene(MakeScene());
    const std::vector<RaySpec> rays = MakeRays();
    int hits = 0;
    for (auto _ : state) {
        for (const RaySpec& r : rays) {
            const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
            // rayTest takes two end points rather than a direction and a length.
            const btVector3 to =
                from + btVector3(r.direction.x, r.direction.y, r.direction.z) * kRayLength;
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            // Selects Bullet's GJK convex cast for the ray tests instead of its default method.
            callback.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            scene.world.rayTest(from, to, callback);
            // This callback keeps only the nearest hit, so a ray counts once however many
            // colliders it crosses.
            hits += callback.hasHit();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_BulletRaycast100k)->Unit(benchmark::kMillisecond);

void BM_BulletRaycastAll100k(benchmark::State& state) {
    BulletScene scene(MakeScene());
    const std::vector<RaySpec> rays = MakeRays();
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const RaySpec& r : rays) {
            const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
            const btVector3 to =
                from + btVector3(r.direction.x, r.direction.y, r.direction.z) * kRayLength;
            // Unlike the closest-hit callback, this one doesn't shorten the ray at a hit, so
            // colliders behind the first are tested and recorded too.
            btCollisionWorld::AllHitsRayResultCallback callback(from, to);
            callback.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            scene.world.rayTest(from, to, callback);
            hits += static_cast<std::size_t>(callback.m_collisionObjects.size());
        }
    }
    benchmark::DoNotOptimize(hits);
    // The average number of colliders hit in one pass, to be set against the counter of
    // BM_LayerRaycastAll100k.
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_BulletRaycastAll100k)->Unit(benchmark::kMillisecond);

}  // namespace
