#pragma once
// The GPU the OpenGL context landed on: a warning for Intel GPUs, which the user may
// answer by stopping, and the video-memory figures of the GPU when its driver offers
// them (NVIDIA's GL_NVX_gpu_memory_info, else amdgpu's counters under sysfs). The driver
// gives no engine usage here: `current_usage` and `average_usage` stay 0.
//
// What the checks read of the driver, the kernel and the user comes through `Gpu_Access`,
// so tests fake it; `opengl_access` reads the current OpenGL context.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace monitor {

// The GPU's memory in KiB, as GL_NVX_gpu_memory_info reports it.
struct Nvx_Memory {
    int64_t dedicated_kib = 0;
    int64_t available_kib = 0;
};

struct Gpu_Access {
    std::string (*vendor)() = nullptr;    // GL_VENDOR
    std::string (*renderer)() = nullptr;  // GL_RENDERER
    std::vector<std::string> (*extensions)() = nullptr;
    Nvx_Memory (*nvx_memory)() = nullptr;
    std::string sysfs_drm_root = "/sys/class/drm";
    // Asks whether to go on; true for Yes.
    bool (*ask_to_continue)(std::string_view title, std::string_view text) = nullptr;
};

// The current context's strings and figures; `ask_to_continue` is left to the caller.
Gpu_Access opengl_access();

enum class Memory_Source : uint8_t { Nvx, Amdgpu_Sysfs };

struct Device {
    std::string name;
    int64_t diff = 0;       // the last non-zero change of `used`, bytes
    uint64_t used = 0;      // bytes
    uint64_t capacity = 0;  // bytes
    double current_usage = 0;
    double average_usage = 0;
    Memory_Source source = Memory_Source::Nvx;
    std::string sysfs_device;  // the card's "device" folder, for Amdgpu_Sysfs
};

// Warns about an Intel GPU (by vendor or renderer, in any letter case). False when the
// user chose not to go on.
bool close_if_invalid_gpu(const Gpu_Access& access);

// Finds where the GPU's memory figures come from and takes the first sample. Logs
// "Detected Device: "<name>"." or "Could not detect device.".
std::optional<Device> init_gpu_monitor(const Gpu_Access& access);

// Samples the device's memory again.
void get_vram_and_engine_usage(const Gpu_Access& access, Device* device);

}  // namespace monitor
