#pragma once
// Accounts of a made-up machine for a test: whether this user's primary group has this user alone
// in it, or another account too, is the test's to say.

#include <filesystem>

namespace platform::test_support {

// Lays the accounts out under `root` and has the platform read the machine's facts from there
// (platform/testing.hpp) until the object goes.
class MadeUpAccounts {
public:
    MadeUpAccounts(const std::filesystem::path& root, bool group_alone);
    ~MadeUpAccounts();
    MadeUpAccounts(const MadeUpAccounts&) = delete;
    MadeUpAccounts& operator=(const MadeUpAccounts&) = delete;
};

} // namespace platform::test_support
