#pragma once
// Shared libraries of the system, and modules that a program loads.

#include <filesystem>
#include <string>

#include "lib/result.hpp"

namespace platform {

// True when the library (a file name, looked up as the system looks up libraries) loads.
bool library_loads(const std::string& name);

// Loads the module file and gives the address of its symbol; the module stays loaded for the
// rest of the process, so its file may be removed at once.
lib::Result<void*> load_module_symbol(const std::filesystem::path& module,
                                      const std::string& symbol);

} // namespace platform
