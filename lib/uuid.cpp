#include "lib/uuid.hpp"

#include <cerrno>
#include <sys/random.h>

#include "lib/fatal.hpp"
#include "lib/result.hpp"

namespace lib {

std::string uuid_v4_text(std::array<std::uint8_t, 16> random_bytes) {
    random_bytes[6] = static_cast<std::uint8_t>((random_bytes[6] & 0x0F) | 0x40);
    random_bytes[8] = static_cast<std::uint8_t>((random_bytes[8] & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (const auto b : random_bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

std::string uuid_v4() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fatal("unable to read the system's random source: " + os_error_text(errno));
        }
        filled += static_cast<std::size_t>(n);
    }
    return uuid_v4_text(bytes);
}

} // namespace lib
