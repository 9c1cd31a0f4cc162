// Where the GPU's memory figures come from on Linux: the NVIDIA driver's GL extension,
// or the amdgpu kernel driver's counters.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fumorant2/monitor/monitor.h"
#include "runtime/log.h"

namespace monitor {

namespace {

namespace fs = std::filesystem;

// This name is looked up among the context's extensions to pick the NVX source.
constexpr std::string_view nvx_extension = "GL_NVX_gpu_memory_info";

// Reads the first unsigned number in the file. A missing file or text that is not a number gives
// nullopt.
std::optional<uint64_t> read_number(const fs::path& path) {
    std::ifstream file(path);
    uint64_t value = 0;
    if (!(file >> value)) return std::nullopt;
    return value;
}

struct Memory_Sample {
    uint64_t used = 0;
    uint64_t capacity = 0;
};

// Both counters must parse, otherwise there is no sample. find_amdgpu_device uses this to decide
// whether a card counts.
std::optional<Memory_Sample> read_amdgpu(const fs::path& device) {
    std::optional<uint64_t> used = read_number(device / "mem_info_vram_used");
    std::optional<uint64_t> total = read_number(device / "mem_info_vram_total");
    if (!used || !total) return std::nullopt;
    return Memory_Sample{*used, *total};
}

// The first card, by name, whose driver counts its video memory. Connectors
// ("card0-DP-1") are not cards.
std::optional<fs::path> find_amdgpu_device(const std::string& drm_root) {
    // The error_code overload makes a missing drm root end the loop with no cards instead of
    // throwing.
    std::error_code error;
    std::vector<fs::path> cards;
    for (const fs::directory_entry& entry : fs::directory_iterator(drm_root, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("card") && name.find('-') == std::string::npos) cards.push_back(entry.path());
    }
    // Sorting makes "first by name" independent of directory order. The comparison is by text, so
    // card10 sorts before card2.
    std::ranges::sort(cards);
    for (const fs::path& card : cards)
        if (read_amdgpu(card / "device")) return card / "device";
    return std::nullopt;
}

// A failed amdgpu read gives zeros. For NVX, used is dedicated minus available, clamped at 0, and
// KiB become bytes: 8388608 KiB dedicated with 6291456 KiB free gives 2 GiB used of 8 GiB.
Memory_Sample sample(const Gpu_Access& access, const Device& device) {
    if (device.source == Memory_Source::Amdgpu_Sysfs) return read_amdgpu(device.sysfs_device).value_or(Memory_Sample{});
    const Nvx_Memory memory = access.nvx_memory();
    const int64_t used_kib = std::max<int64_t>(memory.dedicated_kib - memory.available_kib, 0);
    return {uint64_t(used_kib) * 1024, uint64_t(std::max<int64_t>(memory.dedicated_kib, 0)) * 1024};
}

}  // namespace

std::optional<Device> init_gpu_monitor(const Gpu_Access& access) {
    Device device;
    const std::vector<std::string> extensions = access.extensions();
    // NVX wins when both sources exist; sysfs is only searched when the extension is missing.
    if (std::ranges::find(extensions, nvx_extension) != extensions.end()) {
        device.source = Memory_Source::Nvx;
    } else if (std::optional<fs::path> amdgpu = find_amdgpu_device(access.sysfs_drm_root)) {
        device.source = Memory_Source::Amdgpu_Sysfs;
        device.sysfs_device = amdgpu->string();
    } else {
        runtime::log_info("Could not detect device.");
        return std::nullopt;
    }
    device.name = access.renderer();
    // The first sample is taken here, so a returned device already holds its figures.
    get_vram_and_engine_usage(access, &device);
    runtime::log_info("Detected Device: \"{}\".", device.name);
    return device;
}

void get_vram_and_engine_usage(const Gpu_Access& access, Device* device) {
    const Memory_Sample memory = sample(access, *device);
    // diff changes only when used changes, so a repeated sample keeps the last non-zero change.
    // The casts make a drop negative: going from 1048576 to 3145728 bytes gives +2097152, and the
    // same reading again keeps 2097152.
    if (memory.used != device->used) device->diff = int64_t(memory.used) - int64_t(device->used);
    device->used = memory.used;
    device->capacity = memory.capacity;
}

}  // namespace monitor
