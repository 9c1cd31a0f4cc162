/*
 * Replaces the calling thread's runtime logger with one that appends each message to lines and its
 * level to levels, then restores the saved logger on destruction. The queries scan those vectors
 * in order.
 */
#include "testsupport/log_capture.h"

namespace testsupport {

namespace {

void record(void* data, runtime::Log_Level level, std::string_view text, const std::source_location&) {
    auto* capture = static_cast<Log_Capture*>(data);
    // data is the capture set in the constructor, and index i pairs each line with its level.
    capture->lines.emplace_back(text);
    capture->levels.push_back(level);
}

}  // namespace

Log_Capture::Log_Capture() : saved_(runtime::context().logger) {
    runtime::context().logger = {.procedure = &record, .data = this};
}

// Nested captures restore the right logger only when they are destroyed in reverse order of
// creation.
Log_Capture::~Log_Capture() { runtime::context().logger = saved_; }

bool Log_Capture::has(std::string_view text) const {
    for (const std::string& line : lines)
        if (line == text) return true;
    return false;
}

bool Log_Capture::has(runtime::Log_Level level, std::string_view text) const {
    for (size_t i = 0; i < lines.size(); ++i)
        if (levels[i] == level && lines[i] == text) return true;
    return false;
}

bool Log_Capture::contains(std::string_view part) const {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

std::string Log_Capture::all() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

}  // namespace testsupport
