#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFields.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectBuilder.h"

namespace engine {
namespace {

using nlohmann::json;

// A list of plain references and a list of records holding references: both
// are read into storage that a later read of the same field frees.
struct Leg {
    std::string name;
    Ref<GameObject> stop;
};

class Route final : public Behaviour {
public:
    Ref<GameObject> start;
    std::vector<Ref<GameObject>> stops;
    std::vector<Leg> legs;
};

const bool kRegistered = [] {
    RegisterType<Leg>("Test.Pending.Leg").Field("Name", &Leg::name).Field("Stop", &Leg::stop);
    RegisterType<Route>("Test.Pending.Route")
        .Base<Behaviour>()
        .Field("Start", &Route::start)
        .Field("Stops", &Route::stops)
        .Field("Legs", &Route::legs);
    return true;
}();

constexpr const char* kPatrol = R"({"name": "Patrol", "children": [{"name": "Path",
    "components": [{"type": "Test.Pending.Route", "fields": {"Stops": []}}]}]})";

class PendingReferences : public ::testing::Test {
protected:
    // A new file each time: three marker objects with ids 1..3, then an
    // instance of the patrol whose "Path" route gets one override entry per
    // element of `overrides`. Returns the route; `markers` and `warnings`
    // describe the file.
    Route& BuildPatrol(const std::vector<const char*>& overrides) {
        ObjectBuilder builder(world, scene, "Levels/Yard.scene.json");
        builder.loadTemplate = [this](std::string_view) { return patrol; };
        markers.clear();
        for (int id = 1; id <= 3; ++id) {
            markers.push_back(builder.BuildObjectTree(
                json{{"id", id}, {"name", "Marker " + std::to_string(id)}}, nullptr));
        }
        json instance = {{"template", "Prefabs/Patrol"}, {"overrides", json::array()}};
        for (const char* fields : overrides) {
            instance["overrides"].push_back({{"path", "Path"},
                                             {"type", "Test.Pending.Route"},
                                             {"fields", json::parse(fields)}});
        }
        GameObject* root = builder.BuildObjectTree(instance, nullptr);
        Transform* path = root ? root->GetTransform().Find("Path") : nullptr;
        Route* route = path ? path->GetGameObject().GetComponent<Route>() : nullptr;
        if (route == nullptr) {
            throw std::runtime_error("the patrol was not built");
        }
        builder.Finish();
        warnings = builder.Warnings();
        return *route;
    }
    // The markers of the last file by id, 0 for an empty reference.
    std::vector<Ref<GameObject>> Markers(const std::vector<int>& ids) const {
        std::vector<Ref<GameObject>> out;
        for (int id : ids) {
            out.emplace_back(id == 0 ? nullptr : markers.at(static_cast<std::size_t>(id - 1)));
        }
        return out;
    }

    LogCapture log;
    World world;
    Scene& scene = world.CreateScene("Yard");
    std::shared_ptr<Template> patrol = [] {
        auto t = std::make_shared<Template>(json::parse(kPatrol));
        t->SetPath("Prefabs/Patrol");
        return t;
    }();
    std::vector<GameObject*> markers;
    int warnings = -1;
};

// The later override replaces the whole list, as it does without references:
// references the earlier one recorded into the old storage are dropped, not
// written through (the old storage is freed when the list grows).
struct OverrideCase {
    const char* first;
    const char* second;
    std::vector<int> stops;  // marker ids, 0 for an empty reference
};

TEST_F(PendingReferences, ALaterOverrideOfAReferenceListReplacesTheEarlierOne) {
    ASSERT_TRUE(kRegistered);
    const OverrideCase cases[] = {
        {R"({"Stops": [{"ref": 1}]})",
         R"({"Stops": [{"ref": 2}, {"ref": 3}, {"ref": 1}]})",
         {2, 3, 1}},
        {R"({"Stops": [{"ref": 1}, {"ref": 2}]})",
         R"({"Stops": [null, null, null, {"ref": 3}]})",
         {0, 0, 0, 3}},
        {R"({"Stops": [{"ref": 1}, {"ref": 2}]})", R"({"Stops": [{"ref": 3}]})", {3}},
        {R"({"Stops": [{"ref": 3}]})", R"({"Stops": []})", {}},
    };
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        const Route& route = BuildPatrol({c.first, c.second});
        EXPECT_EQ(route.stops, Markers(c.stops));
        EXPECT_EQ(warnings, 0);
    }
}

TEST_F(PendingReferences, ReferencesInsideRecordsOfAListThatIsReadAgainAreDropped) {
    const Route& route = BuildPatrol({
        R"({"Legs": [{"Name": "a", "Stop": {"ref": 1}}]})",
        R"({"Legs": [{"Name": "b"}, {"Name": "c", "Stop": {"ref": 2}}, {"Name": "d"}]})",
    });
    ASSERT_EQ(route.legs.size(), 3u);
    EXPECT_EQ(route.legs[0].name, "b");
    EXPECT_FALSE(route.legs[0].stop.IsAlive()) << "the first override's reference is gone";
    EXPECT_EQ(route.legs[1].stop.Get(), markers[1]);
    EXPECT_FALSE(route.legs[2].stop.IsAlive());
    EXPECT_EQ(warnings, 0);
}

TEST_F(PendingReferences, TheLastValueOfAReferenceFieldWins) {
    const Route& cleared = BuildPatrol({R"({"Start": {"ref": 1}})", R"({"Start": null})"});
    EXPECT_FALSE(cleared.start.IsAlive()) << "null after a pending reference clears it";

    const Route& moved = BuildPatrol({R"({"Start": {"ref": 1}})", R"({"Start": {"ref": 2}})"});
    EXPECT_EQ(moved.start.Get(), markers[1]);

    const Route& kept = BuildPatrol({R"({"Start": {"ref": 1}, "Stops": [{"ref": 2}]})",
                                     R"({"Stops": [{"ref": 3}, {"ref": 2}]})"});
    EXPECT_EQ(kept.start.Get(), markers[0]) << "other fields' references stay pending";
    EXPECT_EQ(kept.stops, Markers({3, 2}));
    EXPECT_EQ(warnings, 0);
}

// The same, seen in the reading context: what stays pending points into the
// fields' current storage.
TEST_F(PendingReferences, EntriesLeftPendingPointIntoTheCurrentStorage) {
    Route& route = world.CreateGameObject("Route", &scene).AddComponent<Route>();
    const Described d = Describe(route);
    ASSERT_NE(d.type, nullptr);
    JsonReadContext ctx;
    const auto read = [&](const char* text) {
        ReadFields(*d.type, d.address, json::parse(text), ctx);
    };
    read(R"({"Start": {"ref": 1}, "Stops": [{"ref": 1}], "Legs": [{"Stop": {"ref": 1}}]})");
    read(R"({"Stops": [{"ref": 2}, null, {"ref": 3}]})");
    read(R"({"Legs": [{"Name": "x"}, {"Stop": {"ref": 4}}]})");
    read(R"({"Start": {"ref": 5}})");
    EXPECT_EQ(ctx.warnings, 0);

    struct Expected {
        const void* field;
        std::int64_t id;
    };
    const std::vector<Expected> expected = {
        {&route.stops[0], 2}, {&route.stops[2], 3}, {&route.legs[1].stop, 4}, {&route.start, 5}};
    ASSERT_EQ(ctx.pendingRefs.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(ctx.pendingRefs[i].where);
        EXPECT_EQ(ctx.pendingRefs[i].field, expected[i].field);
        EXPECT_EQ(ctx.pendingRefs[i].id, expected[i].id);
    }
    EXPECT_TRUE(ctx.openLists.empty()) << "every list read was closed";
}

}  // namespace
}  // namespace engine
