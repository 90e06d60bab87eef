/*
 * Checks embedded assets: lookup of Brotli-compressed files, serve_asset's path resolution and
 * fallbacks, and MIME detection by content signature and by extension. Table builds an embedded
 * table at run time from path and content pairs. site() gives one shared eleven-file site: an HTML
 * page, a font, a PNG header, files in other formats, a page with an invalid UTF-8 byte and one
 * undecodable stream.
 */
#include "framework/asset_protocol.hpp"

#include <gtest/gtest.h>

#include "lib/brotli.hpp"

namespace tela {
namespace {

const std::string page = "<!doctype html>\r\n<html><body>caja</body></html>\r\n";
const std::string font = std::string("wOF2\0\1\0\0", 8) + "glyphs";
const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// An embedded table made at run time; the strings outlive the table.
struct Table {
    explicit Table(std::vector<std::pair<std::string, std::string>> files) {
        for (auto& [path, bytes] : files) {
            paths.push_back(path);
            // The "<corrupt>" marker stores three 0xff bytes instead of a compressed stream, which
            // get then reports as absent.
            streams.push_back(bytes == "<corrupt>" ? std::string("\xff\xff\xff", 3)
                                                   : lib::brotli_compress(bytes));
        }
        // Entries are made in a second pass, once paths and streams are complete.
        for (std::size_t i = 0; i < paths.size(); ++i)
            entries.push_back(EmbeddedFile{paths[i], streams[i]});
        assets.emplace(EmbeddedTable{entries, {}, {}});
    }
    std::vector<std::string> paths, streams;
    std::vector<EmbeddedFile> entries;
    std::optional<EmbeddedAssets> assets;
};

Table& site() {
    // A function-local static, built on first use and shared by every test here.
    static Table t({
        {"/index.html", page},
        {"/fuentes/hanken.woff2", font},
        {"/about.html", "<html>about</html>"},
        {"/docs/index.html", "<!DOCTYPE HTML><p>docs"},
        {"/app.js", "console.log('caja');"},
        {"/data.json", "{\"a\":1}"},
        {"/picture.bin", png},
        {"/plain.txt", "just text"},
        {"/blob", std::string("\x01\x02\x03", 3)},
        {"/bad.html", "<html>\xff</html>"},
        {"/broken.html", "<corrupt>"},
    });
    return t;
}

TEST(EmbeddedAssets, ExactKeysOnlyAndDecompressedEveryTime) {
    const EmbeddedAssets& a = *site().assets;
    EXPECT_EQ(a.get("/index.html"), page);
    EXPECT_EQ(a.get("/index.html"), page);
    EXPECT_EQ(a.get("/fuentes/hanken.woff2"), font);
    // Keys match exactly: no slash is added and no letter case is folded.
    EXPECT_FALSE(a.get("index.html"));
    EXPECT_FALSE(a.get("/INDEX.html"));
    EXPECT_FALSE(a.get("/broken.html")); // not a Brotli stream: absent
    // The count includes the undecodable file.
    EXPECT_EQ(a.entries().size(), 11u);
}

TEST(ServeAsset, PathsAndFallbacks) {
    // Empty paths and "/" go to the index, and trailing slashes are dropped. "%65" is decoded to
    // "e". "/about" gains ".html" and "/docs" gains "/index.html". Paths that find nothing fall
    // back to "/index.html". Types come from content signatures ("/picture.bin" is image/png) or
    // extensions, with octet-stream when neither gives one.
    struct Case {
        std::string_view path, key, type;
    } cases[] = {
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/index.html", "/index.html", "text/html"},
        {"/index.html/", "/index.html", "text/html"},
        {"/ind%65x.html", "/index.html", "text/html"},
        {"/fuentes/hanken.woff2", "/fuentes/hanken.woff2", "application/font-woff"},
        {"/fuentes", "/index.html", "text/html"},
        {"/fuentes/hanken", "/index.html", "text/html"},
        {"/INDEX.HTML", "/index.html", "text/html"},
        {"/about", "/about.html", "text/html"},
        {"/docs", "/docs/index.html", "text/html"},
        {"/docs/", "/docs/index.html", "text/html"},
        {"//", "/index.html", "text/html"},
        {"/broken.html", "/index.html", "text/html"}, // undecodable counts as absent
        {"/app.js", "/app.js", "text/javascript"},
        {"/data.json", "/data.json", "application/json"},
        {"/plain.txt", "/plain.txt", "text/plain"},
        {"/picture.bin", "/picture.bin", "image/png"},
        {"/blob", "/blob", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        auto r = serve_asset(*site().assets, c.path);
        ASSERT_TRUE(r.ok()) << c.path;
        EXPECT_EQ(r->key, c.key) << c.path;
        EXPECT_EQ(r->mime_type, c.type) << c.path;
    }
}

TEST(ServeAsset, PagesAreServedUnchangedExceptInvalidUtf8) {
    auto index = serve_asset(*site().assets, "/");
    ASSERT_TRUE(index.ok());
    EXPECT_EQ(index->body, page);
    auto bad = serve_asset(*site().assets, "/bad.html");
    ASSERT_TRUE(bad.ok());
    // The byte 0xff is replaced by U+FFFD, encoded EF BF BD, while the font is still served byte
    // for byte.
    EXPECT_EQ(bad->body, "<html>\xEF\xBF\xBD</html>");
    auto font_answer = serve_asset(*site().assets, "/fuentes/hanken.woff2");
    EXPECT_EQ(font_answer->body, font);
}

TEST(ServeAsset, NothingFoundWithoutAnIndex) {
    Table t(std::vector<std::pair<std::string, std::string>>{{"/app.js", "x"}});
    // With no index to fall back on, the error names the decoded path without its trailing slash,
    // or "/index.html" for the root.
    auto r = serve_asset(*t.assets, "/missing%20file/");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "asset not found: /missing file");
    EXPECT_EQ(serve_asset(*t.assets, "/").error().message, "asset not found: /index.html");
}

TEST(MimeTypes, SignatureBeforeExtension) {
    // Signatures skip leading whitespace and a UTF-8 byte order mark and ignore letter case. Text
    // with no known signature is text/plain, while data with a NUL byte, or no data at all, gets
    // no type.
    EXPECT_EQ(mime_from_signature("  \n<HTML lang=es>"), "text/html");
    EXPECT_EQ(mime_from_signature("\xEF\xBB\xBF<!doctype html>"), "text/html");
    EXPECT_EQ(mime_from_signature("GIF89a...."), "image/gif");
    EXPECT_EQ(mime_from_signature("<svg xmlns='http://www.w3.org/2000/svg'/>"), "image/svg+xml");
    EXPECT_EQ(mime_from_signature("body { color: red }"), "text/plain");
    EXPECT_EQ(mime_from_signature(std::string("\0\1", 2)), std::nullopt);
    EXPECT_EQ(mime_from_signature(""), std::nullopt);
    // Extensions ignore letter case; a dot only in a directory name, or a name that is nothing but
    // an extension, gives no type.
    EXPECT_EQ(mime_from_extension("estilo.CSS"), "text/css");
    EXPECT_EQ(mime_from_extension("a.b/file"), std::nullopt);
    EXPECT_EQ(mime_from_extension(".js"), std::nullopt);
}

} // namespace
} // namespace tela
