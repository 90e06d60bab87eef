#include "platform/private_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/env.hpp"
#include "platform/tests/other_user.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using test_support::in_child_as_other_user;

struct Shared : test_support::ScratchFolder {
    Shared() : ScratchFolder("private-folder-test") {}
    fs::path expected(std::string_view name) const {
        return root / (std::string(name) + "-" + std::to_string(::geteuid()));
    }
};

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(PrivateFolder, MadeForThisUserAloneAndTightenedWhenLoose) {
    Shared shared;
    auto made = private_folder_in(shared.root, "corvanil");
    ASSERT_TRUE(made) << made.error().message;
    EXPECT_EQ(*made, shared.expected("corvanil"));
    EXPECT_EQ(mode_of(*made), 0700u);

    ::chmod(made->c_str(), 0777);
    auto again = private_folder_in(shared.root, "corvanil");
    ASSERT_TRUE(again);
    EXPECT_EQ(mode_of(*again), 0700u);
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

// Another user made this user's name in the shared temporary folder first (a folder, a link, a
// FIFO), which this user can neither use nor remove there. The squat is never used: the folder
// is had where only this user makes names, the same one at every call.
TEST(PrivateFolder, AnotherUsersSquatIsGoneAround) {
    SavedVariables saved{"TEMP", "TMPDIR", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"};
    Shared shared;
    ::chmod(shared.root.c_str(), 01777); // as /tmp
    test_support::ScratchFolder home("private-folder-home");
    ::chmod(home.root.c_str(), 0755);
    const fs::path runtime = home.root / "run", cache = home.root / "cache";
    fs::create_directory(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::unsetenv("TEMP");
    ::setenv("TMPDIR", shared.root.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);

    const fs::path squat = shared.expected("corvanil");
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
            const fs::path expected =
                (with_runtime ? runtime : cache) / ("corvanil-" + std::to_string(::geteuid()));
            auto got = private_temp_folder();
            ASSERT_TRUE(got) << s.kind << ": " << got.error().message;
            EXPECT_EQ(*got, expected) << s.kind;
            EXPECT_EQ(mode_of(*got), 0700u);
            EXPECT_EQ(private_temp_folder().value(), expected) << "every call finds it";
        }
        struct stat st {};
        ASSERT_EQ(::lstat(squat.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << "the squat stays as it was";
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
    EXPECT_EQ(in_child_as_other_user([] {
                  auto got = private_temp_folder();
                  return got ? got->string() : got.error().message;
              }),
              (cache_of_nobody / "corvanil-65534").string());
}

TEST(PrivateFolder, TempFolderFollowsTheEnvironment) {
    Shared shared;
    ::setenv("TEMP", shared.root.c_str(), 1);
    auto got = private_temp_folder();
    ::unsetenv("TEMP");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->parent_path(), shared.root);
}

} // namespace
} // namespace platform
