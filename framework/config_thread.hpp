#pragma once
// A program's generated configuration is built on a thread of its own with an 8 MiB stack,
// whatever the platform's default for new threads.

#include <functional>
#include <optional>

#include "framework/context.hpp"

namespace tela {

// Runs `make` on the configuration thread and waits for it: the context it made, or none when it
// ended in a fatal error (whose report the fatal-error hook has made). A thread that cannot be
// started is a fatal error "unable to create thread with 8MiB stack: <system text>".
std::optional<Context> make_on_config_thread(const std::function<Context()>& make);

} // namespace tela
