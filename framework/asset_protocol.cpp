/*
 * Maps a request path to one embedded file and its Content-Type. serve_asset normalizes the path,
 * tries up to four keys in a fixed order against Assets::get, and types the first body found.
 * mime_from_signature reads the body's leading bytes first. mime_from_extension, applied to the
 * requested name, decides only when the bytes give no type or give plain text. The helpers in the
 * anonymous namespace supply the case-insensitive prefix and suffix tests and the plain-text
 * check.
 */
#include "framework/asset_protocol.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "lib/text.hpp"

namespace tela {

namespace {

// Compares the last suffix.size() bytes of text with suffix, ASCII case folded. The size check
// keeps text.end() - suffix.size() inside the view. Each char is cast to unsigned char because
// std::tolower is undefined for negative values other than EOF.
bool ends_with_ci(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

bool starts_with_ci(std::string_view text, std::string_view prefix) {
    // Reuses the suffix test on a slice exactly as long as the prefix, so "<HTML lang" passes for
    // "<html".
    return text.size() >= prefix.size() && ends_with_ci(text.substr(0, prefix.size()), prefix);
}

// Text without NUL or other C0 controls than white space reads as plain text.
bool looks_like_text(std::string_view bytes) {
    if (!lib::utf8_valid(bytes))
        return false;
    return std::none_of(bytes.begin(), bytes.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        // Among bytes below 0x20, only tab, line feed, carriage return and form feed pass; a
        // single NUL, for example, makes the bytes non-text.
        return u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f';
    });
}

} // namespace

std::optional<std::string> mime_from_signature(std::string_view b) {
    struct Magic {
        std::string_view prefix;
        std::string_view type;
    };
    // Checked in table order, and the first matching prefix wins. Entries holding NUL bytes give
    // their length explicitly, since the view of a plain literal would stop at its first NUL.
    static constexpr std::array<Magic, 11> magics{{
        {"\x89PNG\r\n\x1a\n", "image/png"},
        {"\xFF\xD8\xFF", "image/jpeg"},
        {"GIF87a", "image/gif"},
        {"GIF89a", "image/gif"},
        {"wOF2", "application/font-woff"},
        {"wOFF", "application/font-woff"},
        {"OTTO", "application/font-sfnt"},
        {std::string_view("\x00\x01\x00\x00\x00", 5), "application/font-sfnt"},
        {"%PDF-", "application/pdf"},
        {std::string_view("\x00\x00\x01\x00", 4), "image/x-icon"},
        {std::string_view("\x00"
                          "asm",
                          4),
         "application/wasm"},
    }};
    for (const Magic& m : magics)
        if (b.starts_with(m.prefix))
            return std::string(m.type);
    // Bytes 4 to 7 are not compared, so this cannot be a fixed prefix in the table; a size of at
    // least 12 keeps the compared slice whole.
    if (b.size() >= 12 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP")
        return "image/webp";

    // Markup may follow a UTF-8 byte order mark and white space, so a BOM, a newline and
    // "<!DOCTYPE html>" give text/html. Only this copy of the view is trimmed, so the text check
    // below still sees every byte of b.
    std::string_view text = b;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r' || text.front() == '\f'))
        text.remove_prefix(1);
    if (starts_with_ci(text, "<!doctype html") || starts_with_ci(text, "<html"))
        return "text/html";
    if (starts_with_ci(text, "<svg"))
        return "image/svg+xml";
    if (!b.empty() && looks_like_text(b))
        return "text/plain";
    return std::nullopt;
}

std::optional<std::string> mime_from_extension(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> types{{
        {".html", "text/html"},       {".htm", "text/html"},         {".css", "text/css"},
        {".js", "text/javascript"},   {".mjs", "text/javascript"},   {".json", "application/json"},
        {".svg", "image/svg+xml"},    {".png", "image/png"},         {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},      {".gif", "image/gif"},         {".webp", "image/webp"},
        {".ico", "image/x-icon"},     {".woff", "font/woff"},        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},         {".otf", "font/otf"},          {".txt", "text/plain"},
        {".xml", "application/xml"},  {".wasm", "application/wasm"}, {".pdf", "application/pdf"},
        {".map", "application/json"},
    }};
    auto slash = name.rfind('/');
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    for (const auto& [ext, type] : types)
        if (base.size() > ext.size() && ends_with_ci(base, ext))
            return std::string(type);
    return std::nullopt;
}

lib::Result<AssetResponse> serve_asset(const Assets& assets, std::string_view path) {
    std::string_view trimmed = path;
    if (trimmed.ends_with('/'))
        trimmed.remove_suffix(1);
    std::string decoded = lib::utf8_lossy(lib::percent_decode(trimmed));
    std::string name;
    if (decoded.empty())
        name = "index.html";
    else
        name = decoded.starts_with('/') ? decoded.substr(1) : decoded;

    const std::string key = "/" + name;
    // The keys are tried in order: the exact file, the name plus .html, the directory's index,
    // then the root index. A path that matches nothing therefore still gets /index.html when it
    // exists. For example, "/docs/" becomes name "docs" and tries "/docs", "/docs.html",
    // "/docs/index.html", "/index.html".
    const std::array<std::string, 4> candidates{key, key + ".html", key + "/index.html",
                                                "/index.html"};
    for (const std::string& candidate : candidates) {
        std::optional<std::string> body = assets.get(candidate);
        if (!body)
            continue;
        AssetResponse response{candidate, std::move(*body), {}};
        if (candidate.ends_with(".html"))
            response.body = lib::utf8_lossy(response.body);
        std::optional<std::string> type = mime_from_signature(response.body);
        // The requested name's extension overrides only a missing or plain-text signature, so
        // "/app.js" whose bytes read as text gets text/javascript. For "/docs" served from
        // "/docs/index.html" the name has no extension, and the signature's type stays.
        if (!type || *type == "text/plain") {
            if (auto by_name = mime_from_extension(name))
                type = std::move(by_name);
        }
        response.mime_type = type ? *type : "application/octet-stream";
        return response;
    }
    return lib::error("asset not found: " + key);
}

} // namespace tela
