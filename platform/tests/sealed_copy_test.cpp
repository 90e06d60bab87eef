/*
 * Tests for SealedCopy. The first test checks that the copy keeps the bytes read at check time and
 * that what starts detached is those bytes, even after the file is rewritten. The second test
 * checks that of_file takes a file exactly at its size bound. It also checks that of_file refuses
 * a byte over the bound, a symbolic link, a FIFO and a missing file.
 */
#include "platform/sealed_copy.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/files.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

using Folder = test_support::ScratchFolder;

TEST(SealedCopy, RunsWhatWasReadWhateverBecomesOfTheFile) {
    Folder f("sealed-copy-test");
    const fs::path program = f.root / "program";
    const fs::path out = f.root / "out";
    // The script writes "checked" and its arguments to `out`, so the output shows which version
    // ran.
    ASSERT_TRUE(
        write_new_file(program, "#!/bin/sh\necho checked \"$@\" > '" + out.string() + "'\n", 0700));
    auto copy = SealedCopy::of_file(program, 1000, "program");
    ASSERT_TRUE(copy.ok()) << copy.error().message;
    const std::string before(copy->bytes());
    EXPECT_EQ(before, *read_file(program));

    // The file is rewritten after the check: the copy, and what runs, stay as they were.
    std::ofstream(program, std::ios::trunc)
        << "#!/bin/sh\necho swapped > '" << out.string() << "'\n";
    EXPECT_EQ(copy->bytes(), before);
    // sh runs "$1" with the argument /S, where $1 is the stdin program path. So the expected
    // "checked /S" proves the sealed bytes ran, not the rewritten file.
    ASSERT_TRUE(copy->start_detached("/bin/sh", {"-c", "\"$1\" /S", "sh",
                                                 std::string(SealedCopy::stdin_program())})
                    .ok());
    // Polls for at most 500 × 10 ms = 5 s for the detached program to create `out`.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The file can exist before echo has finished writing, so the test waits a little longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read_file(out).value_or(""), "checked /S\n");
}

TEST(SealedCopy, RefusesLinksFifosAndExcess) {
    Folder f("sealed-copy-test");
    ASSERT_TRUE(write_new_file(f.root / "file", std::string(100, 'x'), 0600));
    EXPECT_TRUE(SealedCopy::of_file(f.root / "file", 100, "x").ok());
    // The bound is inclusive: 100 bytes pass with a bound of 100 and fail with 99.
    EXPECT_FALSE(SealedCopy::of_file(f.root / "file", 99, "x").ok());
    fs::create_symlink(f.root / "file", f.root / "link");
    EXPECT_FALSE(SealedCopy::of_file(f.root / "link", 1000, "x").ok());
    ASSERT_EQ(::mkfifo((f.root / "fifo").c_str(), 0600), 0);
    // Opening a FIFO for reading could wait for a writer, so this call must return a refusal
    // instead of blocking.
    EXPECT_FALSE(SealedCopy::of_file(f.root / "fifo", 1000, "x").ok()) << "and it does not block";
    EXPECT_FALSE(SealedCopy::of_file(f.root / "missing", 1000, "x").ok());
}

} // namespace
} // namespace platform
