#pragma once
// A named profiling block: a GL debug group for the frame's span, so driver messages and
// GPU debuggers name the pass they happened in.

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
