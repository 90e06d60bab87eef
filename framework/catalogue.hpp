#pragma once
// The permission catalogue's groups: the framework's core commands and those of its plug-ins.
// Each group is written down as one table (its commands and its default set) from which the
// naming rule makes the "allow-" and "deny-" permissions.

#include <span>
#include <string>
#include <string_view>

#include "framework/permissions.hpp"

namespace tela {

// One group as written down: its commands in catalogue order (the order of their "allow-"
// permissions) and its default set in stored order.
struct GroupTable {
    std::string_view name;
    std::span<const std::string_view> commands;
    std::span<const std::string_view> default_set;
};

// "allow-" or "deny-" followed by the command with every '_' turned into '-'.
std::string permission_identifier(std::string_view prefix, std::string_view command);

// The manifest the naming rule gives: per command one permission allowing it and one denying
// it, and the default set (description present and empty).
GroupManifest manifest_from_table(const GroupTable& group);

// "core" (a default set naming the nine core groups' default sets) and the nine "core:*" groups.
void add_core_groups(Catalogue& catalogue);

// The plug-ins' groups.
void add_deep_link_group(Catalogue& catalogue); // "deep-link"
void add_opener_group(Catalogue& catalogue);    // "opener"

} // namespace tela
