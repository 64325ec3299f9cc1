// Laser tripwires: one event per crossing, what blocks the ray and ends the
// beam (the ignored layers do neither), and the states after the terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/LogCapture.h"
#include "engine/render/LineRenderer.h"
#include "game/ai/devices/Laser.h"
#include "game/ai/devices/LaserBeam.h"
#include "game/ai/devices/LaserSensor.h"
#include "game/characters/interaction/Terminal.h"
#include "game/framework/save/SerializationGate.h"
#include "game/ui/markers/SelectedMarker.h"
#include "game/world/environment/TerminalItem.h"
#include "game/world/visibility/DistanceDisabler.h"
#include "tests/game/ai/AITestSupport.h"

namespace {

using Ostrel::CharacterController;
using Ostrel::AI::Controller::Laser;
using Ostrel::AI::Controller::LaserBeam;
using Ostrel::AI::Sensor::LaserSensor;
using Ostrel::Character::Interaction::Terminal;
using Ostrel::Environment::TerminalItem;
using Marker = Laser::LaserMarkerType;

// The fixture registers these indexes under the ignored layers' names, and the blocking test puts
// its boxes on them, so both must use the same constants.
constexpr int kAntiSensorLayer = 20;
constexpr int kVoiceTriggerLayer = 21;

// Plain pointers to parts that the world owns. `beam` and `line` stay null for a laser made
// without a beam, and none may be used once the laser's object is destroyed.
struct Rig {
    Laser* laser = nullptr;
    LaserSensor* sensor = nullptr;
    LaserBeam* beam = nullptr;
    engine::LineRenderer* line = nullptr;
    TerminalItem* item = nullptr;
    DistanceDisabler* disabler = nullptr;
};

// Builds lasers and terminals and records each laser event the hub raises. Events pile up over a
// whole test, so their number is a running total unless a test clears the list.
class Lasers : public ai_test::AIFixture {
protected:
    Lasers() {
        engine::Layers::Register(kAntiSensorLayer, "InteractionAntiSensor");
        engine::Layers::Register(kVoiceTriggerLayer, "VoiceTrigger");
        hub->OnLaserSensorTriggered.Add(*hub, [this](AIAgent* source, engine::GameObject* player) {
            events.push_back({source, player});
        });
    }

    // A laser 1 m up at the origin shooting along +x, with one beam child
    // (a dot and a line under it) unless `beam` is false.
    Rig MakeLaser(const std::string& name, bool beam = true) {
        Rig rig;
        engine::GameObject& object = Make(name);
        // Kept inactive while it is put together, so that the laser starts with its sensor,
        // terminal item and beam already in place.
        object.SetActive(false);
        object.GetTransform().SetPosition({0, 1, 0});
        object.GetTransform().SetForward({1, 0, 0});
        rig.item = &object.AddComponent<TerminalItem>();
        rig.disabler = &object.AddComponent<DistanceDisabler>();
        rig.disabler->Distance = 100.0f;
        // The laser reports this same number as its RecognitionToken() in the terminal test.
        object.AddComponent<SerializationGate>().myID = 130;
        rig.sensor = &object.AddComponent<LaserSensor>();
        rig.laser = &object.AddComponent<Laser>();
        if (beam) {
            engine::GameObject& beamObject = Make("Beam", &object);
            // Made before the line, because a test reads the dot as the beam's child 0.
            Make("Dot", &beamObject);
            rig.line = &Make("Line", &beamObject).AddComponent<engine::LineRenderer>();
            rig.beam = &beamObject.AddComponent<LaserBeam>();
        }
        object.SetActive(true);
        return rig;
    }

    // The item has to be in ControlledItems before the object is activated, so the terminal starts
    // with its laser known. It stands at negative x, behind lasers that shoot along +x.
    Terminal& MakeTerminal(TerminalItem& item) {
        engine::GameObject& object = Make("Terminal");
        object.SetActive(false);
        object.GetTransform().SetPosition({-5, 0, -5});
        object.AddComponent<SelectedMarker>();
        Terminal& terminal = object.AddComponent<Terminal>();
        terminal.InteractionColor = engine::Color{0.2f, 0.85f, 1.0f, 1.0f};
        terminal.ControlledItems.emplace_back(item);
        object.SetActive(true);
        return terminal;
    }

    // A box 1 m thick across the ray at x = `x` on `layer`.
    engine::GameObject& Across(float x, int layer) {
        // Two metres high and centred on z 0, so a ray one metre up passes through its middle.
        return Box("Across", {x, 0, -1}, {x + 1.0f, 2, 1}, layer);
    }

    // Jumps straight to the new place, so moving between two points does not cross a ray that lies
    // between them.
    static void MoveTo(CharacterController& character, const engine::Vector3& at) {
        character.GetTransform().SetPosition(at);
    }

    struct Event {
        AIAgent* source;
        engine::GameObject* player;
    };
    std::vector<Event> events;
};

TEST_F(Lasers, EachCrossingRaisesOneEvent) {
    Rig rig = MakeLaser("Laser");
    Wall(6, -1, 7, 1);
    CharacterController& player = MakePlayer({3, 0, 3});
    Frames(3);
    EXPECT_TRUE(events.empty()) << "the player stands beside the ray";

    // The counts are totals so far: entering makes one, staying and leaving add none, and entering
    // again makes two.
    const std::vector<std::pair<engine::Vector3, std::size_t>> walk = {
        {{3, 0, 0}, 1},  // steps in
        {{3, 0, 0}, 1},  // stays for many frames
        {{3, 0, 3}, 1},  // steps out
        {{3, 0, 0}, 2},  // and in again
    };
    for (const auto& [at, count] : walk) {
        MoveTo(player, at);
        // Long enough that an event raised per frame, not per crossing, would push the total far
        // past the expected one.
        Frames(20);
        EXPECT_EQ(events.size(), count) << "at z " << at.z;
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].source, static_cast<AIAgent*>(rig.laser));
    EXPECT_EQ(events[0].player, &player.GetGameObject());
    // The walk ends inside the ray, so the sensor and the laser must still name the player here
    // although no new event is due.
    EXPECT_TRUE(rig.sensor->Detected);
    EXPECT_EQ(rig.laser->DetectTarget(), &player.GetGameObject());
    EXPECT_EQ(rig.sensor->Owner.Get(), &rig.laser->GetGameObject());
}

TEST_F(Lasers, WhatStandsInTheRayBlocksItAndEndsTheBeamUnlessItsLayerIsIgnored) {
    struct Case {
        const char* name;
        int layer;  // of a box at x 1..2, in front of the player; -1: none
        bool detected;
        float beamEndX;
    };
    // The player stands at x 3, so an open ray ends at the front of the capsule, 3 minus its
    // radius. A wall from x 1 ends it at 1.0, while boxes on the ignored layers give the same end
    // as no box at all.
    const Case cases[] = {
        {"nothing in front", -1, true, 3.0f - character_test::kCapsuleRadius},
        {"a wall in front", character_test::kVisibilityLayer, false, 1.0f},
        {"an anti-sensor volume in front", kAntiSensorLayer, true,
         3.0f - character_test::kCapsuleRadius},
        {"a voice trigger in front", kVoiceTriggerLayer, true,
         3.0f - character_test::kCapsuleRadius},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig = MakeLaser("Laser");
        engine::GameObject* box = c.layer >= 0 ? &Across(1, c.layer) : nullptr;
        CharacterController& player = MakePlayer({3, 0, 0});
        // The list outlives each case, so it is emptied to count this laser's events alone.
        events.clear();
        Frames(3);
        EXPECT_EQ(events.size(), c.detected ? 1u : 0u);
        EXPECT_EQ(rig.sensor->Detected, c.detected);
        EXPECT_NEAR(rig.beam->End().x, c.beamEndX, 0.02f);
        // The drawn line must agree with the beam: from the laser at x 0 to the same end that
        // End() reports.
        ASSERT_EQ(rig.line->PositionCount(), 2);
        EXPECT_NEAR(rig.line->GetPosition(0).x, 0.0f, 1e-4f);
        EXPECT_NEAR(rig.line->GetPosition(1).x, c.beamEndX, 0.02f);
        // Everything made for this case goes, and a frame is run, so that no old box or player
        // stands in the next ray.
        world.Destroy(&rig.laser->GetGameObject());
        world.Destroy(&player.GetGameObject());
        if (box != nullptr) {
            world.Destroy(box);
        }
        Frames(1);
    }
}

TEST_F(Lasers, ABeamWithoutAHitRunsAThousandMetresAndItsDotSitsJustBeforeTheEnd) {
    Rig rig = MakeLaser("Laser");
    Frames(2);
    EXPECT_NEAR(rig.beam->End().x, 1000.0f, 0.01f);
    // Added while the laser is running, so the end must be worked out anew: one frame later it has
    // moved from 1000 to the wall at 4.
    Wall(4, -1, 5, 1);
    Frames(1);
    EXPECT_NEAR(rig.beam->End().x, 4.0f, 1e-3f);
    const engine::Transform& dot = rig.beam->GetTransform().GetChild(0);
    // The dot stays 0.01 m short of the hit, at 3.99, which keeps it in front of the wall's face;
    // its height is that of the ray.
    EXPECT_NEAR(dot.Position().x, 4.0f - 0.01f, 1e-3f);
    EXPECT_NEAR(dot.Position().y, 1.0f, 1e-3f);
}

TEST_F(Lasers, TheTerminalSwitchesTheLaserOffForGood) {
    Rig owned = MakeLaser("Owned");
    Rig plain = MakeLaser("Plain");
    // Five metres to the side, so each ray can be crossed without touching the other. The player
    // waits between them at z 3.
    plain.laser->GetGameObject().GetTransform().SetPosition({0, 1, 5});
    Terminal& terminal = MakeTerminal(*owned.item);
    // Spans z -1 to 6 and so closes off both rays behind the player.
    Wall(6, -1, 7, 6);
    CharacterController& player = MakePlayer({3, 0, 3});
    Frames(2);
    EXPECT_EQ(owned.laser->GetMarkerType(), Marker::Terminal);
    // The colour is taken from the terminal that controls the laser; the laser without one shows
    // its own grey.
    EXPECT_EQ(owned.laser->GetMarkerColor(), terminal.InteractionColor);
    EXPECT_EQ(plain.laser->GetMarkerType(), Marker::Enabled);
    EXPECT_EQ(plain.laser->GetMarkerColor(), (engine::Color{0.75f, 0.75f, 0.75f, 1.0f}));
    // State 0 holds while the laser is on and state 1 once it is off. They swap after the terminal
    // is used, and 2 is refused then.
    EXPECT_TRUE(owned.laser->CheckState(0));
    EXPECT_FALSE(owned.laser->CheckState(1));
    EXPECT_EQ(owned.laser->RecognitionToken(), 130);

    // The switch takes effect within this call: the laser and its parts are checked below without
    // running a frame.
    terminal.ToggleTerminal();
    EXPECT_EQ(owned.laser->GetMarkerType(), Marker::Disabled);
    EXPECT_TRUE(owned.laser->CheckState(1));
    EXPECT_FALSE(owned.laser->CheckState(0));
    EXPECT_FALSE(owned.laser->CheckState(2));
    EXPECT_FALSE(owned.laser->IsLaserEnabled());
    EXPECT_FALSE(owned.sensor->Enabled());
    EXPECT_FALSE(owned.beam->Enabled());
    EXPECT_FALSE(owned.line->Enabled()) << "the beam is no longer drawn";
    EXPECT_FALSE(owned.disabler->Enabled());
    EXPECT_TRUE(plain.laser->IsLaserEnabled()) << "a laser of no terminal stays on";

    MoveTo(player, {3, 0, 0});
    Frames(20);
    EXPECT_TRUE(events.empty()) << "crossing a switched-off laser does nothing";
    // The player is standing in the ray at this point, so the null result comes from the laser
    // being off, not from an empty ray.
    EXPECT_EQ(owned.laser->DetectTarget(), nullptr);
    // A crossing that does raise an event shows that the hub and the recording still work, so the
    // silence before it was due to the switched-off laser.
    MoveTo(player, {3, 0, 5});
    Frames(3);
    ASSERT_EQ(events.size(), 1u) << "the other laser still detects";
    EXPECT_EQ(events[0].source, static_cast<AIAgent*>(plain.laser));
}

TEST_F(Lasers, ALaserWithoutBeamsStillDetectsAndOneWithoutItsPartsWarns) {
    // With no beam child there is nothing to draw, yet the crossing below still counts: detection
    // does not depend on the beam.
    Rig rig = MakeLaser("Bare", false);
    EXPECT_TRUE(rig.laser->Beams().empty());
    MakePlayer({3, 0, 0});
    Frames(3);
    EXPECT_EQ(events.size(), 1u);

    // Started before the object is made, so that warnings given while the laser starts are
    // captured.
    engine::LogCapture log;
    engine::GameObject& object = Make("Partless");
    auto& partless = object.AddComponent<Laser>();
    Frames(3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Laser on 'Partless': no LaserSensor"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Laser on 'Partless': no TerminalItem"));
    // Switching must also work with neither a sensor nor a terminal item to pass it on to.
    partless.SetLaserEnabled(false);
    EXPECT_EQ(partless.GetMarkerType(), Marker::Disabled);
}

TEST_F(Lasers, TheLiveLasersAreListed) {
    Rig first = MakeLaser("First");
    Rig second = MakeLaser("Second");
    Frames(1);
    // The whole list is compared, so lasers appear in the order they were made and none may linger
    // from another test.
    EXPECT_EQ(Laser::Instances(), (std::vector<Laser*>{first.laser, second.laser}));
    world.Destroy(&first.laser->GetGameObject());
    // The laser leaves the list when its destruction is carried out, so a frame is run before
    // looking again.
    Frames(1);
    EXPECT_EQ(Laser::Instances(), (std::vector<Laser*>{second.laser}));
}

}  // namespace
