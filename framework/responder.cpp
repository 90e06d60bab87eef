#include "framework/responder.hpp"

#include <atomic>

namespace tela {

struct Responder::State {
    std::atomic<bool> done{false};
    Sink sink;
};

Responder::Responder(Sink sink) : s_(std::make_shared<State>()) {
    s_->sink = std::move(sink);
}

void Responder::resolve(const lib::Json& value) const {
    answer(true, value);
}

void Responder::reject(const lib::Json& error) const {
    answer(false, error);
}

bool Responder::answered() const {
    return s_ && s_->done.load();
}

void Responder::answer(bool ok, const lib::Json& value) const {
    if (!s_ || s_->done.exchange(true))
        return;
    if (s_->sink) {
        Sink sink = std::move(s_->sink);
        s_->sink = nullptr;
        sink(ok, value);
    }
}

} // namespace tela
