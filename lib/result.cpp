/*
 * Formats a system error number as its message followed by the number.
 */
#include "lib/result.hpp"

#include <system_error>

namespace lib {

std::string os_error_text(int errnum) {
    return std::system_category().message(errnum) + " (os error " + std::to_string(errnum) + ")";
}

} // namespace lib
