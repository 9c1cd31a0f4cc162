/*
 * Computes what the zone widgets show: a bar colour from a zone key, the mean and spread of a
 * zone's sample history, millisecond text and the tooltip rows. zone_color blends two neighbouring
 * entries of a 17-colour palette. zone_stats walks a history ring back from its newest sample, and
 * zone_tooltip_rows combines these figures with the node's own times and source location.
 */
#include <fmt/format.h>

#include <cmath>

#include "spanprof/panel/zone_panel.h"

namespace spanprof {

namespace {

constexpr std::array<uint32_t, 17> ZONE_PALETTE = {
    0x78909C, 0x8D6E63, 0xFF7043, 0xFFA726, 0xFFCA28, 0xFFEE58, 0xD4E157, 0x9CCC65, 0x66BB6A,
    0x26A69A, 0x26C6DA, 0x42A5F5, 0x5C6BC0, 0x7E57C2, 0xAB47BC, 0xEC407A, 0xEF5350,
};

uint8_t blend(uint32_t a, uint32_t b, int shift, double t) {
    const double ca = double((a >> shift) & 0xFF), cb = double((b >> shift) & 0xFF);
    // Blends a single 8-bit channel, selected by shift, and truncates the result.
    return uint8_t(ca * (1 - t) + cb * t);
}

}  // namespace

tessel::Color zone_color(uint64_t key) {
    // key % 17 picks a colour, and the next one, wrapping from 16 to 0, is the blend target.
    const uint32_t a = ZONE_PALETTE[key % ZONE_PALETTE.size()];
    const uint32_t b = ZONE_PALETTE[(key + 1) % ZONE_PALETTE.size()];
    // Byte 1 of the key is the blend fraction, from 0 to 255/256. For example, key 0x4001 gives t
    // = 0.25.
    const double t = double((key >> 8) & 0xFF) / 256.0;
    // The alpha is fixed at 0x66.
    return {blend(a, b, 16, t), blend(a, b, 8, t), blend(a, b, 0, t), 0x66};
}

Zone_Stats zone_stats(const Zone_History* history, bool gpu) {
    if (history == nullptr || history->count == 0) return {};
    const auto& ring = gpu ? history->gpu_ns : history->cpu_ns;
    // Only the last HISTORY_SAMPLES samples are held, so a larger count is capped.
    const uint32_t count = std::min<uint32_t>(history->count, HISTORY_SAMPLES);
    // back 0 is the newest sample at index; adding HISTORY_SAMPLES keeps the subtraction from
    // wrapping below 0.
    auto sample = [&](uint32_t back) { return ring[(history->index + HISTORY_SAMPLES - back) % HISTORY_SAMPLES]; };
    int64_t sum = 0;
    for (uint32_t i = 0; i < count; ++i) sum += sample(i);
    // The mean truncates to whole nanoseconds, and the deviation is taken around that truncated
    // mean.
    const int64_t mean = sum / int64_t(count);
    double squares = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const double d = double(sample(i) - mean);
        squares += d * d;
    }
    return {mean, int64_t(std::sqrt(squares / double(count)))};
}

// Whole seconds and the remaining nanoseconds convert separately. For example, 1'500'000'001 ns
// becomes 1 + 0.500000001 s, which is 1500.000001 ms.
double milliseconds(int64_t ns) { return (double(ns / 1'000'000'000) + double(ns % 1'000'000'000) / 1e9) * 1000.0; }

std::string format_ms(int64_t ns) { return fmt::format("{:.3f} ms", milliseconds(ns)); }

std::string format_mean(Zone_Stats stats) {
    return fmt::format("{:.3f} ± {:.3f} ms", milliseconds(stats.mean_ns), milliseconds(stats.deviation_ns));
}

size_t zone_tooltip_rows(const Profile_Node& node, const Zone_History* history, std::array<Tooltip_Row, 7>& rows) {
    size_t n = 0;
    const std::source_location& at = node.event.location;
    rows[n++] = {"Event", std::string(node.event.name())};
    // Only GPU nodes get the GPU rows, so a CPU node fills 5 rows and a GPU node 7.
    if (node.kind == Node_Kind::GPU) {
        rows[n++] = {"GPU", format_ms(node.gpu_duration)};
        rows[n++] = {"Mean GPU", format_mean(zone_stats(history, true))};
    }
    rows[n++] = {"CPU", format_ms(node.duration)};
    rows[n++] = {"Mean CPU", format_mean(zone_stats(history, false))};
    rows[n++] = {"Location", fmt::format("{}({}:{})", at.file_name(), at.line(), at.column())};
    rows[n++] = {"Procedure", std::string(at.function_name())};
    return n;
}

}  // namespace spanprof
