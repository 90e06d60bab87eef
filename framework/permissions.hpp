#pragma once
// The permission catalogue: for each command group, the permissions it defines and its default
// set. The framework's core groups and each plug-in describe their own commands here.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.hpp"

namespace tela {

struct Permission {
    std::string identifier;
    std::optional<std::uint64_t> version;
    std::optional<std::string> description;
    std::vector<std::string> allow_commands;
    std::vector<std::string> deny_commands;
    std::optional<std::vector<lib::Json>> scope_allow;
    std::optional<std::vector<lib::Json>> scope_deny;
    std::optional<std::vector<std::string>> platforms;
};

struct PermissionSet {
    std::string identifier;
    std::string description;
    std::vector<std::string> permissions; // stored order
};

struct GroupManifest {
    std::optional<PermissionSet> default_set;
    std::map<std::string, Permission> permissions;
    std::map<std::string, PermissionSet> permission_sets;
    std::optional<lib::Json> global_scope_schema;
};

// Group name -> manifest, in byte order of the names.
using Catalogue = std::map<std::string, GroupManifest>;

} // namespace tela
