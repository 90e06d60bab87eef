/*
 * Decides from account and folder facts whether a folder and the folders above it can be changed
 * by one user alone. A group counts as that user's alone when every account having it as primary
 * group, and every listed member, is that user. The first entry of the chain is the folder itself
 * and the rest are the folders above it.
 */
#include "platform/linux/own_folder_rule.hpp"

#include <algorithm>

namespace platform::detail {

bool group_of_user_alone(const Accounts& accounts, uid_t user, gid_t group) {
    // This stays false unless the user shows up in the group, so a group with nobody in it is not
    // the user's alone.
    bool in_it = false;
    for (const Account& a : accounts.users) {
        if (a.group != group)
            continue;
        if (a.uid != user)
            return false;
        in_it = true;
    }
    // A member name matches only when at least one account has it and every account with that name
    // has the user's uid.
    const auto is_user = [&](const std::string& name) {
        bool found = false;
        for (const Account& a : accounts.users) {
            if (a.name != name)
                continue;
            if (a.uid != user)
                return false;
            found = true;
        }
        return found;
    };
    for (const Group& g : accounts.groups) {
        if (g.gid != group)
            continue;
        for (const std::string& member : g.members) {
            if (!is_user(member))
                return false;
            in_it = true;
        }
    }
    return in_it;
}

bool only_user_can_change(std::span<const FolderFacts> chain, uid_t user,
                          const Accounts& accounts) {
    const auto only_user_writes = [&](const FolderFacts& f) {
        if ((f.mode & S_IWOTH) != 0)
            return false;
        return (f.mode & S_IWGRP) == 0 || group_of_user_alone(accounts, user, f.group);
    };
    // The folder itself must be a folder owned by the user and writable by no one else, and an
    // empty chain fails.
    if (chain.empty() || !S_ISDIR(chain.front().mode) || chain.front().owner != user ||
        !only_user_writes(chain.front()))
        return false;
    // A folder above may belong to the user or to root; a sticky one writable by others still
    // passes, since others cannot rename or remove the user's entries in it.
    return std::all_of(chain.begin() + 1, chain.end(), [&](const FolderFacts& above) {
        return (above.owner == user || above.owner == 0) &&
               ((above.mode & S_ISVTX) != 0 || only_user_writes(above));
    });
}

// This is true when any folder in the chain has the group write bit, whatever the group is.
bool group_may_write(std::span<const FolderFacts> chain) {
    return std::any_of(chain.begin(), chain.end(),
                       [](const FolderFacts& f) { return (f.mode & S_IWGRP) != 0; });
}

} // namespace platform::detail
