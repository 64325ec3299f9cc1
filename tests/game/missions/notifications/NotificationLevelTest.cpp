// The real Level_01 content carries the notification feed on its UI: a post
// through the framework's seam shows on the text at the top of the game panel.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/StandardServices.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/save/SaveManager.h"
#include "game/missions/notifications/NotificationWidget.h"

namespace {

// Resets the static state of both managers before and after each test, so tests in the same
// process do not affect one another. The destructor's body runs while world still exists, so the
// statics are cleared before the objects of the world go.
class NotificationLevel : public ::testing::Test {
protected:
    NotificationLevel() {
        ApplicationManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
        engine::InstallStandardServices(world);
        scenes = &engine::SceneManager::Of(world);
    }
    ~NotificationLevel() override {
        ApplicationManager::ResetForTests();
        Ostrel::GameSave::SaveManager::ResetForTests();
    }

    engine::World world;
    // Belongs to world; this is only a pointer to it.
    engine::SceneManager* scenes = nullptr;
};

TEST_F(NotificationLevel, TheLevelUiShowsAPostAtTheTopOfTheGamePanel) {
    ASSERT_TRUE(scenes->LoadBuildList(STEALTH_CONTENT_DIR));
    ASSERT_NE(scenes->LoadScene("Level_01"), nullptr);
    // One frame lets the objects of the new scene start before the widget is looked up.
    world.Step(1.0f / 30.0f);
    NotificationWidget* widget = NotificationWidget::Instance();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetGameObject().Name(), "UI");
    engine::Text* text = widget->message.Get();
    ASSERT_NE(text, nullptr) << "the widget's text is authored";
    const engine::GameObject* parent = text->GetGameObject().Parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->Name(), "GamePanel");
    const auto* rect = text->GetGameObject().GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Anchors are fractions of the parent: 0.5 is half its width and 1 its upper edge.
    EXPECT_EQ(rect->AnchorMin().x, 0.5f) << "top middle";
    EXPECT_EQ(rect->AnchorMin().y, 1.0f) << "top middle";

    // Posted through the link and not on the widget, so the widget must have hooked itself up. The
    // text changes in the following frame, hence the step.
    MissionsLink::AddNotification.Call(MissionsLink::NotificationType::Info, "On screen", 1.0f);
    world.Step(1.0f / 30.0f);
    EXPECT_EQ(text->GetText(), "On screen");
    EXPECT_TRUE(text->GetGameObject().ActiveInHierarchy());
}

}  // namespace
