/*
 * Derives the UI scale factor and a fingerprint of the display arrangement from a Display_Facts
 * table, and supplies a table that reports nothing.
 */
#include "fumorant2/project/display_facts.h"

#include <zlib.h>

#include <cmath>

namespace fumorant2 {

namespace {

std::optional<double> no_dpi(void*) { return std::nullopt; }
std::vector<Display_Size> no_displays(void*) { return {}; }
std::optional<Window_Placement> no_window(void*) { return std::nullopt; }

void append_i32(std::vector<uint8_t>& bytes, int32_t value) {
    // Low byte first, through uint32_t so that a negative value contributes its bit pattern.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
}

}  // namespace

// With these stubs, display_config_hash returns 1.
const Display_Facts no_display_facts = {"none", no_dpi, no_displays, no_window, nullptr};

double display_scale_factor(const Display_Facts& facts) {
    constexpr double standard_dpi = 96.0;
    std::optional<double> dpi = facts.horizontal_dpi(facts.user);
    if (!dpi || !std::isfinite(*dpi) || *dpi <= 0) return 1.0;
    return *dpi / standard_dpi;
}

uint32_t display_config_hash(const Display_Facts& facts) {
    std::vector<uint8_t> bytes;
    for (const Display_Size& size : facts.display_sizes(facts.user)) {
        append_i32(bytes, size.width);
        append_i32(bytes, size.height);
    }
    // adler32(0, Z_NULL, 0) yields zlib's starting value, so an empty list hashes to 1.
    return uint32_t(adler32(adler32(0, Z_NULL, 0), bytes.data(), uInt(bytes.size())));
}

}  // namespace fumorant2
