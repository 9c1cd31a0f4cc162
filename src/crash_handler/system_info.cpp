/*
 * Gathers the machine description for a crash report by reading files under a chosen root: the
 * kernel release and PRETTY_NAME for the OS line, MemTotal for RAM, and each DRM cardN device for
 * the GPUs. system_info_init fills a System_Info from those readers in that order.
 * system_info_text renders it as CR LF terminated lines, numbering GPUs by their place in the
 * sorted card list. Missing files mostly give empty strings or zero rather than errors, so a bare
 * root still yields an OS line and 0 GiB of RAM.
 */
#include "crash_handler/system_info.h"

#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace crash_handler {

namespace {

namespace fs = std::filesystem;

// An unopenable or empty file gives an empty string, which callers take to mean the value is
// absent.
std::string first_line(const fs::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// PRETTY_NAME's value, without the quotes around it.
std::string pretty_name(const fs::path& os_release) {
    std::ifstream file(os_release);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.starts_with("PRETTY_NAME=")) continue;
        // 12 is the length of "PRETTY_NAME=", so the value starts right after the equals sign.
        std::string value = line.substr(12);
        // The quotes are stripped only when both ends hold the same quote character, so "x"
        // becomes x while "x' is kept whole.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    // No PRETTY_NAME line, or no file, gives an empty string, and os_text then adds no
    // distribution name.
    return {};
}

std::string os_text(const fs::path& root) {
    std::string release = first_line(root / "proc/sys/kernel/osrelease");
    // When the kernel file is missing under the root, the running kernel's release from uname is
    // used instead, so a fake root without it still reports the host's release.
    if (release.empty()) {
        utsname names{};
        if (uname(&names) == 0) release = names.release;
    }
    std::string text = "Linux " + release;
    // With both parts present this gives, for example, "Linux 6.1.0-test (Debian GNU/Linux 12
    // (bookworm))".
    if (std::string name = pretty_name(root / "etc/os-release"); !name.empty()) text += " (" + name + ")";
    return text;
}

int64_t mem_total_kib(const fs::path& meminfo) {
    std::ifstream file(meminfo);
    std::string key;
    int64_t value = 0;
    std::string unit;
    // Reads key and number pairs and skips the unit with getline. A line whose second word is not
    // a number stops the loop, and the result is 0.
    while (file >> key >> value) {
        if (key == "MemTotal:") return value;
        std::getline(file, unit);
    }
    return 0;
}

// Parses a decimal number, or a hexadecimal one after 0x, from the first line. Unparsable text
// leaves 0, because from_chars does not change value when it fails.
uint64_t number_in(const fs::path& path) {
    std::string text = first_line(path);
    uint64_t value = 0;
    std::string_view digits = text;
    int base = 10;
    if (digits.starts_with("0x")) {
        digits.remove_prefix(2);
        base = 16;
    }
    std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return value;
}

// Gives four lowercase hex digits, zero padded, without the 0x, so a file holding 0x1002 yields
// 1002.
std::string hex4(const fs::path& path) { return fmt::format("{:04x}", number_in(path)); }

Gpu_Info gpu_of(const fs::path& device) {
    std::error_code error;
    // The driver is the last component of the device's driver symlink. When the link cannot be
    // read, read_symlink returns an empty path and the name falls back to "unknown driver".
    std::string driver = fs::read_symlink(device / "driver", error).filename().string();
    if (driver.empty()) driver = "unknown driver";
    Gpu_Info gpu;
    gpu.name = fmt::format("{} [{}:{}]", driver, hex4(device / "vendor"), hex4(device / "device"));
    // Only devices that expose mem_info_vram_total count as dedicated; the others stay integrated
    // with 0 GiB.
    if (fs::exists(device / "mem_info_vram_total", error)) {
        gpu.dedicated = true;
        // Adds half a GiB (2^29 bytes) before shifting by 30, so the VRAM rounds to the nearest
        // GiB: 8589934592 bytes gives 8.
        gpu.vram_gib = int64_t((number_in(device / "mem_info_vram_total") + 536870912) >> 30);
    }
    return gpu;
}

bool is_card(const std::string& name) {
    // Accepts "card" followed by one or more digits and nothing else, so connector entries such as
    // card0-HDMI-A-1 are left out.
    return name.size() > 4 && name.starts_with("card") &&
           std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<Gpu_Info> gpus_of(const fs::path& drm) {
    std::vector<std::pair<int, fs::path>> cards;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(drm, error)) {
        std::string name = entry.path().filename().string();
        if (is_card(name) && fs::exists(entry.path() / "device", error))
            cards.emplace_back(std::stoi(name.substr(4)), entry.path() / "device");
    }
    // Pairs sort by the numeric card index first, so card10 comes after card2, and the GPU numbers
    // in the text follow this order.
    std::sort(cards.begin(), cards.end());
    std::vector<Gpu_Info> gpus;
    for (const auto& card : cards) gpus.push_back(gpu_of(card.second));
    return gpus;
}

}  // namespace

System_Info system_info_init(std::string_view root) {
    // An empty root reads the live filesystem.
    const fs::path base = root.empty() ? fs::path("/") : fs::path(root);
    System_Info info;
    info.os = os_text(base);
    // Adds half a GiB in KiB (2^19) before shifting by 20, to round to the nearest GiB. For
    // example, 16252928 KiB becomes 16777216 >> 20 = 16, while 16252927 gives 15.
    info.ram_gib = (mem_total_kib(base / "proc/meminfo") + 524288) >> 20;
    info.gpus = gpus_of(base / "sys/class/drm");
    return info;
}

std::string system_info_text(const System_Info& info) {
    std::string text = fmt::format("- OS: {}\r\n- RAM: {} GiB\r\n", info.os, info.ram_gib);
    // GPU numbers start at 0 and follow the sorted card order. Each card shows its VRAM only when
    // dedicated is set.
    for (size_t i = 0; i < info.gpus.size(); ++i) {
        const Gpu_Info& gpu = info.gpus[i];
        if (gpu.dedicated)
            text += fmt::format("- GPU #{}: {} ({} GiB dedicated VRAM)\r\n", i, gpu.name, gpu.vram_gib);
        else
            text += fmt::format("- GPU #{}: {} (integrated)\r\n", i, gpu.name);
    }
    return text;
}

}  // namespace crash_handler
