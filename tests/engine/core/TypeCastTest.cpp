/*
 * Compares TypeCast with dynamic_cast over components that carry none, one or two extra
 * interfaces, then checks that component lookups on a GameObject find the same interfaces. The
 * classes use multiple inheritance so that a right answer often needs a different address from the
 * one passed in. Results must match for hits, for misses and for repeated queries.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeCast.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Interfaces a component may carry beside its engine base, placed so that
// reaching them moves the pointer.
class IFirst {
public:
    virtual ~IFirst() = default;
    virtual int First() const { return 1; }
    // Differs from secondPad, so a read through a wrongly adjusted pointer doesn't yield the
    // expected number.
    int firstPad = 11;
};
class ISecond {
public:
    virtual ~ISecond() = default;
    virtual int Second() const { return 2; }
    int secondPad = 22;
};

class Plain : public Behaviour {};
class WithFirst : public Behaviour, public IFirst {};
class WithBoth : public Behaviour, public IFirst, public ISecond {};
class DerivedFromBoth final : public WithBoth {};

// The table must give what dynamic_cast gives, the first time and every
// time after, whatever order the types are met in.
TEST(TypeCast, GivesWhatDynamicCastGivesForEveryTypeAndTarget) {
    World world;
    GameObject& o = world.CreateGameObject("o");
    std::vector<Component*> components{&o.AddComponent<Plain>(), &o.AddComponent<WithFirst>(),
                                       &o.AddComponent<WithBoth>(),
                                       &o.AddComponent<DerivedFromBoth>(), &o.GetTransform()};
    // The first round meets each pair of type and target afresh; the later rounds repeat them and
    // must get the same answers.
    for (int round = 0; round < 3; ++round) {
        for (Component* c : components) {
            EXPECT_EQ(TypeCast<Behaviour>(c), dynamic_cast<Behaviour*>(c));
            EXPECT_EQ(TypeCast<Plain>(c), dynamic_cast<Plain*>(c));
            EXPECT_EQ(TypeCast<WithBoth>(c), dynamic_cast<WithBoth*>(c));
            EXPECT_EQ(TypeCast<DerivedFromBoth>(c), dynamic_cast<DerivedFromBoth*>(c));
            EXPECT_EQ(TypeCast<IFirst>(c), dynamic_cast<IFirst*>(c));
            EXPECT_EQ(TypeCast<ISecond>(c), dynamic_cast<ISecond*>(c));
            EXPECT_EQ(TypeCast<const ISecond>(static_cast<const Component*>(c)),
                      dynamic_cast<const ISecond*>(c));
        }
    }
    // From one interface to another, as the layout pass asks.
    IFirst* first = dynamic_cast<IFirst*>(components[2]);
    // Stops the test here on null, since first is used as the source of the casts below.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TypeCast<ISecond>(first), dynamic_cast<ISecond*>(first));
    // Equal pointers show the address is right; reading 22 shows it really leads to the ISecond
    // part.
    EXPECT_EQ(TypeCast<ISecond>(first)->secondPad, 22);
    // Element 1 is a WithFirst, which has no ISecond to reach.
    EXPECT_EQ(TypeCast<ISecond>(dynamic_cast<IFirst*>(components[1])), nullptr);
    // The static_cast gives the null pointer a source type; null in must give null out.
    EXPECT_EQ(TypeCast<Plain>(static_cast<Component*>(nullptr)), nullptr);
}

TEST(TypeCast, ComponentLookupsFindInterfacesAndSkipComponentsBeingDestroyed) {
    World world;
    GameObject& o = world.CreateGameObject("o");
    auto& plain = o.AddComponent<Plain>();
    auto& both = o.AddComponent<WithBoth>();
    auto& derived = o.AddComponent<DerivedFromBoth>();
    // Two components match, and the one added first wins.
    EXPECT_EQ(o.GetComponent<ISecond>(), static_cast<ISecond*>(&both));
    EXPECT_EQ(o.GetComponent<Plain>(), &plain);
    EXPECT_EQ(o.GetComponents<IFirst>(),
              (std::vector<IFirst*>{static_cast<IFirst*>(&both), static_cast<IFirst*>(&derived)}));
    world.Destroy(&both);
    // No Step has run since Destroy, yet the lookup already passes over the component and returns
    // the next match.
    EXPECT_EQ(o.GetComponent<ISecond>(), static_cast<ISecond*>(&derived));
    // A lookup by base class also accepts a derived component.
    EXPECT_EQ(o.GetComponent<WithBoth>(), &derived);
}

}  // namespace
}  // namespace engine
