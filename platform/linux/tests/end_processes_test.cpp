#include "platform/linux/end_processes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/end_processes.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A program of a name no other process has: a copy of sleep, in a folder anyone may enter.
struct Image {
    fs::path folder, program;
    std::string name;
    Image() {
        char tpl[] = "/tmp/end-processes-test-XXXXXX";
        folder = ::mkdtemp(tpl);
        ::chmod(folder.c_str(), 0755);
        name = "cv-prueba-" + std::to_string(std::random_device{}()) + "-" +
               std::to_string(::getpid());
        program = folder / name;
        fs::copy_file("/bin/sleep", program);
        ::chmod(program.c_str(), 0755);
    }
    ~Image() { fs::remove_all(folder); }

    // Started as this user, or as user 65534 when `other` and this process is root.
    pid_t start(bool other = false) const {
        pid_t pid = ::fork();
        if (pid == 0) {
            if (other && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(1);
            ::execl(program.c_str(), name.c_str(), "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Until it runs the copy, the child is still this test program.
        for (int i = 0; i < 500 && image_of(pid) != name; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return pid;
    }

    static std::string image_of(pid_t pid) {
        std::error_code ec;
        auto exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
        return ec ? "" : std::string(image_name_of(exe.string()));
    }
};

// The signal that ended it, 0 when it is still running.
int ended_by(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != pid)
        return 0;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

TEST(EndProcesses, ImageNameOfAProgramPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/app/corvanil", "corvanil"},
        {"/opt/app/corvanil (deleted)", "corvanil"},
        {"corvanil", "corvanil"},
        {"/a/b/", ""},
        {"/opt/app/corvanil (deleted) (deleted)", "corvanil (deleted)"},
        {"/opt/app/corvanil.exe", "corvanil.exe"},
    };
    for (auto [path, name] : cases)
        EXPECT_EQ(image_name_of(path), name) << path;
}

TEST(EndProcesses, EndsEveryProcessOfTheImageAlsoWhenItsFileIsGone) {
    Image image;
    pid_t first = image.start(), second = image.start();
    fs::remove(image.program); // the second keeps running a deleted file
    ASSERT_EQ(Image::image_of(second), image.name);
    EXPECT_EQ(end_processes_by_image(image.name), 2u);
    // Awaited before it returns: both are gone already.
    EXPECT_EQ(ended_by(first), SIGKILL);
    EXPECT_EQ(ended_by(second), SIGKILL);
    EXPECT_EQ(end_processes_by_image(image.name), 0u);
}

TEST(EndProcesses, LeavesOtherUsersAndOtherImages) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can start a process as another user";
    Image image, other_image;
    pid_t theirs = image.start(true);
    pid_t other = other_image.start();
    ASSERT_EQ(Image::image_of(theirs), image.name);
    EXPECT_EQ(end_processes_by_image(image.name), 0u);
    EXPECT_EQ(end_processes_by_image(image.name.substr(0, image.name.size() - 1)), 0u);
    EXPECT_EQ(ended_by(theirs), 0);
    EXPECT_EQ(ended_by(other), 0);
    ::kill(theirs, SIGKILL);
    ::kill(other, SIGKILL);
    ::waitpid(theirs, nullptr, 0);
    ::waitpid(other, nullptr, 0);
}

} // namespace
} // namespace platform
