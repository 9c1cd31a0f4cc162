#pragma once
// The implicit per-thread context: the logger, the temporary arena and the random
// generator that every procedure may reach without being handed them.

#include <cstdint>
#include <random>
#include <source_location>
#include <string_view>

#include "runtime/temp_arena.h"

namespace runtime {

enum class Log_Level : int32_t {
    Debug = 0,
    Info = 10,
    Warning = 20,
    Error = 30,
    Fatal = 40,
};

using Logger_Proc = void (*)(void* data, Log_Level level, std::string_view text,
                             const std::source_location& location);

struct Logger {
    Logger_Proc procedure = nullptr;  // nullptr logs nothing
    void* data = nullptr;
    Log_Level lowest_level = Log_Level::Debug;
    uint32_t options = 0;
};

struct Context {
    Logger logger;
    Temp_Arena temp;
    std::mt19937_64 random;
};

// This thread's context, created on first use with a no-op logger and a generator
// seeded from the system.
Context& context();

// The thread's temporary arena; freed by the main loop once per frame and by the
// job system after every job.
inline Temp_Arena& temp_allocator() { return context().temp; }

// 64 random bits from the thread's generator.
uint64_t random_u64();

// Random bytes straight from the system (getrandom); false when the system refuses.
bool system_random_bytes(void* out, size_t size);

}  // namespace runtime
