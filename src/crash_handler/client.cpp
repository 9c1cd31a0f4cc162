// The program's side: the reporter's start, the signal handler that hands it a crash,
// and the exit message.

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "crash_handler/crash_handler.h"
#include "crash_handler/protocol.h"

extern char** environ;

namespace crash_handler {

namespace {

// The reporter finds its end of the event pipe at this number.
constexpr int reporter_event_fd = 3;
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int wait_limit_ms = 86400000;

int request_fd = -1;
int event_fd = -1;  // read end: readable once the reporter is done, hung up once it is gone
alignas(16) char alternate_stack[64 * 1024];

bool fail(const char* line) {
    std::fprintf(stderr, "%s\n", line);
    return false;
}

void close_all(std::initializer_list<int> fds) {
    for (int fd : fds) close(fd);
}

// Away from the numbers the reporter's descriptors are moved to, so that no move is a no-op
// that would leave close-on-exec set.
int above_reporter_fds(int fd) {
    if (fd > reporter_event_fd) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, reporter_event_fd + 1);
    close(fd);
    return moved;
}

// Async-signal-safe only: the process is broken when this runs.
void on_crash_signal(int signal, siginfo_t*, void* ucontext) {
    const int saved_errno = errno;
    if (int fd = request_fd; fd >= 0) {
        request_fd = -1;
        unsigned char message[4 + sizeof(Capture_Request)] = {};
        const uint32_t code = uint32_t(Request_Code::CAPTURE);
        const Capture_Request request{uint32_t(gettid()), 0, uint64_t(reinterpret_cast<uintptr_t>(ucontext))};
        std::memcpy(message, &code, 4);
        std::memcpy(message + 4, &request, sizeof request);
        if (write(fd, message, sizeof message) < 0 && errno == EPIPE) {
            // The reporter is gone; the pipe's SIGPIPE (blocked here) must not outlive us.
            sigset_t pipe_only;
            sigemptyset(&pipe_only);
            sigaddset(&pipe_only, SIGPIPE);
            const timespec now{0, 0};
            sigtimedwait(&pipe_only, nullptr, &now);
        }
        close(fd);
    }
    if (event_fd >= 0) {
        pollfd event{event_fd, POLLIN, 0};
        while (poll(&event, 1, wait_limit_ms) < 0 && errno == EINTR) {
        }
    }
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    errno = saved_errno;
    raise(signal);  // pending until this handler returns, then the default action ends us
}

void install_signal_handlers() {
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = on_crash_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGPIPE);
    for (int signal : crash_signals) sigaction(signal, &action, nullptr);
}

}  // namespace

bool start_reporter(std::string_view version) {
    int event[2];
    if (pipe2(event, O_CLOEXEC) != 0) return fail("Could not create event");
    int request[2];
    if (pipe2(request, O_CLOEXEC) != 0) {
        close_all({event[0], event[1]});
        return fail("Could not create pipe");
    }
    request[0] = above_reporter_fds(request[0]);
    event[1] = above_reporter_fds(event[1]);
    const Client_Info info = make_client_info(uint32_t(getpid()), reporter_event_fd, version);
    if (request[0] < 0 || event[1] < 0 || write(request[1], &info, sizeof info) != ssize_t(sizeof info)) {
        close_all({event[0], event[1], request[0], request[1]});
        return fail("Failed to send client info");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, request[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, event[1], reporter_event_fd);
    char program[] = "/proc/self/exe";
    char option[] = "--crash-handler";
    char* argv[] = {program, option, nullptr};
    pid_t reporter = 0;
    const int spawned = posix_spawn(&reporter, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close_all({request[0], event[1]});
    if (spawned != 0) {
        close_all({event[0], request[1]});
        return fail("Could not spawn crash handler");
    }
    // Under Yama a process may trace only its descendants unless it is named here.
    prctl(PR_SET_PTRACER, reporter, 0, 0, 0);
    request_fd = request[1];
    event_fd = event[0];
    install_signal_handlers();
    return true;
}

void send_exit() {
    if (request_fd < 0) return;
    const uint32_t code = uint32_t(Request_Code::EXIT);
    // A reporter that is already gone must not end the exit by SIGPIPE.
    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    [[maybe_unused]] ssize_t written = write(request_fd, &code, sizeof code);
    sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace crash_handler
