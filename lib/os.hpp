#pragma once
// What lib asks of the operating system. lib/<os>/ implements it for the system the build is for
// (CMake picks the folder); nothing else in lib calls the system.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "lib/result.hpp"

namespace lib::os {

// A thread of the system, waited for at most once or let go to run on.
class OsThread {
public:
    OsThread();
    OsThread(OsThread&&) noexcept;
    OsThread& operator=(OsThread&&) noexcept; // lets go of the thread it held
    ~OsThread();                              // lets the thread run on

    // Waits for the thread to end. True once it has ended (a second call answers the same);
    // false without a thread or when the wait failed.
    bool join();

    struct Handle;

private:
    explicit OsThread(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
    friend Result<OsThread> start_thread(std::size_t, std::function<void()>);
};

// Runs `body` on a new thread whose stack holds exactly `stack_size` bytes, whatever the process
// defaults or limits say (0: the system's default size). The body is destroyed on that thread.
// The error is os_error_text of the system's reason.
Result<OsThread> start_thread(std::size_t stack_size, std::function<void()> body);

// Names the calling thread in the system's tools, cut to what the system keeps (never inside a
// UTF-8 character).
void name_this_thread(std::string_view name);

// True on the process's first thread, the one that ran main.
bool on_first_thread();

// Writes `text` to the process's error output in one write, so that texts written at once by
// several threads stay apart; a failure is ignored, as there is nowhere left to report it.
void write_error_output(std::string_view text);

// Fills `bytes` from the system's source of random bytes meant for keys. The error is
// os_error_text of the system's reason.
Status random_bytes(std::span<std::uint8_t> bytes);

} // namespace lib::os
