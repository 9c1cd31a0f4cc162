#pragma once
// Collects the lines logged on the calling thread while it lives, then puts the thread's
// logger back. Not locked: threads that inherit the logger must not log into it at the
// same time as this one.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/context.h"

namespace testsupport {

class Log_Capture {
public:
    Log_Capture();
    ~Log_Capture();
    Log_Capture(const Log_Capture&) = delete;
    Log_Capture& operator=(const Log_Capture&) = delete;

    // Each line's text, and beside it its level.
    std::vector<std::string> lines;
    std::vector<runtime::Log_Level> levels;

    // A line with exactly this text (and level).
    bool has(std::string_view text) const;
    bool has(runtime::Log_Level level, std::string_view text) const;
    // A line that contains `part`.
    bool contains(std::string_view part) const;
    // Every line, each ended by a newline, for failure messages.
    std::string all() const;

private:
    runtime::Logger saved_;
};

}  // namespace testsupport
