/*
 * Takes a still picture of a live process from outside for a crash dump. capture_process stops
 * each thread listed under /proc with ptrace and parses /proc/PID/maps once; stack reading and
 * module discovery both use those mappings. The crash context is read from the program's memory at
 * the request's address, and its registers replace what ptrace reports for the crashing thread.
 * Every stopped thread is detached before the function returns, snapshot or not.
 */
#include "crash_handler/process_capture.h"

#include <dirent.h>
#include <elf.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <ucontext.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

namespace crash_handler {

namespace {

// The x86-64 System V ABI lets code use the 128 bytes below rsp without moving it, so stack
// capture starts this far down to keep that data.
constexpr uint64_t red_zone = 128;
constexpr uint64_t stack_limit = 256 * 1024;

struct Mapping {
    uint64_t start = 0, end = 0, offset = 0;
    std::string path;
};

// Parses lines such as '7f00-7f10 r-xp 00000000 08:01 123 /usr/lib/x.so'. Device and inode are
// skipped, and %n marks where the path begins. Lines with fewer than four fields are dropped, and
// where nothing follows the inode the path stays empty.
std::vector<Mapping> parse_maps(const std::string& text) {
    std::vector<Mapping> mappings;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        Mapping m;
        char perms[8] = {};
        int path_at = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %lx %*s %*s %n", &m.start, &m.end, perms, &m.offset, &path_at) < 4)
            continue;
        if (path_at > 0 && size_t(path_at) < line.size()) m.path = line.substr(size_t(path_at));
        mappings.push_back(std::move(m));
    }
    return mappings;
}

// A short read counts as failure, so callers get either all `size` bytes or false.
bool read_memory(uint32_t pid, uint64_t address, void* data, size_t size) {
    iovec local{data, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return process_vm_readv(pid_t(pid), &local, 1, &remote, 1, 0) == ssize_t(size);
}

template <class T>
bool read_value(uint32_t pid, uint64_t address, T& value) {
    return read_memory(pid, address, &value, sizeof value);
}

Cpu_Registers registers_of(const user_regs_struct& r) {
    return {r.rax, r.rcx, r.rdx, r.rbx, r.rsp, r.rbp, r.rsi, r.rdi, r.r8, r.r9, r.r10, r.r11, r.r12, r.r13, r.r14,
            r.r15, r.rip, r.eflags, uint16_t(r.cs), uint16_t(r.ds), uint16_t(r.es), uint16_t(r.fs), uint16_t(r.gs),
            uint16_t(r.ss)};
}

// The signal context has no ds or es, so they come out 0. The packed word holds cs in bits 0-15,
// gs in 16-31, fs in 32-47 and ss in 48-63.
Cpu_Registers registers_of(const greg_t (&g)[NGREG]) {
    const auto at = [&](int i) { return uint64_t(g[i]); };
    const uint64_t segments = at(REG_CSGSFS);  // cs, gs, fs, ss in 16 bits each
    return {at(REG_RAX), at(REG_RCX), at(REG_RDX), at(REG_RBX), at(REG_RSP), at(REG_RBP), at(REG_RSI),
            at(REG_RDI), at(REG_R8),  at(REG_R9),  at(REG_R10), at(REG_R11), at(REG_R12), at(REG_R13),
            at(REG_R14), at(REG_R15), at(REG_RIP), at(REG_EFL), uint16_t(segments), 0, 0,
            uint16_t(segments >> 32), uint16_t(segments >> 16), uint16_t(segments >> 48)};
}

// The signal, its code, its address and the registers where it struck.
std::optional<Crash_Snapshot> read_crash(uint32_t pid, const Capture_Request& request) {
    // If either read is incomplete, the crash is unknown and capture_process returns nothing.
    ucontext_t context;
    siginfo_t info;
    if (!read_value(pid, request.exception_pointers, context) ||
        !read_value(pid, request.exception_pointers + siginfo_after_ucontext, info))
        return std::nullopt;
    Crash_Snapshot crash;
    crash.thread_id = request.thread_id;
    crash.signal = info.si_signo;
    crash.code = info.si_code;
    crash.fault_address = reinterpret_cast<uint64_t>(info.si_addr);
    crash.registers = registers_of(context.uc_mcontext.gregs);
    return crash;
}

// Skips the dot entries and sorts ascending. A thread created after this listing is not captured.
std::vector<uint32_t> thread_ids(uint32_t pid) {
    std::vector<uint32_t> ids;
    const std::string path = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return ids;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ids.push_back(uint32_t(std::strtoul(entry->d_name, nullptr, 10)));
    closedir(dir);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Seizes and stops one thread; false when it is gone or may not be traced.
bool stop_thread(uint32_t tid) {
    // PTRACE_SEIZE attaches without stopping, so PTRACE_INTERRUPT does the stopping; if it fails,
    // the attach is undone.
    if (ptrace(PTRACE_SEIZE, pid_t(tid), nullptr, nullptr) != 0) return false;
    if (ptrace(PTRACE_INTERRUPT, pid_t(tid), nullptr, nullptr) != 0) {
        ptrace(PTRACE_DETACH, pid_t(tid), nullptr, nullptr);
        return false;
    }
    int status = 0;
    // __WALL is needed to wait on threads other than the group leader.
    while (waitpid(pid_t(tid), &status, __WALL) < 0)
        if (errno != EINTR) return false;
    return WIFSTOPPED(status);
}

// Reads from 128 bytes below sp up to the end of the mapping holding that address, at most 256
// KiB. Example: sp 0x7ffd1000 gives from 0x7ffd0f80, and in a mapping ending at 0x7ffd2000 that is
// 0x1080 bytes. No containing mapping or a failed read gives an empty block at address 0.
Memory_Block read_stack(uint32_t pid, uint64_t sp, const std::vector<Mapping>& mappings) {
    const uint64_t from = sp > red_zone ? sp - red_zone : 0;
    for (const Mapping& m : mappings) {
        if (from < m.start || from >= m.end) continue;
        Memory_Block block{from, std::vector<uint8_t>(std::min(m.end - from, stack_limit))};
        if (read_memory(pid, from, block.bytes.data(), block.bytes.size())) return block;
        return {};
    }
    return {};
}

// The GNU build id from the ELF headers mapped at `base`.
std::vector<uint8_t> build_id_at(uint32_t pid, uint64_t base) {
    Elf64_Ehdr header;
    if (!read_value(pid, base, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum > 256)
        return {};
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!read_memory(pid, base + header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr))) return {};
    // The bias is base minus the lowest PT_LOAD page. A file whose first segment is at 0 gets bias
    // = base, and one linked at 0x400000 and mapped there gets 0.
    uint64_t lowest = UINT64_MAX;
    for (const Elf64_Phdr& s : segments)
        if (s.p_type == PT_LOAD) lowest = std::min(lowest, s.p_vaddr & ~uint64_t(0xFFF));
    if (lowest == UINT64_MAX) return {};
    const uint64_t bias = base - lowest;
    for (const Elf64_Phdr& s : segments) {
        // A note is a header, then a name and a descriptor, each padded to 4 bytes. So 'GNU' with
        // its NUL plus a 20-byte id makes 12 + 4 + 20 = 36 bytes. The walk stops at a note running
        // past the segment.
        if (s.p_type != PT_NOTE || s.p_memsz > 65536) continue;
        std::vector<uint8_t> notes(s.p_memsz);
        if (!read_memory(pid, bias + s.p_vaddr, notes.data(), notes.size())) continue;
        for (size_t at = 0; at + sizeof(Elf64_Nhdr) <= notes.size();) {
            Elf64_Nhdr note;
            std::memcpy(&note, notes.data() + at, sizeof note);
            const size_t name_at = at + sizeof note;
            const size_t desc_at = name_at + ((note.n_namesz + 3) & ~3u);
            const size_t next = desc_at + ((note.n_descsz + 3) & ~3u);
            if (next > notes.size() || next <= at) break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(notes.data() + name_at, "GNU", 4) == 0)
                return {notes.begin() + long(desc_at), notes.begin() + long(desc_at + note.n_descsz)};
            at = next;
        }
    }
    return {};
}

// One module per file mapped from its start, spanning all its mappings.
std::vector<Module_Snapshot> modules_of(uint32_t pid, const std::vector<Mapping>& mappings) {
    std::vector<Module_Snapshot> modules;
    // A module starts at its path's offset-0 mapping, and later mappings of that path stretch its
    // size to their end. Base 0x1000 with size 0x1000, then a mapping ending at 0x5000, gives size
    // 0x4000. Mappings without an absolute path are ignored, as are those before the offset-0 one.
    for (const Mapping& m : mappings) {
        if (m.path.empty() || m.path[0] != '/') continue;
        auto known = std::find_if(modules.begin(), modules.end(), [&](const auto& k) { return k.path == m.path; });
        if (known != modules.end()) {
            known->size = std::max(known->size, m.end - known->base);
        } else if (m.offset == 0) {
            modules.push_back({m.start, m.end - m.start, m.path, build_id_at(pid, m.start)});
        }
    }
    return modules;
}

std::string read_text_file(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

std::optional<Process_Snapshot> capture_process(uint32_t pid, const Capture_Request& request) {
    std::vector<uint32_t> stopped;
    for (uint32_t tid : thread_ids(pid))
        if (stop_thread(tid)) stopped.push_back(tid);

    Process_Snapshot snapshot;
    snapshot.pid = pid;
    snapshot.maps = read_text_file("/proc/" + std::to_string(pid) + "/maps");
    const std::vector<Mapping> mappings = parse_maps(snapshot.maps);
    std::optional<Crash_Snapshot> crash = read_crash(pid, request);
    for (uint32_t tid : stopped) {
        Thread_Snapshot thread;
        thread.tid = tid;
        user_regs_struct regs{};
        // A failed PTRACE_GETREGS leaves the registers zero. The crashing thread's stack is read
        // from the signal context's rsp, where the fault struck.
        if (ptrace(PTRACE_GETREGS, pid_t(tid), nullptr, &regs) == 0) thread.registers = registers_of(regs);
        if (crash && tid == crash->thread_id) thread.registers = crash->registers;
        thread.stack = read_stack(pid, thread.registers.rsp, mappings);
        snapshot.threads.push_back(std::move(thread));
    }
    snapshot.modules = modules_of(pid, mappings);
    // Detaching comes before the failure check, so threads are released on every path.
    for (uint32_t tid : stopped) ptrace(PTRACE_DETACH, pid_t(tid), nullptr, nullptr);
    if (!crash || snapshot.threads.empty()) return std::nullopt;
    snapshot.crash = *crash;
    return snapshot;
}

}  // namespace crash_handler
