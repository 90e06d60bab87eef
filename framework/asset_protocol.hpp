#pragma once
// Answers a request for a path of the framework's own origin from the embedded files.

#include <optional>
#include <string>
#include <string_view>

#include "framework/assets.hpp"
#include "lib/result.hpp"

namespace tela {

struct AssetResponse {
    std::string key;       // the entry served, e.g. "/index.html"
    std::string body;      // decompressed bytes
    std::string mime_type; // Content-Type
};

// `path` is the request URL's path as sent (percent-encoded). Error: "asset not found: <key>".
lib::Result<AssetResponse> serve_asset(const Assets& assets, std::string_view path);

// The type the bytes announce by their signature; none when they announce nothing.
std::optional<std::string> mime_from_signature(std::string_view bytes);

// The type a file name's extension stands for; none for an unknown extension.
std::optional<std::string> mime_from_extension(std::string_view name);

} // namespace tela
