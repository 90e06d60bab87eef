#include "lib/json.hpp"

namespace lib {

// nlohmann's compact dump with ensure_ascii off gives exactly this escaping; the replace handler
// writes U+FFFD for invalid UTF-8 instead of throwing.
std::string json_compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string json_compact(const OrderedJson& value) {
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string json_string(std::string_view utf8) {
    return json_compact(Json(std::string(utf8)));
}

} // namespace lib
