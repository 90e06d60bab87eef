#pragma once
// Files built into a program, stored Brotli-compressed and decompressed on every lookup.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tela {

struct EmbeddedFile {
    std::string_view path;       // "/index.html"
    std::string_view compressed; // one Brotli stream of the whole file
};

struct CspHash {
    std::string_view kind; // "script" or "style"
    std::string_view value;
};

struct PageHashes {
    std::string_view page;
    std::span<const CspHash> hashes;
};

// The descriptor a program makes from its constant data.
struct EmbeddedTable {
    std::span<const EmbeddedFile> files;
    std::span<const CspHash> global_hashes;
    std::span<const PageHashes> page_hashes;
};

class Assets {
public:
    virtual ~Assets() = default;
    virtual void setup() {}
    // The file at exactly `path`, decompressed; none when absent or not decompressible.
    virtual std::optional<std::string> get(std::string_view path) const = 0;
    // Every entry with its stored (compressed) bytes.
    virtual std::vector<std::pair<std::string_view, std::string_view>> entries() const = 0;
    // The hashes for every page followed by those of `page`.
    virtual std::vector<CspHash> csp_hashes(std::string_view page) const = 0;
};

class EmbeddedAssets final : public Assets {
public:
    explicit EmbeddedAssets(EmbeddedTable table);
    std::optional<std::string> get(std::string_view path) const override;
    std::vector<std::pair<std::string_view, std::string_view>> entries() const override;
    std::vector<CspHash> csp_hashes(std::string_view page) const override;
    const EmbeddedTable& table() const { return table_; }

private:
    EmbeddedTable table_;
    std::unordered_map<std::string_view, std::string_view> index_; // path -> compressed bytes
};

} // namespace tela
