// The "process" mount kind: a captured child's standard input, output and error as the
// files "0", "1" and "2". Reads and writes are sequential; the offset is not used.

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "vfsys/process_provider.h"

namespace vfsys {

namespace {

struct Process_Mount {
    int fds[3] = {-1, -1, -1};  // stdin write end, stdout read end, stderr read end
};

Process_Mount* instance_of(Mount m) { return static_cast<Process_Mount*>(m->instance); }

// Files are the descriptor's index plus one, so that no open file is null.
int index_of(File file) { return int(reinterpret_cast<intptr_t>(file)) - 1; }

std::optional<void*> process_init(Context*, const Mount_Request& request) {
    auto* fds = std::get_if<void*>(&request.source);
    if (fds == nullptr || *fds == nullptr) return std::nullopt;
    auto* instance = new Process_Mount;
    for (int i = 0; i < 3; ++i) instance->fds[i] = static_cast<const int*>(*fds)[i];
    return instance;
}

void process_fini(Context*, void* instance) {
    auto* pm = static_cast<Process_Mount*>(instance);
    for (int fd : pm->fds)
        if (fd >= 0) close(fd);
    delete pm;
}

std::optional<File> process_open(Mount m, std::string_view path, File_Flags) {
    if (path.empty() || path[0] < '0' || path[0] > '2') return std::nullopt;
    int index = path[0] - '0';
    if (instance_of(m)->fds[index] < 0) return std::nullopt;
    return reinterpret_cast<File>(intptr_t(index + 1));
}

bool process_close(Mount m, File file) {
    int& fd = instance_of(m)->fds[index_of(file)];
    if (fd < 0) return false;
    close(fd);
    fd = -1;
    return true;
}

uint64_t process_read_at(Mount m, File file, void* data, uint64_t size, uint64_t) {
    int index = index_of(file);
    if (index == 0) return 0;
    ssize_t n;
    while ((n = read(instance_of(m)->fds[index], data, size)) < 0 && errno == EINTR) {
    }
    return n > 0 ? uint64_t(n) : 0;
}

// A child that has closed its input must not kill us with SIGPIPE: the signal is
// blocked for the write and a pending one taken away before unblocking.
uint64_t process_write_at(Mount m, File file, const void* data, uint64_t size, uint64_t) {
    if (index_of(file) != 0) return 0;
    sigset_t pipe_only, previous;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
    ssize_t n;
    while ((n = write(instance_of(m)->fds[0], data, size)) < 0 && errno == EINTR) {
    }
    if (n < 0 && errno == EPIPE) {
        timespec zero{};
        while (sigtimedwait(&pipe_only, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return n > 0 ? uint64_t(n) : 0;
}

std::optional<uint64_t> process_stat(Mount, File) { return std::nullopt; }
bool process_truncate(Mount, File, uint64_t) { return false; }
bool process_flush(Mount, File) { return false; }
bool process_ready(Mount, File file) { return file != nullptr; }
void process_reset(Mount, File) {}
bool process_remove(Mount, std::string_view) { return false; }
bool process_rename(Mount, std::string_view, std::string_view) { return false; }
std::optional<std::vector<Ent>> process_list(Mount, std::string_view) { return std::nullopt; }
bool process_mkdir(Mount, std::string_view) { return false; }
bool process_rmdir(Mount, std::string_view) { return false; }

}  // namespace

const Mount_Operations process_operations = {
    "process",        process_init,  process_fini,     process_open,   nullptr,         process_close,
    process_read_at,  process_write_at, process_stat,  process_truncate, process_flush, process_ready,
    process_reset,    process_remove, process_rename,  process_list,   process_mkdir,   process_rmdir,
    nullptr,          nullptr,
};

}  // namespace vfsys
