// The hiding place as an interactive object: what the player's action does
// by what its hands and the hiding place hold, its selection and its states.

#include <gtest/gtest.h>

#include <string>

#include "game/ui/markers/SelectedMarker.h"
#include "game/world/environment/Container.h"
#include "tests/game/world/environment/HolderFakes.h"

namespace holder_test {
namespace {

using Ostrel::Character::Interaction::InteractableType;
using Ostrel::Environment::Container;

enum class Holds { Nothing, Hero, Body, OtherBody };

struct ActionCase {
    const char* name;
    Container::Mode mode;
    bool handsFull;    // the hero carries the body
    Holds before;      // what the hiding place holds first
    Holds placeAfter;  // what it holds after the action
    bool handsAfter;   // the hero carries a body after the action
};

class HidingPlaceAction : public HolderWorld, public ::testing::WithParamInterface<ActionCase> {
protected:
    HidingPlaceAction() {
        engine::GameObject& object = Make("Locker", {3, 0, 0});
        marker = &object.AddComponent<SelectedMarker>();
        place = &object.AddComponent<Container>();
        hero = &MakeActor("Hero", {2, 0, -2}, true, true);
        hands = &MakeCarrySlot(*hero);
        body = &MakeActor("Body", {1, 0, -1}, true, false);
        other = &MakeActor("Other", {1, 0, 1}, true, false);
    }
    [[nodiscard]] Holds Held() const {
        const auto* contents = place->PersonalContainer()->Contents();
        if (contents == nullptr) {
            return Holds::Nothing;
        }
        return contents == hero ? Holds::Hero : contents == body ? Holds::Body : Holds::OtherBody;
    }

    SelectedMarker* marker = nullptr;
    Container* place = nullptr;
    Actor* hero = nullptr;
    BaseContainer* hands = nullptr;
    Actor* body = nullptr;
    Actor* other = nullptr;
};

TEST_P(HidingPlaceAction, ActsOnTheHandsAndTheSlot) {
    const ActionCase& c = GetParam();
    place->ContainerMode = c.mode;
    BaseContainer& slot = *place->PersonalContainer();
    if (c.handsFull) {
        hands->Put(*body);
    }
    if (c.before == Holds::Hero) {
        slot.Put(*hero);
    } else if (c.before == Holds::Body) {
        slot.Put(*body);
    } else if (c.before == Holds::OtherBody) {
        slot.Put(*other);
    }
    ASSERT_EQ(Held(), c.before);

    place->InteractStart(hero);
    EXPECT_EQ(Held(), c.placeAfter);
    EXPECT_EQ(hands->Contents() != nullptr, c.handsAfter);
}

using M = Container::Mode;
INSTANTIATE_TEST_SUITE_P(
    Cases, HidingPlaceAction,
    ::testing::Values(
        ActionCase{"ClimbIn", M::SinglePut, false, Holds::Nothing, Holds::Hero, false},
        ActionCase{"ClimbOut", M::SinglePut, false, Holds::Hero, Holds::Nothing, false},
        ActionCase{"TakeTheBodyOut", M::PutPush, false, Holds::Body, Holds::Nothing, true},
        ActionCase{"AStashedBodyStays", M::SinglePut, false, Holds::Body, Holds::Body, false},
        ActionCase{"Stash", M::PutPush, true, Holds::Nothing, Holds::Body, false},
        ActionCase{"FullHandsAtAFullPlace", M::PutPush, true, Holds::OtherBody, Holds::OtherBody,
                   true}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

TEST_F(HidingPlaceAction, GuardsDoNotUseIt) {
    place->InteractStart(nullptr);
    EXPECT_EQ(Held(), Holds::Nothing);
}

TEST_F(HidingPlaceAction, IsOfferedInYellowWhileEmpty) {
    EXPECT_EQ(place->InteratableType(), InteractableType::Container);
    EXPECT_EQ(place->GetDuration(), 0.0f);
    EXPECT_TRUE(place->GetAvailability());
    place->ShowSelection();
    EXPECT_TRUE(marker->IsSelected());
    EXPECT_EQ(marker->Colour(), Container::kSelectionColor);
    place->HideSelection();
    EXPECT_FALSE(marker->IsSelected());
    place->PersonalContainer()->Put(*body);
    EXPECT_FALSE(place->GetAvailability());
}

TEST_F(HidingPlaceAction, ABodyStashedForGoodIsNeverHighlightedAgain) {
    place->ContainerMode = Container::Mode::SinglePut;
    hands->Put(*body);
    place->ShowSelection();
    place->InteractStart(hero);
    EXPECT_FALSE(marker->IsSelected());
    place->ShowSelection();
    EXPECT_FALSE(marker->IsSelected());
}

TEST_F(HidingPlaceAction, TellsWhetherTheExpectedObjectIsInside) {
    place->ExpectedObject = &body->GetGameObject();
    ASSERT_EQ(place->GetObjectStates(), (std::vector<std::string>{"Inside", "Outside"}));
    EXPECT_FALSE(place->CheckState(0));
    EXPECT_TRUE(place->CheckState(1));
    place->PersonalContainer()->Put(*other);
    EXPECT_FALSE(place->CheckState(0)) << "another occupant is not the expected one";
    place->PersonalContainer()->Extract(nullptr);
    place->PersonalContainer()->Put(*body);
    EXPECT_TRUE(place->CheckState(0));
    EXPECT_FALSE(place->CheckState(1));
    EXPECT_FALSE(place->CheckState(2));
}

}  // namespace
}  // namespace holder_test
