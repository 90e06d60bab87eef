#pragma once
// A one-shot channel: one sender, one receiver, at most one message. Either end may be dropped
// first; a send to a dropped receiver is lost without a report.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace lib {

template <class T> class OneShot {
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        std::optional<T> value;
        bool sender_gone = false;
        bool receiver_gone = false;
    };

public:
    class Sender {
    public:
        explicit Sender(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
        Sender(Sender&&) noexcept = default;
        Sender& operator=(Sender&&) noexcept = default;
        ~Sender() { release(); }

        // False when the receiver is already gone (the value is dropped).
        bool send(T value) {
            if (!s_)
                return false;
            bool delivered;
            {
                std::lock_guard lock(s_->m);
                delivered = !s_->receiver_gone;
                if (delivered)
                    s_->value = std::move(value);
                s_->sender_gone = true;
            }
            s_->cv.notify_all();
            s_.reset();
            return delivered;
        }

    private:
        void release() {
            if (!s_)
                return;
            {
                std::lock_guard lock(s_->m);
                s_->sender_gone = true;
            }
            s_->cv.notify_all();
            s_.reset();
        }
        std::shared_ptr<Shared> s_;
    };

    class Receiver {
    public:
        explicit Receiver(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
        Receiver(Receiver&&) noexcept = default;
        Receiver& operator=(Receiver&&) noexcept = default;
        ~Receiver() { release(); }

        // Waits until the deadline for the message; a message already sent is taken at once.
        // None when the deadline passes or the sender ended without sending.
        std::optional<T> receive_until(std::chrono::steady_clock::time_point deadline) {
            if (!s_)
                return std::nullopt;
            std::unique_lock lock(s_->m);
            s_->cv.wait_until(lock, deadline, [&] { return s_->value || s_->sender_gone; });
            std::optional<T> out = std::move(s_->value);
            s_->value.reset();
            return out;
        }

        // Drops this end: later sends are lost.
        void release() {
            if (!s_)
                return;
            {
                std::lock_guard lock(s_->m);
                s_->receiver_gone = true;
                s_->value.reset();
            }
            s_.reset();
        }

    private:
        std::shared_ptr<Shared> s_;
    };

    static std::pair<Sender, Receiver> make() {
        auto s = std::make_shared<Shared>();
        return {Sender(s), Receiver(s)};
    }
};

} // namespace lib
