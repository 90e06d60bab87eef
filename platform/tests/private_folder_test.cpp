#include "platform/private_folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/env.hpp"
#include "platform/exclusive_lock.hpp"
#include "platform/files.hpp"
#include "platform/run_to_exit.hpp"
#include "platform/tests/made_up_accounts.hpp"
#include "platform/tests/other_user.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test_support::in_child;
using test_support::in_child_as_other_user;

const std::string uid = std::to_string(::geteuid());

struct Shared : test_support::ScratchFolder {
    Shared() : ScratchFolder("private-folder-test") {}
    fs::path expected(std::string_view name) const {
        return root / (std::string(name) + "-" + uid);
    }
};

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

uid_t owner_of(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_uid;
}

TEST(PrivateFolder, MadeForThisUserAloneAndTightenedWhenLoose) {
    Shared shared;
    auto made = private_folder_in(shared.root, "corvanil");
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(made->path(), shared.expected("corvanil"));
    EXPECT_EQ(mode_of(made->path()), 0700u);

    ::chmod(made->path().c_str(), 0777);
    auto again = private_folder_in(shared.root, "corvanil");
    ASSERT_TRUE(again);
    EXPECT_EQ(mode_of(again->path()), 0700u);
}

TEST(PrivateFolder, RefusesWhatIsNotAFolderOfItsOwn) {
    Shared shared;
    fs::create_directory(shared.root / "target");
    fs::create_directory_symlink(shared.root / "target", shared.expected("link"));
    { std::ofstream(shared.expected("file")) << "x"; }
    ::mkfifo(shared.expected("fifo").c_str(), 0600);

    struct Case {
        const char* name;
        const char* error;
    } cases[] = {
        {"link", "(os error 20)"}, // never through a link
        {"file", "(os error 20)"},
        {"fifo", "(os error 20)"},
    };
    for (const Case& c : cases) {
        auto got = private_folder_in(shared.root, c.name);
        ASSERT_FALSE(got) << c.name;
        EXPECT_NE(got.error().message.find(c.error), std::string::npos) << got.error().message;
    }
}

TEST(PrivateFolder, RefusesAnotherUsersFolder) {
    Shared shared;
    fs::create_directory(shared.expected("corvanil"));
    ::chmod(shared.expected("corvanil").c_str(), 0700);
    if (::chown(shared.expected("corvanil").c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    auto got = private_folder_in(shared.root, "corvanil");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "Operation not permitted (os error 1)");
}

TEST(PrivateFolder, UnwritableSharedFolderGivesTheSystemText) {
    Shared shared;
    ::chmod(shared.root.c_str(), 0555);
    // Root writes everywhere, so the call runs in a child that has become another user.
    std::string message = in_child_as_other_user([&] {
        auto got = private_folder_in(shared.root, "corvanil");
        return got ? std::string("made") : got.error().message;
    });
    ::chmod(shared.root.c_str(), 0700);
    EXPECT_EQ(message, "Permission denied (os error 13)");
}

// Puts back the variables a test changes.
struct SavedVariables {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    explicit SavedVariables(std::initializer_list<const char*> names) {
        for (const char* n : names)
            saved.emplace_back(n, env(n));
    }
    ~SavedVariables() {
        for (const auto& [n, v] : saved)
            v ? ::setenv(n.c_str(), v->c_str(), 1) : ::unsetenv(n.c_str());
    }
};

// A temporary-files folder shared as /tmp is, and a home with the user's runtime and cache
// folders, which the variables name.
class Places : public ::testing::Test {
protected:
    SavedVariables saved{"TEMP", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"};
    Shared shared;
    test_support::ScratchFolder home{"private-folder-home"};
    test_support::ScratchFolder facts{"private-folder-facts"};
    const fs::path runtime = home.root / "run", cache = home.root / "cache";
    const fs::path squat = shared.expected("corvanil");
    const std::string taken_message =
        "otro usuario ocupa " + squat.string() +
        " y no hay otra carpeta tuya en la que nadie más pueda escribir";

    void SetUp() override {
        ::chmod(shared.root.c_str(), 01777);
        ::chmod(home.root.c_str(), 0755);
        fs::create_directory(runtime);
        ::chmod(runtime.c_str(), 0700);
        ::unsetenv("TEMP");
        ::setenv("TMPDIR", shared.root.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        ::setenv("HOME", home.root.c_str(), 1);
    }

    // The accounts the platform reads: this user's primary group is theirs alone, or another
    // account is in it too.
    std::optional<test_support::MadeUpAccounts> made_up;
    void accounts(bool group_alone) {
        made_up.reset();
        made_up.emplace(facts.root, group_alone);
    }

    // Another user takes this user's name in the shared folder, or gives it up.
    void squat_as_other_user(bool take) {
        ASSERT_EQ(in_child_as_other_user([&] {
                      return std::to_string(take ? ::mkdir(squat.c_str(), 0700)
                                                 : ::rmdir(squat.c_str()));
                  }),
                  "0");
    }

    static std::string folder_or_error() {
        auto got = private_temp_folder();
        return got ? got->path().string() : got.error().message;
    }
};

// Another user made this user's name in the shared temporary folder first (a folder, a link, a
// FIFO), which this user can neither use nor remove there. The squat is never used: the folder
// is had where only this user makes names, the same one at every call.
TEST_F(Places, AnotherUsersSquatIsGoneAround) {
    const fs::path theirs = shared.root / "suya";
    struct Squat {
        const char* kind;
        std::function<int()> make;
    } squats[] = {
        {"folder", [&] { return ::mkdir(squat.c_str(), 0700); }},
        {"link",
         [&] { return ::mkdir(theirs.c_str(), 0777) | ::symlink(theirs.c_str(), squat.c_str()); }},
        {"fifo", [&] { return ::mkfifo(squat.c_str(), 0600); }},
    };
    for (const Squat& s : squats) {
        fs::remove_all(squat);
        fs::remove_all(theirs);
        ASSERT_EQ(in_child_as_other_user([&] { return std::to_string(s.make()); }), "0") << s.kind;
        for (bool with_runtime : {true, false}) {
            with_runtime ? ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1)
                         : ::unsetenv("XDG_RUNTIME_DIR");
            const fs::path expected = (with_runtime ? runtime : cache) / ("corvanil-" + uid);
            auto got = private_temp_folder();
            ASSERT_TRUE(got) << s.kind << ": " << got.error().message;
            EXPECT_EQ(got->path(), expected) << s.kind;
            EXPECT_EQ(mode_of(got->path()), 0700u);
            EXPECT_EQ(private_temp_folder()->path(), expected) << "every call finds it";
        }
        EXPECT_EQ(owner_of(squat), 65534u) << "the squat stays as it was";
        EXPECT_TRUE(!fs::exists(theirs) || fs::is_empty(theirs)) << "nothing went through the link";
    }

    // An ordinary user may not even look into another's folder: the same way around.
    const fs::path squat_of_nobody = shared.root / "corvanil-65534";
    fs::create_directory(squat_of_nobody);
    ::chmod(squat_of_nobody.c_str(), 0700);
    ASSERT_EQ(::chown(squat_of_nobody.c_str(), 65533, 65533), 0);
    const fs::path cache_of_nobody = home.root / "cache-nadie";
    fs::create_directory(cache_of_nobody);
    ASSERT_EQ(::chown(cache_of_nobody.c_str(), 65534, 65534), 0);
    ::setenv("XDG_CACHE_HOME", cache_of_nobody.c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(in_child_as_other_user(folder_or_error),
              (cache_of_nobody / "corvanil-65534").string());
}

// A process of the user that started while another user squatted, and one that starts after the
// squat has gone, find the same folder: once a process has fallen back, all keep to it.
TEST_F(Places, ASquatThatComesAndGoesSplitsNoProcesses) {
    const std::string fallback = (runtime / ("corvanil-" + uid)).string();
    squat_as_other_user(true);
    EXPECT_EQ(in_child(folder_or_error), fallback) << "during the squat";
    squat_as_other_user(false);
    EXPECT_EQ(in_child(folder_or_error), fallback) << "after it";
    EXPECT_FALSE(fs::exists(fs::symlink_status(squat))) << "the shared name stays free";

    // Without a squat, the shared folder; a squat that comes later changes nothing.
    fs::remove_all(fallback);
    EXPECT_EQ(in_child(folder_or_error), squat.string());
    EXPECT_EQ(in_child(folder_or_error), squat.string());
}

// A place to fall back to that another user can change is never used, nor is anything made in
// it: a squat then leaves a message that says why.
TEST_F(Places, UnsafePlacesToFallBackToAreNeverUsed) {
    accounts(false);
    squat_as_other_user(true);
    const fs::path open_to_all = home.root / "como-tmp";
    const fs::path someone_elses = home.root / "de-otro";
    const fs::path in_someone_elses = home.root / "carpeta-de-otro" / "cache";
    const fs::path group_writes = home.root / "de-su-grupo";
    for (const auto& [folder, mode] : {std::pair{open_to_all, 01777},
                                       {someone_elses, 0700},
                                       {in_someone_elses.parent_path(), 0777},
                                       {group_writes, 0770}}) {
        fs::create_directories(folder);
        ::chmod(folder.c_str(), static_cast<mode_t>(mode));
    }
    ASSERT_EQ(::chown(someone_elses.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(in_someone_elses.parent_path().c_str(), 65534, 65534), 0);
    fs::create_directory(in_someone_elses); // this user's own, where the other user can swap it

    const std::string& message = taken_message;
    struct Case {
        const char* what;
        std::optional<fs::path> runtime, cache;
    } cases[] = {
        {"XDG_RUNTIME_DIR=/tmp", open_to_all, std::nullopt},
        {"a runtime folder of another user", someone_elses, std::nullopt},
        {"a cache folder open to all", std::nullopt, open_to_all},
        {"a cache folder in another user's folder", std::nullopt, in_someone_elses},
        {"a cache folder that a group with another user in it may write", std::nullopt,
         group_writes},
        {"both unsafe", open_to_all, in_someone_elses},
    };
    ::unsetenv("HOME");
    for (const Case& c : cases) {
        c.runtime ? ::setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1)
                  : ::unsetenv("XDG_RUNTIME_DIR");
        c.cache ? ::setenv("XDG_CACHE_HOME", c.cache->c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
        EXPECT_EQ(folder_or_error(), message) << c.what;
    }
    for (const fs::path& folder : {open_to_all, someone_elses, in_someone_elses, group_writes})
        EXPECT_TRUE(fs::is_empty(folder)) << folder;

    // An unsafe runtime folder is passed over for a safe cache folder.
    ::setenv("XDG_RUNTIME_DIR", open_to_all.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    EXPECT_EQ(folder_or_error(), (cache / ("corvanil-" + uid)).string());
    EXPECT_TRUE(fs::is_empty(open_to_all));
}

// A place of the user's that the user's private group may write in (umask 002 makes ~/.cache
// 0775) is the user's own: a squat blocks nothing there. A group with another user in it may not.
TEST_F(Places, APlaceThatTheUsersPrivateGroupMayWriteIsTheirOwn) {
    ::unsetenv("XDG_RUNTIME_DIR");
    fs::create_directory(cache);
    ::chmod(cache.c_str(), 0775);
    ASSERT_EQ(::mkfifo(squat.c_str(), 0600), 0); // anything at the name counts as taken
    accounts(true);
    EXPECT_EQ(folder_or_error(), (cache / ("corvanil-" + uid)).string());
    accounts(false);
    EXPECT_EQ(folder_or_error(), taken_message) << "nor is what was made there used then";
}

// While nobody has to fall back, nothing is made in the user's places: neither the cache folder
// nor a lock there.
TEST_F(Places, NothingIsMadeInTheUsersPlacesWhileNobodyFallsBack) {
    for (bool with_runtime : {true, false})
        for (bool cache_stands : {false, true}) {
            fs::remove_all(squat);
            fs::remove_all(cache);
            if (cache_stands)
                fs::create_directory(cache);
            with_runtime ? ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1)
                         : ::unsetenv("XDG_RUNTIME_DIR");
            EXPECT_EQ(folder_or_error(), squat.string());
            EXPECT_TRUE(fs::is_empty(runtime));
            EXPECT_EQ(fs::exists(cache), cache_stands);
            EXPECT_TRUE(!cache_stands || fs::is_empty(cache));
        }
}

// Another process of the user that holds the choice (stopped, say) holds it only so long: then a
// Spanish message says why no folder could be had.
TEST_F(Places, AChoiceHeldByAnotherProcessIsWaitedForAFewSecondsOnly) {
    ASSERT_EQ(::mkfifo(squat.c_str(), 0600), 0);
    const fs::path lock = runtime / ("corvanil-" + uid + ".lock");
    auto held = try_exclusive_lock(lock);
    ASSERT_TRUE(held && *held);
    EXPECT_EQ(folder_or_error(),
              "otro proceso de tu usuario tiene tomado " + lock.string() +
                  " desde hace más de 5 segundos, y mientras lo tenga no se puede elegir tu "
                  "carpeta privada");
    *held = std::nullopt;
    EXPECT_EQ(folder_or_error(), (runtime / ("corvanil-" + uid)).string());
}

// A process that finds the shared folder while another process of the user is falling back (it
// holds the lock beside the fallback) takes the folder that one chooses, never the other.
TEST_F(Places, AProcessThatFindsTheSharedFolderWhileAnotherFallsBackFollowsIt) {
    ASSERT_TRUE(private_temp_folder()); // the shared folder stands
    const fs::path lock = runtime / ("corvanil-" + uid + ".lock");
    const fs::path fallback = runtime / ("corvanil-" + uid);

    // The process that falls back, holding the lock until it is told to make its folder.
    int ready[2], go_on[2], found[2];
    ASSERT_EQ(::pipe(ready) | ::pipe(go_on) | ::pipe(found), 0);
    const pid_t falling_back = ::fork();
    if (falling_back == 0) {
        auto held = try_exclusive_lock(lock);
        (void)!::write(ready[1], held && *held ? "t" : "x", 1);
        char c;
        (void)!::read(go_on[0], &c, 1);
        fs::create_directory(fallback);
        ::chmod(fallback.c_str(), 0700);
        ::_exit(0);
    }
    char c = '?';
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 't');

    const pid_t later = ::fork();
    if (later == 0) {
        const std::string path = folder_or_error();
        (void)!::write(found[1], path.data(), path.size());
        ::_exit(0);
    }
    ::close(found[1]);
    const auto waits_for_it = [&] {
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(later) + "/fd", ec))
            if (fs::read_symlink(fd.path(), ec) == lock)
                return true;
        return false;
    };
    int status = 0;
    for (int i = 0; i < 20000 && !waits_for_it() && ::waitpid(later, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    (void)!::write(go_on[1], "x", 1);
    ::waitpid(falling_back, nullptr, 0);

    std::string path;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(found[0], buffer, sizeof buffer)) > 0)
        path.append(buffer, static_cast<std::size_t>(n));
    ::waitpid(later, nullptr, 0);
    for (int fd : {ready[0], ready[1], go_on[0], go_on[1], found[0]})
        ::close(fd);
    EXPECT_EQ(path, fallback.string());
}

// What is written into the folder and then run is reached as the folder was checked: renaming
// its path away and putting another folder there afterwards changes neither what is written nor
// what runs.
TEST_F(Places, TheFolderIsReachedAsItWasChecked) {
    auto folder = private_temp_folder();
    ASSERT_TRUE(folder) << folder.error().message;
    const fs::path moved = home.root / "movida";
    fs::rename(folder->path(), moved);
    ASSERT_EQ(in_child_as_other_user(
                  [&] { return std::to_string(::mkdir(folder->path().c_str(), 0777)); }),
              "0");

    ASSERT_TRUE(write_new_file(folder->entry("setup"), "#!/bin/sh\necho corrio > \"$1\"\n", 0700));
    auto ran = run_to_exit(folder->entry("setup"), {(home.root / "marca").string()});
    ASSERT_TRUE(ran) << ran.error().message;
    EXPECT_EQ(*ran, 0);
    EXPECT_EQ(read_file(home.root / "marca"), "corrio\n");
    EXPECT_TRUE(fs::is_regular_file(moved / "setup"));
    EXPECT_TRUE(fs::is_empty(folder->path())) << "nothing reached the other user's folder";
}

TEST(PrivateFolder, TempFolderFollowsTheEnvironment) {
    SavedVariables saved{"TEMP", "XDG_RUNTIME_DIR"};
    Shared shared;
    test_support::ScratchFolder runtime("private-folder-runtime");
    ::setenv("XDG_RUNTIME_DIR", runtime.root.c_str(), 1);
    ::setenv("TEMP", shared.root.c_str(), 1);
    auto got = private_temp_folder();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->path(), shared.expected("corvanil"));
}

} // namespace
} // namespace platform
