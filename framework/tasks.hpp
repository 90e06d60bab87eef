#pragma once
// The asynchronous task runtime: worker threads for tasks and a pool for blocking work. Work
// that ends in a fatal error ends alone; whoever awaits it gets the failure as an error.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "lib/fatal.hpp"
#include "lib/result.hpp"

namespace tela {

namespace detail {
class ThreadPool;
} // namespace detail

// "task <id> panicked with message <quoted literal>" ("task <id> panicked" without a message).
std::string panic_text(std::uint64_t id, const std::optional<std::string>& message);

class Runtime;

// Awaits one piece of blocking work. `then` gives the continuation, which runs once, on a worker
// thread, when the work has ended: with the work's value, or with the failure text of
// `panic_text` when the work ended in a fatal error.
template <class T> class JoinHandle {
public:
    using Continuation = std::function<void(lib::Result<T>)>;

    std::uint64_t id() const { return s_->id; }
    void then(Continuation continuation) const;

private:
    friend class Runtime;
    struct Shared {
        Runtime* runtime = nullptr;
        std::uint64_t id = 0;
        std::mutex m;
        std::optional<lib::Result<T>> outcome;
        Continuation continuation;
    };
    explicit JoinHandle(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
    static void finish(const std::shared_ptr<Shared>& s, lib::Result<T> outcome);
    std::shared_ptr<Shared> s_;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs a task on a worker thread; the task's number is returned.
    std::uint64_t spawn(std::function<void()> task);

    // Runs `work` (returning a value, a lib::Result or nothing) on the pool for blocking work:
    // an idle thread of the pool takes it, or a new one is started.
    template <class F> auto spawn_blocking(F work) -> JoinHandle<std::invoke_result_t<F&>>;

private:
    template <class T> friend class JoinHandle;
    std::uint64_t next_id();
    void on_worker(std::function<void()> job);
    // False when no thread could take the job; `error` then says why.
    bool on_blocking(std::function<void()> job, std::string& error);

    std::shared_ptr<detail::ThreadPool> workers_;
    std::shared_ptr<detail::ThreadPool> blocking_;
    std::mutex ids_lock_;
    std::uint64_t last_id_ = 0;
};

template <class T> void JoinHandle<T>::then(Continuation continuation) const {
    std::unique_lock lock(s_->m);
    if (!s_->outcome) {
        s_->continuation = std::move(continuation);
        return;
    }
    auto outcome = std::make_shared<lib::Result<T>>(std::move(*s_->outcome));
    s_->outcome.reset();
    lock.unlock();
    s_->runtime->on_worker([c = std::move(continuation), outcome] { c(std::move(*outcome)); });
}

template <class T>
void JoinHandle<T>::finish(const std::shared_ptr<Shared>& s, lib::Result<T> outcome) {
    std::unique_lock lock(s->m);
    if (!s->continuation) {
        s->outcome = std::move(outcome);
        return;
    }
    Continuation c = std::move(s->continuation);
    s->continuation = nullptr;
    lock.unlock();
    auto boxed = std::make_shared<lib::Result<T>>(std::move(outcome));
    s->runtime->on_worker([c = std::move(c), boxed] { c(std::move(*boxed)); });
}

template <class F> auto Runtime::spawn_blocking(F work) -> JoinHandle<std::invoke_result_t<F&>> {
    using T = std::invoke_result_t<F&>;
    using Handle = JoinHandle<T>;
    auto shared = std::make_shared<typename Handle::Shared>();
    shared->runtime = this;
    shared->id = next_id();
    auto boxed = std::make_shared<F>(std::move(work)); // the work may be move-only
    auto job = [shared, boxed] {
        F& work = *boxed;
        std::optional<lib::Result<T>> value;
        auto failure = lib::run_contained([&] {
            if constexpr (std::is_void_v<T>) {
                work();
                value.emplace();
            } else {
                value.emplace(work());
            }
        });
        if (failure)
            Handle::finish(shared, lib::error(panic_text(shared->id, failure->message)));
        else
            Handle::finish(shared, std::move(*value));
    };
    std::string error;
    if (!on_blocking(std::move(job), error))
        Handle::finish(shared, lib::error(error));
    return Handle(shared);
}

} // namespace tela
