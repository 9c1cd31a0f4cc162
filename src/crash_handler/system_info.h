#pragma once
// What the crash report says about the machine: the system, the memory, the GPUs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace crash_handler {

struct Gpu_Info {
    std::string name;
    bool dedicated = false;
    int64_t vram_gib = 0;
};

struct System_Info {
    std::string os;
    int64_t ram_gib = 0;
    std::vector<Gpu_Info> gpus;
};

// Reads /etc, /proc and /sys under `root` ("" for the machine itself).
System_Info system_info_init(std::string_view root = "");

// The lines the dialog shows, each ending in CR LF.
std::string system_info_text(const System_Info& info);

}  // namespace crash_handler
