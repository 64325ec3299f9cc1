/*
 * Checks that ApplicationManager::Init reports the state of the framework's seams in the log. The
 * tests open a LogCapture before calling Init, then compare the messages with what the seams say
 * about themselves. Two tests empty a seam through its Scoped type first, to see how a missing
 * link is listed at the start and how it is reported when a call needs it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/app/FrameworkSeams.h"
#include "game/framework/app/InterfaceLink.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/core/Seam.h"
#include "tests/game/framework/app/SceneFlowSupport.h"

namespace flow_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Adds nothing to SceneFlow; it gives these tests a suite name of their own.
class SeamListing : public SceneFlow {};

// The seams the later subsystems fill from their static initialisers: with
// the whole-archive link of the game every one of them is filled before the
// application starts.
const std::vector<std::string> kFilledAtStart = {
    "LineIntersectionLink::Test",       "MissionsLink::LevelsManagerInstance",
    "MissionsLink::IsLastLevel",        "MissionsLink::MakeLevelData",
    "MissionsLink::SaveQuestState",     "MissionsLink::LoadQuestState",
    "InterfaceLink::ModalDialogActive", "InterfaceLink::InitializeSettings",
    "InterfaceLink::MainMixer",         "InterfaceLink::SetSelectionFrameActive",
    "ComponentSerializer::QuestState",  "AchivementsManager::ObjectivesSource",
};

TEST_F(SeamListing, TheStartListsEveryUnfilledSeamByNameAtDebugLevel) {
    // Must exist before Init, since the listing is written during that call.
    const LogCapture log;
    ApplicationManager::Init("Boot");
    std::size_t unfilled = 0;
    std::set<std::string> names;
    for (const SeamBase* seam : FrameworkSeams::All()) {
        SCOPED_TRACE(seam->Name());
        // The set finds duplicates and also supplies the total for the summary line below.
        EXPECT_TRUE(names.insert(seam->Name()).second) << "listed once";
        const std::string line = std::string("Seam ") + seam->Name() + " is unfilled: ";
        // Compares in both directions: an unfilled seam must have its line, and a filled one must
        // have none.
        EXPECT_EQ(log.Contains(LogLevel::Debug, line + seam->WhenUnfilled()), !seam->Filled());
        unfilled += seam->Filled() ? 0 : 1;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Seams: " + std::to_string(unfilled) + " of " +
                                                  std::to_string(names.size()) + " unfilled"));
    for (const std::string& name : kFilledAtStart) {
        SCOPED_TRACE(name);
        // Guards the next check, which would pass for a misspelt name simply because no such line
        // is logged.
        EXPECT_EQ(names.count(name), 1u);
        EXPECT_FALSE(log.Contains(LogLevel::Debug, "Seam " + name + " is unfilled"));
    }
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Seam InterfaceLink::PanelSwitcher is unfilled"))
        << "no level is loaded yet, so no panel switcher fills it";
}

TEST_F(SeamListing, ASeamEmptiedForTheRunIsListedAtTheStart) {
    // Emptied before Init so that the listing sees it. decltype names the seam's own type, which
    // Scoped belongs to.
    const decltype(InterfaceLink::MainMixer)::Scoped noMixer(InterfaceLink::MainMixer, nullptr);
    const LogCapture log;
    ApplicationManager::Init("Boot");
    EXPECT_TRUE(
        log.Contains(LogLevel::Debug, "Seam InterfaceLink::MainMixer is unfilled: no mixer"));
    // An empty seam is reported for information and does not count as an error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SeamListing, ASeamEveryGameBuildFillsWarnsOnceWhenACallFindsItUnfilled) {
    const decltype(MissionsLink::MakeLevelData)::Scoped noRecord(MissionsLink::MakeLevelData,
                                                                 nullptr);
    const LogCapture log;
    ApplicationManager::Init("Boot");
    ApplicationManager::ResetForTests();  // the next call makes a record again
    EXPECT_EQ(ApplicationManager::currentLevel().index(), 0) << "the record without a catalogue";
    const std::string warning =
        "Seam MissionsLink::MakeLevelData is unfilled: a level record without the catalogue";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, warning));
    // Counts warnings of every kind, so an unrelated warning would fail this too. The reset above
    // does not make the seam warn again.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "once, though two records were made";
}

}  // namespace
}  // namespace flow_test
