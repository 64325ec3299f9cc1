// The selection marker: a disc over the object, shown in the colour it was
// selected with and hidden otherwise, standing over "MarkerPivot" when the
// object has one.

#include "game/ui/markers/SelectedMarker.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

using engine::Vector3;

// Make returns objects owned by the world, so the markers and discs taken from them last until the
// test ends.
class SelectedMarkerTest : public ::testing::Test {
protected:
    engine::GameObject& Make(const char* name, const Vector3& at) {
        engine::GameObject& object = world.CreateGameObject(name);
        object.GetTransform().SetPosition(at);
        return object;
    }
    engine::World world;
};

TEST_F(SelectedMarkerTest, ShowsItsDiscInTheSelectedColourAndHidesIt) {
    auto& marker = Make("Crate", {1, 0, 2}).AddComponent<SelectedMarker>();
    // The disc exists as soon as the component is added to an active object, so this test needs no
    // frames.
    engine::GameObject* disc = marker.Disc();
    ASSERT_NE(disc, nullptr);
    EXPECT_FALSE(marker.IsSelected());
    EXPECT_FALSE(disc->ActiveSelf()) << "hidden until selected";
    EXPECT_EQ(disc->GetComponent<engine::Collider>(), nullptr) << "queries never see it";

    const engine::Color red{1, 0, 0, 1};
    const engine::Color yellow{1, 0.92f, 0.02f, 1};
    marker.Selected(red);
    EXPECT_TRUE(marker.IsSelected());
    EXPECT_TRUE(disc->ActiveInHierarchy());
    const auto* renderer = disc->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->SharedMaterial()->MainColor(), red);
    marker.Selected(yellow);
    // The material is fetched again from the renderer, so the check holds whether recolouring
    // changes the material or swaps it.
    EXPECT_EQ(renderer->SharedMaterial()->MainColor(), yellow) << "a second call recolours";
    marker.UnSelected();
    EXPECT_FALSE(marker.IsSelected());
    // Unselecting twice is allowed and leaves the disc hidden.
    marker.UnSelected();
    EXPECT_FALSE(disc->ActiveSelf());
}

TEST_F(SelectedMarkerTest, StandsOverThePivotOrAtItsOffset) {
    auto& plain = Make("Plain", {1, 0, 2}).AddComponent<SelectedMarker>();
    // The object stands at y 0, so the default offset is 2.3.
    EXPECT_LT(Vector3::Distance(plain.Disc()->GetTransform().Position(), {1, 2.3f, 2}), 1e-4f);

    engine::GameObject& pivoted = Make("Pivoted", {4, 0, 0});
    // The marker sets up its disc once its object is active, so the object is held inactive until
    // the pivot child is in place.
    pivoted.SetActive(false);
    engine::GameObject& pivot = world.CreateGameObject("MarkerPivot");
    pivot.GetTransform().SetParent(&pivoted.GetTransform(), false);
    pivot.GetTransform().SetLocalPosition({0, 1.3f, 0});
    auto& marker = pivoted.AddComponent<SelectedMarker>();
    pivoted.SetActive(true);
    // The pivot is at world height 0 + 1.3, and the disc stands 0.4 above it at 1.7, not at the
    // 2.3 used without a pivot.
    EXPECT_LT(Vector3::Distance(marker.Disc()->GetTransform().Position(), {4, 1.7f, 0}), 1e-4f);
}

}  // namespace
