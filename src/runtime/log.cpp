#include "runtime/log.h"

#include <cstdio>
#include <cstdlib>

namespace runtime {

void log_text(Log_Level level, std::string_view text, const std::source_location& location) {
    const Logger& l = context().logger;
    if (l.procedure == nullptr || level < l.lowest_level) return;
    l.procedure(l.data, level, text, location);
}

void fatal_stop(std::string_view message, const std::source_location& location) {
    log_text(Log_Level::Fatal, message, location);
    std::fprintf(stderr, "FATAL: %s:%u: %.*s\n", location.file_name(), unsigned(location.line()), int(message.size()),
                 message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace runtime
