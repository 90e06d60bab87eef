/*
 * The shared state holds a done flag and the sink, and every copy of a Responder points at that
 * same state.
 */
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
    answer(true, lib::json_compact(value));
}

void Responder::reject(const lib::Json& error) const {
    answer(false, lib::json_compact(error));
}

void Responder::resolve_json(std::string json) const {
    answer(true, std::move(json));
}

bool Responder::answered() const {
    return s_ && s_->done.load();
}

void Responder::answer(bool ok, std::string json) const {
    // The exchange lets exactly one caller, on any thread, pass. A default-constructed Responder
    // has no state and ignores every answer.
    if (!s_ || s_->done.exchange(true))
        return;
    if (s_->sink) {
        // Moving the sink out drops the state's hold on it, so whatever the sink captured is
        // released after this one call.
        Sink sink = std::move(s_->sink);
        s_->sink = nullptr;
        sink(ok, std::move(json));
    }
}

} // namespace tela
