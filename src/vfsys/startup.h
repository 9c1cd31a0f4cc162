#pragma once
// Filling and emptying the file-system context at start-up and shutdown: the standard
// mounts ("sys", "dev", "mem", "exe", "cwd", "home", "net" with the aliases "http" and
// "https"), the process environment, the platform paths, the process provider and the
// dialog providers.

#include <string>

#include "vfsys/bit_set.h"
#include "vfsys/vfsys.h"

namespace vfsys {

enum class Init_Flag : uint8_t {
    DEV = 0,
    MEM = 1,
    EXE = 2,
    CWD = 3,
    NET = 4,            // mount "net" and alias "http" and "https" to it
    POSIX_PROCESS = 5,  // the "posix" process provider, else "null"
    POSIX_DIALOG = 6,   // register the "posix" dialog provider when it can run
};
using Init_Flags = Bit_Set<Init_Flag>;

inline constexpr Init_Flags all_init_flags = Init_Flags::from_bits(127);

struct Init_Options {
    std::string name;  // the application's folder below the per-user data folder; empty: no "home"
    Init_Flags flags;
    taskpool::Context* taskpool_ctx = nullptr;
};

// Runs once, on the main thread, before any other thread uses the context. When a
// mount fails, everything made so far is released again and the result is false.
bool init(Context* ctx, const Init_Options& options);
// Unmounts in the reverse of mounting order ("sys" last), finishes the dialog
// providers and empties the context. A mount with open streams is reported and stays
// in the table, so that a later fini can release it once its streams are closed.
void fini(Context* ctx);

// The process environment into ctx->environment; a later entry of a name wins.
void read_environment(Context* ctx);

}  // namespace vfsys
