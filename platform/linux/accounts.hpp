#pragma once
// The machine's user accounts and groups, as its files keep them (/etc/passwd, /etc/group): who
// belongs to which group.

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform::detail {

struct Account {
    std::string name;
    uid_t uid;
    gid_t group; // its primary group
};

struct Group {
    gid_t gid;
    std::vector<std::string> members; // account names
};

struct Accounts {
    std::vector<Account> users;
    std::vector<Group> groups;
};

// The accounts in the texts of a passwd file and a group file; a line that is no such entry is
// passed over.
Accounts parse_accounts(std::string_view passwd, std::string_view group);

// The machine's, or those of the made-up machine a test names (platform/testing.hpp). A file
// that cannot be read adds nobody.
Accounts read_accounts();

} // namespace platform::detail
