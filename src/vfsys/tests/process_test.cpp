/*
 * Tests spawning child processes through the POSIX provider and the updater helpers built on it.
 * The fixture mounts a read/write "sys" by hand, picks the provider and fills the context
 * environment; spawn forwards to process_spawn and yields nullptr on failure. With CAPTURE_STDIO,
 * the child's standard streams come back as vfsys streams reached through the provider's stdin,
 * stdout and stderr. A process mount labelled "pid:<pid>" serves them and goes with its last
 * stream. process_join waits for the child and returns its exit code, after which the tests check
 * that no descriptors or process mount remain.
 */
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/process_provider.h"

namespace {

using vfsys::Process_Flag;

class Process : public ::testing::Test {
protected:
    // "sys" is mounted read/write here without init; ctx.environment is what INHERIT_ENVIRONMENT
    // merges from.
    void SetUp() override {
        ctx.sys_mount = vfsys::mount(&ctx, "sys", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE},
                                     &vfsys::sys_operations, {});
        ctx.process_provider = &vfsys::posix_process_provider;
        ctx.environment = {{"PATH", "/usr/bin:/bin"}, {"A", "1"}, {"B", "2"}};
    }
    void TearDown() override {
        // Unmounts newest first; the reverse iterator is stepped past each entry before unmount
        // runs on it.
        for (auto it = ctx.mounts.rbegin(); it != ctx.mounts.rend();) vfsys::unmount(&ctx, *it++);
    }
    vfsys::Process spawn(std::vector<std::string> command, vfsys::Process_Flags flags,
                         const vfsys::Environment& environment = {}, std::string_view cwd = "") {
        // process_spawn takes the environment before the flags, the reverse of spawn's parameter
        // order.
        std::optional<vfsys::Process> p = vfsys::process_spawn(&ctx, command, environment, flags, cwd);
        EXPECT_TRUE(p.has_value());
        return p.value_or(nullptr);
    }
    // Every read passes offset 0 and relies on the stream handing out the next bytes each time,
    // with 0 at the end of output.
    static std::string read_all(vfsys::Stream s) {
        std::string out;
        char buf[256];
        uint64_t n;
        while ((n = vfsys::stream_read_at(s, buf, sizeof buf, 0)) > 0) out.append(buf, n);
        return out;
    }
    vfsys::Context ctx;
};

// Counts this process's open descriptors through /proc. The iterator's own descriptor is counted
// in every call, so two counts still compare.
int open_fd_count() {
    int count = 0;
    for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST_F(Process, CapturedOutputErrorAndInput) {
    int fds_before = open_fd_count();
    // The shell blocks on read until input arrives, then prints to both outputs and exits with 7.
    vfsys::Process p = spawn({"sh", "-c", "read line; echo \"got $line\"; echo oops >&2; exit 7"},
                             {Process_Flag::CAPTURE_STDIO});
    ASSERT_NE(p, nullptr);
    const vfsys::Process_Provider& provider = *ctx.process_provider;
    std::string input = "a b\n";
    // Input is written before stdout is read, since the child prints nothing until its line
    // arrives.
    EXPECT_EQ(vfsys::stream_write_at(provider.stdin(p), input.data(), input.size(), 0), input.size());
    EXPECT_EQ(read_all(provider.stdout(p)), "got a b\n");
    EXPECT_EQ(read_all(provider.stderr(p)), "oops\n");
    EXPECT_EQ(vfsys::process_join(p), 7);
    // After the join, every descriptor the spawn opened is closed again.
    EXPECT_EQ(open_fd_count(), fds_before);
    EXPECT_EQ(ctx.mounts.size(), 1u);  // the process mount went with its last stream
}

TEST_F(Process, CombinedOutputHasNoErrorStream) {
    vfsys::Process p = spawn({"sh", "-c", "echo out; echo err >&2"},
                             {Process_Flag::CAPTURE_STDIO, Process_Flag::COMBINE_OUTPUT});
    ASSERT_NE(p, nullptr);
    // With COMBINE_OUTPUT there is no stderr stream and "3" on the process mount cannot be opened.
    // Both lines come through stdout in the order printed.
    EXPECT_EQ(ctx.process_provider->stderr(p), nullptr);
    std::string label = fmt::format("pid:{}://", p->pid);
    EXPECT_EQ(vfsys::stream_open_file(&ctx, label + "3", {vfsys::Stream_Flag::READ}), nullptr);
    EXPECT_EQ(read_all(ctx.process_provider->stdout(p)), "out\nerr\n");
    EXPECT_EQ(vfsys::process_join(p), 0);
}

// Each argument reaches printf as written: "$HOME" stays unexpanded, quotes and backslashes
// survive, and the empty string still counts as an argument, printing "[]".
TEST_F(Process, ArgumentsAreNeverReadByAShell) {
    std::string tricky[] = {"a b", "$HOME", "x;y", "\"q\"", "back\\slash", ""};
    std::vector<std::string> command = {"printf", "[%s]"};
    command.insert(command.end(), std::begin(tricky), std::end(tricky));
    vfsys::Process p = spawn(command, {Process_Flag::CAPTURE_STDIO});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(read_all(ctx.process_provider->stdout(p)), "[a b][$HOME][x;y][\"q\"][back\\slash][]");
    EXPECT_EQ(vfsys::process_join(p), 0);
}

// With INHERIT_ENVIRONMENT the passed variables are laid over ctx.environment, so A keeps 1 while
// B becomes 3. pwd is compared with the canonical folder, since the temp path may pass through
// links.
TEST_F(Process, EnvironmentIsMergedAndWorkingFolderSet) {
    testsupport::Temp_Dir dir;
    vfsys::Process p = spawn({"sh", "-c", "echo $A $B; pwd"},
                             {Process_Flag::CAPTURE_STDIO, Process_Flag::INHERIT_ENVIRONMENT}, {{"B", "3"}},
                             dir.path());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(read_all(ctx.process_provider->stdout(p)),
              "1 3\n" + std::filesystem::canonical(dir.path()).string() + "\n");
    vfsys::process_join(p);

    // Without INHERIT_ENVIRONMENT the child sees only the passed variables, so env prints a single
    // line.
    p = spawn({"/usr/bin/env"}, {Process_Flag::CAPTURE_STDIO}, {{"B", "3"}});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(read_all(ctx.process_provider->stdout(p)), "B=3\n");
    vfsys::process_join(p);
}

// Only the three standard streams reach the child, even descriptors opened without
// close-on-exec.
TEST_F(Process, ChildGetsNoOtherDescriptors) {
    // Opened without O_CLOEXEC, so only the spawn itself keeps it from the child. $$ is the
    // shell's pid, whose descriptor list must be exactly 0, 1 and 2.
    int leaky = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    vfsys::Process p = spawn({"sh", "-c", "ls /proc/$$/fd"}, {Process_Flag::CAPTURE_STDIO});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(read_all(ctx.process_provider->stdout(p)), "0\n1\n2\n");
    vfsys::process_join(p);
    close(leaky);
}

TEST_F(Process, DetachedChildrenLeaveNoZombie) {
    testsupport::Temp_Dir dir;
    std::string marker = dir.file("done");
    // The marker path arrives as $0 of the inline script.
    std::optional<vfsys::Process> p = vfsys::process_spawn(
        &ctx, std::vector<std::string>{"sh", "-c", "echo started > \"$0\"", marker},
        {}, {Process_Flag::DETACHED, Process_Flag::CAPTURE_STDIO}, "");
    ASSERT_TRUE(p.has_value());
    // A detached spawn succeeds with a null handle and opens no streams, despite CAPTURE_STDIO.
    EXPECT_EQ(*p, nullptr);
    EXPECT_EQ(ctx.mounts.size(), 1u);  // nothing captured
    // Polls for up to about five seconds (500 × 10 ms) for the child to write its marker.
    for (int i = 0; i < 500 && testsupport::read_file(marker) != "started\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(testsupport::read_file(marker), "started\n");
    // The detached child is not ours to wait for: we have no children at all.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(Process, FailuresAndTheNullProvider) {
    std::vector<std::string> missing = {"no-such-program-here"};
    // A missing program, a file that cannot be executed and a missing working folder all give no
    // value. The failed capturing spawn leaves no process mount behind.
    EXPECT_FALSE(vfsys::process_spawn(&ctx, missing, {}, {}, "").has_value());
    std::vector<std::string> not_executable = {"/etc/hostname"};
    EXPECT_FALSE(vfsys::process_spawn(&ctx, not_executable, {}, {Process_Flag::CAPTURE_STDIO}, "").has_value());
    EXPECT_EQ(ctx.mounts.size(), 1u);
    std::vector<std::string> bad_cwd = {"true"};
    EXPECT_FALSE(vfsys::process_spawn(&ctx, bad_cwd, {}, {}, "/no/such/folder").has_value());

    // The null provider refuses every spawn, and its join of nullptr reports 1.
    ctx.process_provider = &vfsys::null_process_provider;
    std::vector<std::string> fine = {"true"};
    EXPECT_FALSE(vfsys::process_spawn(&ctx, fine, {}, {}, "").has_value());
    EXPECT_EQ(ctx.process_provider->join(nullptr), 1);
}

TEST_F(Process, UpdaterOnlyReports) {
    constexpr std::chrono::milliseconds limit(10000);
    testsupport::Temp_Dir dir;
    // The updater is looked for in the EXE platform folder, here still empty, so all three calls
    // fail.
    ctx.platform_paths[size_t(vfsys::Platform_Path::EXE)] = dir.path();
    EXPECT_FALSE(vfsys::updater_path(&ctx).has_value());
    EXPECT_FALSE(vfsys::update_available(&ctx, limit));
    EXPECT_FALSE(vfsys::start_update_install(&ctx));

    std::string updater = dir.file("wyUpdate");
    // Each script records its arguments and exits with the given code; only exit code 2 reports an
    // update as available.
    for (auto [code, update] : {std::pair{0, false}, {1, false}, {2, true}}) {
        testsupport::write_file(updater, fmt::format("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args\"\nexit {}\n", code));
        chmod(updater.c_str(), 0755);
        EXPECT_EQ(vfsys::updater_path(&ctx), updater);
        EXPECT_EQ(vfsys::update_available(&ctx, limit), update) << code;
        // The check is run with the same two fixed arguments each time.
        EXPECT_EQ(testsupport::read_file(dir.file("args")), "/quickcheck /justcheck\n");
    }
}

// An updater that never answers must not hold the start-up: it is ended at the limit.
TEST_F(Process, SilentUpdaterIsEndedAtTheLimit) {
    testsupport::Temp_Dir dir;
    ctx.platform_paths[size_t(vfsys::Platform_Path::EXE)] = dir.path();
    std::string updater = dir.file("wyUpdate");
    // exec gives sleep the shell's pid, so the pid written is the process that must end.
    testsupport::write_file(updater, "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n");
    chmod(updater.c_str(), 0755);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(vfsys::update_available(&ctx, std::chrono::milliseconds(300)));
    // The call must return long before the 30-second sleep would end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    const int pid = std::stoi(testsupport::read_file(dir.file("pid")));
    // Signal 0 only checks the pid. A zombie would still answer, so failure here means the process
    // was both ended and reaped.
    EXPECT_NE(kill(pid, 0), 0) << "the updater still runs";
}

}  // namespace
