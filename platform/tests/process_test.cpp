/*
 * Checks run_and_wait with ChildBounds. The child's output goes to a newly made regular file of
 * mode 0600 that takes the place of a link at that path, and the file is held to max_file_size. A
 * program that cannot be started gives an error, not an exit code.
 */
#include "platform/process.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(RunAndWait, OutputGoesToANewFileWithinTheSizeLimit) {
    test_support::ScratchFolder scratch("process-test");
    const fs::path& root = scratch.root;
    const fs::path out = root / "out";
    ASSERT_TRUE(write_new_file(root / "target", "kept", 0600));
    fs::create_symlink(root / "target", out); // replaced, never followed

    ChildBounds bounds;
    bounds.output = out;
    bounds.max_file_size = 1000;
    bounds.ends_with_caller = true;
    // The link at out points at target, yet target still reads "kept" afterwards and out is a
    // regular file, so the output file replaced the link.
    auto small = run_and_wait("sh", {"-c", "printf hola"}, bounds);
    ASSERT_TRUE(small.ok()) << small.error().message;
    EXPECT_EQ(*small, 0);
    EXPECT_EQ(read_file(out).value_or(""), "hola");
    EXPECT_EQ(read_file(root / "target").value_or(""), "kept");
    struct stat st {};
    ASSERT_EQ(::lstat(out.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Past the limit a write fails: the child sees the error, the file stops at the limit.
    auto large = run_and_wait("sh", {"-c", "head -c 5000 /dev/zero"}, bounds);
    ASSERT_TRUE(large.ok()) << large.error().message;
    EXPECT_NE(*large, 0);
    EXPECT_EQ(fs::file_size(out), 1000u);

    // A program that is not found gives an error result rather than an exit code.
    EXPECT_FALSE(run_and_wait("no-such-program-here", {}, bounds).ok());
}

} // namespace
} // namespace platform
