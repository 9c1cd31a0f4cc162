#pragma once
// A profiler block open for the life of a scope, so every return path closes it.

#include <string_view>

#include "spanprof/spanprof.h"

namespace fumorant2 {

class Profiler_Zone {
public:
    explicit Profiler_Zone(std::string_view name) : name_(name) {
        spanprof::push_event(spanprof::global(), spanprof::Event_Kind::Begin_Block, name_);
    }
    ~Profiler_Zone() { spanprof::push_event(spanprof::global(), spanprof::Event_Kind::End_Block, name_); }
    Profiler_Zone(const Profiler_Zone&) = delete;
    Profiler_Zone& operator=(const Profiler_Zone&) = delete;

private:
    std::string_view name_;
};

}  // namespace fumorant2
