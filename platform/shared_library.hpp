#pragma once
// Shared libraries of the system, and modules that a program carries.

#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace platform {

// True when the library (a file name, looked up as the system looks up libraries) loads.
bool library_loads(const std::string& name);

// Loads a module that the program carries as bytes and gives the address of its symbol. The
// bytes never go through a folder: what loads is exactly what the program carries. `name` labels
// it in the process's lists; a module whose own name (its soname) is `name` is loaded once: a
// later call finds it loaded and gives its symbol, whatever bytes it is given. A load that fails
// leaves nothing behind, so the next call tries again.
lib::Result<void*> load_carried_module_symbol(std::string_view module, std::string_view name,
                                              const std::string& symbol);

} // namespace platform
