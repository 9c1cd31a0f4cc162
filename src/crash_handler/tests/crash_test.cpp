// The real thing: a program that starts its reporter and crashes, the reporter's dump read
// back by a debugger, and the reporter's own ends.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "crash_handler/process_capture.h"
#include "crash_handler/protocol.h"
#include "testsupport/command.h"
#include "testsupport/temp_dir.h"

// environ is passed to posix_spawn so that the child inherits the XDG_DATA_HOME and
// FUMO_NO_MESSAGE_BOX values the fixture sets.
extern char** environ;

namespace crash_handler {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The path of the test program, supplied as a macro when the test is built.
const std::string program = CRASH_TEST_PROGRAM;

// Holds the spawned process and the parent's ends of its pipes. An end that was not made stays -1.
struct Child {
    pid_t pid = -1;
    int input = -1;  // the child's standard input
    int event = -1;  // the read end of the event given to a bare reporter as fd 3
};

// Starts the test program with `argument`; a bare reporter also gets an event pipe at fd 3.
Child start(const std::string& argument, bool with_event = false) {
    // The pipes are O_CLOEXEC so the child does not inherit the parent's ends. The dup2 actions
    // onto fds 0 and 3 give the child copies without that flag.
    int input[2], event[2] = {-1, -1};
    EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
    if (with_event) {
        EXPECT_EQ(pipe2(event, O_CLOEXEC), 0);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    if (with_event) posix_spawn_file_actions_adddup2(&actions, event[1], 3);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    Child run;
    EXPECT_EQ(posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's copies of the child's ends has two effects. The child sees end of file
    // on stdin once run.input is closed, and reads of the event end when the child exits.
    close(input[0]);
    if (with_event) close(event[1]);
    run.input = input[1];
    run.event = event[0];
    return run;
}

// The wait status, or -1 when the process did not end within `limit`.
int wait_for(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        // Polls every 10 ms. On timeout the child is killed and reaped so that no process outlives
        // the test, and -1 is returned.
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::vector<fs::path> dumps_in(const std::string& data_home) {
    std::vector<fs::path> dumps;
    std::error_code error;
    // A missing crash folder sets the error and leaves the list empty.
    for (const auto& entry : fs::directory_iterator(data_home + "/Orvanta/crashes", error)) dumps.push_back(entry.path());
    return dumps;
}

struct Crash : ::testing::Test {
    testsupport::Temp_Dir data_home;
    // Each test gets its own temporary data home, and dumps_in looks for the crash folder there.
    void SetUp() override {
        setenv("XDG_DATA_HOME", data_home.path().c_str(), 1);
        setenv("FUMO_NO_MESSAGE_BOX", "1", 1);
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        unsetenv("FUMO_NO_MESSAGE_BOX");
    }
};

TEST_F(Crash, TheDumpShowsTheCrashingThreadInItsFunctionToTheDebugger) {
    Child run = start("crash");
    const int status = wait_for(run.pid, 30s);
    // Stdin stays open until the child ends; closing it here only releases the descriptor.
    close(run.input);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const std::vector<fs::path> dumps = dumps_in(data_home.path());
    ASSERT_EQ(dumps.size(), 1u);
    const std::string name = dumps[0].filename().string();
    // The dump name must be product, version, a version 7 UUID (version nibble 7, variant nibble 8
    // to b) and .dmp.
    EXPECT_TRUE(std::regex_match(name, std::regex("fumorant_1\\.2\\.9_[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-"
                                                  "[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.dmp")))
        << name;

    // Needs lldb-19 on the path. Batch mode prints the thread list and a backtrace for the core,
    // with stderr merged into the output.
    const testsupport::Command_Result lldb = testsupport::run_command(
        "lldb-19 " + program + " -c " + dumps[0].string() + " --batch -o 'thread list' -o bt 2>&1");
    EXPECT_EQ(lldb.status, 0) << lldb.output;
    EXPECT_TRUE(std::regex_search(lldb.output, std::regex("\\* thread #1.*stop reason = signal SIGSEGV")))
        << lldb.output;
    EXPECT_TRUE(std::regex_search(lldb.output, std::regex("frame #0: .*crash_test_function")))
        << lldb.output;
    EXPECT_TRUE(std::regex_search(lldb.output, std::regex("frame #1: .*main"))) << lldb.output;
    // A second thread must appear, matching the detached thread the test program starts before it
    // crashes.
    EXPECT_NE(lldb.output.find("thread #2"), std::string::npos) << lldb.output;
}

// The reporter's children in /proc: the program's only child is its reporter.
pid_t reporter_of(pid_t pid) {
    // Retries every 10 ms, up to 500 times (about 5 s), because the reporter may not have been
    // spawned yet. It returns 0 when no child appeared.
    for (int tries = 0; tries < 500; ++tries) {
        std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
        pid_t child = 0;
        if (children >> child) return child;
        std::this_thread::sleep_for(10ms);
    }
    return 0;
}

TEST_F(Crash, WithTheReporterGoneTheProgramEndsAtOnce) {
    Child run = start("wait-then-crash");
    const pid_t reporter = reporter_of(run.pid);
    ASSERT_GT(reporter, 0);
    // The reporter is killed before the crash happens, so the crash must not wait on it.
    ASSERT_EQ(kill(reporter, SIGKILL), 0);
    std::this_thread::sleep_for(50ms);
    // Closing stdin lets the wait-then-crash mode go on to its crash.
    close(run.input);
    const auto started = std::chrono::steady_clock::now();
    const int status = wait_for(run.pid, 10s);
    // Ending in well under the 10 s limit shows that nothing blocks on the dead reporter.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_TRUE(dumps_in(data_home.path()).empty());
}

TEST_F(Crash, AnOrdinaryExitLeavesNoDump) {
    Child run = start("exit");
    EXPECT_EQ(wait_for(run.pid, 10s), 0);
    close(run.input);
    EXPECT_TRUE(dumps_in(data_home.path()).empty());
}

// A bare reporter told to end, or left by its program: it signals the event, ends, and
// writes nothing.
TEST_F(Crash, TheReporterSignalsTheEventAndEndsWithoutADump) {
    struct Case {
        const char* name;
        bool send_exit;
    };
    // One case asks the reporter to end with EXIT. The other only closes the request pipe.
    for (const Case& c : {Case{"exit", true}, Case{"closed pipe", false}}) {
        SCOPED_TRACE(c.name);
        // With --crash-handler the program runs as the reporter itself, with the event's write end
        // at fd 3.
        Child run = start("--crash-handler", true);
        // The 3 is the descriptor number where start placed the event pipe's write end in the
        // child.
        const Client_Info info = make_client_info(uint32_t(getpid()), 3, "1.2.9");
        ASSERT_EQ(write(run.input, &info, sizeof info), ssize_t(sizeof info));
        if (c.send_exit) {
            const uint32_t code = uint32_t(Request_Code::EXIT);
            ASSERT_EQ(write(run.input, &code, 4), 4);
        }
        close(run.input);
        char byte = 1;
        // A one-byte read shows the reporter wrote to the event. A read of 0 would mean it closed
        // the pipe without writing.
        EXPECT_EQ(read(run.event, &byte, 1), 1);
        close(run.event);
        // The reporter must exit with status 0.
        EXPECT_EQ(wait_for(run.pid, 10s), 0);
        EXPECT_TRUE(dumps_in(data_home.path()).empty());
    }
}

// The reporter finds the signal's number and address beside the ucontext it is sent.
siginfo_t* seen_info = nullptr;
// Set by the handler so the test can compare where the kernel placed siginfo and ucontext.
void* seen_context = nullptr;

TEST(Signal_Frame, TheSiginfoLiesRightAfterTheKernelsUcontext) {
    struct sigaction action{}, previous{};
    action.sa_flags = SA_SIGINFO;
    action.sa_sigaction = [](int, siginfo_t* info, void* context) {
        seen_info = info;
        seen_context = context;
    };
    sigaction(SIGUSR1, &action, &previous);
    // raise sends the signal to the calling thread, so the handler has run before raise returns.
    raise(SIGUSR1);
    sigaction(SIGUSR1, &previous, nullptr);
    ASSERT_NE(seen_context, nullptr);
    // Checks, on the running kernel, that siginfo sits siginfo_after_ucontext bytes past the
    // ucontext pointer the handler receives.
    EXPECT_EQ(reinterpret_cast<char*>(seen_info) - static_cast<char*>(seen_context), long(siginfo_after_ucontext));
}

}  // namespace
}  // namespace crash_handler
