#include "platform/linux/single_instance.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/single_instance.hpp"
#include "platform/tests/instance_place.hpp"
#include "platform/tests/made_up_accounts.hpp"
#include "platform/tests/other_user.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using test_support::in_child_as_other_user;

class InstanceFiles : public ::testing::Test {
protected:
    test_support::OwnInstancePlace place;
    const fs::path& dir = place.folder();
};

TEST_F(InstanceFiles, NamedAfterTheApplicationInTheRuntimeFolder) {
    auto p = instance_place("com.corvanil.app");
    ASSERT_TRUE(p) << p.error().message;
    EXPECT_EQ(p->folder.path(), dir);
    EXPECT_EQ(p->socket, p->folder.entry("com.corvanil.app.sock"));
    EXPECT_EQ(p->lock, p->folder.entry("com.corvanil.app.lock"));
}

// A process that holds the instance `name` and takes what later launches hand over, until it is
// killed.
struct RunningInstance {
    pid_t pid = -1;
    explicit RunningInstance(const std::string& name) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            auto claim = claim_instance(name);
            bool held = claim && *claim &&
                        (*claim)->listen(16, milliseconds(5000), [](std::string) { return true; });
            (void)!::write(ready[1], held ? "t" : "x", 1);
            if (held)
                ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = '?';
        if (::read(ready[0], &c, 1) != 1 || c != 't') {
            if (pid > 0)
                ::waitpid(pid, nullptr, 0); // it ends at once without the instance
            pid = -1;
        }
        ::close(ready[0]);
    }
    ~RunningInstance() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

// Without a runtime folder of the user's own, the instance lives in a private folder in /tmp;
// where another user squats that name, in the user's cache folder. A launch that started during
// the squat and one that starts after it has gone find the same instance.
TEST_F(InstanceFiles, ASquatInTmpThatComesAndGoesSplitsNoInstances) {
    const std::string name = "instance-test-" + std::to_string(::getpid());
    const fs::path in_tmp = fs::path("/tmp") / (name + "-" + std::to_string(::geteuid()));
    const fs::path in_cache = dir / "cache" / (name + "-" + std::to_string(::geteuid()));
    struct Cleanup {
        fs::path p;
        ~Cleanup() { fs::remove_all(p); }
    } cleanup{in_tmp};
    // A runtime folder that others may write in, as /tmp, counts as none: nothing goes there.
    const fs::path open_to_all = dir / "como-tmp";
    fs::create_directory(open_to_all);
    ::chmod(open_to_all.c_str(), 01777);
    ::setenv("XDG_RUNTIME_DIR", open_to_all.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);

    auto alone = instance_place(name);
    ASSERT_TRUE(alone) << alone.error().message;
    EXPECT_EQ(alone->folder.path(), in_tmp);
    struct stat st {};
    ASSERT_EQ(::lstat(in_tmp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::remove_all(in_tmp);

    const auto squat = [&](bool take) {
        return in_child_as_other_user([&] {
            return std::to_string(take ? ::mkdir(in_tmp.c_str(), 0700) : ::rmdir(in_tmp.c_str()));
        });
    };
    ASSERT_EQ(squat(true), "0");
    RunningInstance first(name);
    ASSERT_GT(first.pid, 0) << "the first launch claims the instance during the squat";
    EXPECT_EQ(instance_place(name)->folder.path(), in_cache);
    ASSERT_EQ(squat(false), "0");

    auto later = claim_instance(name);
    ASSERT_TRUE(later) << later.error().message;
    EXPECT_FALSE(*later) << "a later launch finds the instance held";
    auto sent = hand_over(name, "x", 5, milliseconds(25), milliseconds(5000));
    EXPECT_TRUE(sent) << sent.error().message;
    EXPECT_FALSE(fs::exists(fs::symlink_status(in_tmp)));
    EXPECT_TRUE(fs::is_empty(open_to_all));
    ::unsetenv("XDG_CACHE_HOME");
}

// With no runtime folder (su, ssh, cron) and a cache folder at 0775 of the user's private group
// (umask 002), what stands at the instance's name in /tmp still leaves one instance.
TEST_F(InstanceFiles, ASquatInTmpWithACacheFolderOfThePrivateGroupSplitsNoInstances) {
    const std::string name = "instance-test-grupo-" + std::to_string(::getpid());
    const fs::path in_tmp = fs::path("/tmp") / (name + "-" + std::to_string(::geteuid()));
    struct Cleanup {
        fs::path p;
        ~Cleanup() { fs::remove_all(p); }
    } cleanup{in_tmp};
    const fs::path cache = dir / "cache";
    fs::create_directory(cache);
    ::chmod(cache.c_str(), 0775);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    test_support::MadeUpAccounts accounts(dir / "maquina", true);
    ASSERT_EQ(::mkfifo(in_tmp.c_str(), 0600), 0);

    RunningInstance first(name);
    ASSERT_GT(first.pid, 0) << "the first launch claims the instance";
    auto later = claim_instance(name);
    ASSERT_TRUE(later) << later.error().message;
    EXPECT_FALSE(*later) << "a later launch finds the instance held";
    auto sent = hand_over(name, "x", 5, milliseconds(25), milliseconds(5000));
    EXPECT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(instance_place(name)->folder.path(),
              cache / (name + "-" + std::to_string(::geteuid())));
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(InstanceFiles, StaleSocketIsReplaced) {
    auto place = instance_place("app");
    ASSERT_TRUE(place);
    const fs::path socket = dir / "app.sock";
    // A socket file left by a process that ended without cleaning up.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, socket.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
    ASSERT_TRUE(fs::exists(socket));

    auto claim = claim_instance("app");
    ASSERT_TRUE(claim.ok()) << claim.error().message;
    ASSERT_TRUE(claim->has_value());
    ASSERT_TRUE((*claim)->listen(16, milliseconds(5000), [](std::string) { return true; }).ok());
    EXPECT_TRUE(hand_over("app", "x", 5, milliseconds(25), milliseconds(5000)).ok());
    claim->reset();
    EXPECT_FALSE(fs::exists(socket));
}

} // namespace
} // namespace platform
