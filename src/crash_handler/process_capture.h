#pragma once
// A still picture of a crashed process taken from outside: its threads stopped under
// ptrace, their registers and stacks, its modules and its memory map.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crash_handler/protocol.h"

namespace crash_handler {

struct Cpu_Registers {
    uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip, eflags;
    uint16_t cs, ds, es, fs, gs, ss;
};

struct Memory_Block {
    uint64_t address = 0;
    std::vector<uint8_t> bytes;
};

struct Thread_Snapshot {
    uint32_t tid = 0;
    Cpu_Registers registers{};
    Memory_Block stack;
};

struct Module_Snapshot {
    uint64_t base = 0;
    uint64_t size = 0;
    std::string path;
    std::vector<uint8_t> build_id;
};

struct Crash_Snapshot {
    uint32_t thread_id = 0;
    int signal = 0;
    int code = 0;  // the signal's si_code
    uint64_t fault_address = 0;
    Cpu_Registers registers{};  // where the signal struck, from its ucontext
};

struct Process_Snapshot {
    uint32_t pid = 0;
    std::vector<Thread_Snapshot> threads;  // the crashing thread with the crash's registers
    std::vector<Module_Snapshot> modules;
    std::string maps;  // /proc/PID/maps as it was
    Crash_Snapshot crash;
};

// Stops every thread of `pid`, reads what a dump needs and lets the threads go again.
// Nothing when the process cannot be traced or read.
std::optional<Process_Snapshot> capture_process(uint32_t pid, const Capture_Request& request);

// Where the kernel puts the siginfo in a signal frame on x86-64: right after its
// ucontext (which is smaller than the C library's).
inline constexpr uint64_t siginfo_after_ucontext = 304;

}  // namespace crash_handler
