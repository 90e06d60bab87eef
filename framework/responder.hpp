#pragma once
// The one-shot answer to one page call.

#include <functional>
#include <memory>
#include <string>

#include "lib/json.hpp"

namespace tela {

// Copies share the call: the first answer from any copy, on any thread, settles it and later
// answers are ignored. A call whose every copy is dropped unanswered stays pending in the page.
class Responder {
public:
    // Receives the answer: true with the value, or false with the error value, as compact JSON.
    using Sink = std::function<void(bool ok, std::string json)>;

    Responder() = default;
    explicit Responder(Sink sink);

    void resolve(const lib::Json& value) const;
    void reject(const lib::Json& error) const;
    // Answers with a value already written as JSON text (one value, as the caller wrote it, so
    // that its keys keep their order).
    void resolve_json(std::string json) const;
    bool answered() const;

private:
    void answer(bool ok, std::string json) const;
    struct State;
    std::shared_ptr<State> s_;
};

} // namespace tela
