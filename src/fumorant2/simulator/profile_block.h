#pragma once
// A named profiling block: a GL debug group for the frame's span, so driver messages and
// GPU debuggers name the pass they happened in; while the profiler records, also a GPU
// block with GL timestamps at both ends, so the profiler measures the pass's GPU time.

#include <string_view>

namespace fumorant_simulator {

class Profile_Block {
public:
    explicit Profile_Block(std::string_view name);
    ~Profile_Block();
    Profile_Block(const Profile_Block&) = delete;
    Profile_Block& operator=(const Profile_Block&) = delete;
};

}  // namespace fumorant_simulator
