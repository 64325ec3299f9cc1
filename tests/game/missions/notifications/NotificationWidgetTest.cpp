/*
 * Runs the notification widget in a small world of its own and reads its text frame by frame, to
 * check order, display times, colours, the reuse of entries and the link that other code posts
 * through. Each test builds a Feed, posts, and calls Frame, which advances a quarter second and
 * returns what is on screen. The link is shared by the whole process, so no two feeds live at the
 * same time.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Text.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/save/SaveManager.h"
#include "game/missions/notifications/NotificationWidget.h"
#include "tests/support/TempFolder.h"

namespace {

using Type = MissionsLink::NotificationType;

// Frames of a quarter second: the display times below are whole quarters,
// so each notification stays an exact number of frames.
constexpr float kFrame = 0.25f;

// A level UI: the widget on the root, its text on a child panel.
struct Feed {
    engine::World world;
    // Both pointers refer to components that world owns, so they end with it or with their object.
    NotificationWidget* widget = nullptr;
    engine::Text* text = nullptr;

    Feed() {
        engine::GameObject& root = world.CreateGameObject("UI");
        // The root stays inactive while it is put together, so the widget starts only at
        // SetActive(true), when its message already points at the text.
        root.SetActive(false);
        engine::GameObject& label = world.CreateGameObject("Notification");
        label.GetTransform().SetParent(&root.GetTransform(), false);
        text = &label.AddComponent<engine::Text>();
        // A text from before the start, so that its clearing can be seen.
        text->SetText("authored");
        widget = &root.AddComponent<NotificationWidget>();
        widget->message = engine::Ref<engine::Text>(text);
        root.SetActive(true);
    }
    // The text on screen after one more frame; "-" when empty.
    std::string Frame() {
        world.RunFrames(1, kFrame);
        return text->GetText().empty() ? "-" : text->GetText();
    }
};

struct Post {
    int beforeFrame;  // posted before this frame (0: before the first) runs
    Type type;
    const char* message;
    float seconds;
};

TEST(NotificationFeed, ShowsOneAtATimeInPostingOrderEachForItsOwnGameTime) {
    // At a quarter second per frame, 0.5, 1.0 and 0.25 seconds are 2, 4 and 1 frames, which gives
    // A A B B B B C and then nothing. The length of shown is also the number of frames run.
    const struct Case {
        const char* name;
        float timeScale;
        std::vector<Post> posts;
        std::vector<std::string> shown;  // the text after each frame
        // The one on screen does not count: with A showing and B waiting this is 1.
        std::size_t pending = 0;         // still queued at the end
    } cases[] = {
        {"an empty message is ignored and does not disturb the queue",
         1.0f,
         {{0, Type::Info, "", 1.0f}, {0, Type::Info, "A", 0.25f}, {1, Type::Alert, "", 1.0f}},
         {"A", "-", "-"}},
        {"three posts in one frame follow one another, each for its own time",
         1.0f,
         {{0, Type::Info, "A", 0.5f}, {0, Type::Warning, "B", 1.0f}, {0, Type::Quest, "C", 0.25f}},
         {"A", "A", "B", "B", "B", "B", "C", "-", "-"}},
        {"a post while one shows waits its turn",
         1.0f,
         {{0, Type::Info, "A", 0.75f}, {1, Type::Alert, "B", 0.25f}, {2, Type::Info, "C", 0.25f}},
         {"A", "A", "A", "B", "C", "-"}},
        {"a post while nothing shows is shown by the next frame",
         1.0f,
         {{3, Type::Info, "A", 0.5f}},
         {"-", "-", "-", "A", "A", "-"}},
        {"at time scale 0 the shown one stays and the queue waits",
         0.0f,
         {{0, Type::Info, "A", 0.5f}, {0, Type::Warning, "B", 0.25f}},
         {"A", "A", "A", "A"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feed feed;
        // Display time is counted in scaled game time. At scale 0 a frame adds nothing to it, so A
        // never runs out and B stays queued.
        engine::Time::SetTimeScale(c.timeScale);
        EXPECT_EQ(feed.text->GetText(), "") << "the authored text is cleared";
        std::vector<std::string> shown;
        for (int frame = 0; frame < static_cast<int>(c.shown.size()); ++frame) {
            // Posts go in ahead of their frame: one with beforeFrame 3 follows three empty frames
            // and shows in the fourth.
            for (const Post& post : c.posts) {
                if (post.beforeFrame == frame) {
                    feed.widget->AddNotification(post.type, post.message, post.seconds);
                }
            }
            shown.push_back(feed.Frame());
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(feed.widget->PendingCount(), c.pending);
    }
}

TEST(NotificationFeed, EachTypeShowsInItsOwnColour) {
    Feed feed;
    const Type types[] = {Type::Info, Type::Warning, Type::Alert, Type::Quest};
    std::vector<engine::Color> colours;
    for (Type type : types) {
        // A quarter second is a single frame, so the feed is empty again before the next type is
        // posted.
        feed.widget->AddNotification(type, "typed", 0.25f);
        ASSERT_EQ(feed.Frame(), "typed");
        ASSERT_NE(feed.widget->CurrentNotification(), nullptr);
        EXPECT_EQ(feed.widget->CurrentNotification()->type, type);
        colours.push_back(feed.text->GetColor());
        EXPECT_EQ(colours.back(), NotificationWidget::ColorOf(type));
        ASSERT_EQ(feed.Frame(), "-");
    }
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Starting at i + 1 compares each pair once and no colour with itself.
        for (std::size_t j = i + 1; j < colours.size(); ++j) {
            EXPECT_NE(colours[i], colours[j]) << "types " << i << " and " << j;
        }
    }
}

// The pool is a ring: more posts than entries over time reuse them in order,
// and a post beyond a full ring is refused with a warning, not lost silently.
TEST(NotificationFeed, ThePoolIsReusedInOrderAndAFullPoolRefusesWithAWarning) {
    Feed feed;
    // Twice the pool and three more, so the ring wraps round twice and is then used from its start
    // again.
    const std::size_t posts = NotificationWidget::kPoolSize * 2 + 3;
    for (std::size_t i = 0; i < posts; ++i) {
        const std::string text = "n" + std::to_string(i);
        // Zero is a valid display time and still gives one frame on screen; the next post then
        // takes over in the next frame without a gap.
        feed.widget->AddNotification(Type::Info, text, 0.0f);
        EXPECT_EQ(feed.Frame(), text);
    }
    EXPECT_EQ(feed.Frame(), "-");

    engine::LogCapture log;
    // The <= posts one more than the pool holds with no frame between, so nothing is freed and
    // only the last post is refused.
    for (std::size_t i = 0; i <= NotificationWidget::kPoolSize; ++i) {
        feed.widget->AddNotification(Type::Info, "m" + std::to_string(i), 0.25f);
    }
    const std::string last = "m" + std::to_string(NotificationWidget::kPoolSize);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"" + last + "\" is dropped"));
    EXPECT_EQ(feed.widget->PendingCount(), NotificationWidget::kPoolSize);
    // The refused post has not overwritten a waiting one: all earlier posts still come out in
    // order.
    for (std::size_t i = 0; i < NotificationWidget::kPoolSize; ++i) {
        EXPECT_EQ(feed.Frame(), "m" + std::to_string(i));
    }
    EXPECT_EQ(feed.Frame(), "-");
}

TEST(NotificationFeed, ADisplayTimeThatIsNoNumberOfSecondsIsWarnedAndDefaulted) {
    // NaN fails every ordered comparison and infinity would never run out, so neither can be used
    // as a countdown.
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), -1.0f, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        Feed feed;
        engine::LogCapture log;
        feed.widget->AddNotification(Type::Warning, "odd", bad);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"odd\" has no valid display time"));
        int frames = 0;
        // The limit of 100 ends the loop if the text never goes away. Otherwise frames is the
        // default time in quarter seconds, 4 for each second.
        while (feed.Frame() == "odd" && frames < 100) {
            ++frames;
        }
        EXPECT_EQ(frames, static_cast<int>(NotificationWidget::kDefaultSeconds / kFrame));
    }
}

TEST(NotificationFeed, TheSeamReachesTheWidgetWhileItLivesAndDropsAfter) {
    // An optional lets the test end the first feed midway; in_place builds it there, so nothing is
    // moved.
    std::optional<Feed> feed(std::in_place);
    EXPECT_TRUE(MissionsLink::AddNotification.Filled());
    MissionsLink::AddNotification.Call(Type::Quest, "through the seam", 0.25f);
    EXPECT_EQ(feed->Frame(), "through the seam");
    EXPECT_EQ(feed->Frame(), "-");

    engine::Destroy(&feed->widget->GetGameObject());
    // The frame lets the destruction take effect, and only then is nobody left to receive the next
    // post.
    feed->world.RunFrames(1, kFrame);
    engine::LogCapture log;
    MissionsLink::AddNotification.Call(Type::Info, "nobody listens", 0.25f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug,
                             "No notification widget: \"nobody listens\" is dropped"));

    // The old world goes before the new feed is built, so one widget at a time is hooked to the
    // link.
    feed.reset();
    Feed next;
    EXPECT_EQ(next.Frame(), "-") << "a dropped notification is not kept for a later widget";
    MissionsLink::AddNotification.Call(Type::Info, "to the new one", 0.25f);
    EXPECT_EQ(next.Frame(), "to the new one");
}

TEST(NotificationFeed, TheCheckpointNoticeOfTheSaveManagerReachesTheWidget) {
    test_support::TempFolder content;
    content.Write("localization/en.json", R"({"Notifications": {"Checkpoint": "Saved here"}})");
    // Drops what an earlier test may have set, before the language and folder of this one are put
    // in place.
    engine::Localization::ResetForTests();
    engine::Application::SetSystemLanguage("en");
    engine::Localization::SetFolder(content.Path());
    {
        Feed feed;
        const engine::LogCapture log;
        // The feed's world has no SaveManager object, yet the static call posts its notice, with
        // the text looked up in the file written above.
        Ostrel::GameSave::SaveManager::Save(false);
        EXPECT_EQ(feed.Frame(), "Saved here");
        ASSERT_NE(feed.widget->CurrentNotification(), nullptr);
        EXPECT_EQ(feed.widget->CurrentNotification()->type, Type::Info);
        EXPECT_EQ(feed.widget->CurrentNotification()->seconds, 3.0f);
    }
    // Language and folder are global, so both are reset for later tests, while the temporary
    // folder still exists.
    engine::Localization::ResetForTests();
    engine::Application::ResetForTests();
}

}  // namespace
