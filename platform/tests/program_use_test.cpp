/*
 * Checks program_use and close_program against copies of /bin/sh run from a temporary folder. The
 * Programa fixture copies the shell into a fresh folder and starts scripts with it through
 * posix_spawn. It records each child so that TearDown can kill and reap any that remain. lanzar
 * polls until program_use sees the new process, so each test starts with its processes counted as
 * using the program.
 */
#include "platform/program_use.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so that the shell inherits the test's environment.
extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Programa : public ::testing::Test {
protected:
    void SetUp() override {
        char plantilla[] = "/tmp/programa-prueba-XXXXXX";
        raiz = mkdtemp(plantilla);
        programa = raiz / "corvanil";
        fs::copy_file("/bin/sh", programa);
    }
    void TearDown() override {
        for (pid_t p : hijos) {
            ::kill(p, SIGKILL);
            ::waitpid(p, nullptr, 0);
        }
        fs::remove_all(raiz);
    }
    // Runs the copied shell with the script; a child of the test, so it is reaped here. With
    // `listo`, also waits until the script has made that file.
    pid_t lanzar(const char* guion, const fs::path& listo = {}) {
        const char* argv[] = {programa.c_str(), "-c", guion, nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, programa.c_str(), nullptr, nullptr, const_cast<char**>(argv),
                              environ),
                  0);
        hijos.push_back(pid);
        // At most 100 tries of 10 ms, about one second, for program_use to see the new process.
        // The loop ends quietly if it never does, and the caller's own checks then fail.
        for (int i = 0; i < 100 && program_use(programa) == ProgramUse::unused; ++i)
            ::usleep(10'000);
        // At most 500 tries of 10 ms, about five seconds, for the script to make its marker file.
        // The loop is skipped when listo is empty.
        for (int i = 0; i < 500 && !listo.empty() && !fs::exists(listo); ++i)
            ::usleep(10'000);
        return pid;
    }
    // A nonblocking wait, true only when the child has already ended and has been reaped by this
    // call.
    bool termino(pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) == pid;
    }
    fs::path raiz, programa;
    std::vector<pid_t> hijos;
};

TEST_F(Programa, FoundAndClosedGentlyThenByForce) {
    EXPECT_EQ(program_use(programa), ProgramUse::unused);
    pid_t amable = lanzar("sleep 30 >/dev/null 2>&1 & wait"); // the sleep keeps no output open
    // Ignores the request to end once it has said so.
    const std::string guion =
        "trap '' TERM; : > " + (raiz / "terco").string() + "; while :; do sleep 1; done";
    pid_t terco = lanzar(guion.c_str(), raiz / "terco");
    ASSERT_TRUE(fs::exists(raiz / "terco"));
    EXPECT_EQ(program_use(programa), ProgramUse::in_use);
    auto inicio = std::chrono::steady_clock::now();
    // The stubborn script ignores TERM, so close_program has to spend its full 300 ms before it
    // ends that script by force, and the elapsed-time check shows that wait.
    ASSERT_TRUE(close_program(programa, 300ms));
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, 300ms) << "the stubborn one had its time";
    EXPECT_EQ(program_use(programa), ProgramUse::unused);
    ::usleep(50'000);
    EXPECT_TRUE(termino(amable));
    EXPECT_TRUE(termino(terco));
}

TEST_F(Programa, AnEarlierCopyReplacedAtThePathStillCounts) {
    lanzar("sleep 30 >/dev/null 2>&1");
    fs::path nuevo = raiz / "nuevo";
    fs::copy_file("/bin/sh", nuevo);
    // The rename puts a different file at the path while the running shell keeps the earlier copy,
    // so program_use cannot go only by the file now at the path.
    fs::rename(nuevo, programa);
    EXPECT_EQ(program_use(programa), ProgramUse::in_use);
    // A path that no process runs counts as unused.
    EXPECT_EQ(program_use(raiz / "otro"), ProgramUse::unused);
    ASSERT_TRUE(close_program(programa, 1s));
    EXPECT_EQ(program_use(programa), ProgramUse::unused);
}

} // namespace
} // namespace platform
