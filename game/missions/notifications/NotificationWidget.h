#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/core/SingletonBehaviour.h"

// The level screen's notification feed: short messages posted by any part of
// the game, shown one at a time in posting order through one text element,
// each for its own number of seconds of scaled game time (while the game is
// paused or a blocking dialogue holds it, the shown one stays and the queue
// waits). The type of a notification is shown as the
// text's colour. One per level UI; it fills MissionsLink::AddNotification
// when it is created, and the seam's calls reach whichever widget lives (a
// notification posted while none does is dropped).
//
// Notifications are kept in a fixed ring of kPoolSize entries reused in
// order; a post that finds every entry waiting or shown is dropped with a
// warning naming its text. Main thread only.
class NotificationWidget final : public SingletonBehaviour<NotificationWidget> {
public:
    using NotificationType = MissionsLink::NotificationType;

    // One queued or shown notification.
    struct Notification {
        NotificationType type = NotificationType::Info;
        std::string message;
        // Seconds of scaled game time it stays on screen once shown.
        float seconds = 0.0f;
    };

    static constexpr std::size_t kPoolSize = 16;
    // Used for a display time that is not a finite number of seconds >= 0.
    static constexpr float kDefaultSeconds = 3.0f;

    // Authored: the text the notifications are shown in; without one the feed
    // still runs its queue, showing nothing.
    engine::Ref<engine::Text> message;

    // Queues `text` for `seconds` of scaled game time, shown in the colour of
    // `type`. An empty text is ignored. Shown by the next frame's pump when
    // nothing else shows, otherwise after every notification posted before.
    void AddNotification(NotificationType type, const std::string& text, float seconds);

    // The notification on screen, or null while none is.
    [[nodiscard]] const Notification* CurrentNotification() const;
    // Notifications posted and not yet shown.
    [[nodiscard]] std::size_t PendingCount() const { return count_ - (showing_ ? 1 : 0); }

    // The text colour a notification of `type` is shown in.
    [[nodiscard]] static engine::Color ColorOf(NotificationType type);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Update() override;

private:
    // The seam's filler: forwards to the live widget, or drops the post.
    static void Forward(NotificationType type, const std::string& text, float seconds);
    // Shows the oldest queued notification.
    void ShowNext();
    // Takes the shown notification off the screen and frees its entry.
    void EndCurrent();
    void Display(const Notification* shown);

    std::array<Notification, kPoolSize> pool_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    bool showing_ = false;
    float remaining_ = 0.0f;
};
