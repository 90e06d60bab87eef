#include "platform/linux/single_instance.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <future>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/exclusive_lock.hpp"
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
                        (*claim)->listen(16, milliseconds(5000),
                                         [](std::string, InstanceReply reply) { reply.taken(); });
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
    ASSERT_TRUE((*claim)
                    ->listen(16, milliseconds(5000),
                             [](std::string, InstanceReply reply) { reply.taken(); })
                    .ok());
    EXPECT_TRUE(hand_over("app", "x", 5, milliseconds(25), milliseconds(5000)).ok());
    claim->reset();
    EXPECT_FALSE(fs::exists(socket));
}

// Holds the instance `name` as a running program would, speaking to launches by hand: each that
// reaches it is read to its end and then met as `way` says.
class HandHolder {
public:
    enum class Way {
        Acknowledges,
        ClosesUnanswered,  // and keeps the instance: it is not ending
        GivesUpThenCloses, // ending: the instance first, then the launch's connection
        ClosesThenGivesUp, // ending too, but the connection goes first (as the files of a
                           // process that ends go, in any order): it waits for the launch to
                           // come back before it lets the instance go
    };

    HandHolder(const std::string& name, Way way) : place_(instance_place(name).value()) {
        lock_ = try_exclusive_lock(place_.lock).value();
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, place_.socket.c_str());
        ::unlink(a.sun_path);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 16) != 0)
            ADD_FAILURE() << "cannot listen on " << a.sun_path;
        thread_ = std::thread([this, way] { serve(way); });
    }
    ~HandHolder() { (void)stop(); }

    // The messages it read, once it has stopped.
    std::vector<std::string> stop() {
        if (thread_.joinable()) {
            ::shutdown(listener_, SHUT_RDWR); // ends an accept that waits
            thread_.join();
            ::close(listener_);
        }
        return messages_;
    }

private:
    // The next launch's whole message; its connection in `fd`. False once stopped.
    bool next(int& fd) {
        fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0)
            return false;
        std::string message;
        char buffer[256];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            message.append(buffer, static_cast<std::size_t>(n));
        messages_.push_back(message);
        return true;
    }
    void give_up() {
        ::unlink(place_.socket.c_str());
        lock_.reset();
    }
    void serve(Way way) {
        int fd = -1;
        switch (way) {
        case Way::Acknowledges:
            if (next(fd)) {
                (void)!::write(fd, "\1", 1);
                ::close(fd);
            }
            break;
        case Way::ClosesUnanswered:
            while (next(fd))
                ::close(fd);
            break;
        case Way::GivesUpThenCloses:
            if (next(fd)) {
                give_up();
                ::close(fd);
            }
            break;
        case Way::ClosesThenGivesUp:
            if (next(fd)) {
                ::close(fd);
                if (next(fd)) {
                    give_up();
                    ::close(fd);
                }
            }
            break;
        }
    }

    InstancePlace place_;
    std::optional<ExclusiveLock> lock_;
    int listener_ = -1;
    std::thread thread_;
    std::vector<std::string> messages_;
};

// A launch counts as handed over only on the holder's acknowledgement. A holder that closes
// without one while it keeps the instance leaves the launch with neither once its time is up;
// one that was ending leaves it the instance, whichever it let go of first.
TEST_F(InstanceFiles, ALaunchIsHandedOverOnlyWhenAcknowledgedAndClaimsWhatAnEndingHolderLeft) {
    using Way = HandHolder::Way;
    // The launch's own limit where it is to succeed; a short one where it is to run out.
    const struct {
        Way way;
        milliseconds limit;
        bool handed_over, claimed;
    } cases[] = {
        {Way::Acknowledges, milliseconds(10000), true, false},
        {Way::ClosesUnanswered, milliseconds(300), false, false},
        {Way::GivesUpThenCloses, milliseconds(10000), false, true},
        {Way::ClosesThenGivesUp, milliseconds(10000), false, true},
    };
    for (const auto& c : cases) {
        const auto way = static_cast<int>(c.way);
        HandHolder holder("app", c.way);
        auto launch = claim_or_hand_over("app", "hola", 40, milliseconds(25), c.limit);
        ASSERT_TRUE(launch.ok()) << way << ": " << launch.error().message;
        EXPECT_EQ(launch->handed_over, c.handed_over) << way;
        EXPECT_EQ(launch->claim.has_value(), c.claimed) << way;
        launch->claim.reset();
        const auto messages = holder.stop();
        EXPECT_FALSE(messages.empty()) << way;
        for (const std::string& m : messages)
            EXPECT_EQ(m, "hola") << way;
    }
}

// A launch whose message the claim's holder keeps and will never act on is told so, without an
// acknowledgement, as the claim goes: by then the instance is free for it to claim.
TEST_F(InstanceFiles, ALaunchLeftUnansweredIsToldAsTheClaimGoes) {
    std::promise<InstanceReply> held;
    auto claim = test_support::claim_keeping_reply("app", held);
    ASSERT_TRUE(claim);
    auto place = instance_place("app");
    ASSERT_TRUE(place);
    int launch = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, place->socket.c_str());
    ASSERT_EQ(::connect(launch, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::write(launch, "x", 1), 1);
    ::shutdown(launch, SHUT_WR);
    const InstanceReply kept = held.get_future().get();

    claim.reset();
    char answer = 0;
    EXPECT_EQ(::recv(launch, &answer, 1, MSG_DONTWAIT), 0) << "closed, unacknowledged";
    ::close(launch);
    auto again = claim_instance("app");
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again->has_value());
}

} // namespace
} // namespace platform
