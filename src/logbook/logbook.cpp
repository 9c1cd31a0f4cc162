// Queueing records, start-up and shutdown. The flush thread is in flush.cpp.

#include "logbook/logbook.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "logbook/flush.h"
#include "runtime/duration.h"
#include "runtime/log.h"
#include "vfsys/stream.h"
#include "vfsys/vfsys.h"

namespace logbook {

namespace {

using Guard = taskpool::Lock_Guard<taskpool::Mutex>;

// init flips early_disabled while holding both locks and moves the early records in
// the same step, so a record is never queued ahead of older early ones nor left
// behind in the early list.
void queue_record(Context* ctx, std::unique_ptr<Record> record) {
    if (ctx->closed.load()) return;  // no sink will ever take it
    if (!ctx->early_disabled.load()) {
        Guard held(ctx->early_mutex);
        if (!ctx->early_disabled.load()) {
            ctx->early.push_back(std::move(record));
            return;
        }
    }
    Guard held(ctx->records_event.mutex);
    ctx->pending.push_back(std::move(record));
    ctx->records_event.cond.signal();
}

// The log directory must exist before the first file is opened in it.
bool make_log_directory(Context* ctx) {
    std::optional<vfsys::Resolved_Path> resolved = vfsys::find_mount_for_path(ctx->vfsys_ctx, ctx->directory);
    if (!resolved || resolved->mount->operations->mkdir == nullptr) return false;
    taskpool::Lock_Guard held(resolved->mount->lock);
    return resolved->mount->operations->mkdir(resolved->mount, resolved->path);
}

}  // namespace

int64_t now(const Context* ctx) { return ctx->clock ? ctx->clock() : runtime::now_ns(); }

void write_at(Context* ctx, int64_t level, std::string_view text, Location location) {
    auto record = std::make_unique<Record>();
    record->level = level;
    record->text = std::string(text);
    record->location = location;
    record->time = now(ctx);
    record->thread_id = int64_t(syscall(SYS_gettid));
    queue_record(ctx, std::move(record));
}

void write(void* data, runtime::Log_Level level, std::string_view text, const std::source_location& location) {
    write_at(static_cast<Context*>(data), int64_t(level), text,
             Location{location.file_name(), int32_t(location.line()), int32_t(location.column()),
                      location.function_name()});
}

void init(Context* ctx, vfsys::Context* vfsys_ctx, taskpool::Context* taskpool_ctx) {
    int64_t start = runtime::tick_ns();
    ctx->vfsys_ctx = vfsys_ctx;
    ctx->taskpool_ctx = taskpool_ctx;
    ctx->directory = "home://logs/";
    ctx->records_event.ctx = taskpool_ctx;
    ctx->status_event.ctx = taskpool_ctx;
    ctx->stream = nullptr;

    {
        // Colours only where a terminal shows them.
        Guard held(ctx->options_mutex);
        ctx->file_options = default_options;
        if (isatty(STDOUT_FILENO)) {
            ctx->console_options = default_options | Terminal_Color;
            ctx->console = 1;
        }
    }

    // A profile folder that refuses the directory must not silence the program: its
    // records then reach standard error.
    ctx->file_sink = make_log_directory(ctx);
    if (!ctx->file_sink) {
        Guard held(ctx->options_mutex);
        ctx->console_options = default_options;
        ctx->console = 2;
    }

    Calendar_Date today = date_of(now(ctx));
    ctx->year = today.year;
    ctx->month = today.month;
    ctx->day = today.day;
    ctx->status.exchange(Status::RUNNING);

    {
        Guard early_held(ctx->early_mutex);
        Guard held(ctx->records_event.mutex);
        if (!ctx->early_disabled.exchange(true)) {
            for (auto& record : ctx->early) ctx->pending.push_back(std::move(record));
            decltype(ctx->early)().swap(ctx->early);
        }
    }

    ctx->flush_thread = taskpool::thread_create(flush, ctx);
    if (ctx->flush_thread == nullptr) {
        fini(ctx);
        return;
    }
    if (ctx->file_sink)
        runtime::log_info("Initialized LOGBOOK in {}", runtime::format_duration(runtime::tick_ns() - start));
}

void fini(Context* ctx) {
    if (ctx->flush_thread != nullptr) {
        {
            Guard held(ctx->records_event.mutex);
            ctx->status.exchange(Status::QUITTING);
            ctx->records_event.cond.signal();
        }
        // Waiting runs queued jobs while the flush thread drains the pending records.
        Guard held(ctx->status_event.mutex);
        while (ctx->status.load() != Status::FINISHED) taskpool::event_wait(&ctx->status_event);
    }
    taskpool::thread_destroy(ctx->flush_thread);
    ctx->flush_thread = nullptr;
    ctx->status.exchange(Status::FINISHED);
    ctx->closed.exchange(true);
    {
        Guard early_held(ctx->early_mutex);
        decltype(ctx->early)().swap(ctx->early);
    }
    {
        Guard held(ctx->records_event.mutex);
        decltype(ctx->pending)().swap(ctx->pending);
    }
    if (ctx->stream != nullptr) {
        vfsys::stream_close(ctx->stream);
        ctx->stream = nullptr;
    }
}

}  // namespace logbook
