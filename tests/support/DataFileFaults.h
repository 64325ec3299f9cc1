#pragma once

// Scoped helpers for tests of files that must be refused or fail: a scope with an ordinary
// user's file permissions (so that permission bits are enforced even when the tests run as
// root), and a limit on how long a scope may block (so that a regression that waits on a
// FIFO ends the test program instead of hanging it).

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>

namespace test_support {

// As root, the effective user and group become "nobody" (65534) until the object goes; as
// any other user nothing changes. Ok() is false when the switch failed (the caller skips).
class AsUnprivilegedUser {
public:
    static constexpr uid_t kNobody = 65534;

    // With `wanted` false nothing changes and Ok() is true, so tables of cases can say
    // per case whether the read needs an ordinary user's rights.
    explicit AsUnprivilegedUser(bool wanted = true) {
        if (!wanted || ::geteuid() != 0) {
            ok_ = true;
            return;
        }
        if (::setegid(kNobody) != 0) {
            return;
        }
        if (::seteuid(kNobody) != 0) {
            (void)!::setegid(0);
            return;
        }
        switched_ = true;
        ok_ = true;
    }
    ~AsUnprivilegedUser() {
        if (switched_) {
            (void)!::seteuid(0);
            (void)!::setegid(0);
        }
    }
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;

    [[nodiscard]] bool Ok() const { return ok_; }

private:
    bool ok_ = false;
    bool switched_ = false;
};

// Ends the test program with SIGALRM when the scope lasts longer than `seconds`: a blocked
// open or read shows as a failed run, not as a hang. Not a timing check: the limit is far
// above what the guarded work takes.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds = 60) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// Makes a FIFO at `path`; false when the file system cannot hold one.
[[nodiscard]] inline bool MakeFifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0644) == 0;
}

}  // namespace test_support
