// Hacking terminals: what using one sends, says and plays, what a restore
// re-sends, the holographic lines it builds, and the device end's
// subscription whatever the order of creation.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/platform/Localization.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/characters/interaction/IHologramClass.h"
#include "game/characters/interaction/Terminal.h"
#include "game/framework/app/MissionsLink.h"
#include "game/world/environment/ITerminalDevice.h"
#include "tests/game/characters/interaction/InteractionTestSupport.h"

namespace interaction_test {
namespace {

using engine::Vector3;
using Ostrel::Character::Interaction::IHologramClass;
using Ostrel::Character::Interaction::Terminal;
using Ostrel::Environment::TerminalDeviceKind;
using Ostrel::Environment::TerminalItem;

// Differs from the layers the base fixture registers. The lines and their end spheres are expected
// on it.
constexpr int kHoloLayer = 12;
// (1, 0.5, 0, 1) as a colour tag: 0.5 * 255 truncates to 127.
const engine::Color kOrange{1.0f, 0.5f, 0.0f, 1.0f};
// Each channel is two hex digits: 255 is FF, 127 is 7F, 0 is 00. Rounding 127.5 up would give 80
// instead, and the notice texts below would no longer match.
constexpr const char* kOrangeTag = "#FF7F00FF";

// A device of a kind: it subscribes to its terminal end when it wakes and
// writes every state it receives.
class FakeDevice final : public engine::Behaviour, public Ostrel::Environment::ITerminalDevice {
public:
    // Set by MakeDevice after the component is added, so Awake must not depend on it.
    TerminalDeviceKind kind = TerminalDeviceKind::Camera;
    bool plainDevice = false;  // answers no kind the terminal knows
    // States in order of arrival, repeats included, so a comparison checks how many were sent as
    // well as their values.
    std::vector<bool> received;

    [[nodiscard]] TerminalDeviceKind DeviceKind() const override { return kind; }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    // Looks for the terminal end on its own object, so the TerminalItem must be added before this
    // component; without one the device stays unsubscribed.
    void Awake() override {
        if (auto* item = GetComponent<TerminalItem>()) {
            item->Subscribe(*this, [this](bool on) { received.push_back(on); });
        }
    }
};

class FakeHologramClass final : public engine::Behaviour, public IHologramClass {
public:
    int changes = 0;
    // Counts the calls, which lets a test tell one change of class from two or none.
    void SetFirstClassAll() override { ++changes; }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

struct Posted {
    MissionsLink::NotificationType type;
    std::string text;
    float seconds;
};
// At file scope because the capture-free handler in Use writes to it. The fixture empties it
// before and after each test so that nothing leaks between them.
std::vector<Posted> posted;

class TerminalFixture : public InteractionFixture {
protected:
    TerminalFixture() {
        // Needs no undoing in the destructor below: the base fixture's destructor resets the
        // layers to their defaults.
        engine::Layers::Register(kHoloLayer, "HoloOnly");
        posted.clear();
    }
    ~TerminalFixture() override { posted.clear(); }

    // A member, so the tables are in place before SetUp chooses the language and remain for the
    // whole test.
    const test_support::ScopedLocalizationFolder tables_{STEALTH_CONTENT_DIR};

    // The expected notices are written out in English, plural forms included.
    void SetUp() override { (void)engine::Localization::SetLanguage("en"); }

    TerminalItem& MakeDevice(const std::string& name, TerminalDeviceKind kind, const Vector3& at) {
        engine::GameObject& object = Make(name);
        object.GetTransform().SetPosition(at);
        // The pivot is where a line ends: 2 above the object, so a device at (2, 0, 0) gets its
        // line end at (2, 2, 0).
        Make("MarkerPivot", &object).GetTransform().SetLocalPosition({0, 2, 0});
        // Comes before FakeDevice, whose Awake searches for it.
        auto& item = object.AddComponent<TerminalItem>();
        object.AddComponent<FakeDevice>().kind = kind;
        return item;
    }
    // A device the terminal has no notice for.
    TerminalItem& MakePlainDevice(const std::string& name) {
        // Has no FakeDevice, so Device() must not be called on it.
        return Make(name).AddComponent<TerminalItem>();
    }
    // Dereferences without a check; the item's object must already carry a FakeDevice.
    static FakeDevice& Device(TerminalItem& item) { return *item.GetComponent<FakeDevice>(); }

    // A terminal listing `items` (null entries allowed), made as a scene
    // makes it: fields first, then it wakes.
    Terminal& MakeTerminal(const std::vector<TerminalItem*>& items) {
        engine::GameObject& object = Make("Terminal");
        // Kept inactive while it is put together, so the terminal does not wake before its colour
        // and its list are filled in.
        object.SetActive(false);
        object.GetTransform().SetPosition({0, 0, 0.8f});
        // With the object at z 0.8 this puts the start of the lines at (0, 1.3, 0.8).
        Make("MarkerPivot", &object).GetTransform().SetLocalPosition({0, 1.3f, 0});
        // A child, where HologramChanges looks for it.
        Make("Hologram", &object).AddComponent<FakeHologramClass>();
        object.AddComponent<SelectedMarker>();
        Terminal& terminal = object.AddComponent<Terminal>();
        terminal.InteractionColor = kOrange;
        for (TerminalItem* item : items) {
            // A null becomes an empty reference and is not skipped, because empty entries count
            // towards the notice and can head the list.
            terminal.ControlledItems.push_back(item != nullptr ? engine::Ref<TerminalItem>(*item)
                                                               : engine::Ref<TerminalItem>());
        }
        // Waking happens here, with the fields complete.
        object.SetActive(true);
        return terminal;
    }
    static int HologramChanges(const Terminal& terminal) {
        return terminal.GetGameObject().GetComponentInChildren<FakeHologramClass>()->changes;
    }
    static void Use(Terminal& terminal) {
        // Subscribed only for the length of this call, so posted holds what using the terminal
        // sends and nothing from before or after.
        const decltype(MissionsLink::AddNotification)::Scoped feed(
            MissionsLink::AddNotification,
            [](MissionsLink::NotificationType type, const std::string& text, float seconds) {
                posted.push_back({type, text, seconds});
            });
        // No character is passed: using a terminal has to work without one.
        terminal.InteractStart(nullptr);
    }
};

struct NoticeCase {
    const char* name;
    std::vector<TerminalDeviceKind> kinds;  // the devices in list order
    bool emptyFirst;                        // an empty entry heads the list
    // Checked together with type and duration; when empty, the test requires that nothing was
    // posted at all.
    const char* expectedText;               // "" : no notification
    const char* expectedSound;              // besides "Terminal_use"; "" : none
};

class Notice : public TerminalFixture, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(Notice, NamesTheFirstDeviceKindAndTheCount) {
    const NoticeCase& c = GetParam();
    std::vector<TerminalItem*> items;
    if (c.emptyFirst) {
        items.push_back(nullptr);
    }
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
        // Spaced one unit apart along z. The list order follows the case, and the first entry
        // decides the wording.
        items.push_back(&MakeDevice("Device" + std::to_string(i), c.kinds[i], {2, 0, float(i)}));
    }
    Terminal& terminal = MakeTerminal(items);
    // Lets a frame pass so that the terminal is used in a running level, as in play.
    Frames(1);
    Use(terminal);

    EXPECT_TRUE(Played("Terminal_use"));
    // Made a std::string to compare the characters; comparing the two pointers would say nothing
    // about the text.
    if (std::string(c.expectedText).empty()) {
        EXPECT_TRUE(posted.empty());
    } else {
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].text, c.expectedText);
        EXPECT_EQ(posted[0].type, MissionsLink::NotificationType::Info);
        EXPECT_EQ(posted[0].seconds, 3.0f);
    }
    for (const char* sound : {"Terminal_camera", "Terminal_laser", "Terminal_door"}) {
        // An equality of two booleans: the expected sound must have played and the others must
        // not. With an empty expectation no name matches, so all three must be silent.
        EXPECT_EQ(Played(sound), std::string(sound) == c.expectedSound) << sound;
    }
}

using K = TerminalDeviceKind;
// The first device gives the verb and the noun, the length of the list gives the number: a door
// followed by two cameras reads as 3 doors. The last argument turns each case's name into part of
// the test name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Notice,
    ::testing::Values(NoticeCase{"OneCamera",
                                 {K::Camera},
                                 false,
                                 "Disabled<color=#FF7F00FF> 1 camera </color>",
                                 "Terminal_camera"},
                      NoticeCase{"ThreeLasers",
                                 {K::Laser, K::Laser, K::Laser},
                                 false,
                                 "Disabled<color=#FF7F00FF> 3 lasers </color>",
                                 "Terminal_laser"},
                      NoticeCase{"ADoorFirstOpensEvenBeforeCameras",
                                 {K::Door, K::Camera, K::Camera},
                                 false,
                                 "Opened<color=#FF7F00FF> 3 doors </color>",
                                 "Terminal_door"},
                      NoticeCase{"OneTurretHasNoSound",
                                 {K::Turret},
                                 false,
                                 "Disabled<color=#FF7F00FF> 1 turret </color>",
                                 ""},
                      NoticeCase{"EmptyEntriesCount", {}, false, "", ""},
                      NoticeCase{"AnEmptyFirstEntrySaysNothing", {K::Camera}, true, "", ""}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return info.param.name; });

TEST_F(TerminalFixture, AnEmptyEntryCountsInTheNumber) {
    TerminalItem& camera = MakeDevice("Camera", K::Camera, {2, 0, 0});
    // One camera and one empty entry make 2, which also moves the noun to its plural.
    Terminal& terminal = MakeTerminal({&camera, nullptr});
    Frames(1);
    Use(terminal);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].text, std::string("Disabled<color=") + kOrangeTag + "> 2 cameras </color>");
}

TEST_F(TerminalFixture, AnUnknownDeviceFirstPostsNothing) {
    Terminal& terminal = MakeTerminal({&MakePlainDevice("Crate")});
    Frames(1);
    Use(terminal);
    EXPECT_TRUE(posted.empty());
    // Only the notice depends on the kind of device; the sound of use does not.
    EXPECT_TRUE(Played("Terminal_use"));
}

// Each device hears true when the terminal comes up and false at the first use. The second use and
// the direct toggle must add nothing, hence two entries per device, one notice and one hologram
// change.
TEST_F(TerminalFixture, UsingItSendsOffOnceAndReuseDoesNothing) {
    TerminalItem& first = MakeDevice("First", K::Door, {2, 0, 0});
    TerminalItem& second = MakeDevice("Second", K::Camera, {2, 0, 1});
    Terminal& terminal = MakeTerminal({&first, &second});
    Frames(1);
    ASSERT_TRUE(terminal.On);
    EXPECT_TRUE(terminal.GetAvailability());
    // State 0 stands for unused and 1 for used; the end of the test checks that the two have
    // swapped.
    EXPECT_TRUE(terminal.CheckState(0));

    Use(terminal);
    Use(terminal);
    terminal.ToggleTerminal();
    EXPECT_EQ(Device(first).received, (std::vector<bool>{true, false}));
    EXPECT_EQ(Device(second).received, (std::vector<bool>{true, false}));
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_EQ(HologramChanges(terminal), 1);
    EXPECT_FALSE(terminal.On);
    EXPECT_FALSE(terminal.Enabled());
    EXPECT_FALSE(terminal.GetAvailability()) << "a used terminal is not offered";
    EXPECT_TRUE(terminal.CheckState(1));
    EXPECT_FALSE(terminal.CheckState(0));
}

// A restore in a freshly loaded level: the terminal started on, the
// checkpoint brings back "off".
TEST_F(TerminalFixture, ARestoredUsedTerminalResendsOffDimsItsLinesAndLeavesTheTerminalClass) {
    TerminalItem& door = MakeDevice("Door", K::Door, {2, 0, 0});
    Terminal& terminal = MakeTerminal({&door});
    Frames(1);
    // Stands in for the checkpoint: the field is written directly, without a toggle, and OnLoad
    // must then bring devices, lines and hologram into line with it.
    terminal.On = false;
    terminal.OnLoad();

    // The true is from the start of the level, the false is re-sent by OnLoad.
    EXPECT_EQ(Device(door).received, (std::vector<bool>{true, false}));
    EXPECT_TRUE(terminal.CheckState(1));
    EXPECT_EQ(HologramChanges(terminal), 1) << "a used terminal never shows as unused";
    EXPECT_TRUE(posted.empty()) << "no notification again";
    EXPECT_FALSE(Played("Terminal_use")) << "no sound again";
    const engine::GameObject* lines = terminal.TerminalLines();
    ASSERT_NE(lines, nullptr);
    const auto* renderer =
        lines->GetTransform().GetChild(1).GetGameObject().GetComponent<engine::LineRenderer>();
    ASSERT_NE(renderer, nullptr);
    const engine::Color dim = renderer->SharedMaterial()->GetColor("_HoloColor");
    EXPECT_EQ(dim, terminal.LineColor(false));
    // Without this the check above would also pass if LineColor gave the full colour for a used
    // terminal.
    EXPECT_NE(dim, kOrange);
}

TEST_F(TerminalFixture, ARestoredUnusedTerminalResendsOnAndKeepsItsClass) {
    TerminalItem& door = MakeDevice("Door", K::Door, {2, 0, 0});
    Terminal& terminal = MakeTerminal({&door});
    Frames(1);
    // On is still true here, so the devices receive a second true and the hologram is left alone.
    terminal.OnLoad();
    EXPECT_EQ(Device(door).received, (std::vector<bool>{true, true}));
    EXPECT_EQ(HologramChanges(terminal), 0);
}

TEST_F(TerminalFixture, TheLinesRunFromPivotToPivotOnTheHologramLayer) {
    TerminalItem& near = MakeDevice("Near", K::Laser, {2, 0, 0});
    TerminalItem& far = MakeDevice("Far", K::Laser, {4, 0, 0});
    // The empty entry in the middle must give no line and must not shift the far device's line to
    // a wrong end.
    Terminal& terminal = MakeTerminal({&near, nullptr, &far});
    Frames(1);
    const engine::GameObject* lines = terminal.TerminalLines();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->Name(), "TerminalLines");
    const engine::Transform& root = lines->GetTransform();
    // One sphere and two lines; the empty entry adds no child.
    ASSERT_EQ(root.ChildCount(), 3u) << "the start sphere and one line per device";
    // The object names are compared letter for letter, so their spelling here has to follow the
    // one the terminal uses.
    EXPECT_EQ(root.GetChild(0).GetGameObject().Name(), "TermainLineSphereFrom");
    const Vector3 start(0, 1.3f, 0.8f);
    // The pivots of Near and Far, each 2 above its device.
    const std::vector<Vector3> ends = {{2, 2, 0}, {4, 2, 0}};
    for (std::size_t i = 0; i < ends.size(); ++i) {
        // Offset by one to pass over the start sphere.
        const engine::GameObject& line = root.GetChild(i + 1).GetGameObject();
        EXPECT_EQ(line.Name(), "TerminalLine");
        EXPECT_EQ(line.Layer(), kHoloLayer);
        const auto* renderer = line.GetComponent<engine::LineRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(renderer->PositionCount(), 2);
        EXPECT_TRUE(Vector3::Distance(renderer->GetPosition(0), start) < 1e-4f);
        EXPECT_TRUE(Vector3::Distance(renderer->GetPosition(1), ends[i]) < 1e-4f);
        EXPECT_EQ(renderer->StartWidth(), 0.015f);
        EXPECT_EQ(renderer->EndWidth(), 0.015f);
        EXPECT_EQ(renderer->NumCapVertices(), 4);
        EXPECT_TRUE(renderer->UseWorldSpace());
        const engine::Material& material = *renderer->SharedMaterial();
        EXPECT_EQ(material.GetShader()->Name(), "Custom/HoloEnabled");
        EXPECT_EQ(material.GetTag("HoloType", false), "TerminalLinesOut");
        EXPECT_EQ(material.GetColor("_HoloColor"), kOrange);
        EXPECT_EQ(material.GetColor("_HoloBackColor"), kOrange);
        // The end sphere hangs under its own line rather than under the root, which is why it is
        // absent from the child count above.
        const engine::Transform& sphere = line.GetTransform().GetChild(0);
        EXPECT_EQ(sphere.GetGameObject().Name(), "TermainLineSphereTo");
        EXPECT_EQ(sphere.GetGameObject().Layer(), kHoloLayer);
        EXPECT_TRUE(Vector3::Distance(sphere.Position(), ends[i]) < 1e-4f);
    }
}

TEST_F(TerminalFixture, AnEmptyEntryIsWarnedAboutOnceWhenTheTerminalIsMade) {
    // Opened before the terminal is made, since the warning is expected at that moment.
    engine::LogCapture log;
    TerminalItem& camera = MakeDevice("Camera", K::Camera, {2, 0, 0});
    MakeTerminal({nullptr, &camera});
    // Ten frames would show a warning that repeats with each update.
    Frames(10);
    const auto warnings =
        std::count_if(log.Entries().begin(), log.Entries().end(), [](const auto& e) {
            // Matches the level and the part of the message that names this terminal, so unrelated
            // warnings do not disturb the count.
            return e.level == engine::LogLevel::Warning &&
                   e.message.find("в терминале Terminal") != std::string::npos;
        });
    EXPECT_EQ(warnings, 1);
}

// Devices made before their terminal get its first "on"; devices made after
// it (even after it was used) read its state when they subscribe.
TEST_F(TerminalFixture, ADeviceGetsTheTerminalsStateWhateverTheOrderOfCreation) {
    TerminalItem& early = MakeDevice("Early", K::Door, {2, 0, 0});
    // Only the terminal end exists so far. It is listed and receives the states, but no device is
    // subscribed to it yet.
    auto& lateItem = Make("Late").AddComponent<TerminalItem>();
    Terminal& terminal = MakeTerminal({&early, &lateItem});
    Frames(1);
    Use(terminal);
    // The device wakes after the terminal was switched off. It must get the current false at once,
    // and not the earlier true.
    lateItem.GetGameObject().AddComponent<FakeDevice>();
    EXPECT_EQ(Device(early).received, (std::vector<bool>{true, false}));
    EXPECT_EQ(Device(lateItem).received, (std::vector<bool>{false}));
}

TEST_F(TerminalFixture, LiveTerminalsAreListed) {
    // Measured as a difference, so the test does not rely on the list being empty at the start.
    const std::size_t before = Terminal::Instances().size();
    Terminal& terminal = MakeTerminal({});
    Frames(1);
    ASSERT_EQ(Terminal::Instances().size(), before + 1);
    EXPECT_EQ(Terminal::Instances().back(), &terminal);
    // The terminal reference must not be used from here on; the list is read again after a frame
    // and only by its size.
    world.Destroy(&terminal.GetGameObject());
    Frames(1);
    EXPECT_EQ(Terminal::Instances().size(), before);
}

TEST_F(TerminalFixture, ItsSelectionIsItsColourWithoutATime) {
    Terminal& terminal = MakeTerminal({});
    auto& marker = *terminal.GetComponent<SelectedMarker>();
    // Set against the expected result, so the check below proves that ShowSelection clears it.
    marker.HasInteractionTime = true;
    terminal.ShowSelection();
    EXPECT_TRUE(marker.IsSelected());
    EXPECT_EQ(marker.Colour(), kOrange);
    EXPECT_FALSE(marker.HasInteractionTime);
    marker.SynkPctWithTimer = true;
    // Has to reset the marker's flag raised just above, and, like the start, accepts no character.
    terminal.InteractEnd(nullptr);
    EXPECT_FALSE(marker.SynkPctWithTimer);
    terminal.HideSelection();
    EXPECT_FALSE(marker.IsSelected());
}

}  // namespace
}  // namespace interaction_test
