#pragma once

// A seam: one place where the framework, built first, calls into a subsystem
// built on top of it. The framework declares the seam (its name, and what
// happens while it is unfilled); the later subsystem fills it. Two forms:
//
//   Seam<R(Args...)>  a function: filled once with a plain function pointer,
//                     usually from the filler's static initialiser;
//   Seam<I>           an object implementing the interface I: a scene
//                     component (held by Ref, so it reads as unfilled once the
//                     component is destroyed) or an object that lives for the
//                     whole run.
//
// Seams are constant-initialised (declare them constinit), so a static
// initialiser of another library may fill one before any dynamic initialiser
// runs. Filling is checked: a null function or a second, different filler
// while the first still stands is logged as an error naming the seam and
// leaves the first in place; filling again with the same filler is harmless.
// Tests replace a filler for a scope with Seam::Scoped. Main thread only.

#include <concepts>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Whether an unfilled seam's guarded call tells the log (once per run, as a
// warning naming the seam and its default) or keeps quiet.
enum class SeamNotice { Silent, WarnOnce };

// What every seam has: a name for messages, the stated default, and whether
// it is filled. Not used on its own.
class SeamBase {
public:
    SeamBase(const SeamBase&) = delete;
    SeamBase& operator=(const SeamBase&) = delete;

    // The seam's name as it stands in the code ("MissionsLink::IsLastLevel").
    [[nodiscard]] const char* Name() const { return name_; }
    // What callers get while it is unfilled, in words.
    [[nodiscard]] const char* WhenUnfilled() const { return whenUnfilled_; }
    [[nodiscard]] virtual bool Filled() const = 0;

    // Logs each unfilled seam of `seams` at debug level, by name and default,
    // then one line with the count. Null entries are skipped.
    static void LogUnfilled(std::span<const SeamBase* const> seams);

protected:
    constexpr SeamBase(const char* name, const char* whenUnfilled, SeamNotice notice)
        : name_(name), whenUnfilled_(whenUnfilled), notice_(notice) {}
    constexpr ~SeamBase() = default;

    // Logs the refusal of a filler as an error naming the seam.
    void RefuseFill(const char* why) const;
    // Called by a guarded call that found the seam unfilled.
    void NoteUnfilled() const;

    // Whether NoteUnfilled already warned; Scoped keeps and restores it.
    mutable bool warned_ = false;

private:
    const char* name_;
    const char* whenUnfilled_;
    SeamNotice notice_;
};

// The interface form: the filler is an object implementing I.
template <class I>
class Seam final : public SeamBase {
public:
    constexpr Seam(const char* name, const char* whenUnfilled,
                   SeamNotice notice = SeamNotice::Silent)
        : SeamBase(name, whenUnfilled, notice) {}

    // Fills the seam with a scene component implementing I; the seam reads as
    // unfilled once the component is destroyed, and may then be filled anew.
    // Refused (logged, false) while another live filler stands.
    template <class T>
    requires std::derived_from<T, engine::Component> && std::derived_from<T, I>
    bool Fill(T& component) {
        return Take(&component, engine::Ref<engine::Component>(component), true);
    }
    // Fills the seam with an object that outlives every call (static storage).
    // A scene component reached through its interface is still held by Ref.
    bool Fill(I& permanent) {
        if constexpr (std::is_polymorphic_v<I> && !std::is_const_v<I>) {
            if (auto* component = dynamic_cast<engine::Component*>(&permanent)) {
                return Take(&permanent, engine::Ref<engine::Component>(component), true);
            }
        }
        return Take(&permanent, {}, false);
    }

    // The filler, or null while unfilled.
    [[nodiscard]] I* Get() const {
        if (target_ == nullptr || (tracked_ && !owner_.IsAlive())) {
            return nullptr;
        }
        return target_;
    }
    // The filler's component, or null (unfilled, or filled by a non-component).
    [[nodiscard]] engine::Component* Component() const {
        return Get() != nullptr && tracked_ ? owner_.Get() : nullptr;
    }
    [[nodiscard]] bool Filled() const override { return Get() != nullptr; }

    // The guarded call: (filler->*member)(args...), or a value-initialised
    // result (nothing, false, null, none) while unfilled.
    template <class Member, class... Args>
    std::invoke_result_t<Member, I&, Args...> Call(Member member, Args&&... args) const {
        using Result = std::invoke_result_t<Member, I&, Args...>;
        if (I* target = Get()) {
            return std::invoke(member, *target, std::forward<Args>(args)...);
        }
        NoteUnfilled();
        if constexpr (!std::is_void_v<Result>) {
            return Result{};
        }
    }

private:
    struct State {
        I* target = nullptr;
        engine::Ref<engine::Component> owner;
        bool tracked = false;
        bool warned = false;
    };

public:
    // For tests: fills the seam with `component` (or, without one, empties it)
    // for the scope, unchecked, and puts the previous filler back at its end.
    class Scoped {
    public:
        explicit Scoped(Seam& seam) : seam_(seam), saved_(seam.Save()) { seam.Restore({}); }
        template <class T>
        requires std::derived_from<T, engine::Component> && std::derived_from<T, I> Scoped(
            Seam& seam, T& component)
            : seam_(seam), saved_(seam.Save()) {
            seam.Restore({&component, engine::Ref<engine::Component>(component), true, false});
        }
        ~Scoped() { seam_.Restore(saved_); }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        Seam& seam_;
        State saved_;
    };

private:
    [[nodiscard]] State Save() const { return {target_, owner_, tracked_, warned_}; }
    void Restore(const State& state) {
        target_ = state.target;
        owner_ = state.owner;
        tracked_ = state.tracked;
        warned_ = state.warned;
    }

    bool Take(I* target, engine::Ref<engine::Component> owner, bool tracked) {
        if (I* current = Get(); current != nullptr && current != target) {
            RefuseFill("another filler is in place");
            return false;
        }
        target_ = target;
        owner_ = owner;
        tracked_ = tracked;
        return true;
    }

    I* target_ = nullptr;
    engine::Ref<engine::Component> owner_;
    bool tracked_ = false;
};

// The function form: the filler is a plain function (a captureless lambda
// converts to one).
template <class R, class... Args>
class Seam<R(Args...)> final : public SeamBase {
public:
    using Filler = R (*)(Args...);

    constexpr Seam(const char* name, const char* whenUnfilled,
                   SeamNotice notice = SeamNotice::Silent)
        : SeamBase(name, whenUnfilled, notice) {}

    // Fills the seam. A null filler, or one other than the filler in place, is
    // refused (logged as an error naming the seam, false) and changes nothing.
    bool Fill(Filler filler) {
        if (filler == nullptr) {
            RefuseFill("a null function cannot fill it");
            return false;
        }
        if (filler_ != nullptr && filler_ != filler) {
            RefuseFill("another filler is in place");
            return false;
        }
        filler_ = filler;
        return true;
    }
    [[nodiscard]] bool Filled() const override { return filler_ != nullptr; }

    // The guarded call: the filler's result, or a value-initialised R
    // (nothing, false, null, none) while unfilled.
    R Call(Args... args) const {
        if (filler_ != nullptr) {
            return filler_(std::forward<Args>(args)...);
        }
        NoteUnfilled();
        if constexpr (!std::is_void_v<R>) {
            return R{};
        }
    }

    // For tests: fills the seam with `filler` (null empties it) for the scope,
    // unchecked, and puts the previous filler back at its end.
    class Scoped {
    public:
        Scoped(Seam& seam, Filler filler)
            : seam_(seam), saved_(seam.filler_), savedWarned_(seam.warned_) {
            seam.filler_ = filler;
            seam.warned_ = false;
        }
        ~Scoped() {
            seam_.filler_ = saved_;
            seam_.warned_ = savedWarned_;
        }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        Seam& seam_;
        Filler saved_;
        bool savedWarned_;
    };

private:
    Filler filler_ = nullptr;
};
