/*
 * Runs a context-making function on a thread spawned with lib::config_thread_stack and blocks on
 * join. The result comes back through a captured reference.
 */
#include "framework/config_thread.hpp"

#include "lib/fatal.hpp"
#include "lib/thread.hpp"

namespace tela {

std::optional<Context> make_on_config_thread(const std::function<Context()>& make) {
    std::optional<Context> context;
    auto thread = lib::spawn_thread("configuracion", lib::config_thread_stack,
                                    [&context, &make] { context = make(); });
    if (!thread)
        lib::fatal("unable to create thread with 8MiB stack: " + thread.error().message);
    // A false join means the thread did not finish normally, and no context is returned even if
    // one was set.
    if (!thread->join())
        return std::nullopt;
    return context;
}

} // namespace tela
