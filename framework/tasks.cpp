/*
 * Runs the runtime's two thread pools and numbers its tasks: spawn and spawn_blocking draw a
 * number from one locked counter and hand a job to a pool's submit. Each pool guards its queue and
 * its counts of threads and idle threads with one mutex. Submit wakes an idle thread, leaves the
 * job for a busy one, or starts a thread that runs serve. Serving threads hold the pool through
 * shared_from_this, so it outlives the Runtime. They end after ten idle seconds, or once stopping
 * is set and the queue is empty.
 */
#include "framework/tasks.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

#include "lib/fatal.hpp"
#include "lib/text.hpp"
#include "lib/thread.hpp"

namespace tela {

namespace detail {

// Threads that start on demand up to a limit and end after a while without work.
class ThreadPool : public std::enable_shared_from_this<ThreadPool> {
public:
    ThreadPool(std::string name, std::size_t max_threads)
        : name_(std::move(name)), max_threads_(max_threads) {}

    bool submit(std::function<void()> job, std::string& error) {
        std::unique_lock lock(m_);
        queue_.push_back(std::move(job));
        // Each idle thread takes one queued job, so when idle threads at least match the queue (2
        // idle, queue now 2) waking one is enough and no thread is started.
        if (idle_ >= queue_.size()) {
            cv_.notify_one();
            return true;
        }
        if (threads_ >= max_threads_)
            return true; // waits for a busy thread
        // The count rises before the lock is dropped, so concurrent submits cannot together pass
        // max_threads_.
        ++threads_;
        lock.unlock();
        auto self = shared_from_this();
        auto started = lib::spawn_thread(name_, 0, [self] { self->serve(); });
        if (started.ok())
            return true;
        lock.lock();
        --threads_;
        // When spawning fails, the job stays queued if another thread can still run it; with none
        // left it is taken back out and reported.
        if (threads_ > 0)
            return true; // a running thread will take it
        queue_.pop_back();
        error = "failed to spawn thread: " + started.error().message;
        return false;
    }

    void stop() {
        std::lock_guard lock(m_);
        stopping_ = true;
        cv_.notify_all();
    }

private:
    void serve() {
        std::unique_lock lock(m_);
        for (;;) {
            if (queue_.empty()) {
                if (stopping_)
                    break;
                // Counted while waiting so submit sees this thread as free; wait_for returns false
                // only on a timeout with the queue still empty and no stop, which ends the thread.
                ++idle_;
                bool woke =
                    cv_.wait_for(lock, idle_limit_, [&] { return !queue_.empty() || stopping_; });
                --idle_;
                if (!woke)
                    break;
                continue;
            }
            std::function<void()> job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            // The fatal-error hook has already reported it; only this piece of work ends.
            (void)lib::run_contained(job);
            // The job and whatever it captured are destroyed before the pool's lock is taken
            // again.
            job = nullptr;
            lock.lock();
        }
        --threads_;
    }

    const std::string name_;
    const std::size_t max_threads_;
    const std::chrono::seconds idle_limit_{10};
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    std::size_t threads_ = 0;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace detail

std::string panic_text(std::uint64_t id, const std::optional<std::string>& message) {
    std::string text = "task " + std::to_string(id) + " panicked";
    if (message)
        text += " with message " + lib::quoted_literal(*message);
    return text;
}

// hardware_concurrency may report 0, so the worker pool gets at least two threads.
Runtime::Runtime()
    : workers_(std::make_shared<detail::ThreadPool>(
          "tela-worker", std::max(2u, std::thread::hardware_concurrency()))),
      blocking_(std::make_shared<detail::ThreadPool>("tela-blocking", 512)) {}

// stop does not join: the threads still run the jobs already queued, then end.
Runtime::~Runtime() {
    workers_->stop();
    blocking_->stop();
}

std::uint64_t Runtime::next_id() {
    std::lock_guard lock(ids_lock_);
    return ++last_id_;
}

std::uint64_t Runtime::spawn(std::function<void()> task) {
    std::uint64_t id = next_id();
    on_worker(std::move(task));
    return id;
}

// A worker job that no thread can take ends the program through lib::fatal, whereas blocking work
// reports the error to its handle.
void Runtime::on_worker(std::function<void()> job) {
    std::string error;
    if (!workers_->submit(std::move(job), error))
        lib::fatal(error);
}

bool Runtime::on_blocking(std::function<void()> job, std::string& error) {
    return blocking_->submit(std::move(job), error);
}

} // namespace tela
