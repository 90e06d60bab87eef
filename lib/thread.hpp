#pragma once
// Threads whose end in a fatal error is contained and reported to whoever joins them.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "lib/fatal.hpp"
#include "lib/result.hpp"

namespace lib {

class Thread {
public:
    Thread() = default;
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    ~Thread(); // detaches if not joined

    // Waits for the thread; true when its body returned, false when it ended in a fatal error.
    bool join();

    struct State;

private:
    explicit Thread(std::shared_ptr<State> s);
    std::shared_ptr<State> s_;
    friend Result<Thread> spawn_thread(std::string, std::size_t, std::function<void()>);
};

// Starts a thread with an explicit stack size (0 = the platform default). The name is the one
// fatal errors report (the OS thread name gets its first 15 bytes). The error is the operating
// system's description, e.g. "Resource temporarily unavailable (os error 11)".
Result<Thread> spawn_thread(std::string name, std::size_t stack_size, std::function<void()> body);

// Starts a detached thread with the default stack; when it cannot be started this raises the
// fatal error "failed to spawn thread: <os error>" on the calling thread.
void spawn_detached(std::function<void()> body, SourceLocation where = SourceLocation::current());

inline constexpr std::size_t config_thread_stack = 8u * 1024u * 1024u;

} // namespace lib
