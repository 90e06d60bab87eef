#pragma once
// A lock that one process at a time holds, named by a file; the system lets it go when its
// holder ends, however it ends.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "lib/result.hpp"

namespace platform {

class ExclusiveLock {
public:
    ExclusiveLock(ExclusiveLock&&) noexcept;
    ExclusiveLock& operator=(ExclusiveLock&&) noexcept;
    ~ExclusiveLock(); // lets the lock go, unless a program started with it holds it still

    // The holder as the system knows it, for the platform's own code.
    struct Held;
    const Held& held() const { return *held_; }

    explicit ExclusiveLock(std::unique_ptr<Held> held);

private:
    std::unique_ptr<Held> held_;
};

// Takes the lock named by `file` (made when missing, never through a link), at once: none while
// another holder has it, in this process or another. The error is the system's text.
lib::Result<std::optional<ExclusiveLock>> try_exclusive_lock(const std::filesystem::path& file);

// As try_exclusive_lock, but waits up to `limit` while another holder has it: none when it still
// has it then.
lib::Result<std::optional<ExclusiveLock>> exclusive_lock(const std::filesystem::path& file,
                                                         std::chrono::milliseconds limit);

// The lock on `file` that the program which started this one handed on to it (run_to_exit with a
// lock), when this process holds it so; none otherwise. Asked once: the programs this process
// starts never get it meanwhile.
std::optional<ExclusiveLock> inherited_exclusive_lock(const std::filesystem::path& file);

} // namespace platform
