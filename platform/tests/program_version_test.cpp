/*
 * Checks program_version. It reads the version that the build put into this test program,
 * including when reached through a symlink. For a FIFO, a folder, a device, a broken link or a
 * missing path it gives nullopt without blocking.
 */
#include "platform/program_version.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/process.hpp"
#include "platform/tests/scratch_folder.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

using Folder = test_support::ScratchFolder;

// This test program is built with the version "9.8.7-prueba" (see CMakeLists.txt).
TEST(ProgramVersion, ReadsWhatTheBuildPutIntoAProgram) {
    // The path of the running test program itself.
    auto self = current_exe();
    ASSERT_TRUE(self);
    EXPECT_EQ(program_version(*self), "9.8.7-prueba");
    Folder folder("program-version-test");
    // A link to the program must give the same version as the program itself.
    fs::create_symlink(*self, folder.root / "enlace");
    EXPECT_EQ(program_version(folder.root / "enlace"), "9.8.7-prueba");
}

// Neither waits on nor reads from what is not a regular file.
TEST(ProgramVersion, OnlyRegularFiles) {
    Folder folder("program-version-test");
    ::mkfifo((folder.root / "fifo").c_str(), 0600);
    fs::create_directory(folder.root / "carpeta");
    fs::create_symlink("/dev/zero", folder.root / "dispositivo");
    fs::create_symlink(folder.root / "falta", folder.root / "roto");
    // Run on another thread, so that a read that blocks on the FIFO or on /dev/zero shows up as a
    // timeout instead of hanging the test.
    auto leido = std::async(std::launch::async, [&] {
        return std::vector{
            program_version(folder.root / "fifo"), program_version(folder.root / "carpeta"),
            program_version(folder.root / "dispositivo"), program_version(folder.root / "roto"),
            program_version(folder.root / "falta")};
    });
    // Ten seconds is the limit for all five calls together.
    ASSERT_EQ(leido.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    for (const auto& v : leido.get())
        EXPECT_EQ(v, std::nullopt);
}

} // namespace
} // namespace platform
