/*
 * Builds a group's manifest by the naming rule. Each command gets an "allow-" and a "deny-"
 * permission naming just that command, and the default set is copied as listed.
 */
#include "framework/catalogue.hpp"

#include <algorithm>
#include <cstddef>

namespace tela {

std::string permission_identifier(std::string_view prefix, std::string_view command) {
    std::string id{prefix};
    id += command;
    // Only the command part is rewritten, so ("allow-", "remove_at") gives "allow-remove-at".
    std::replace(id.begin() + static_cast<std::ptrdiff_t>(prefix.size()), id.end(), '_', '-');
    return id;
}

namespace {

Permission single_command(std::string id, std::string_view command, bool allow) {
    Permission p;
    p.identifier = std::move(id);
    (allow ? p.allow_commands : p.deny_commands).emplace_back(command);
    return p;
}

} // namespace

GroupManifest manifest_from_table(const GroupTable& group) {
    GroupManifest m;
    PermissionSet set;
    set.identifier = "default";
    set.permissions.assign(group.default_set.begin(), group.default_set.end());
    m.default_set = std::move(set);
    for (std::string_view command : group.commands) {
        for (bool allow : {true, false}) {
            std::string id = permission_identifier(allow ? "allow-" : "deny-", command);
            Permission p = single_command(id, command, allow);
            // emplace keeps the first permission when two commands map to one identifier, as "a_b"
            // and "a-b" would.
            m.permissions.emplace(std::move(id), std::move(p));
        }
    }
    return m;
}

} // namespace tela
