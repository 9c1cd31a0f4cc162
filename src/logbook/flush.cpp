/*
 * Runs the logger's flush thread and keeps the day's log file. flush opens the file, then
 * repeatedly takes the oldest record from ctx->pending under the records_event mutex, writes it to
 * the console and file sinks, and flushes the file only when the queue runs empty. After each
 * record it compares the UTC date with the open file's date and rotates to a new file, and each
 * opening first deletes expired or undated files. Once the status leaves RUNNING and pending is
 * drained, it sets FINISHED and signals fini.
 */
#include "logbook/flush.h"

#include <fmt/format.h>

#include <cstdio>

#include "runtime/context.h"
#include "vfsys/stream.h"
#include "vfsys/vfsys.h"

namespace logbook {

namespace {

using Guard = taskpool::Lock_Guard<taskpool::Mutex>;

constexpr vfsys::Cache_Policy log_cache{4096, 256};

// Logs through the logger itself, so the text is queued and written by this same thread on a later
// pass.
void write_here(Context* ctx, std::string_view text,
                const std::source_location& location = std::source_location::current()) {
    write(ctx, runtime::Log_Level::Info, text, location);
}

std::string log_file_path(const Context* ctx) {
    return fmt::format("{}{:04}-{:02}-{:02}.log", ctx->directory, ctx->year, ctx->month, ctx->day);
}

void write_to_file(Context* ctx, const std::string& line) {
    // Writes at the stream's own position and retries short writes; a zero-byte write stops, and
    // the position advances only by the bytes written.
    vfsys::Stream s = ctx->stream;
    uint64_t done = 0;
    while (done < line.size()) {
        uint64_t n = vfsys::stream_write_at(s, line.data() + done, line.size() - done, s->position + done);
        if (n == 0) break;
        done += n;
    }
    s->position += done;
}

void flush_log_file(Context* ctx) {
    if (ctx->stream != nullptr) vfsys::stream_flush(ctx->stream);
}

void write_record(Context* ctx, const Record& record) {
    Options file_options, console_options;
    uint16_t console;
    {
        // Options are copied under the lock, so formatting and I/O run without holding it.
        Guard held(ctx->options_mutex);
        file_options = ctx->file_options;
        console_options = ctx->console_options;
        console = ctx->console;
    }
    if (console != 0) {
        std::string line = format_record(record, console_options);
        FILE* out = console == 2 ? stderr : stdout;
        fwrite(line.data(), 1, line.size(), out);
        // Flushed after every record, so console lines show up at once.
        fflush(out);
    }
    // A stream that failed receives nothing until the next rotation replaces it.
    if (ctx->stream != nullptr && ctx->stream->ok) write_to_file(ctx, format_record(record, file_options));
}

// After the first record written on a new UTC date.
void rotate_if_new_day(Context* ctx) {
    if (!ctx->file_sink) return;
    Calendar_Date today = date_of(now(ctx));
    // For example, the first record after UTC midnight finds the stored date one day behind and
    // triggers the rotation.
    if (today == Calendar_Date{ctx->year, ctx->month, ctx->day}) return;
    // Queued now and written later, so this line lands in the new day's file.
    write_here(ctx, "Rotating logs");
    vfsys::stream_close(ctx->stream);
    ctx->stream = nullptr;
    ctx->year = today.year;
    ctx->month = today.month;
    ctx->day = today.day;
    open_log_file(ctx);
}

}  // namespace

void open_log_file(Context* ctx) {
    std::optional<std::vector<vfsys::Ent>> entries = vfsys::list(ctx->vfsys_ctx, ctx->directory);
    if (!entries) return;
    int64_t current = now(ctx);
    for (const vfsys::Ent& entry : *entries) {
        if (entry.kind != vfsys::Ent_Kind::FILE) continue;
        int64_t dated = 0;
        // Files whose name dates them within max_age are kept; every other file, including one
        // with an undated name, is removed. For example, a file dated 200 days ago goes when
        // max_age is 182.5 days.
        if (filename_to_time(entry.name, &dated) && current - dated < ctx->max_age) continue;
        std::string path = ctx->directory + entry.name;
        // A failed removal stops before any file is opened, leaving the stream null.
        if (!vfsys::remove(ctx->vfsys_ctx, path)) return;
        write_here(ctx, fmt::format("Removing expired log {}", path));
    }
    std::string path = log_file_path(ctx);
    using F = vfsys::Stream_Flag;
    // The existing file of the day is opened for appending; only if that fails is it created.
    ctx->stream = vfsys::stream_open_file(ctx->vfsys_ctx, path, {F::READ, F::WRITE, F::APPEND}, log_cache);
    if (ctx->stream == nullptr) ctx->stream = vfsys::stream_open_file(ctx->vfsys_ctx, path, {F::WRITE, F::CREATE}, log_cache);
}

void flush(void* data) {
    auto* ctx = static_cast<Context*>(data);
    if (ctx->file_sink) open_log_file(ctx);
    // The file is flushed whenever the queue runs dry, not after every line, so that a
    // burst of records does not wait for the disk once per line.
    bool unflushed = false;
    for (;;) {
        // Releases the previous pass's temporary allocations.
        runtime::temp_allocator().free_all();
        std::unique_ptr<Record> record;
        {
            Guard held(ctx->records_event.mutex);
            // When records were written and the queue is now empty, the wait is skipped and the
            // null record causes a flush; the next pass then waits.
            if (!ctx->pending.empty() || !unflushed) {
                while (ctx->pending.empty() && ctx->status.load() == Status::RUNNING)
                    taskpool::event_wait(&ctx->records_event);
                // The queue is empty here only once the status has left RUNNING, so the loop ends
                // after every queued record is written.
                if (ctx->pending.empty()) break;
                record = std::move(ctx->pending.front());
                ctx->pending.pop_front();
            }
        }
        if (record == nullptr) {
            flush_log_file(ctx);
            unflushed = false;
            continue;
        }
        write_record(ctx, *record);
        unflushed = true;
        record.reset();  // written: nothing keeps it
        rotate_if_new_day(ctx);
    }
    if (unflushed) flush_log_file(ctx);
    // FINISHED is set under the status_event mutex, so fini, waiting on that event, cannot miss
    // the signal.
    Guard held(ctx->status_event.mutex);
    ctx->status.exchange(Status::FINISHED);
    ctx->status_event.cond.signal();
}

}  // namespace logbook
