#include "lib/thread.hpp"

#include "lib/os.hpp"

namespace lib {

struct Thread::State {
    // What the new thread reads and writes.
    struct Run {
        std::string name;
        std::function<void()> body;
        bool returned = false; // written by the thread, read after the join
    };
    State(os::OsThread t, std::shared_ptr<Run> r) : thread(std::move(t)), run(std::move(r)) {}
    os::OsThread thread;
    std::shared_ptr<Run> run;
};

namespace {

// True when the body returned, false when it ended in a fatal error. The body (and what it
// captured) is released on the thread that ran it.
bool run_body(std::function<void()>&& body) {
    const auto own = std::move(body);
    return !run_contained(own);
}

} // namespace

Thread::Thread(std::shared_ptr<State> s) : s_(std::move(s)) {}

Thread::Thread(Thread&& other) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept = default;

Thread::~Thread() = default;

bool Thread::join() {
    return s_ && s_->thread.join() && s_->run->returned;
}

Result<Thread> spawn_thread(std::string name, std::size_t stack_size, std::function<void()> body) {
    auto run = std::make_shared<Thread::State::Run>();
    run->name = std::move(name);
    run->body = std::move(body);
    auto started = os::start_thread(stack_size, [run] {
        os::name_this_thread(run->name);
        detail::set_unwind_target(true, run->name);
        run->returned = run_body(std::move(run->body));
    });
    if (!started)
        return started.error();
    return Thread(std::make_shared<Thread::State>(std::move(*started), std::move(run)));
}

void spawn_detached(std::function<void()> body, SourceLocation where) {
    auto started = os::start_thread(0, [body = std::move(body)]() mutable {
        detail::set_unwind_target(true, {});
        run_body(std::move(body));
    });
    if (!started)
        fatal("failed to spawn thread: " + started.error().message, where);
}

} // namespace lib
