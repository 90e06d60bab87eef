/*
 * Tests lib::fatal and its companions: the report text, exit code 101, a hook that replaces the
 * report, flushing of stdout, and run_contained. On a thread that lib started, run_contained turns
 * a fatal error into a returned FatalInfo. Each death test matches the child's stderr against a
 * regex. boom_report builds that regex from the file, the line and the compiler-dependent column
 * of the call in raise_boom.
 */
#include "lib/fatal.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "lib/tests/fatal_location.hpp"
#include "lib/thread.hpp"

namespace {

// Death tests re-run this program for the dying statement instead of forking a process that may
// have threads.
class FatalDeathTest : public testing::Test {
protected:
    // SetUp runs before each test, so every death test in this fixture uses the threadsafe style.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

[[noreturn]] void raise_boom() {
    lib::fatal("boom");
}
// Works only while the lib::fatal call stays two lines above this one; moving either line changes
// the expected report.
constexpr std::uint32_t boom_line = __LINE__ - 2;

// The file is named relative to the project, whichever folder it was built in.
std::string boom_report(const char* thread) {
    const std::string file = "lib/tests/fatal_test.cpp";
    // Expects "thread 'NAME' fatal error at FILE:LINE:COLUMN:", a newline and "boom", anchored at
    // both ends so that nothing else may reach stderr.
    return "^thread '" + std::string(thread) + "' fatal error at " + file + ":" +
           std::to_string(boom_line) + ":" +
           std::to_string(call_column(file, boom_line, "lib::fatal")) + ":\nboom\n$";
}

void report_message_only(const lib::FatalInfo& info) {
    // A call without a message shows as "(none)".
    std::fprintf(stderr, "hook [%s] %s\n", info.thread_name.c_str(),
                 info.message.value_or("(none)").c_str());
}

void report_then_raise(const lib::FatalInfo& info) {
    report_message_only(info);
    // A second fatal raised inside the hook; the tests expect just one hook line, which shows it
    // is not reported again.
    lib::fatal("raised inside the hook");
}

TEST(FatalInfo, DescriptionAddsTheMessageOnlyWhenThereIsOne) {
    lib::FatalInfo info;
    info.file = "shell/main.cpp";
    info.line = 12;
    info.column = 5;
    // Without a message the description ends at the column; an empty message still adds ":\n".
    EXPECT_EQ(info.description(), "fatal error at shell/main.cpp:12:5");
    info.message = "no se pudo iniciar Corvanil: sin pantalla";
    EXPECT_EQ(info.description(),
              "fatal error at shell/main.cpp:12:5:\nno se pudo iniciar Corvanil: sin pantalla");
    info.message = "";
    EXPECT_EQ(info.description(), "fatal error at shell/main.cpp:12:5:\n");
}

TEST(FatalInfo, ExpectOkPassesValuesThrough) {
    EXPECT_EQ(lib::expect_ok(lib::Result<std::string>("value")), "value");
    // An ok Status must return without ending the process.
    lib::expect_ok(lib::Status{});
}

TEST_F(FatalDeathTest, OnTheMainThreadTheDefaultReportGoesToStderrAndTheProcessExits101) {
    EXPECT_EXIT(raise_boom(), testing::ExitedWithCode(101), boom_report("main"));
}

TEST_F(FatalDeathTest, WithoutAMessageTheReportEndsAfterTheColumn) {
    EXPECT_EXIT(lib::fatal_without_message(), testing::ExitedWithCode(101),
                "^thread 'main' fatal error at [^\n]*fatal_test\\.cpp:[0-9]+:[0-9]+\n$");
}

TEST_F(FatalDeathTest, ExpectOkRaisesTheStandardText) {
    EXPECT_EXIT(lib::expect_ok(lib::Result<int>(lib::error("disco lleno"))),
                testing::ExitedWithCode(101), "\nunexpected error: disco lleno\n$");
    EXPECT_EXIT(lib::expect_ok(lib::Status(lib::error("sin red"))), testing::ExitedWithCode(101),
                "\nunexpected error: sin red\n$");
}

TEST_F(FatalDeathTest, AnInstalledHookReplacesTheDefaultReport) {
    EXPECT_EXIT(
        {
            lib::set_fatal_hook(&report_message_only);
            lib::fatal("logged");
        },
        testing::ExitedWithCode(101), "^hook \\[main\\] logged\n$");
}

TEST_F(FatalDeathTest, AFatalErrorInsideTheHookIsNotReportedAgain) {
    EXPECT_EXIT(
        {
            lib::set_fatal_hook(&report_then_raise);
            lib::fatal("first");
        },
        testing::ExitedWithCode(101), "^hook \\[main\\] first\n$");
}

TEST_F(FatalDeathTest, AThreadLibDidNotStartEndsTheProcess) {
    // A std::thread that lib did not start has the name '<unnamed>', and a fatal error on it still
    // ends the whole process with 101.
    EXPECT_EXIT(
        {
            std::thread foreign([] { lib::fatal("from elsewhere"); });
            foreign.join();
        },
        testing::ExitedWithCode(101),
        "^thread '<unnamed>' fatal error at [^\n]*:\nfrom elsewhere\n$");
}

TEST_F(FatalDeathTest, BufferedStandardOutputIsFlushedBeforeTheProcessEnds) {
    const std::string path = testing::TempDir() + "fatal_stdout.txt";
    std::remove(path.c_str());
    EXPECT_EXIT(
        {
            if (!std::freopen(path.c_str(), "w", stdout))
                std::_Exit(2);
            std::printf("pending line\n"); // a file is fully buffered
            lib::fatal("end");
        },
        testing::ExitedWithCode(101), "\nend\n$");
    // The parent reads the file after the child has ended; the pending line can only be there if
    // fatal flushed stdout before exiting.
    std::ifstream in(path);
    std::stringstream contents;
    contents << in.rdbuf();
    EXPECT_EQ(contents.str(), "pending line\n");
}

void quiet(const lib::FatalInfo&) {}

TEST(RunContained, OnALibThreadAFatalErrorEndsOnlyTheWork) {
    // The quiet hook keeps the contained errors off stderr; it is reset afterwards so that later
    // tests in this process get the default report.
    lib::set_fatal_hook(&quiet);
    std::optional<lib::FatalInfo> with_message, without_message, returned;
    bool went_on = false;
    auto thread = lib::spawn_thread("contenida", 0, [&] {
        // Each run_contained returns the FatalInfo of a fatal error raised in its work, or nullopt
        // when the work returns; went_on shows that the thread carries on afterwards.
        with_message = lib::run_contained([] { lib::fatal("sin espacio"); });
        without_message = lib::run_contained([] { lib::fatal_without_message(); });
        returned = lib::run_contained([] {});
        went_on = true;
    });
    ASSERT_TRUE(thread.ok());
    EXPECT_TRUE(thread->join());
    lib::set_fatal_hook(nullptr);
    ASSERT_TRUE(with_message);
    EXPECT_EQ(with_message->message, "sin espacio");
    // The thread name is the one passed to spawn_thread.
    EXPECT_EQ(with_message->thread_name, "contenida");
    ASSERT_TRUE(without_message);
    EXPECT_FALSE(without_message->message);
    EXPECT_FALSE(returned);
    EXPECT_TRUE(went_on);
}

TEST_F(FatalDeathTest, RunContainedOnTheMainThreadStillEndsTheProcess) {
    // On the main thread run_contained does not contain the error, so the statement is expected to
    // end the process.
    EXPECT_EXIT((void)lib::run_contained([] { lib::fatal("boom"); }), testing::ExitedWithCode(101),
                "\nboom\n$");
}

} // namespace
