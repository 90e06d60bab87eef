/*
 * Serves built-in files from a table of Brotli-compressed entries. Paths are indexed once at
 * construction and decompressed again on each get. The raw entries are listed in table order, and
 * CSP hashes are gathered as the global ones plus those of one page.
 */
#include "framework/assets.hpp"

#include "lib/brotli.hpp"

namespace tela {

EmbeddedAssets::EmbeddedAssets(EmbeddedTable table) : table_(table) {
    // The keys are views into the table's data, which must outlive this object; emplace keeps the
    // first entry when two share a path.
    for (const EmbeddedFile& file : table_.files)
        index_.emplace(file.path, file.compressed);
}

std::optional<std::string> EmbeddedAssets::get(std::string_view path) const {
    auto it = index_.find(path);
    if (it == index_.end())
        return std::nullopt;
    return lib::brotli_decompress(it->second);
}

std::vector<std::pair<std::string_view, std::string_view>> EmbeddedAssets::entries() const {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    out.reserve(table_.files.size());
    for (const EmbeddedFile& file : table_.files)
        out.emplace_back(file.path, file.compressed);
    return out;
}

std::vector<CspHash> EmbeddedAssets::csp_hashes(std::string_view page) const {
    std::vector<CspHash> out(table_.global_hashes.begin(), table_.global_hashes.end());
    // Every matching entry appends, so a page listed twice gets both lists after the global ones.
    for (const PageHashes& entry : table_.page_hashes)
        if (entry.page == page)
            out.insert(out.end(), entry.hashes.begin(), entry.hashes.end());
    return out;
}

} // namespace tela
