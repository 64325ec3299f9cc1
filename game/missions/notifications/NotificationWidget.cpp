/*
 * Runs a first-in, first-out message feed on a fixed ring buffer. Posts arrive through the
 * MissionsLink seam, are checked and then stored behind the waiting ones; Update alone decides
 * what is on screen. The entry being shown stays at head_ and still counts in count_ until its
 * time runs out, so it takes up one of the slots.
 */
#include "game/missions/notifications/NotificationWidget.h"

#include <cmath>
#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<NotificationWidget>("NotificationWidget")
        .Base<engine::Behaviour>()
        .Field("Message", &NotificationWidget::message);
    return true;
}();

}  // namespace

engine::Color NotificationWidget::ColorOf(NotificationType type) {
    switch (type) {
        case NotificationType::Info:
            return engine::Color::White();
        case NotificationType::Warning:
            return {1.0f, 0.8f, 0.2f, 1.0f};
        case NotificationType::Alert:
            return {1.0f, 0.3f, 0.25f, 1.0f};
        case NotificationType::Quest:
            return {0.4f, 0.9f, 0.5f, 1.0f};
    }
    return engine::Color::White();
}

void NotificationWidget::Awake() {
    // The base runs first, since Forward finds the widget through the singleton's Instance().
    SingletonBehaviour<NotificationWidget>::Awake();
    MissionsLink::AddNotification.Fill(&NotificationWidget::Forward);
    Display(nullptr);
}

void NotificationWidget::Forward(NotificationType type, const std::string& text, float seconds) {
    if (NotificationWidget* widget = Instance()) {
        widget->AddNotification(type, text, seconds);
        return;
    }
    engine::Debug::LogDebugFormat("No notification widget: \"{0}\" is dropped", text);
}

void NotificationWidget::AddNotification(NotificationType type, const std::string& text,
                                         float seconds) {
    if (text.empty()) {
        return;
    }
    if (count_ == kPoolSize) {
        engine::Debug::LogWarningFormat("{0}: the notification feed is full; \"{1}\" is dropped",
                                        Name(), text);
        return;
    }
    // NaN fails every comparison, so the sign test alone would let it through. Zero is accepted:
    // such a message stays until the next Update.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        engine::Debug::LogWarningFormat(
            "{0}: notification \"{1}\" has no valid display time; shown for {2} s", Name(), text,
            kDefaultSeconds);
        seconds = kDefaultSeconds;
    }
    engine::Debug::LogDebugFormat("Notification: \"{0}\"", text);
    // The first free slot lies count_ places after head_, wrapping at the end: with head_ 14 and
    // count_ 3 it is 17 % 16 = 1. The full check above keeps this from landing on a slot in use.
    Notification& entry = pool_[(head_ + count_) % kPoolSize];
    entry.type = type;
    entry.message = text;
    entry.seconds = seconds;
    ++count_;
}

const NotificationWidget::Notification* NotificationWidget::CurrentNotification() const {
    return showing_ ? &pool_[head_] : nullptr;
}

void NotificationWidget::Update() {
    if (showing_) {
        remaining_ -= engine::Time::DeltaTime();
        if (remaining_ > 0.0f) {
            return;
        }
        // Ending one message and showing the next happen in the same Update, so queued messages
        // follow each other without an empty frame. Time overrun by the old message is not taken
        // off the new one.
        EndCurrent();
    }
    if (count_ > 0) {
        ShowNext();
    }
}

void NotificationWidget::ShowNext() {
    showing_ = true;
    remaining_ = pool_[head_].seconds;
    Display(&pool_[head_]);
}

// Must run only while a message is shown: it advances head_ and lowers the unsigned count_, which
// would wrap round if it were 0.
void NotificationWidget::EndCurrent() {
    showing_ = false;
    pool_[head_].message.clear();
    head_ = (head_ + 1) % kPoolSize;
    --count_;
    Display(nullptr);
}

void NotificationWidget::Display(const Notification* shown) {
    engine::Text* text = message.Get();
    if (text == nullptr) {
        return;
    }
    if (shown == nullptr) {
        text->SetText("");
        return;
    }
    text->SetText(shown->message);
    text->SetColor(ColorOf(shown->type));
}
