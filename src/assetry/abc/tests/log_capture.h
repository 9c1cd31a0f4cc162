/*
 * Redirects the thread's runtime logger into the `lines` vector for as long as the object lives,
 * and restores the saved logger on destruction. Captures must nest in reverse order of creation.
 * `has` asks for an exact match on both level and text.
 */
#pragma once
// Collects the lines logged on this thread while it lives.

#include <string>
#include <vector>

#include "runtime/context.h"

namespace alembic_test {

class Log_Capture {
public:
    Log_Capture() : saved_(runtime::context().logger) {
        runtime::context().logger = {[](void* data, runtime::Log_Level level, std::string_view text,
                                         const std::source_location&) {
                                         auto* self = static_cast<Log_Capture*>(data);
                                         self->lines.push_back({level, std::string(text)});
                                     },
                                     this};
    }
    ~Log_Capture() { runtime::context().logger = saved_; }

    struct Line {
        runtime::Log_Level level;
        std::string text;
    };
    std::vector<Line> lines;

    bool has(runtime::Log_Level level, const std::string& text) const {
        for (const Line& l : lines)
            if (l.level == level && l.text == text) return true;
        return false;
    }

private:
    runtime::Logger saved_;
};

}  // namespace alembic_test
