// The "posix" process provider: fork and exec of an argument vector, pipes for the
// captured streams, waitpid to join. Detached children are started through an
// intermediate child that exits at once, so they are never left as zombies.

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <string>
#include <vector>

#include "runtime/log.h"
#include "vfsys/process_provider.h"

namespace vfsys {

namespace {

// What the child needs, made before fork: after it only async-signal-safe calls run.
struct Exec_Plan {
    std::string program;  // resolved path
    std::vector<std::string> argument_text, environment_text;
    std::vector<char*> argv, envp;
    std::string cwd;
    int child_fds[3] = {-1, -1, -1};  // become 0, 1, 2 in the child; -1 keeps the parent's
};

// Like the shell, a name without "/" is looked up along the child's PATH.
std::optional<std::string> resolve_program(std::string_view name, const Environment& environment) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string_view::npos) return std::string(name);
    auto path = environment.find("PATH");
    std::string_view dirs = path != environment.end() ? std::string_view(path->second) : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        std::string candidate = fmt::format("{}/{}", dir.empty() ? "." : dir, name);
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        dirs.remove_prefix(colon + 1);
    }
}

Environment merged_environment(Context* ctx, const Environment& environment, Process_Flags flags) {
    Environment merged;
    if (flags.has(Process_Flag::INHERIT_ENVIRONMENT)) merged = ctx->environment;
    for (const auto& [name, value] : environment) merged[name] = value;
    return merged;
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// In the child: wire the standard streams, mark every other descriptor close-on-exec,
// and exec. A failure reports errno through the status pipe.
[[noreturn]] void exec_child(const Exec_Plan& plan, int status_fd, bool new_session) {
    for (int i = 0; i < 3; ++i)
        if (plan.child_fds[i] >= 0 && dup2(plan.child_fds[i], i) < 0) goto failed;
    syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    if (new_session) setsid();
    if (!plan.cwd.empty() && chdir(plan.cwd.c_str()) != 0) goto failed;
    {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
    }
    execve(plan.program.c_str(), plan.argv.data(), plan.envp.data());
failed:
    int error = errno;
    ssize_t ignored = ::write(status_fd, &error, sizeof error);
    (void)ignored;
    _exit(127);
}

// Starts the child; the status pipe tells whether exec succeeded (EOF) or its errno.
std::optional<pid_t> start_child(const Exec_Plan& plan, bool detached, int* error) {
    int status_pipe[2];
    if (pipe2(status_pipe, O_CLOEXEC) != 0) {
        *error = errno;
        return std::nullopt;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(status_pipe[0]);
        if (!detached) exec_child(plan, status_pipe[1], false);
        pid_t grandchild = fork();
        if (grandchild == 0) exec_child(plan, status_pipe[1], true);
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(status_pipe[1]);
    if (pid < 0) {
        *error = errno;
        close(status_pipe[0]);
        return std::nullopt;
    }
    if (detached) {
        // Reap the intermediate child; the detached one now belongs to init.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    int child_error = 0;
    ssize_t n;
    while ((n = read(status_pipe[0], &child_error, sizeof child_error)) < 0 && errno == EINTR) {
    }
    close(status_pipe[0]);
    if (n > 0) {
        *error = child_error;
        if (!detached) {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        return std::nullopt;
    }
    return pid;
}

// Opens the streams of a captured child on a new "pid:<id>" mount, which takes over the
// parent's pipe ends.
bool attach_streams(Process process, int parent_fds[3], bool combined) {
    Context* ctx = process->ctx;
    using MF = Mount_Flag;
    using FF = File_Flag;
    using SF = Stream_Flag;
    Mount m = mount(ctx, fmt::format("pid:{}", process->pid), {MF::READ, MF::WRITE, MF::AUTO_UNMOUNT},
                    &process_operations, {{FF::READ, FF::WRITE}, static_cast<void*>(parent_fds)});
    if (m == nullptr) return false;
    for (int i = 0; i < 3; ++i) parent_fds[i] = -1;  // the mount owns them now
    Cache_Policy policy{4096, 256};
    process->stdin_stream = stream_open_file_on(ctx, m, "0", {SF::WRITE}, policy);
    process->stdout_stream = stream_open_file_on(ctx, m, "1", {SF::READ}, policy);
    if (!combined) process->stderr_stream = stream_open_file_on(ctx, m, "2", {SF::READ}, policy);
    bool ok = process->stdin_stream && process->stdout_stream && (combined || process->stderr_stream);
    if (!ok) {
        stream_close(process->stdin_stream);
        stream_close(process->stdout_stream);
        stream_close(process->stderr_stream);
        // Nothing unmounts a mount that never had a stream open.
        if (!process->stdin_stream && !process->stdout_stream && !process->stderr_stream) unmount(ctx, m);
    }
    return ok;
}

void reap(pid_t pid) {
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

std::optional<Process> posix_spawn(Context* ctx, std::span<const std::string> command, const Environment& environment,
                                   Process_Flags flags, std::string_view cwd) {
    if (command.empty()) return std::nullopt;
    Environment merged = merged_environment(ctx, environment, flags);
    Exec_Plan plan;
    std::optional<std::string> program = resolve_program(command[0], merged);
    if (!program) {
        runtime::log_debug("Error spawning \"{}\": program not found", fmt::join(command, " "));
        return std::nullopt;
    }
    plan.program = *program;
    plan.argument_text.assign(command.begin(), command.end());
    for (std::string& a : plan.argument_text) plan.argv.push_back(a.data());
    plan.argv.push_back(nullptr);
    for (const auto& [name, value] : merged)
        if (!name.empty()) plan.environment_text.push_back(name + "=" + value);
    for (std::string& e : plan.environment_text) plan.envp.push_back(e.data());
    plan.envp.push_back(nullptr);
    plan.cwd = std::string(cwd);

    bool detached = flags.has(Process_Flag::DETACHED);
    bool capture = flags.has(Process_Flag::CAPTURE_STDIO) && !detached;
    bool combined = flags.has(Process_Flag::COMBINE_OUTPUT);
    // parent_fds: our ends {stdin write, stdout read, stderr read}.
    int parent_fds[3] = {-1, -1, -1};
    int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    auto close_all = [&] {
        for (auto& p : pipes) close_fd(p[0]), close_fd(p[1]);
        for (int& fd : parent_fds) close_fd(fd);
    };
    if (capture) {
        for (int i = 0; i < (combined ? 2 : 3); ++i) {
            if (pipe2(pipes[i], O_CLOEXEC) != 0) {
                close_all();
                return std::nullopt;
            }
        }
        plan.child_fds[0] = pipes[0][0];
        plan.child_fds[1] = pipes[1][1];
        plan.child_fds[2] = combined ? pipes[1][1] : pipes[2][1];
    }

    int error = 0;
    std::optional<pid_t> pid = start_child(plan, detached, &error);
    if (!pid) {
        runtime::log_debug("Error spawning \"{}\": 0x{:x}", fmt::join(command, " "), error);
        close_all();
        return std::nullopt;
    }
    if (detached) return nullptr;

    auto* process = new Process_Private;
    process->ctx = ctx;
    process->pid = *pid;
    if (capture) {
        // Keep only our ends; the child has its own copies of the others.
        parent_fds[0] = pipes[0][1], pipes[0][1] = -1;
        parent_fds[1] = pipes[1][0], pipes[1][0] = -1;
        if (!combined) parent_fds[2] = pipes[2][0], pipes[2][0] = -1;
        for (auto& p : pipes) close_fd(p[0]), close_fd(p[1]);
        if (!attach_streams(process, parent_fds, combined)) {
            // The caller has no handle to a child whose streams are gone: end it.
            for (int& fd : parent_fds) close_fd(fd);
            reap(process->pid);
            delete process;
            return std::nullopt;
        }
    }
    return process;
}

int64_t posix_join(Process process) {
    stream_close(process->stdin_stream);  // the child sees the end of its input
    process->stdin_stream = nullptr;
    int status = 0;
    pid_t r;
    while ((r = waitpid(process->pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (r < 0) return -1;
    stream_close(process->stdout_stream);
    stream_close(process->stderr_stream);
    delete process;
    uint32_t code = WIFEXITED(status) ? uint32_t(WEXITSTATUS(status)) : 128u + uint32_t(WTERMSIG(status));
    return int64_t(code);
}

// Asks without reaping, so that join still finds the child's status.
bool posix_running(Process process) {
    siginfo_t info{};
    int r;
    while ((r = waitid(P_PID, id_t(process->pid), &info, WEXITED | WNOHANG | WNOWAIT)) < 0 && errno == EINTR) {
    }
    return r == 0 && info.si_pid == 0;
}

bool posix_terminate(Process process) { return kill(process->pid, SIGKILL) == 0; }

Stream posix_stdin(Process p) { return p->stdin_stream; }
Stream posix_stdout(Process p) { return p->stdout_stream; }
Stream posix_stderr(Process p) { return p->stderr_stream; }

std::optional<Process> null_spawn(Context*, std::span<const std::string>, const Environment&, Process_Flags,
                                  std::string_view) {
    return std::nullopt;
}
int64_t null_join(Process) { return 1; }
Stream null_stream(Process) { return nullptr; }

}  // namespace

const Process_Provider posix_process_provider = {
    "posix", posix_spawn, posix_join, posix_terminate, posix_stdin, posix_stdout, posix_stderr, posix_running,
};

const Process_Provider null_process_provider = {
    "null", null_spawn, null_join, nullptr, null_stream, null_stream, null_stream, nullptr,
};

std::optional<Process> process_spawn(Context* ctx, std::span<const std::string> command,
                                     const Environment& environment, Process_Flags flags, std::string_view cwd) {
    runtime::log_info("Spawning: {}", command);
    return ctx->process_provider->spawn(ctx, command, environment, flags, cwd);
}

int64_t process_join(Process process) { return process->ctx->process_provider->join(process); }

std::optional<int64_t> process_join_within(Process process, std::chrono::milliseconds limit) {
    const Process_Provider* provider = process->ctx->process_provider;
    if (provider->running != nullptr && provider->terminate != nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (provider->running(process)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                provider->terminate(process);
                provider->join(process);
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return provider->join(process);
}

}  // namespace vfsys
