#include "platform/single_instance.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class RuntimeDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("instance-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        fs::remove_all(dir);
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    fs::path dir;
};

// Reads one connection to its end and acknowledges it.
std::string serve_one(int listen_fd) {
    pollfd p{listen_fd, POLLIN, 0};
    ::poll(&p, 1, 5000);
    int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return "<no connection>";
    EXPECT_TRUE(peer_is_same_user(fd));
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    char ack = 1;
    EXPECT_EQ(::write(fd, &ack, 1), 1);
    ::close(fd);
    return got;
}

TEST_F(RuntimeDir, PathsAreNamedAfterTheApplication) {
    InstancePaths p = *instance_paths("com.corvanil.app");
    EXPECT_EQ(p.socket, dir / "com.corvanil.app.sock");
    EXPECT_EQ(p.lock, dir / "com.corvanil.app.lock");
}

TEST_F(RuntimeDir, WithoutARuntimeFolderAPrivateFolderInTmp) {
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

    // Squatted by another user, or a link: refused, never used.
    if (::chown(folder.c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot give a folder to another user here";
    EXPECT_FALSE(instance_paths(name).ok());
    fs::remove_all(folder);
    fs::create_directory(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", folder);
    EXPECT_FALSE(instance_paths(name).ok());
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST_F(RuntimeDir, FirstClaimsLaterHandsOver) {
    InstancePaths paths = *instance_paths("app");
    auto first = claim_instance(paths);
    ASSERT_TRUE(first.ok()) << first.error().message;
    ASSERT_TRUE(first->has_value());
    auto second = claim_instance(paths);
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second->has_value());

    std::string received;
    std::thread server([&] { received = serve_one((*first)->listen_fd); });
    const std::string message("hola\0mundo", 10);
    auto sent = hand_over(paths.socket, message, 40, milliseconds(25), milliseconds(5000));
    server.join();
    EXPECT_TRUE(sent.ok()) << sent.error().message;
    EXPECT_EQ(received, message);

    release_instance(**first);
    EXPECT_FALSE(fs::exists(paths.socket));
    auto again = claim_instance(paths);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->has_value());
    release_instance(**again);
}

TEST_F(RuntimeDir, StaleSocketIsReplaced) {
    InstancePaths paths = *instance_paths("app");
    // A socket file left by a process that ended without cleaning up.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, paths.socket.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(paths.socket));

    auto claim = claim_instance(paths);
    ASSERT_TRUE(claim.ok()) << claim.error().message;
    ASSERT_TRUE(claim->has_value());
    std::thread server([&] { serve_one((*claim)->listen_fd); });
    EXPECT_TRUE(hand_over(paths.socket, "x", 5, milliseconds(25), milliseconds(5000)).ok());
    server.join();
    release_instance(**claim);
}

TEST_F(RuntimeDir, HandOverGivesUpWithoutAListener) {
    InstancePaths paths = *instance_paths("nobody");
    auto start = std::chrono::steady_clock::now();
    auto r = hand_over(paths.socket, "x", 4, milliseconds(25), milliseconds(1000));
    EXPECT_FALSE(r.ok());
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(75));
}

TEST_F(RuntimeDir, HandOverWaitsForTheAcknowledgementOnlyUntilTheTimeout) {
    InstancePaths paths = *instance_paths("mute");
    auto claim = claim_instance(paths);
    ASSERT_TRUE(claim.ok() && claim->has_value());
    // Nobody accepts: the connection is queued but never answered.
    auto r = hand_over(paths.socket, "x", 1, milliseconds(25), milliseconds(200));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, "the running instance did not take the arguments in time");
    release_instance(**claim);
}

} // namespace
} // namespace platform
