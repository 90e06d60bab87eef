#include "platform/open_url.hpp"

#include <string>

#include "platform/process.hpp"

namespace platform {

lib::Status open_url(std::string_view url) {
    return start_reaped("xdg-open", {std::string(url)});
}

} // namespace platform
