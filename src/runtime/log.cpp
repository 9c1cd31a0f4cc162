/*
 * Passes log text to the calling thread's logger and handles fatal stops through a process-wide
 * handler held in an atomic.
 */
#include "runtime/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace runtime {

namespace {

std::atomic<Fatal_Handler> fatal_handler{nullptr};

}  // namespace

void log_text(Log_Level level, std::string_view text, const std::source_location& location) {
    const Logger& l = context().logger;
    // Records with no logger procedure, or below its lowest level, end here.
    if (l.procedure == nullptr || level < l.lowest_level) return;
    l.procedure(l.data, level, text, location);
}

void fatal_stop(std::string_view message, const std::source_location& location) {
    log_text(Log_Level::Fatal, message, location);
    // Written whether or not a logger is installed, so the message reaches standard error either
    // way.
    std::fprintf(stderr, "FATAL: %s:%u: %.*s\n", location.file_name(), unsigned(location.line()), int(message.size()),
                 message.data());
    std::fflush(stderr);
    // A handler that stops again must not recurse.
    static thread_local bool handling = false;
    // handling is per thread and never reset, so the handler runs at most once per thread; abort
    // follows in every case.
    if (Fatal_Handler handler = fatal_handler.load(); handler != nullptr && !handling) {
        handling = true;
        handler(message, location);
    }
    std::abort();
}

void set_fatal_handler(Fatal_Handler handler) { fatal_handler.store(handler); }

}  // namespace runtime
