#include "platform/private_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
