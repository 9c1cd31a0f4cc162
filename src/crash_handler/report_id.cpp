/*
 * Builds version-7 UUIDs: 48-bit milliseconds big-endian in bytes 0-5, then ten random bytes with
 * the version and variant bits forced.
 */
#include "crash_handler/report_id.h"

#include <sys/random.h>

#include <ctime>

namespace crash_handler {

Report_Id make_report_id(uint64_t unix_ms, std::span<const uint8_t, 10> random) {
    Report_Id id{};
    // Milliseconds 0x0123456789AB become bytes 01 23 45 67 89 ab, so ids sort by creation time.
    for (int i = 0; i < 6; ++i) id[size_t(i)] = uint8_t(unix_ms >> (8 * (5 - i)));
    for (size_t i = 0; i < random.size(); ++i) id[6 + i] = random[i];
    // Sets byte 6's high nibble to 7 (version) and byte 8's top two bits to 10 (variant).
    id[6] = uint8_t((id[6] & 0x0F) | 0x70);
    id[8] = uint8_t((id[8] & 0x3F) | 0x80);
    return id;
}

Report_Id new_report_id() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t ms = uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
    std::array<uint8_t, 10> random{};
    // Too early in boot for the pool would block; a crash report is never that early.
    size_t got = 0;
    while (got < random.size()) {
        ssize_t n = getrandom(random.data() + got, random.size() - got, 0);
        // A failed call ends the loop and leaves the remaining random bytes zero.
        if (n <= 0) break;
        got += size_t(n);
    }
    return make_report_id(ms, random);
}

std::string report_id_text(const Report_Id& id) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < id.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[id[i] >> 4];
        text += digits[id[i] & 15];
    }
    return text;
}

}  // namespace crash_handler
