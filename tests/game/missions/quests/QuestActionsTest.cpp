// The action kinds of this build, run by an action state in list order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/framework/app/MissionsLink.h"
#include "game/framework/save/SaveManager.h"
#include "game/missions/quests/QuestActions.h"
#include "tests/game/missions/quests/QuestTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace {

// Runs a notification action and a checkpoint action from one action state and compares the posted
// notifications as an ordered list of strings, which Record collects here in place of the game's
// notification feed.
std::vector<std::string> posted;
// Packs type, text and tenths of a second into one string, so 2.5 s reads as "25" and order and
// content are compared together.
void Record(MissionsLink::NotificationType type, const std::string& text, float seconds) {
    posted.push_back(std::to_string(static_cast<int>(type)) + " " + text + " " +
                     std::to_string(static_cast<int>(seconds * 10.0f)));
}

TEST(QuestActions, ANotificationBeforeACheckpointIsPostedBeforeTheCheckpointsOwn) {
    posted.clear();
    Ostrel::GameSave::SaveManager::ResetForTests();
    const test_support::ScopedLocalizationFolder tables{STEALTH_CONTENT_DIR};
    // The replacement lasts as long as this scope, so later tests do not post into the list.
    const decltype(MissionsLink::AddNotification)::Scoped feed{MissionsLink::AddNotification,
                                                               Record};
    quest_test::Graph g;
    auto& start = g.Start();
    auto& action = g.tree.Add<Ostrel::Quests::ActionState>("action");
    auto notification = std::make_unique<NotificationAction>();
    notification->Type = 3;
    notification->Message = LocalizedString("General/MissionComplete");
    notification->Time = 2.5f;
    action.Actions.push_back(std::move(notification));
    action.Actions.push_back(std::make_unique<CheckPointAction>());
    (void)g.tree.Connect(start, action);
    g.tree.StartGraph();
    // Gives the graph passes enough to leave the start state and run the action state.
    g.Passes(5);
    EXPECT_EQ(posted,
              (std::vector<std::string>{"3 Mission complete 25", "0 Checkpoint reached 30"}));
}

}  // namespace
