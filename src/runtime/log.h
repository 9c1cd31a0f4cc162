#pragma once
// Logging through the context's logger. The calls take a {fmt} format string and
// record the caller's source location:
//
//   runtime::log_info("Opened {} in {}", path, duration);

#include <fmt/format.h>

#include <source_location>
#include <string_view>

#include "runtime/context.h"

namespace runtime {

void log_text(Log_Level level, std::string_view text, const std::source_location& location);

inline bool log_enabled(Log_Level level) {
    const Logger& l = context().logger;
    return l.procedure != nullptr && level >= l.lowest_level;
}

#define FUMO_DEFINE_LOG_CALL(name, level)                                                      \
    template <typename... Args>                                                                \
    struct name {                                                                              \
        name(fmt::format_string<Args...> format, Args&&... args,                               \
             const std::source_location& location = std::source_location::current()) {        \
            if (log_enabled(level))                                                            \
                log_text(level, fmt::format(format, std::forward<Args>(args)...), location);   \
        }                                                                                      \
    };                                                                                         \
    template <typename... Args>                                                                \
    name(fmt::format_string<Args...>, Args&&...) -> name<Args...>;

FUMO_DEFINE_LOG_CALL(log_debug, Log_Level::Debug)
FUMO_DEFINE_LOG_CALL(log_info, Log_Level::Info)
FUMO_DEFINE_LOG_CALL(log_warn, Log_Level::Warning)
FUMO_DEFINE_LOG_CALL(log_error, Log_Level::Error)
FUMO_DEFINE_LOG_CALL(log_fatal, Log_Level::Fatal)

#undef FUMO_DEFINE_LOG_CALL

// A programming error that must not go on: logs the message as Fatal, writes it to
// standard error as well (the logger may not have started yet), runs the fatal handler
// and aborts.
[[noreturn]] void fatal_stop(std::string_view message,
                             const std::source_location& location = std::source_location::current());

// What a fatal stop shows before the process ends, besides its log and stderr lines (the
// program's message box); none by default. Process-wide, since any thread may stop.
using Fatal_Handler = void (*)(std::string_view message, const std::source_location& location);
void set_fatal_handler(Fatal_Handler handler);

}  // namespace runtime
