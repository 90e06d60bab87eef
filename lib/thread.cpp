#include "lib/thread.hpp"

#include <algorithm>
#include <pthread.h>

namespace lib {

struct Thread::State {
    std::string name;
    std::function<void()> body;
    pthread_t handle{};
    bool joinable = false;
    bool returned = false; // written by the thread, read after the join
};

namespace {

// The kernel keeps 15 bytes of a thread name; cut at a character boundary.
void set_os_thread_name(const std::string& name) {
    if (name.empty())
        return;
    std::size_t n = std::min<std::size_t>(name.size(), 15);
    if (n < name.size())
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
    ::pthread_setname_np(::pthread_self(), name.substr(0, n).c_str());
}

// True when the body returned, false when it ended in a fatal error. The body (and what it
// captured) is released on the thread that ran it.
bool run_body(std::function<void()>&& body) {
    try {
        auto own = std::move(body);
        own();
        return true;
    } catch (const detail::FatalUnwind&) {
        return false;
    }
}

extern "C" void* joinable_entry(void* arg) {
    const std::unique_ptr<std::shared_ptr<Thread::State>> hold(
        static_cast<std::shared_ptr<Thread::State>*>(arg));
    Thread::State& s = **hold;
    set_os_thread_name(s.name);
    detail::set_unwind_target(true, s.name);
    s.returned = run_body(std::move(s.body));
    return nullptr;
}

extern "C" void* detached_entry(void* arg) {
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
    detail::set_unwind_target(true, {});
    run_body(std::move(*body));
    return nullptr;
}

class Attributes {
public:
    Attributes() { ::pthread_attr_init(&attr_); }
    ~Attributes() { ::pthread_attr_destroy(&attr_); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    pthread_attr_t* get() { return &attr_; }

private:
    pthread_attr_t attr_;
};

} // namespace

Thread::Thread(std::shared_ptr<State> s) : s_(std::move(s)) {}

Thread::Thread(Thread&& other) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        if (s_ && s_->joinable)
            ::pthread_detach(s_->handle);
        s_ = std::move(other.s_);
    }
    return *this;
}

Thread::~Thread() {
    if (s_ && s_->joinable)
        ::pthread_detach(s_->handle);
}

bool Thread::join() {
    if (!s_)
        return false;
    if (s_->joinable) {
        if (::pthread_join(s_->handle, nullptr) != 0)
            return false;
        s_->joinable = false;
    }
    return s_->returned;
}

Result<Thread> spawn_thread(std::string name, std::size_t stack_size, std::function<void()> body) {
    Attributes attr;
    // An explicit size: neither RLIMIT_STACK nor the process-wide default attributes apply.
    if (stack_size != 0)
        if (const int err = ::pthread_attr_setstacksize(attr.get(), stack_size); err != 0)
            return error(os_error_text(err));

    auto state = std::make_shared<Thread::State>();
    state->name = std::move(name);
    state->body = std::move(body);
    auto arg = std::make_unique<std::shared_ptr<Thread::State>>(state);
    if (const int err = ::pthread_create(&state->handle, attr.get(), joinable_entry, arg.get());
        err != 0)
        return error(os_error_text(err));
    arg.release(); // the thread owns it now
    state->joinable = true;
    return Thread(std::move(state));
}

void spawn_detached(std::function<void()> body, SourceLocation where) {
    Attributes attr;
    ::pthread_attr_setdetachstate(attr.get(), PTHREAD_CREATE_DETACHED);
    auto arg = std::make_unique<std::function<void()>>(std::move(body));
    pthread_t handle;
    if (const int err = ::pthread_create(&handle, attr.get(), detached_entry, arg.get()); err != 0)
        fatal("failed to spawn thread: " + os_error_text(err), where);
    arg.release();
}

} // namespace lib
