#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class RoutineScheduler;
struct RoutineState;

// A handle to a started routine. Reads as not running once the routine has
// finished or was stopped; stopping a finished routine does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    [[nodiscard]] bool IsRunning() const;
    void Stop();
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
        return !a.state_.owner_before(b.state_) && !b.state_.owner_before(a.state_);
    }

private:
    friend class RoutineScheduler;
    friend struct RoutineWaitForRoutine;
    friend struct RoutineChildAwaiter;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    std::weak_ptr<RoutineState> state_;
};

// A routine: a coroutine member function of a behaviour, resumed once per
// frame by the world until it ends. It does nothing until started with
// Behaviour::StartRoutine, which runs it at once up to its first wait:
//
//   Routine Door::Open() {
//       co_await WaitForSeconds(0.5f);
//       ...
//   }
//   StartRoutine(Open());
//
// Awaiting another Routine starts it on the same behaviour and waits for it
// to end. An exception escaping a routine is logged and ends that routine.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// What a suspended routine waits for. Internal to the scheduler.
struct RoutineWait {
    enum class Kind : std::uint8_t {
        Frames,        // until the frame count reaches `frame`
        ScaledTime,    // until scaled time reaches `time`
        UnscaledTime,  // until unscaled time reaches `time`
        Condition,     // until `condition()` returns true
        EndOfFrame,    // the end-of-frame phase of frame `frame`
        Routine        // until `other` has ended
    };
    Kind kind = Kind::Frames;
    std::int64_t frame = 0;
    std::int64_t suspendedAt = 0;  // waits are never over in the frame they began
    double time = 0;
    std::function<bool()> condition;
    std::weak_ptr<RoutineState> other;
};

struct RoutineChildAwaiter;

struct Routine::promise_type {
    RoutineState* state = nullptr;  // set when started; the state owns this frame
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    RoutineChildAwaiter await_transform(Routine&& child);
    template <class Awaitable>
    Awaitable&& await_transform(Awaitable&& awaitable) {
        return std::forward<Awaitable>(awaitable);
    }
};

// Base of the wait objects: each fills in the routine's wait when awaited.
struct RoutineWaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}

protected:
    static RoutineWait& WaitOf(Routine::Handle h);
    static RoutineScheduler& SchedulerOf(Routine::Handle h);
};

// Resumes in the next frame's routine phase (or after `count` frames).
struct NextFrame : RoutineWaitBase {
    void await_suspend(Routine::Handle h) const;
};
struct WaitFrames : RoutineWaitBase {
    explicit WaitFrames(int frameCount) : count(frameCount) {}
    int count;
    void await_suspend(Routine::Handle h) const;
};
// Scaled seconds: never over while the time scale is 0. A wait of 0 or less
// still lasts until the next frame.
struct WaitForSeconds : RoutineWaitBase {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const;
};
// Unscaled (real) seconds: runs on while the game is paused.
struct WaitForSecondsRealtime : RoutineWaitBase {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const;
};
// Checked once per frame in the routine phase, from the next frame on.
struct WaitUntil : RoutineWaitBase {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    void await_suspend(Routine::Handle h);
};
struct WaitWhile : RoutineWaitBase {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    void await_suspend(Routine::Handle h);
};
// Resumes at the end of this frame, after drawing (the next frame's end
// when awaited during the end-of-frame phase itself).
struct WaitForEndOfFrame : RoutineWaitBase {
    void await_suspend(Routine::Handle h) const;
};

// `co_await handle`: waits until another started routine ends or is
// stopped; ready at once when it is not running.
struct RoutineWaitForRoutine : RoutineWaitBase {
    explicit RoutineWaitForRoutine(RoutineHandle h) : target(std::move(h)) {}
    RoutineHandle target;
    bool await_ready() const noexcept { return !target.IsRunning(); }
    void await_suspend(Routine::Handle h) const;
};
inline RoutineWaitForRoutine operator co_await(RoutineHandle handle) {
    return RoutineWaitForRoutine(std::move(handle));
}

struct RoutineChildAwaiter : RoutineWaitBase {
    RoutineHandle child;  // empty when the child could not start
    bool await_ready() const noexcept { return !child.IsRunning(); }
    void await_suspend(Routine::Handle h) const;
};

}  // namespace engine
