#pragma once
// What the build-time embedding tool writes: a C++ source holding files as a tela::EmbeddedTable.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace tela::embed {

struct StoredFile {
    std::string key;    // "/" + the path below the root, '/'-separated
    std::string stored; // the bytes as the table keeps them (one Brotli stream)
};

// The key of `file` below `root`; an error when the file does not lie below it.
lib::Result<std::string> file_key(const std::filesystem::path& root,
                                  const std::filesystem::path& file);

// "name" or "ns::name" with nested namespaces; each part a C++ identifier.
bool valid_symbol(std::string_view symbol);

// The source defining `const tela::EmbeddedTable <symbol>` with the files in ascending byte
// order of their keys and no page hashes. Fails on an invalid symbol or a repeated key.
lib::Result<std::string> embed_source(std::string_view symbol, std::vector<StoredFile> files);

} // namespace tela::embed
