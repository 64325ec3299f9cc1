#pragma once

#include <cstddef>
#include <vector>

#include "engine/input/InputScript.h"

namespace engine {

// Hands out the events of a script frame by frame. Frame 0 is the first call
// of TakeDue; its start time is 0 and each call adds its frame's length.
class InputReplayer {
public:
    InputReplayer() = default;
    explicit InputReplayer(InputScript script);

    // Appends the events due in the next frame, which lasts `unscaledDelta`
    // seconds, in script order: those of its frame index and timed ones whose
    // time has been reached by the frame's start.
    void TakeDue(float unscaledDelta, std::vector<InputEvent>& out);
    // Every event has been handed out.
    [[nodiscard]] bool Finished() const {
        return nextFramed_ >= framed_.size() && nextTimed_ >= timed_.size();
    }
    [[nodiscard]] int FramesPlayed() const { return frame_; }

private:
    struct Entry {
        TimedInputEvent timed;
        std::size_t order;  // place in the file
    };
    std::vector<Entry> framed_;  // by frame, then file order
    std::vector<Entry> timed_;   // by time, then file order
    std::size_t nextFramed_ = 0;
    std::size_t nextTimed_ = 0;
    int frame_ = 0;
    double elapsed_ = 0;
};

// Collects the events of a live session with their frame indices, from the
// first frame after Start.
class InputRecorder {
public:
    void Start();
    [[nodiscard]] bool Recording() const { return recording_; }
    // Called once per frame with the events applied in it.
    void RecordFrame(const std::vector<InputEvent>& applied);
    // Ends the recording and gives what was recorded.
    [[nodiscard]] InputScript Stop();

private:
    InputScript script_;
    int frame_ = 0;
    bool recording_ = false;
};

}  // namespace engine
