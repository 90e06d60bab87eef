/*
 * Tests for the embedding tool. One test checks the table the build generated from the test data
 * folder against the files on disk; the others call file_key, valid_symbol and embed_source
 * directly. read_data appends a key to the EMBED_TEST_DATA prefix, so a key such as
 * "/sub/note.txt" names that file under the data folder.
 */
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "framework/assets.hpp"
#include "framework/embed/embed_source.hpp"
#include "lib/brotli.hpp"

namespace tela::embed::test_data {
extern const tela::EmbeddedTable table;
}

namespace {

using tela::embed::embed_source;
using tela::embed::file_key;
using tela::embed::valid_symbol;

std::string read_data(std::string_view key) {
    std::ifstream in(std::string{EMBED_TEST_DATA} + std::string{key}, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << key;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The table the build made from tests/data: keys in byte order (upper case first), each entry
// one Brotli stream of the file, stored byte for byte as the compressor gave it.
TEST(EmbeddedTableTool, BuildsSortedCompressedEntries) {
    const tela::EmbeddedTable& table = tela::embed::test_data::table;
    const std::vector<std::string_view> keys{"/Z.txt", "/bytes.bin", "/empty.txt", "/page.html",
                                             "/sub/note.txt"};
    ASSERT_EQ(table.files.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const tela::EmbeddedFile& file = table.files[i];
        EXPECT_EQ(file.path, keys[i]);
        const std::string contents = read_data(keys[i]);
        // Compressing again with the same settings must reproduce the stored bytes exactly, so the
        // tool's quality 11 and window 22 are pinned here.
        EXPECT_EQ(file.compressed, lib::brotli_compress(contents, 11, 22)) << keys[i];
        // The round trip shows each entry is one complete stream of the whole file, including the
        // empty one.
        EXPECT_EQ(lib::brotli_decompress(file.compressed), contents) << keys[i];
    }
    EXPECT_EQ(read_data("/bytes.bin").size(), 256u); // every byte value goes through the source
    // The tool fills only the file list; both hash lists stay empty.
    EXPECT_TRUE(table.global_hashes.empty());
    EXPECT_TRUE(table.page_hashes.empty());
}

TEST(EmbeddedTableTool, KeysArePathsBelowTheRoot) {
    struct Case {
        const char* root;
        const char* file;
        const char* key; // nullptr: refused
    };
    const Case cases[] = {
        {"/r", "/r/a.txt", "/a.txt"},
        {"/r/", "/r/sub/b.png", "/sub/b.png"},
        {"/r", "/r/./x/../y.css", "/y.css"},
        {"/r/web/..", "/r/z", "/z"},
        {"/r", "/other/a.txt", nullptr},
        {"/r", "/rx/a.txt", nullptr}, // a sibling whose name begins with the root's
        {"/r", "/r", nullptr},
        {"/r", "/r/..", nullptr},
        {"/r", "/r/sub/", nullptr},
    };
    for (const Case& c : cases) {
        auto key = file_key(c.root, c.file);
        if (c.key) {
            ASSERT_TRUE(key.ok()) << c.file << ": " << key.error().message;
            EXPECT_EQ(*key, c.key);
        } else {
            EXPECT_FALSE(key.ok()) << c.file << " gave " << *key;
        }
    }
}

TEST(EmbeddedTableTool, SymbolsAreQualifiedIdentifiers) {
    for (const char* good : {"tabla", "corvanil::ajustes::archivos_incrustados", "_a1::B2"})
        EXPECT_TRUE(valid_symbol(good)) << good;
    for (const char* bad : {"", "::a", "a::", "a::::b", "1a", "a:b", "a b", "a-b", "a::9"})
        EXPECT_FALSE(valid_symbol(bad)) << bad;
}

TEST(EmbeddedTableTool, RefusesRepeatedKeysAndBadSymbols) {
    // A key given twice is refused even when other keys lie between its copies.
    EXPECT_FALSE(embed_source("t", {{"/a", "x"}, {"/b", "y"}, {"/a", "z"}}).ok());
    EXPECT_FALSE(embed_source("a b", {}).ok());
    auto empty = embed_source("ns::t", {});
    ASSERT_TRUE(empty.ok());
    // An empty list still yields a definition: the qualifier becomes a namespace block and the
    // last name the variable, with three empty initialisers.
    EXPECT_NE(empty->find("namespace ns {"), std::string::npos);
    EXPECT_NE(empty->find("tela::EmbeddedTable t{{}, {}, {}};"), std::string::npos);
}

} // namespace
