#pragma once
// When a folder is a place of the user's own, where nobody else can make, rename or remove names:
// a rule over what the system tells of the folder, of each folder above it, and of the groups
// that may write in them.

#include <span>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/linux/accounts.hpp"

namespace platform::detail {

// What the system tells of one folder.
struct FolderFacts {
    uid_t owner;
    gid_t group;
    mode_t mode; // kind and permission bits, as stat gives them
};

// Whether `user` is the only member of `group`, as the user's private group is: no other account
// has it as its primary group, no member list names another account (or a name that is no
// account), and the user is in it.
bool group_of_user_alone(const Accounts& accounts, uid_t user, gid_t group);

// Whether only `user` (and root) can change the first folder of `chain`, whose other folders
// are those above it up to the root: it is the user's, and nobody may write in it but the user
// and a group of the user alone; each folder above is the user's or root's and keeps what it holds
// from others (nobody else may write in it, or it is sticky).
bool only_user_can_change(std::span<const FolderFacts> chain, uid_t user, const Accounts& accounts);

// Whether a folder of `chain` lets its group write: only then do the accounts matter.
bool group_may_write(std::span<const FolderFacts> chain);

} // namespace platform::detail
