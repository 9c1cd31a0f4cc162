#include <fmt/format.h>

#include <chrono>

#include "logbook/logbook.h"

namespace logbook {

std::string_view level_header(int64_t level) {
    // Levels are grouped by tens: 15 gives "INFO : ", and any level of 40 or above gives "FATAL:
    // ".
    if (level < 10) return "DEBUG: ";
    if (level < 20) return "INFO : ";
    if (level < 30) return "WARN : ";
    if (level < 40) return "ERROR: ";
    return "FATAL: ";
}

namespace {

std::string_view level_colour(int64_t level) {
    // Only the exact levels 0, 20, 30 and 40 get their own sequence; others, such as 10 or 25, get
    // the reset sequence.
    switch (level) {
        case 0: return "\x1b[90m";
        case 20: return "\x1b[33m";
        case 30:
        case 40: return "\x1b[31m";
        default: return "\x1b[0m";
    }
}

// Sources built under a "Fumorant" checkout are shown from that folder on.
std::string_view source_path(const char* file, bool short_path) {
    std::string_view path = file ? file : "";
    size_t root = path.find("Fumorant");
    // Everything before the first occurrence of the folder name is cut.
    if (root != std::string_view::npos) path.remove_prefix(root);
    if (short_path) {
        size_t slash = path.rfind('/');
        // The short path keeps the last slash: "/a/b.cpp" becomes "/b.cpp".
        if (slash != std::string_view::npos) path.remove_prefix(slash);
    }
    return path;
}

}  // namespace

std::string format_record(const Record& record, Options options) {
    std::string out = "[";
    if (options & Level) {
        if (options & Terminal_Color) out += level_colour(record.level);
        out += level_header(record.level);
        if (options & Terminal_Color) out += "\x1b[0m";
    }
    if (options & (Date | Time)) {
        using namespace std::chrono;
        sys_time<nanoseconds> t{nanoseconds(record.time)};
        // Flooring to the day and subtracting it gives the time of day, also for times before
        // 1970.
        sys_days day = floor<days>(t);
        out += "[";
        if (options & Date) {
            year_month_day ymd{day};
            out += fmt::format("{}-{:02}-{:02} ", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
        }
        if (options & Time) {
            // Fractions of a second are dropped, not rounded.
            hh_mm_ss hms{floor<seconds>(t - day)};
            out += fmt::format("{:02}:{:02}:{:02}", hms.hours().count(), hms.minutes().count(),
                               hms.seconds().count());
        }
        out += "] ";
    }
    bool wrote_path = false, wrote_line = false;
    if (options & (Short_File_Path | Long_File_Path)) {
        out += source_path(record.location.file, options & Short_File_Path);
        wrote_path = true;
    }
    if (options & Line) {
        // Separators go only between parts that are present; Line with Procedure alone gives
        // "12:f()".
        if (wrote_path) out += ":";
        out += fmt::format("{}", record.location.line);
        wrote_line = true;
    }
    if (options & Procedure) {
        if (wrote_path || wrote_line) out += ":";
        out += record.location.procedure ? record.location.procedure : "";
        out += "()";
    }
    if (options & Thread_Id) out += fmt::format("[{}] ", record.thread_id);
    out += "] ";
    out += record.text;
    out += "\n";
    return out;
}

}  // namespace logbook
