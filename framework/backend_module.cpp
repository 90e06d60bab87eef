/*
 * Loads the carried backend module and calls its entry symbol to fill a MadeBackend. A result
 * without a backend always comes back with an error text.
 */
#include "framework/backend.hpp"
#include "platform/shared_library.hpp"

namespace tela::detail {

MadeBackend make_backend(const BackendSettings& settings) {
    MadeBackend made;
    auto entry = platform::load_carried_module_symbol(backend_module(), "tela-backend",
                                                      std::string(backend_entry_name));
    if (!entry) {
        made.error = "cannot load the toolkit backend: " + entry.error().message;
        return made;
    }
    reinterpret_cast<BackendEntry*> (*entry)(settings, made);
    // Covers an entry that set neither a backend nor an error.
    if (!made.backend && made.error.empty())
        made.error = "the toolkit backend made no backend";
    return made;
}

} // namespace tela::detail
