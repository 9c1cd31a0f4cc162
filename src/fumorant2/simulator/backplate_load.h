#pragma once
// The backplate's loading state, kept by the simulator context between frames: the one
// image request in flight, and the path that failed last with the file's stamp then, so
// that a bad file is not read again every frame.

#include <cstdint>
#include <optional>
#include <string>

namespace assetry {
struct Resource;
}

namespace fumorant_simulator {

struct Backplate_Load {
    assetry::Resource* request = nullptr;
    std::string request_path;
    bool has_failed = false;
    std::string failed_path;
    // The failed file's modification time; nothing when it did not exist.
    std::optional<int64_t> failed_stamp;
};

}  // namespace fumorant_simulator
