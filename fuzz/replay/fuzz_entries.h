#pragma once
// The fuzz targets linked into the replay test, each under its own name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Entry {
    std::string name;  // the target's file name without "_fuzz.cpp"; its corpus folder
    int (*test_one_input)(const uint8_t* data, size_t size);
};

const std::vector<Entry>& entries();

}  // namespace fuzz
