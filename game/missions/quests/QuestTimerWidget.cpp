/*
 * Runs one countdown at a time and mirrors it in the text element. StartTimer only sets up the
 * state; Update then counts down and sets finished_, which Finished() reports.
 */
#include "game/missions/quests/QuestTimerWidget.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<QuestTimerWidget>("QuestTimerWidget").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void QuestTimerWidget::Awake() {
    instance_ = engine::Ref<QuestTimerWidget>(this);
    ShowText();
}

bool QuestTimerWidget::StartTimer(float seconds) {
    if (!finished_) {
        engine::Debug::LogError("Start timer attempt, while old timer is still running");
        return false;
    }
    finished_ = false;
    firstStep_ = true;
    seconds_ = seconds;
    return true;
}

void QuestTimerWidget::BreakTimer() {
    if (!finished_) {
        finished_ = true;
    }
}

void QuestTimerWidget::Update() {
    if (!finished_) {
        // StartTimer may be called in the middle of a frame, so the first Update subtracts
        // nothing. From 1 second at 0.5 a frame the values are 1, 0.5, 0, and the fourth Update
        // finishes.
        if (firstStep_) {
            firstStep_ = false;
        } else if (seconds_ > 0.0f) {
            seconds_ -= engine::Time::DeltaTime();
        } else {
            seconds_ = 0.0f;
            finished_ = true;
        }
    }
    ShowText();
}

void QuestTimerWidget::ShowText() const {
    auto* text = GetGameObject().GetComponent<engine::Text>();
    if (text == nullptr) {
        return;
    }
    text->SetEnabled(!finished_);
    if (!finished_) {
        text->SetText(TimeToString(seconds_));
    }
}

std::string QuestTimerWidget::TimeToString(float seconds) {
    const double clamped = seconds < 0.0f ? 0.0 : static_cast<double>(seconds);
    // Adding a half before floor rounds halves up: 89.5 gives 90 and shows 01:30, while 3600 gives
    // 60 minutes, which modulo 60 shows 00:00.
    const auto whole = static_cast<long long>(std::floor(clamped + 0.5));
    const long long minutes = (whole / 60) % 60;
    const long long rest = whole % 60;
    return engine::Format("{0:00}:{1:00}", minutes, rest);
}
