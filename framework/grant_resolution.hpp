#pragma once
// Resolving a grant declaration (permission identifiers for some windows and web views) through
// the permission catalogue into command grant tables.

#include <string>
#include <string_view>
#include <vector>

#include "framework/acl.hpp"
#include "framework/permissions.hpp"
#include "lib/result.hpp"

namespace tela {

struct GrantDeclaration {
    // Qualified identifiers: "core:default", "core:window:default",
    // "core:window:allow-start-dragging", "opener:allow-open-url".
    std::vector<std::string> permissions;
    std::vector<std::string> windows;  // glob patterns of window labels
    std::vector<std::string> webviews; // glob patterns of web-view labels
    ExecutionContext context;
};

struct ResolvedGrants {
    GrantTable allowed;
    GrantTable denied;
};

// "plugin:" + the group without its "core:" prefix + "|" + the command.
std::string command_key(std::string_view group, std::string_view command);

// Every command the declared permissions allow (or deny) gets one entry under its key, with the
// declaration's context and patterns; each entry parses its own patterns. A set expands into its
// members: qualified identifiers name other groups' sets or permissions, unqualified ones those
// of the set's own group. Scope entries of permissions are not carried into the tables. Fails
// on an unknown group, set or permission, a set that contains itself, or a pattern that does
// not parse.
lib::Result<ResolvedGrants> resolve_grants(const Catalogue& catalogue,
                                           const GrantDeclaration& declaration);

// The access-control record of one declaration: its resolved tables, no scopes, and the
// application's own commands left outside the tables. Fails as resolve_grants does.
lib::Result<Authority> resolve_authority(const Catalogue& catalogue,
                                         const GrantDeclaration& declaration);

} // namespace tela
