#pragma once
// Fatal errors: a failure that ends the thread that raises it (the process, on the main thread).
//
// Raising one calls the process-wide hook on the raising thread, then ends that thread: a thread
// started with lib::spawn_thread / lib::spawn_detached unwinds to its entry and ends; the main
// thread (and any thread lib did not start) ends the process with exit code 101.

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>

#include "lib/result.hpp"

namespace lib {

struct FatalInfo {
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::optional<std::string> message;
    std::string thread_name; // "main", the name given to spawn_thread, or "<unnamed>"

    // "fatal error at FILE:LINE:COLUMN", then ":\n" and the message when there is one.
    std::string description() const;
};

using FatalHook = void (*)(const FatalInfo&);

// Replaces the hook (the default writes a report to standard error). Process-wide.
void set_fatal_hook(FatalHook hook);

// The default report: "thread 'NAME' " followed by the description and a line break, on stderr.
void default_fatal_report(const FatalInfo& info);

[[noreturn]] void fatal(std::string message,
                        std::source_location where = std::source_location::current());
[[noreturn]] void fatal_without_message(std::source_location where = std::source_location::current());

// The value of a result that must not fail; a failure is a fatal error with the standard text
// "unexpected error: <message>".
template <class T>
T expect_ok(Result<T> r, std::source_location where = std::source_location::current()) {
    if (!r.ok())
        fatal("unexpected error: " + r.error().message, where);
    return std::move(r).value();
}
inline void expect_ok(Result<void> r, std::source_location where = std::source_location::current()) {
    if (!r.ok())
        fatal("unexpected error: " + r.error().message, where);
}

bool on_main_thread();

namespace detail {
// Thrown to unwind a lib thread after its hook ran; never caught outside lib's thread entries.
struct FatalUnwind {
    FatalInfo info;
};
// Marks the current thread as one whose entry catches FatalUnwind.
void set_unwind_target(bool on, std::string thread_name);
} // namespace detail

} // namespace lib
