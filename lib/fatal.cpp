/*
 * Raises fatal errors. A raise builds a FatalInfo from the source location and the thread's name,
 * then calls the process-wide hook unless the thread is already inside it. On a thread marked as
 * an unwind target, it throws FatalUnwind, which run_contained turns into a returned value;
 * anywhere else it flushes stdio and exits with 101. Per-thread state in a thread_local ThreadRole
 * holds the unwind-target flag, the name and the in-hook flag. detail::set_unwind_target sets that
 * state.
 */
#include "lib/fatal.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>

#include "lib/os.hpp"

namespace lib {

namespace {

// Atomic, so a hook swap on one thread does not race with raises on others. set_fatal_hook
// replaces null with the default, so the hook is never null.
std::atomic<FatalHook> current_hook{&default_fatal_report};

// Thrown to unwind a lib thread after its hook ran; caught only by run_contained.
struct FatalUnwind {
    FatalInfo info;
};

struct ThreadRole {
    bool unwind_target = false;
    std::string name;
    bool in_hook = false;
};

ThreadRole& thread_role() {
    thread_local ThreadRole role;
    return role;
}

std::string current_thread_name() {
    if (on_main_thread())
        return "main";
    const auto& role = thread_role();
    // A stored name is reported only while the thread is an unwind target; otherwise the thread is
    // "<unnamed>".
    if (role.unwind_target && !role.name.empty())
        return role.name;
    return "<unnamed>";
}

void call_hook(const FatalInfo& info) {
    auto& role = thread_role();
    role.in_hook = true;
    try {
        current_hook.load()(info);
    } catch (const abi::__forced_unwind&) {
        role.in_hook = false;
        throw;
    } catch (...) {
        // A hook that throws, or raises a fatal error of its own, has done what it could.
    }
    role.in_hook = false;
}

[[noreturn]] void raise(std::optional<std::string> message, const SourceLocation& where) {
    FatalInfo info;
    info.file = where.file_name();
    info.line = where.line();
    info.column = where.column();
    info.message = std::move(message);
    info.thread_name = current_thread_name();

    const auto& role = thread_role();
    // A raise from inside the hook skips the hook, so the hook is not reentered. On an unwind
    // target, that inner raise throws, and the catch (...) in call_hook swallows it.
    if (!role.in_hook)
        call_hook(info);
    // Throwing while already unwinding would call std::terminate.
    if (role.unwind_target && std::uncaught_exceptions() == 0)
        throw FatalUnwind{std::move(info)};
    std::fflush(nullptr);
    // _Exit runs no atexit handlers or static destructors. fflush(nullptr) first writes out every
    // open stdio output stream.
    std::_Exit(101);
}

} // namespace

std::string FatalInfo::description() const {
    std::string out =
        "fatal error at " + file + ":" + std::to_string(line) + ":" + std::to_string(column);
    if (message)
        out += ":\n" + *message;
    return out;
}

std::optional<FatalInfo> run_contained(const std::function<void()>& work) {
    try {
        work();
        return std::nullopt;
    } catch (const FatalUnwind& unwind) {
        // The caller gets a copy of what the hook was given.
        return unwind.info;
    }
}

void set_fatal_hook(FatalHook hook) {
    // Null restores the default report, so load() in call_hook always finds a function.
    current_hook.store(hook ? hook : &default_fatal_report);
}

void default_fatal_report(const FatalInfo& info) {
    // One write keeps reports of concurrent fatal errors apart.
    const std::string report = "thread '" + info.thread_name + "' " + info.description() + "\n";
    os::write_error_output(report);
}

void fatal(std::string message, SourceLocation where) {
    raise(std::move(message), where);
}

void fatal_without_message(SourceLocation where) {
    raise(std::nullopt, where);
}

bool on_main_thread() {
    return os::on_first_thread();
}

namespace detail {

void set_unwind_target(bool on, std::string thread_name) {
    auto& role = thread_role();
    role.unwind_target = on;
    role.name = std::move(thread_name);
}

} // namespace detail

} // namespace lib
