#include "platform/linux/single_instance.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/single_instance.hpp"
#include "platform/tests/instance_place.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class InstanceFiles : public ::testing::Test {
protected:
    test_support::OwnInstancePlace place;
    const fs::path& dir = place.folder();
};

TEST_F(InstanceFiles, PathsAreNamedAfterTheApplication) {
    InstancePaths p = *instance_paths("com.corvanil.app");
    EXPECT_EQ(p.socket, dir / "com.corvanil.app.sock");
    EXPECT_EQ(p.lock, dir / "com.corvanil.app.lock");
}

TEST_F(InstanceFiles, WithoutARuntimeFolderAPrivateFolderInTmp) {
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string name = "instance-test-" + std::to_string(::getpid());
    const fs::path folder = fs::path("/tmp") / (name + "-" + std::to_string(::geteuid()));
    struct Cleanup {
        fs::path p;
        ~Cleanup() { fs::remove_all(p); }
    } cleanup{folder};

    auto paths = instance_paths(name);
    ASSERT_TRUE(paths.ok()) << paths.error().message;
    EXPECT_EQ(paths->socket, folder / (name + ".sock"));
    EXPECT_EQ(paths->lock, folder / (name + ".lock"));
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Squatted by another user, or a link: never used. The instance lives in this user's cache
    // folder instead, where a later launch finds it.
    if (::chown(folder.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot give a folder to another user here";
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    const fs::path around = dir / "cache" / (name + "-" + std::to_string(::geteuid()));
    auto squatted = instance_paths(name);
    ASSERT_TRUE(squatted.ok()) << squatted.error().message;
    EXPECT_EQ(squatted->socket, around / (name + ".sock"));
    {
        auto claim = claim_instance(name);
        ASSERT_TRUE(claim.ok() && claim->has_value());
        ASSERT_TRUE((*claim)->listen(16, milliseconds(5000), [](std::string) { return true; }));
        EXPECT_TRUE(hand_over(name, "x", 5, milliseconds(25), milliseconds(5000)).ok());
    }
    fs::remove_all(folder);
    fs::create_directory(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", folder);
    EXPECT_EQ(instance_paths(name)->lock, around / (name + ".lock"));
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(InstanceFiles, StaleSocketIsReplaced) {
    InstancePaths paths = *instance_paths("app");
    // A socket file left by a process that ended without cleaning up.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, paths.socket.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(paths.socket));

    auto claim = claim_instance("app");
    ASSERT_TRUE(claim.ok()) << claim.error().message;
    ASSERT_TRUE(claim->has_value());
    ASSERT_TRUE((*claim)->listen(16, milliseconds(5000), [](std::string) { return true; }).ok());
    EXPECT_TRUE(hand_over("app", "x", 5, milliseconds(25), milliseconds(5000)).ok());
    claim->reset();
    EXPECT_FALSE(fs::exists(paths.socket));
}

} // namespace
} // namespace platform
