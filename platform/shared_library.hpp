#pragma once
// Shared libraries of the system, and modules that a program loads.

#include <filesystem>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace platform {

// True when the library (a file name, looked up as the system looks up libraries) loads.
bool library_loads(const std::string& name);

// Loads the module file and gives the address of its symbol; the module stays loaded for the
// rest of the process, so its file may be removed at once.
lib::Result<void*> load_module_symbol(const std::filesystem::path& module,
                                      const std::string& symbol);

// Loads a module that the program carries as bytes and gives the address of its symbol. The
// bytes never go through a folder: what loads is exactly what the program carries. The module
// stays loaded for the rest of the process; `name` labels it in the process's lists.
lib::Result<void*> load_carried_module_symbol(std::string_view module, std::string_view name,
                                              const std::string& symbol);

} // namespace platform
