#pragma once
// The error log: one record a fatal error, appended to "errores.log" in the shell data folder.

#include <chrono>
#include <cstdint>
#include <string>

#include "lib/fatal.hpp"

namespace corvanil {

// Whole seconds since 1970 (0 for an earlier clock).
std::int64_t segundos_unix(std::chrono::system_clock::time_point ahora);

// "[" seconds "] " description "\n".
std::string registro_error(std::int64_t segundos, const lib::FatalInfo& error);

// The fatal-error hook: appends the record; silent on every failure, never creates the folder.
void registrar_error(const lib::FatalInfo& error);

} // namespace corvanil
