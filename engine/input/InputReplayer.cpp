/*
 * Replays a script by splitting it into a queue sorted by frame and one sorted by time, each read
 * through a cursor that only moves forward. Each TakeDue call merges what is due and then advances
 * the clock. The recorder does the reverse, stamping applied events with a frame count.
 */
#include "engine/input/InputReplayer.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Summed frame lengths can fall just short of an event's time through rounding; without this slack
// the event would come a frame late.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

InputReplayer::InputReplayer(InputScript script) {
    for (std::size_t i = 0; i < script.events.size(); ++i) {
        TimedInputEvent& e = script.events[i];
        (e.frame >= 0 ? framed_ : timed_).push_back(Entry{std::move(e), i});
    }
    std::stable_sort(framed_.begin(), framed_.end(),
                     [](const Entry& a, const Entry& b) { return a.timed.frame < b.timed.frame; });
    std::stable_sort(timed_.begin(), timed_.end(),
                     [](const Entry& a, const Entry& b) { return a.timed.time < b.timed.time; });
}

void InputReplayer::TakeDue(float unscaledDelta, std::vector<InputEvent>& out) {
    std::vector<Entry*> due;
    while (nextFramed_ < framed_.size() && framed_[nextFramed_].timed.frame <= frame_) {
        due.push_back(&framed_[nextFramed_++]);
    }
    while (nextTimed_ < timed_.size() &&
           timed_[nextTimed_].timed.time <= elapsed_ + kTimeTolerance) {
        due.push_back(&timed_[nextTimed_++]);
    }
    // Within a frame the file's order decides, whichever way events are timed.
    std::sort(due.begin(), due.end(),
              [](const Entry* a, const Entry* b) { return a->order < b->order; });
    for (Entry* e : due) {
        out.push_back(std::move(e->timed.event));
    }
    // Advanced after collecting, so the first call sees frame 0 and time 0. With frames of 0.5 s,
    // an event at 0.5 comes in the second call.
    ++frame_;
    elapsed_ += unscaledDelta;
}

void InputRecorder::Start() {
    script_ = {};
    frame_ = 0;
    recording_ = true;
}

void InputRecorder::RecordFrame(const std::vector<InputEvent>& applied) {
    if (!recording_) {
        return;
    }
    for (const InputEvent& e : applied) {
        script_.events.push_back(TimedInputEvent{frame_, -1, e});
    }
    ++frame_;
}

InputScript InputRecorder::Stop() {
    recording_ = false;
    return std::move(script_);
}

}  // namespace engine
