#include "lib/result.hpp"

#include <cstring>

namespace lib {

std::string os_error_text(int errnum) {
    char buffer[256];
    // The GNU strerror_r: returns the text, which need not be in the buffer.
    const char* text = ::strerror_r(errnum, buffer, sizeof buffer);
    return std::string(text) + " (os error " + std::to_string(errnum) + ")";
}

} // namespace lib
