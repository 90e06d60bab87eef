#pragma once
// Command grants and the decision on every command a page sends.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/glob.hpp"
#include "lib/json.hpp"

namespace tela {

struct ExecutionContext {
    enum class Kind { Local, Remote } kind = Kind::Local;
    std::string url_pattern;         // Remote only, as written
    std::optional<lib::Glob> remote; // Remote only, parsed
};

struct GrantEntry {
    ExecutionContext context;
    std::vector<lib::Glob> windows;
    std::vector<lib::Glob> webviews;
    std::optional<std::uint64_t> scope;
};

struct ResolvedScope {
    std::vector<lib::Json> allow;
    std::vector<lib::Json> deny;
};

// Command key ("plugin:window|title", or an application command's name) -> grants.
using GrantTable = std::map<std::string, std::vector<GrantEntry>>;

struct Authority {
    GrantTable allowed;
    GrantTable denied;
    std::map<std::uint64_t, ResolvedScope> command_scopes;
    std::map<std::string, ResolvedScope> global_scopes;
    bool app_commands_need_grant = false; // the application's own commands go through the table
    // Filled by the framework as it resolves scopes; empty when built.
    std::map<std::string, ResolvedScope> scope_cache;
    struct LockedCache {
        std::mutex lock;
        std::map<std::uint64_t, ResolvedScope> entries;
    };
    std::shared_ptr<LockedCache> scope_cache_locked = std::make_shared<LockedCache>();
};

// Where the calling page comes from.
struct PageOrigin {
    bool local = false; // served from the framework's own embedded-files origin
    std::string url;    // the page's URL (matched by remote patterns)
};

// Part of the decision that does not depend on the kind of command: true when the request is
// granted by the tables.
bool grants(const Authority& authority, std::string_view key, std::string_view window_label,
            std::string_view webview_label, const PageOrigin& origin);

} // namespace tela
