// Queries bring only the colliders that changed up to date. A table of changes, applied one
// after the other to one scene, each followed by probes along a row of slots that must see
// exactly the colliders standing there: a collider left with a stale broadphase box, or one
// missed by the bookkeeping of changes, shows as a wrong name at a slot. The table runs alone,
// among a crowd of colliders far away that stand still, and among a crowd that moves before
// every change, so that both ways of finding the colliders below moved transforms are
// exercised: walking down from each moved transform (few moved among many colliders) and
// checking every collider's parents (many moved).
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace engine::test {
namespace {

constexpr int kSlots = 9;  // probes at x = 0, 3, ..., 24
constexpr float kPitch = 3.0f;

// Colliders far from the probes, and whether they move before each change.
struct Crowd {
    int size = 0;
    bool moving = false;
};

class ColliderUpdates : public PhysicsTest, public ::testing::WithParamInterface<Crowd> {
public:
    // For the table's changes.
    using PhysicsTest::MakeBox;
    using PhysicsTest::world;

    ColliderUpdates() {
        a = &MakeBox("A", Slot(0), {1, 1, 1});
        b = &MakeBox("B", Slot(1), {1, 1, 1});
        c = &MakeBox("C", Slot(2), {1, 1, 1});
        d = &MakeBox("D", Slot(3), {1, 1, 1});
        GameObject& p = world.CreateGameObject("P");
        p.GetTransform().SetPosition(Slot(4));
        parent = &p.GetTransform();
        GameObject& e = world.CreateGameObject("E");
        e.GetTransform().SetParent(parent, false);
        e.AddComponent<BoxCollider>().SetSize({1, 1, 1});
        child = &e.GetTransform();
        for (int i = 0; i < GetParam().size; ++i) {
            far.push_back(&MakeBox("Far " + std::to_string(i), FarSlot(i, 0), {1, 1, 1}));
        }
    }

    static Vector3 FarSlot(int i, int round) {
        return {kPitch * static_cast<float>(i), 0, 100.0f + static_cast<float>(round % 2)};
    }

    void MoveTheCrowd(int round) {
        if (GetParam().moving) {
            for (std::size_t i = 0; i < far.size(); ++i) {
                far[i]->GetTransform().SetPosition(FarSlot(static_cast<int>(i), round));
            }
        }
    }

    static Vector3 Slot(int i) { return {kPitch * static_cast<float>(i), 0, 0}; }

    // "name@slot" for every collider each probe finds, slot by slot; the probes leave out
    // the Glass layer.
    std::string Seen() {
        const LayerMask mask = LayerMask::EverythingExcept({"Glass"});
        std::string seen;
        for (int i = 0; i < kSlots; ++i) {
            for (Collider* found : Physics::OverlapSphere(Slot(i), 0.2f, mask)) {
                seen += (seen.empty() ? "" : " ") + found->GetGameObject().Name() + "@" +
                        std::to_string(i);
            }
        }
        return seen;
    }

    BoxCollider* a = nullptr;
    BoxCollider* b = nullptr;
    BoxCollider* c = nullptr;
    BoxCollider* d = nullptr;
    Transform* parent = nullptr;
    Transform* child = nullptr;
    std::vector<BoxCollider*> far;
};

struct Change {
    const char* what;
    std::function<void(ColliderUpdates&)> apply;
    const char* seen;
};

TEST_P(ColliderUpdates, EveryQueryAfterAChangeSeesExactlyTheCollidersThere) {
    using F = ColliderUpdates;
    const std::vector<Change> changes = {
        {"nothing yet", [](F&) {}, "A@0 B@1 C@2 D@3 E@4"},
        {"one moves", [](F& f) { f.a->GetTransform().SetPosition(F::Slot(5)); },
         "B@1 C@2 D@3 E@4 A@5"},
        {"a parent carries its child", [](F& f) { f.parent->SetPosition(F::Slot(6)); },
         "B@1 C@2 D@3 A@5 E@6"},
        {"a parent's scale stretches its child",
         [](F& f) {
             f.parent->SetLocalScale({7, 1, 1});
         },
         "B@1 C@2 D@3 A@5 E@5 E@6 E@7"},
        {"a shape grows",
         [](F& f) {
             f.b->SetSize({7, 1, 1});
         },
         "B@0 B@1 B@2 C@2 D@3 A@5 E@5 E@6 E@7"},
        {"a centre moves",
         [](F& f) {
             f.b->SetSize({1, 1, 1});
             f.b->SetCenter({-kPitch, 0, 0});
         },
         "B@0 C@2 D@3 A@5 E@5 E@6 E@7"},
        {"a collider is switched off", [](F& f) { f.c->SetEnabled(false); },
         "B@0 D@3 A@5 E@5 E@6 E@7"},
        {"it moves while off and comes back on",
         [](F& f) {
             f.c->GetTransform().SetPosition(F::Slot(8));
             f.c->SetEnabled(true);
         },
         "B@0 D@3 A@5 E@5 E@6 E@7 C@8"},
        {"an object is deactivated", [](F& f) { f.d->GetGameObject().SetActive(false); },
         "B@0 A@5 E@5 E@6 E@7 C@8"},
        {"it moves while inactive and comes back",
         [](F& f) {
             f.d->GetTransform().SetPosition(F::Slot(2));
             f.d->GetGameObject().SetActive(true);
         },
         "B@0 D@2 A@5 E@5 E@6 E@7 C@8"},
        {"a collider is added and moved at once",
         [](F& f) {
             BoxCollider& n = f.MakeBox("N", F::Slot(1), {1, 1, 1});
             n.GetTransform().SetPosition(F::Slot(3));
         },
         "B@0 D@2 N@3 A@5 E@5 E@6 E@7 C@8"},
        {"a moved collider is destroyed before the query",
         [](F& f) {
             GameObject* n = f.world.Find("N");
             n->GetTransform().SetPosition(F::Slot(4));
             f.world.DestroyImmediate(n);
         },
         "B@0 D@2 A@5 E@5 E@6 E@7 C@8"},
        {"an object's layer leaves the mask",
         [](F& f) { f.a->GetGameObject().SetLayer(kGlassLayer); }, "B@0 D@2 E@5 E@6 E@7 C@8"},
        {"a child leaves its parent, keeping its local pose",
         [](F& f) {
             f.parent->SetLocalScale({1, 1, 1});
             f.child->SetParent(nullptr, false);
         },
         "B@0 E@0 D@2 C@8"},
        {"everything moves many times in one go",
         [](F& f) {
             for (int round = 0; round < 200; ++round) {
                 for (BoxCollider* box : {f.b, f.c, f.d}) {
                     box->GetTransform().SetPosition(F::Slot(round % kSlots));
                 }
             }
             f.b->GetTransform().SetPosition(F::Slot(7));
             f.child->SetPosition(F::Slot(1));
         },
         "C@1 D@1 E@1 B@6"},
    };
    int round = 0;
    for (const Change& change : changes) {
        MoveTheCrowd(++round);
        change.apply(*this);
        EXPECT_EQ(Seen(), change.seen) << change.what;
    }
}

INSTANTIATE_TEST_SUITE_P(AloneAndInACrowd, ColliderUpdates,
                         ::testing::Values(Crowd{0, false}, Crowd{40, false}, Crowd{40, true}),
                         [](const ::testing::TestParamInfo<Crowd>& info) {
                             return info.param.size == 0 ? std::string("Alone")
                                    : info.param.moving  ? std::string("AmongAMovingCrowd")
                                                         : std::string("AmongAStillCrowd");
                         });

}  // namespace
}  // namespace engine::test
