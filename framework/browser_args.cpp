/*
 * Chooses a window's browser-argument string and scans a string for the kiosk-printing flag.
 */
#include "framework/browser_args.hpp"

namespace tela {

std::string effective_browser_args(const std::optional<std::string>& own) {
    // An own string that is empty still replaces the default.
    return own ? *own : std::string(default_browser_args);
}

bool wants_kiosk_printing(std::string_view args) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    std::size_t pos = 0;
    while (pos < args.size()) {
        std::size_t start = args.find_first_not_of(blanks, pos);
        if (start == std::string_view::npos)
            break;
        std::size_t end = args.find_first_of(blanks, start);
        if (end == std::string_view::npos)
            end = args.size();
        // Whole tokens only: "--kiosk-printing=1" does not count.
        if (args.substr(start, end - start) == "--kiosk-printing")
            return true;
        pos = end;
    }
    return false;
}

} // namespace tela
