/*
 * Writes etc/passwd and etc/group under a root, with an account "yo" for this process's effective
 * ids and an account "otro" with id 4242, and points machine-fact reading there until destroyed.
 */
#include "platform/tests/made_up_accounts.hpp"

#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/testing.hpp"

namespace platform::test_support {

MadeUpAccounts::MadeUpAccounts(const std::filesystem::path& root, bool group_alone) {
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    std::filesystem::create_directories(root / "etc");
    std::ofstream(root / "etc/passwd", std::ios::trunc)
        << "yo:x:" << uid << ":" << gid << "::/:/bin/sh\notro:x:4242:4242::/:/bin/sh\n";
    // With group_alone the group yo has no members; otherwise otro is its member.
    std::ofstream(root / "etc/group", std::ios::trunc)
        << "yo:x:" << gid << ":" << (group_alone ? "" : "otro") << "\n";
    testing::read_machine_facts_under(root);
}

MadeUpAccounts::~MadeUpAccounts() {
    testing::read_machine_facts_under({});
}

} // namespace platform::test_support
