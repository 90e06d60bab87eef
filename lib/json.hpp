#pragma once
// JSON values (nlohmann) and the compact writer the system uses: no white space; '"' and '\'
// escaped; \b \t \n \f \r; other controls as \u00xx in lower case; everything else as UTF-8.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lib {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

std::string json_compact(const Json& value);
std::string json_compact(const OrderedJson& value);
std::string json_string(std::string_view utf8); // one JSON string literal

} // namespace lib
