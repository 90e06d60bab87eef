// Threads on POSIX threads.
#include <algorithm>
#include <pthread.h>
#include <string>

#include "lib/os.hpp"

namespace lib::os {

// joined records a successful pthread_join, so join never waits twice and let_go never detaches a
// thread that was already joined.
struct OsThread::Handle {
    pthread_t id{};
    bool joined = false;
};

namespace {

// pthread_create calls this with the std::function that start_thread allocated and released; its
// return value is never read, as join passes nullptr.
extern "C" void* entry(void* arg) {
    // The body, and what it captured, is released here on its own thread.
    const std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
    (*body)();
    return nullptr;
}

// Owns one pthread_attr_t so that pthread_attr_destroy runs on every return from start_thread,
// including the early error returns; copying is deleted because two copies would destroy the same
// attributes twice.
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

// Detaches a thread nobody joined, so its resources are freed when it ends; an empty handle or a
// joined one is left alone.
void let_go(const std::unique_ptr<OsThread::Handle>& handle) {
    if (handle && !handle->joined)
        ::pthread_detach(handle->id);
}

} // namespace

OsThread::OsThread() = default;
OsThread::OsThread(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
OsThread::OsThread(OsThread&&) noexcept = default;

OsThread& OsThread::operator=(OsThread&& other) noexcept {
    // Without this check, a self-move would detach the thread and then keep the now-detached
    // handle, which a later join would wait on.
    if (this != &other) {
        let_go(handle_);
        handle_ = std::move(other.handle_);
    }
    return *this;
}

OsThread::~OsThread() {
    let_go(handle_);
}

// A failed pthread_join leaves joined false, so the destructor still detaches the thread; after a
// success, later calls return true without waiting again.
bool OsThread::join() {
    if (!handle_)
        return false;
    if (!handle_->joined) {
        if (::pthread_join(handle_->id, nullptr) != 0)
            return false;
        handle_->joined = true;
    }
    return true;
}

Result<OsThread> start_thread(std::size_t stack_size, std::function<void()> body) {
    Attributes attr;
    // An explicit size: neither RLIMIT_STACK nor the process-wide default attributes apply.
    if (stack_size != 0)
        if (const int err = ::pthread_attr_setstacksize(attr.get(), stack_size); err != 0)
            return error(os_error_text(err));
    // The handle exists before pthread_create so that the new thread's id is written straight into
    // it.
    auto handle = std::make_unique<OsThread::Handle>();
    auto arg = std::make_unique<std::function<void()>>(std::move(body));
    if (const int err = ::pthread_create(&handle->id, attr.get(), entry, arg.get()); err != 0)
        return error(os_error_text(err));
    // Released only after creation succeeded; on failure arg still owns the body and frees it
    // here, since no thread took it.
    arg.release(); // the thread owns it now
    return OsThread(std::move(handle));
}

// The kernel keeps 15 bytes of a thread name.
void name_this_thread(std::string_view name) {
    // An empty name leaves the thread's current name unchanged.
    if (name.empty())
        return;
    std::size_t n = std::min<std::size_t>(name.size(), 15);
    // When the cut falls inside a UTF-8 character, n steps back over continuation bytes (10xxxxxx)
    // so that the whole character is dropped: 14 ASCII bytes followed by "é" (C3 A9) gives n = 15
    // at A9, then 14 at C3, which stops the loop, and the 14 ASCII bytes are kept.
    if (n < name.size())
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
    ::pthread_setname_np(::pthread_self(), std::string(name.substr(0, n)).c_str());
}

} // namespace lib::os
