/*
 * Drives coroutines from their start to their end. Start moves a coroutine into a shared state and
 * runs it to its first wait; each wait object then records in that state what must happen before
 * the next resume. RunDue and RunEndOfFrame poll those records once per pass, while a routine
 * waiting for another is normally resumed directly from Finish. Ending a routine destroys its
 * frame at once but leaves its list entry for Compact, because the passes walk the list by index.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

// Finish empties the handle, so this destroys only frames that never went through it, as when the
// scheduler itself is torn down.
RoutineState::~RoutineState() {
    if (coroutine) {
        coroutine.destroy();
    }
}

RoutineScheduler::~RoutineScheduler() {
    // Frames are destroyed from the last started to the first, so a routine
    // whose locals refer to an earlier one's data goes first.
    while (!routines_.empty()) {
        auto state = std::move(routines_.back());
        routines_.pop_back();
        state->finished = true;
    }
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (!routine.handle_) {
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    // Ownership of the frame passes to the state here; the emptied Routine destroys nothing when
    // it goes out of scope.
    state->coroutine = std::exchange(routine.handle_, {});
    state->coroutine.promise().state = state.get();
    state->scheduler = this;
    state->self = state;
    state->owner = owner.Handle();
    state->ownerName = owner.Name();
    routines_.push_back(state);
    owner.TrackRoutine(RoutineHandle(state));
    // The fields above must be set first, since the body's first co_await reads the state and
    // scheduler through the promise. The routine may already have ended when this returns.
    Resume(state);
    return RoutineHandle(state);
}

void RoutineScheduler::Stop(RoutineState& state) {
    if (state.finished) {
        return;
    }
    // A coroutine may only be destroyed while suspended, so a routine that stops itself runs on to
    // its next wait or its end, where Resume sees the request.
    if (state.running) {
        state.stopRequested = true;
        return;
    }
    if (auto owned = state.self.lock()) {
        Finish(std::move(owned));
    }
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    for (const RoutineHandle& handle : owner.TakeRoutines()) {
        if (auto state = handle.state_.lock()) {
            Stop(*state);
        }
    }
}

bool RoutineScheduler::IsDue(const RoutineState& state) const {
    const RoutineWait& w = state.wait;
    const std::int64_t frame = clock_.FrameCount();
    if (w.kind == RoutineWait::Kind::EndOfFrame) {
        return false;
    }
    // A wait whose goal is already met still lasts one frame: WaitForSeconds(0) awaited in frame
    // 10 is due in frame 11. Frames waits need no such check because their target frame is already
    // later.
    if (frame <= w.suspendedAt && w.kind != RoutineWait::Kind::Frames) {
        return false;
    }
    switch (w.kind) {
        case RoutineWait::Kind::Frames:
            return frame >= w.frame;
        case RoutineWait::Kind::ScaledTime:
            return clock_.Time() >= w.time;
        case RoutineWait::Kind::UnscaledTime:
            return clock_.UnscaledTime() >= w.time;
        case RoutineWait::Kind::Condition:
            return !w.condition || w.condition();
        case RoutineWait::Kind::Routine: {
            auto other = w.other.lock();
            // Covers waiters that Finish did not resume directly; an expired target counts as
            // ended.
            return !other || other->finished;
        }
        case RoutineWait::Kind::EndOfFrame:
            break;
    }
    return false;
}

void RoutineScheduler::RunDue() {
    // Routines started during this pass wait at least until the next frame,
    // so walking only the ones present at the start is enough.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Most routines are not due: look at them without touching the
        // shared count, and take a strong reference only to resume.
        RoutineState* peek = routines_[i].get();
        // The raw pointer survives a reallocation of routines_ caused by a condition that starts a
        // routine, because the states live on the heap and no entry is erased during the pass.
        if (peek->finished || peek->running) {
            continue;
        }
        bool due = false;
        try {
            due = IsDue(*peek);
        } catch (const std::exception& e) {
            Debug::LogErrorFormat("Routine on '{0}' failed in its wait condition: {1}",
                                  peek->ownerName, e.what());
            Finish(routines_[i]);
            continue;
        }
        if (!due) {
            continue;
        }
        // Must be a copy: Resume takes a reference, and a routine started inside it may reallocate
        // routines_ and leave a reference to the element dangling.
        std::shared_ptr<RoutineState> state = routines_[i];
        // The body is a member function of the owner, so resuming it after the owner's destruction
        // would touch a dead object.
        if (!ObjectRegistry::Resolve(state->owner)) {
            Finish(state);
            continue;
        }
        Resume(state);
    }
    Compact();
}

void RoutineScheduler::RunEndOfFrame() {
    inEndOfFrame_ = true;
    const std::int64_t frame = clock_.FrameCount();
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<RoutineState> state = routines_[i];
        if (state->finished || state->running ||
            state->wait.kind != RoutineWait::Kind::EndOfFrame || state->wait.frame > frame) {
            continue;
        }
        if (!ObjectRegistry::Resolve(state->owner)) {
            Finish(state);
            continue;
        }
        Resume(state);
    }
    inEndOfFrame_ = false;
    Compact();
}

std::int64_t RoutineScheduler::EndOfFrameTarget() const {
    // In frame 10 an ordinary await targets 10, but one made during the end-of-frame phase targets
    // 11, so the routine cannot be resumed twice in that phase.
    return clock_.FrameCount() + (inEndOfFrame_ ? 1 : 0);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    // While this is set, Stop defers, and the passes and Finish leave the routine alone, so it is
    // neither destroyed nor resumed from within itself.
    state->running = true;
    state->coroutine.resume();
    state->running = false;
    // The promise is still readable after the body has ended because final_suspend keeps the frame
    // until Finish destroys it.
    if (auto error = state->coroutine.promise().exception) {
        state->coroutine.promise().exception = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Debug::LogErrorFormat("Routine on '{0}' ended with an exception: {1}", state->ownerName,
                                  e.what());
        } catch (...) {
            Debug::LogErrorFormat("Routine on '{0}' ended with an unknown exception",
                                  state->ownerName);
        }
        Finish(state);
        return;
    }
    if (state->coroutine.done() || state->stopRequested) {
        Finish(state);
    }
}

// Taken by value so the state outlives the frame's destruction and the waiters' resumption,
// whatever happens to the caller's reference.
void RoutineScheduler::Finish(std::shared_ptr<RoutineState> state) {
    if (state->finished) {
        return;
    }
    // Set before the frame is destroyed, so a local's destructor that stops this routine again
    // returns early.
    state->finished = true;
    ++finishedCount_;
    if (state->coroutine) {
        std::exchange(state->coroutine, {}).destroy();
    }
    // A routine waiting for this one carries on at once, as if the awaited
    // routine had returned into it.
    std::vector<std::weak_ptr<RoutineState>> waiters = std::move(state->waiters);
    for (const auto& weak : waiters) {
        auto waiter = weak.lock();
        // Entries are not withdrawn from the waiters list, so a waiter may have ended or moved on
        // to another wait since it registered. Resuming nests: if A awaits B and B awaits C, the
        // end of C resumes B here, and B's end then resumes A.
        if (waiter && !waiter->finished && !waiter->running &&
            waiter->wait.kind == RoutineWait::Kind::Routine && waiter->wait.other.lock() == state &&
            ObjectRegistry::Resolve(waiter->owner)) {
            Resume(waiter);
        }
    }
}

void RoutineScheduler::Compact() {
    if (finishedCount_ == 0) {
        return;
    }
    // Called only after a pass's loop, as erasing earlier would shift the entries its index has
    // yet to reach.
    std::erase_if(routines_, [](const auto& s) { return s->finished; });
    finishedCount_ = 0;
}

std::size_t RoutineScheduler::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const auto& s) { return !s->finished; }));
}

// ---- handles, routines and waits ----

bool RoutineHandle::IsRunning() const {
    auto state = state_.lock();
    return state && !state->finished;
}

void RoutineHandle::Stop() {
    if (auto state = state_.lock()) {
        state->scheduler->Stop(*state);
    }
}

// A Routine still holding a handle was never started, so its frame is destroyed here before the
// new one is taken over.
Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

RoutineWait& RoutineWaitBase::WaitOf(Routine::Handle h) {
    return h.promise().state->wait;
}

RoutineScheduler& RoutineWaitBase::SchedulerOf(Routine::Handle h) {
    return *h.promise().state->scheduler;
}

namespace {

RoutineWait& BeginWait(Routine::Handle h, RoutineWait::Kind kind) {
    RoutineState& state = *h.promise().state;
    // The full reset drops the previous wait's condition and target, so callers must fill in their
    // fields afterwards.
    state.wait = RoutineWait{};
    state.wait.kind = kind;
    state.wait.suspendedAt = state.scheduler->GetClock().FrameCount();
    return state.wait;
}

}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineWait& w = BeginWait(h, RoutineWait::Kind::Frames);
    w.frame = w.suspendedAt + 1;
}

void WaitFrames::await_suspend(Routine::Handle h) const {
    RoutineWait& w = BeginWait(h, RoutineWait::Kind::Frames);
    // Awaited in frame 10, a count of 3 gives frame 13; 0 or a negative count gives 11.
    w.frame = w.suspendedAt + std::max(count, 1);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineWait& w = BeginWait(h, RoutineWait::Kind::ScaledTime);
    w.time = SchedulerOf(h).GetClock().Time() + static_cast<double>(seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineWait& w = BeginWait(h, RoutineWait::Kind::UnscaledTime);
    w.time = SchedulerOf(h).GetClock().UnscaledTime() + static_cast<double>(seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    RoutineWait& w = BeginWait(h, RoutineWait::Kind::Condition);
    w.condition = std::move(condition);
}

void WaitWhile::await_suspend(Routine::Handle h) {
    RoutineWait& w = BeginWait(h, RoutineWait::Kind::Condition);
    // Storing the negated test lets IsDue treat both condition waits alike.
    w.condition = [c = std::move(condition)] { return !c(); };
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineWait& w = BeginWait(h, RoutineWait::Kind::EndOfFrame);
    w.frame = SchedulerOf(h).EndOfFrameTarget();
}

namespace {

void WaitFor(Routine::Handle h, const std::weak_ptr<RoutineState>& target) {
    RoutineWait& w = BeginWait(h, RoutineWait::Kind::Routine);
    w.other = target;
    if (auto other = target.lock()) {
        // Registers for the direct resume in Finish. The weak reference means waiting does not
        // keep this routine's state alive.
        other->waiters.push_back(h.promise().state->self);
    }
}

}  // namespace

void RoutineWaitForRoutine::await_suspend(Routine::Handle h) const {
    WaitFor(h, target.state_);
}

void RoutineChildAwaiter::await_suspend(Routine::Handle h) const {
    WaitFor(h, child.state_);
}

RoutineChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    RoutineChildAwaiter awaiter;
    auto* owner = dynamic_cast<Behaviour*>(ObjectRegistry::Resolve(state->owner));
    if (owner) {
        // The child runs to its first wait right here, inside the parent's co_await expression. If
        // it ends without waiting, await_ready is true and the parent continues without
        // suspending; the same happens when the owner is gone and no child starts.
        awaiter.child = state->scheduler->Start(*owner, std::move(child));
    }
    return awaiter;
}

}  // namespace engine
