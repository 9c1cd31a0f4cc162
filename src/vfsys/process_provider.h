#pragma once
// Child processes, started through the context's process provider. "posix" starts a
// program from an argument vector (never through a shell), with a merged environment
// and an optional working folder; "null" refuses. With CAPTURE_STDIO the child's
// standard input, output and error become the files "0", "1" and "2" of a "process"
// mount labelled "pid:<id>", used through ordinary streams.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "vfsys/bit_set.h"
#include "vfsys/stream.h"
#include "vfsys/vfsys.h"

namespace vfsys {

enum class Process_Flag : uint8_t {
    CAPTURE_STDIO = 0,        // the child's standard streams become streams of the parent
    COMBINE_OUTPUT = 1,       // standard error goes to standard output's pipe
    INHERIT_ENVIRONMENT = 2,  // start from the environment captured at start-up
    DETACHED = 3,             // nobody joins it; it leaves no record and no zombie
};
using Process_Flags = Bit_Set<Process_Flag>;

using Environment = std::unordered_map<std::string, std::string>;

// A started child that must be joined. Owned by the provider until join.
struct Process_Private {
    Context* ctx = nullptr;
    int pid = 0;
    Stream stdin_stream = nullptr;   // captured only
    Stream stdout_stream = nullptr;  // captured only
    Stream stderr_stream = nullptr;  // captured and not combined only
};
using Process = Process_Private*;

struct Process_Provider {
    std::string_view name;
    // A process to join, nullptr for a detached child; nullopt when nothing started.
    std::optional<Process> (*spawn)(Context* ctx, std::span<const std::string> command,
                                    const Environment& environment, Process_Flags flags, std::string_view cwd);
    // Waits for the child and releases it with its streams; -1 when its status cannot
    // be read (the process is then left as it was).
    int64_t (*join)(Process process);
    bool (*terminate)(Process process);  // ends the child at once; join still releases it
    Stream (*stdin)(Process process);
    Stream (*stdout)(Process process);
    Stream (*stderr)(Process process);
    bool (*running)(Process process);  // false once it has ended (or cannot be asked)
};

extern const Process_Provider posix_process_provider;
extern const Process_Provider null_process_provider;

// The mount kind behind a captured child's streams. The request's source is a pointer
// to three descriptors {stdin write end, stdout read end, stderr read end or -1}, which
// the mount then owns.
extern const Mount_Operations process_operations;

// Logs "Spawning: <command>" and asks the context's provider.
std::optional<Process> process_spawn(Context* ctx, std::span<const std::string> command,
                                     const Environment& environment, Process_Flags flags, std::string_view cwd);
int64_t process_join(Process process);
// Joins the child when it ends within `limit`; otherwise ends it, releases it and gives
// nullopt. A provider that cannot watch its children simply joins.
std::optional<int64_t> process_join_within(Process process, std::chrono::milliseconds limit);

// The external updater: the program "wyUpdate" beside the executable, when it exists.
// The program itself never downloads or installs anything.
std::optional<std::string> updater_path(Context* ctx);
// Runs the updater in check mode and joins it: true when it reports an update
// (exit code 2). Without an updater there is never an update, nor when it has not
// answered within `limit`: it is ended then, with a warning in the log.
bool update_available(Context* ctx, std::chrono::milliseconds limit);
// Starts the updater detached to install an update; the caller then quits.
bool start_update_install(Context* ctx);

}  // namespace vfsys
