#pragma once
// A profiler zone open for the life of a scope, so every return closes it.

#include <string_view>

#include "spanprof/spanprof.h"

namespace fumorant2 {

struct Profile_Zone {
    std::string_view name;
    explicit Profile_Zone(std::string_view zone) : name(zone) {
        spanprof::push_event(spanprof::global(), spanprof::Event_Kind::Begin_Block, name);
    }
    ~Profile_Zone() { spanprof::push_event(spanprof::global(), spanprof::Event_Kind::End_Block, name); }
    Profile_Zone(const Profile_Zone&) = delete;
    Profile_Zone& operator=(const Profile_Zone&) = delete;
};

}  // namespace fumorant2
