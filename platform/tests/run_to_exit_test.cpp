/*
 * Checks run_to_exit. A normal exit code comes back as it is, and a death by signal as 128 plus
 * the signal number. The child inherits the arguments, the environment and the working folder. A
 * program that cannot start gives the system's error text with its error number.
 */
#include "platform/run_to_exit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(RunToExit, ExitCodesAndSignals) {
    EXPECT_EQ(run_to_exit("/bin/sh", {"-c", "exit 0"}).value(), 0);
    EXPECT_EQ(run_to_exit("/bin/sh", {"-c", "exit 2"}).value(), 2);
    EXPECT_EQ(run_to_exit("/bin/sh", {"-c", "exit 255"}).value(), 255);
    // The shell kills itself with SIGKILL, 9, so the result is 128 + 9 = 137.
    EXPECT_EQ(run_to_exit("/bin/sh", {"-c", "kill -9 $$"}).value(), 128 + 9);
    EXPECT_EQ(run_to_exit("/bin/sh", {"-c", "kill -15 $$"}).value(), 128 + 15);
}

TEST(RunToExit, ArgumentsEnvironmentAndFolderAreInherited) {
    test_support::ScratchFolder scratch("run-to-exit-test");
    const fs::path& root = scratch.root;
    const fs::path before = fs::current_path();
    // The working folder is changed only around the call and is put back before any assertion
    // could end the test early.
    fs::current_path(root);
    ::setenv("RUN_TO_EXIT_PRUEBA", "valor", 1);
    // With sh -c, the word after the script becomes $0 and the next one $1, so $1 is the path with
    // a space, passed as a single argument.
    auto code = run_to_exit("/bin/sh",
                            {"-c", R"(printf '%s|%s|%s' "$1" "$RUN_TO_EXIT_PRUEBA" "$PWD" > out)",
                             "sh", "/S con espacio"});
    fs::current_path(before);
    ASSERT_TRUE(code) << code.error().message;
    std::ifstream in(root / "out");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "/S con espacio|valor|" + root.string());
}

TEST(RunToExit, StartFailuresAreTheSystemsText) {
    test_support::ScratchFolder scratch("run-to-exit-test");
    const fs::path& root = scratch.root;
    // texto is executable but is not a program, which gives error 8. sin-permiso has an
    // interpreter line but no execute bit, which gives error 13.
    std::ofstream(root / "texto") << "no es un programa\n";
    ::chmod((root / "texto").c_str(), 0700);
    std::ofstream(root / "sin-permiso") << "#!/bin/sh\n";
    ::chmod((root / "sin-permiso").c_str(), 0600);
    const fs::path before = fs::current_path();
    // The scratch root is the working folder and holds no sh, so the bare name "sh" fails with
    // error 2 unless PATH were searched.
    fs::current_path(root);
    struct Case {
        fs::path program;
        const char* error;
    } cases[] = {
        {root / "falta", "No such file or directory (os error 2)"},
        {root / "texto", "Exec format error (os error 8)"},
        {root / "sin-permiso", "Permission denied (os error 13)"},
        {"sh", "No such file or directory (os error 2)"}, // never looked up in PATH
    };
    for (const Case& c : cases) {
        // With no arguments, each case only tests whether the program can be started.
        auto code = run_to_exit(c.program, {});
        ASSERT_FALSE(code) << c.program;
        EXPECT_EQ(code.error().message, c.error) << c.program;
    }
    fs::current_path(before);
}

} // namespace
} // namespace platform
