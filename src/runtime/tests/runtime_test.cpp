/*
 * Tests the per-thread context: the logger dispatch and its level filter, separate contexts and
 * generators per thread, the temporary arena's alignment and reuse, and the text form of
 * durations.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/context.h"
#include "runtime/duration.h"
#include "runtime/log.h"

namespace {

struct Captured {
    std::vector<std::string> lines;
};

// Renders each call as "level text @line", so one string checks the level number, the formatted
// text and the caller's line.
void capture(void* data, runtime::Log_Level level, std::string_view text, const std::source_location& loc) {
    static_cast<Captured*>(data)->lines.push_back(std::to_string(int(level)) + " " + std::string(text) + " @" +
                                                  std::to_string(loc.line()));
}

TEST(RuntimeLog, FormatsThroughContextLoggerAndHonoursLowestLevel) {
    Captured cap;
    runtime::Logger saved = runtime::context().logger;
    runtime::context().logger = {capture, &cap, runtime::Log_Level::Info, 0};
    // Debug is below the Info threshold set above, so this call records nothing.
    runtime::log_debug("hidden {}", 1);
    int line = __LINE__ + 1;
    runtime::log_warn("value {} and {}", 42, "text");
    runtime::context().logger = saved;
    ASSERT_EQ(cap.lines.size(), 1u);
    // 20 is Warning's numeric level.
    EXPECT_EQ(cap.lines[0], "20 value 42 and text @" + std::to_string(line));
}

TEST(RuntimeContext, EachThreadHasItsOwnContextAndGenerator) {
    runtime::Context* main_ctx = &runtime::context();
    runtime::Context* other_ctx = nullptr;
    uint64_t other_value = 0;
    std::thread t([&] {
        other_ctx = &runtime::context();
        other_value = runtime::random_u64();
    });
    t.join();
    // context() holds a thread_local object, so the second thread gets its own.
    EXPECT_NE(main_ctx, other_ctx);
    // Two generators seeded from the system do not produce the same first value.
    EXPECT_NE(runtime::random_u64(), other_value);
}

TEST(RuntimeTempArena, AllocatesAlignedAndReusesAfterFree) {
    runtime::Temp_Arena arena;
    void* a = arena.alloc(3, 1);
    void* b = arena.alloc(8, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 64, 0u);
    EXPECT_NE(a, b);
    // 1 MiB exceeds the 64 KiB minimum block, so it gets a block of its own.
    void* big = arena.alloc(1 << 20);  // larger than one block
    ASSERT_NE(big, nullptr);
    std::string_view copy = arena.copy("abc");
    EXPECT_EQ(copy, "abc");
    EXPECT_EQ(copy.data()[3], '\0');
    arena.free_all();
    EXPECT_EQ(arena.used(), 0u);
    // After a free the kept block serves the same request again without growing.
    void* again = arena.alloc(1 << 20);
    // free_all kept the largest block, the 1 MiB one, and allocation restarts at its beginning,
    // where big was placed.
    EXPECT_EQ(again, big);
}

TEST(RuntimeDuration, FormatsLikeTheLogLinesShowThem) {
    struct Case {
        int64_t ns;
        const char* text;
    } cases[] = {
        {0, "0s"},           {850, "850ns"},          {12'500, "12.5µs"},
        {3'250'000, "3.25ms"}, {1'500'000'000, "1.5s"}, {123'400'000'000, "2m3.4s"},
        {3'723'000'000'000, "1h2m3s"}, {-1'000, "-1µs"},
    };
    // The negative case expects the sign in front of the unit form of the absolute value.
    for (const Case& c : cases) EXPECT_EQ(runtime::format_duration(c.ns), c.text) << c.ns;
}

}  // namespace
