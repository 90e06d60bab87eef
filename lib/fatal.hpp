#pragma once
// Fatal errors: a failure that ends the thread that raises it (the process, on the main thread).
//
// Raising one calls the process-wide hook on the raising thread, then ends that thread: a thread
// started with lib::spawn_thread / lib::spawn_detached unwinds to its entry (the destructors of
// its locals run) and ends, or only to the lib::run_contained it is in; the main thread (and any
// thread lib did not start) flushes stdio and ends the process with exit code 101.
//
// Unwinding is a C++ exception that is not a std::exception: code between the raise and the
// thread's entry must let it pass (no noexcept frame, no catch (...) that swallows it). A fatal
// error raised while its thread is already unwinding, e.g. in a destructor, cannot be contained
// and ends the process. One raised inside the hook itself is not reported again.

#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <string>

#include "lib/result.hpp"

namespace lib {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// clang 14 with libstdc++ 12 has no std::source_location; the same from the compiler builtins.
class SourceLocation {
public:
    static constexpr SourceLocation
    current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
            std::uint_least32_t line = __builtin_LINE(),
            std::uint_least32_t column = __builtin_COLUMN()) noexcept {
        SourceLocation l;
        l.file_ = file;
        l.function_ = function;
        l.line_ = line;
        l.column_ = column;
        return l;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr std::uint_least32_t line() const noexcept { return line_; }
    constexpr std::uint_least32_t column() const noexcept { return column_; }

private:
    const char* file_ = "";
    const char* function_ = "";
    std::uint_least32_t line_ = 0;
    std::uint_least32_t column_ = 0;
};
#endif

struct FatalInfo {
    std::string file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::optional<std::string> message;
    std::string thread_name; // "main", the name given to spawn_thread, or "<unnamed>"

    // "fatal error at FILE:LINE:COLUMN", then ":\n" and the message when there is one.
    std::string description() const;
};

// Called on the raising thread, possibly on several threads at once.
using FatalHook = void (*)(const FatalInfo&);

// Replaces the hook (the default writes a report to standard error; nullptr restores it).
// Process-wide.
void set_fatal_hook(FatalHook hook);

// The default report: "thread 'NAME' " followed by the description and a line break, on stderr.
void default_fatal_report(const FatalInfo& info);

[[noreturn]] void fatal(std::string message, SourceLocation where = SourceLocation::current());
[[noreturn]] void fatal_without_message(SourceLocation where = SourceLocation::current());

// The value of a result that must not fail; a failure is a fatal error with the standard text
// "unexpected error: <message>".
template <class T> T expect_ok(Result<T> r, SourceLocation where = SourceLocation::current()) {
    if (!r.ok())
        fatal("unexpected error: " + r.error().message, where);
    return std::move(r).value();
}
inline void expect_ok(Result<void> r, SourceLocation where = SourceLocation::current()) {
    if (!r.ok())
        fatal("unexpected error: " + r.error().message, where);
}

bool on_main_thread();

// Runs `work` on the calling thread. On a thread lib started, a fatal error raised in it ends only
// the work: what the hook was given is returned, and the thread goes on. Anywhere else it ends
// the process as usual. Nothing when the work returned.
std::optional<FatalInfo> run_contained(const std::function<void()>& work);

namespace detail {
// Marks the current thread as one whose entry contains its fatal errors (with run_contained).
void set_unwind_target(bool on, std::string thread_name);
} // namespace detail

} // namespace lib
