#pragma once
// The program's logger. `write` only copies a record into memory and queues it, so
// logging never waits for a file; a flush thread formats the queued records and
// writes them to one file per UTC day under "home://logs/" and, when standard output
// is a terminal, to the console. Records logged before `init` are held in an early
// list and written once the logger starts.
//
// Every record is freed as soon as the flush thread has written it, so a long session
// does not grow the logger's memory with the number of lines logged.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/context.h"
#include "taskpool/taskpool.h"

namespace vfsys {
struct Context;
struct Stream_Private;
using Stream = Stream_Private*;
}  // namespace vfsys

namespace logbook {

// Bits of a sink's option set.
enum Option : uint16_t {
    Level = 1u << 0,
    Date = 1u << 1,
    Time = 1u << 2,
    Short_File_Path = 1u << 3,
    Long_File_Path = 1u << 4,
    Line = 1u << 5,
    Procedure = 1u << 6,
    Terminal_Color = 1u << 7,
    Thread_Id = 1u << 8,
};
using Options = uint16_t;

constexpr Options default_options = Level | Short_File_Path | Line;

enum class Status : int64_t { UNSTARTED = 0, RUNNING = 1, QUITTING = 2, FINISHED = 3 };

// Where a record was logged. The strings are constants of the program and are not copied.
struct Location {
    const char* file = "";
    int32_t line = 0;
    int32_t column = 0;
    const char* procedure = "";
};

struct Record {
    int64_t level = 0;
    std::string text;
    Location location;
    int64_t time = 0;  // nanoseconds since 1970, UTC
    int64_t thread_id = 0;
};

// Nanoseconds since 1970 (UTC). Tests replace it to cross midnight and age files.
using Clock = int64_t (*)();

struct Context {
    std::atomic<bool> early_disabled{false};  // true once init has taken the early list
    taskpool::Mutex early_mutex;
    std::vector<std::unique_ptr<Record>> early;

    vfsys::Context* vfsys_ctx = nullptr;
    taskpool::Context* taskpool_ctx = nullptr;
    std::string directory;  // a scheme path ending in "/"
    Clock clock = nullptr;  // nullptr: the system's real-time clock

    taskpool::Event records_event;  // guards pending and status changes the flush thread must see
    taskpool::Event status_event;   // carries the change to FINISHED
    std::deque<std::unique_ptr<Record>> pending;  // oldest first; freed once written
    vfsys::Stream stream = nullptr;
    std::atomic<Status> status{Status::UNSTARTED};
    std::atomic<bool> closed{false};  // set by fini: later records have no sink and are dropped
    taskpool::Thread* flush_thread = nullptr;
    int64_t year = 0, month = 0, day = 0;  // UTC date of the open log file
    int64_t max_age = 15'768'000'000'000'000;  // 182.5 days in nanoseconds

    taskpool::Mutex options_mutex;  // guards the three sink fields below
    Options file_options = default_options;
    Options console_options = default_options;
    uint16_t console = 0;  // 0 none, 1 standard output, 2 standard error
    bool file_sink = true;  // false when the log directory could not be made
};

// The context logger's procedure; `data` is the Context. Callable from any thread at
// any time, also before init.
void write(void* data, runtime::Log_Level level, std::string_view text, const std::source_location& location);
// The same with an explicit location (for callers that carry their own).
void write_at(Context* ctx, int64_t level, std::string_view text, Location location);

// Creates the log directory, takes over the early records and starts the flush
// thread. Without a log directory the records go to standard error instead of a file.
// Set ctx->clock before calling it to replace the clock.
void init(Context* ctx, vfsys::Context* vfsys_ctx, taskpool::Context* taskpool_ctx);

// Writes every queued record, stops the flush thread and closes the log file.
void fini(Context* ctx);

// The line of a record for the given option set, ending with "\n".
std::string format_record(const Record& record, Options options);

// The header of a level: "DEBUG: ", "INFO : ", "WARN : ", "ERROR: ", "FATAL: ".
std::string_view level_header(int64_t level);

// The midnight (UTC, nanoseconds since 1970) of a dated log name such as
// "2031-04-07.log"; false when the name is not one.
bool filename_to_time(std::string_view name, int64_t* time);

struct Calendar_Date {
    int64_t year, month, day;
    bool operator==(const Calendar_Date&) const = default;
};
// The UTC calendar date of a time in nanoseconds since 1970.
Calendar_Date date_of(int64_t time_ns);

}  // namespace logbook
