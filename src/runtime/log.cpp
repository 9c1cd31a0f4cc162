#include "runtime/log.h"

namespace runtime {

void log_text(Log_Level level, std::string_view text, const std::source_location& location) {
    const Logger& l = context().logger;
    if (l.procedure == nullptr || level < l.lowest_level) return;
    l.procedure(l.data, level, text, location);
}

}  // namespace runtime
