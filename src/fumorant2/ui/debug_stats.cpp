/*
 * Fills the Stats section from one GPU reduction over the simulation grid.
 * dispatch_volume_statistics clears a storage buffer and runs the reduction, then
 * read_volume_statistics copies it back after a barrier. decode_volume_statistics turns the
 * counters into per-channel means, deviations, maxima and histograms. read_volume_bounds and
 * decode_volume_bounds do the same for a separate bounds buffer. volume_statistics_lines formats
 * both results into text lines, and ui_debug_stats runs the whole chain each frame while the
 * section is open.
 */
#include "fumorant2/ui/debug_stats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <epoxy/gl.h>
#include <fmt/format.h>

#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "graph/walks.h"
#include "tessel/choice.h"
#include "tessel/control_text.h"
#include "tessel/layout.h"

namespace fumorant2 {

namespace {

namespace fs = fumorant_simulator;

// Word offsets in the stats buffer. There are 13 two-word sums starting at word 0. The 7 two-word
// sums of squares follow at words 26 to 39. Maxima start at word 40, and 7 histograms of 40 bins
// start at word 53, ending at word 333.
constexpr size_t SUM_COUNT = 13, MAX_BASE = 40, HISTOGRAM_BASE = 53;
constexpr size_t SPEED = 4, DIVERGENCE = 5;
// The sums of squares follow the 13 sums; their channels are the four of the volume, then
// speed, divergence and vorticity, as the maxima.
constexpr std::array<size_t, volume_channel_count> CHANNEL_SUM = {0, 1, 2, 3, 10, 11, 12};
// 24 fraction bits: a fixed value of 16777216 decodes to 1.0.
constexpr double FRACTION = 1.0 / double(1 << 24);
constexpr double TEMPERATURE_UNIT = 1000;
constexpr double MAX_VARIANCE = 1e12;
constexpr uint32_t STATS_BINDING = 0, BOUNDS_BINDING = 3;

// index counts 32-bit words, not bytes; word 40 starts at byte 160.
uint32_t word(std::span<const std::byte> bytes, size_t index) {
    uint32_t w = 0;
    std::memcpy(&w, bytes.data() + index * 4, 4);
    return w;  // the buffer is little-endian, as is every machine this runs on
}

// A signed 64-bit fixed-point number, low word first, with 24 fraction bits.
double fixed(std::span<const std::byte> bytes, size_t index) {
    // The high word carries the sign, so a set top bit gives a negative value after the bit_cast.
    const uint64_t bits = uint64_t(word(bytes, index)) | uint64_t(word(bytes, index + 1)) << 32;
    return double(std::bit_cast<int64_t>(bits)) * FRACTION;
}

// Order-preserving float of an atomic maximum; none for the cleared value nobody wrote.
std::optional<double> encoded_float(uint32_t u, bool negate) {
    // Words with the top bit set are used as float bits directly; the others have their low 31
    // bits flipped. A cleared word of 0 becomes 0x7FFFFFFF, a NaN bit pattern, so untouched slots
    // decode to none.
    const uint32_t b = u >= 0x80000000u ? u : u ^ 0x7FFFFFFFu;
    const float f = std::bit_cast<float>(b);
    if (std::isnan(f)) return std::nullopt;
    return negate ? -double(f) : double(f);
}

// The format arrives at run time, so fmt::runtime is needed to format with it.
std::string or_na(const std::optional<double>& v, const char* format_zero) {
    return v ? fmt::format(fmt::runtime(format_zero), *v) : std::string("n/a");
}

// Each line gets its own full-width row so long lines are not squeezed into a column.
void text_line(tessel::Context* ctx, std::string_view line) {
    const tessel::Unit fill[] = {tessel::Unit::fill()};
    tessel::layout_row(ctx, fill, {}, true);
    tessel::text(ctx, line, tessel::Font_Id::Font);
}

}  // namespace

Volume_Statistics decode_volume_statistics(std::span<const std::byte, volume_stats_bytes> bytes, double voxels) {
    Volume_Statistics stats;
    // A voxel count of zero or less divides by 1, so the raw sums show instead of a division by
    // zero.
    const double v = voxels > 0 ? voxels : 1;
    for (size_t c = 0; c < volume_channel_count; ++c) {
        // Only temperature (channel 1) is scaled, so a mean of 0.3 shows as 300; its deviation and
        // maximum are scaled the same way.
        const double unit = c == 1 ? TEMPERATURE_UNIT : 1;
        const double mean = fixed(bytes, 2 * CHANNEL_SUM[c]) / v;
        const double mean_square = fixed(bytes, 2 * (SUM_COUNT + c)) / v;
        // The variance is clamped to [0, 1e12] before the square root, so rounding below zero
        // gives 0 rather than NaN, and the deviation stays at or below 1e6.
        const double deviation = std::sqrt(std::min(std::max(mean_square - mean * mean, 0.0), MAX_VARIANCE));
        const std::optional<double> maximum = encoded_float(word(bytes, MAX_BASE + c), true);
        stats.channels[c] = {mean * unit, deviation * unit,
                             maximum ? std::optional<double>(*maximum * unit) : std::nullopt};
        for (size_t b = 0; b < volume_histogram_bins; ++b)
            stats.histograms[c][b] = word(bytes, HISTOGRAM_BASE + c * volume_histogram_bins + b);
    }
    for (size_t k = 0; k < stats.vector_means.size(); ++k) stats.vector_means[k] = fixed(bytes, 2 * (4 + k)) / v;
    return stats;
}

Volume_Bounds decode_volume_bounds(std::span<const std::byte, volume_bounds_bytes> bytes) {
    Volume_Bounds bounds;
    // Words 0 to 2 hold the minima and 3 to 5 the maxima. Only the maxima are read negated, the
    // same way as the channel maxima above.
    for (size_t a = 0; a < 3; ++a) {
        bounds.min[a] = encoded_float(word(bytes, a), false);
        bounds.max[a] = encoded_float(word(bytes, 3 + a), true);
    }
    // Words 6 to 11 hold weighted position sums and words 12 and 13 hold their total weight, which
    // fills the 56 bytes; a zero weight leaves location empty.
    const double weight = fixed(bytes, 12);
    if (weight != 0)
        bounds.location = std::array{fixed(bytes, 6) / weight, fixed(bytes, 8) / weight, fixed(bytes, 10) / weight};
    return bounds;
}

std::vector<std::string> volume_statistics_lines(const Volume_Statistics& stats, const Volume_Bounds& bounds) {
    std::vector<std::string> lines;
    // The result has 15 lines: one per channel, one per vector component, then the bounds and the
    // location.
    for (size_t c = 0; c < volume_channel_count; ++c) {
        const Channel_Statistics& s = stats.channels[c];
        lines.push_back(fmt::format("{:.7f} ± {:.7f} ≤ {}  {}", s.mean, s.deviation, or_na(s.maximum, "{:.7f}"),
                                    volume_channel_names[c]));
    }
    for (size_t k = 0; k < stats.vector_means.size(); ++k)
        lines.push_back(fmt::format("{:.7f}  {}", stats.vector_means[k], volume_vector_names[k]));
    lines.push_back(fmt::format("Bounds: [{}, {}, {}] -> [{}, {}, {}]", or_na(bounds.min[0], "{:.0f}"),
                                or_na(bounds.min[1], "{:.0f}"), or_na(bounds.min[2], "{:.0f}"),
                                or_na(bounds.max[0], "{:.0f}"), or_na(bounds.max[1], "{:.0f}"),
                                or_na(bounds.max[2], "{:.0f}")));
    if (bounds.location) {
        const auto& l = *bounds.location;
        lines.push_back(fmt::format("Location: [{:.2f}, {:.2f}, {:.2f}]", l[0], l[1], l[2]));
    } else {
        lines.push_back("Location: n/a");
    }
    return lines;
}

bool dispatch_volume_statistics(fs::Context& simulator) {
    fs::Profile_Block block("Debug Stats");
    fs::Simulation_Context& sim = simulator.sim_ctx;
    // The buffer is made on first use and kept in the simulation context; a handle of 0 means it
    // was never made.
    if (sim.ssbo_stats == 0) {
        const std::optional<uint32_t> made = fs::create_ssbo(volume_stats_bytes);
        if (!made) return false;
        sim.ssbo_stats = *made;
    }
    // The shader accumulates into the buffer, so it must start cleared each frame; this is also
    // what makes unwritten maxima decode as none.
    fs::clear_ssbo_whole(sim.ssbo_stats);
    fs::bind_ssbo_raw(STATS_BINDING, sim.ssbo_stats);
    fs::texture_bind_texture(simulator, fs::Texture_Name::Advection, 0, 0);
    fs::texture_bind_texture(simulator, fs::Texture_Name::Velocity, 1, 0);
    fs::texture_bind_texture(simulator, fs::Texture_Name::Collision0, 2, 0);
    const std::array<uint32_t, 3> size = fs::size_of(simulator, fs::Texture_Name::Velocity);
    // One work group per 2×2×2 voxels of the velocity texture: a 128×64×64 grid dispatches
    // 64×32×32 groups.
    fs::execute_compute(simulator, fs::Program_Type::Debug_Stats, {size[0] >> 1, size[1] >> 1, size[2] >> 1}, true);
    return true;
}

std::optional<std::array<std::byte, volume_stats_bytes>> read_volume_statistics(fs::Context& simulator) {
    fs::Profile_Block block("Get Debug Stats");
    std::array<std::byte, volume_stats_bytes> bytes{};
    const uint32_t handle = simulator.sim_ctx.ssbo_stats;
    if (handle == 0) return std::nullopt;
    // The reduction wrote through storage: the copy back must wait for those writes.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    fs::bind_ssbo_raw(STATS_BINDING, handle);
    if (!fs::get_ssbo_data(handle, 0, bytes)) return std::nullopt;
    return bytes;
}

std::optional<std::array<std::byte, volume_bounds_bytes>> read_volume_bounds(fs::Context& simulator) {
    std::array<std::byte, volume_bounds_bytes> bytes{};
    // The bounds buffer is not created here; without it the bounds are left out and show as n/a.
    const uint32_t handle = simulator.sim_ctx.ssbo_bounds_reduction;
    if (handle == 0) return std::nullopt;
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    fs::bind_ssbo_raw(BOUNDS_BINDING, handle);
    if (!fs::get_ssbo_data(handle, 0, bytes)) return std::nullopt;
    return bytes;
}

void ui_debug_stats(tessel::Context* ctx, tessel_debug_panel::Section_State* sections, graph::Context* graph,
                    fs::Context* simulator) {
    // Skipping the closed section also skips the dispatch and the stalling read-back.
    if (!tessel_debug_panel::section(ctx, sections, "Stats") || simulator == nullptr) return;
    if (!dispatch_volume_statistics(*simulator)) return;
    auto* node = graph == nullptr ? nullptr : graph::find_unique_node_of_type<nodes::Node_Simulation>(graph);
    if (node == nullptr) return;
    const std::optional<std::array<std::byte, volume_stats_bytes>> bytes = read_volume_statistics(*simulator);
    if (!bytes) return;
    // Each axis goes through int64_t before the product, which is done in double; a 64×64×128 grid
    // gives 524288.
    const double voxels = double(int64_t(node->num_voxels[0])) * double(int64_t(node->num_voxels[1])) *
                          double(int64_t(node->num_voxels[2]));
    const Volume_Statistics stats = decode_volume_statistics(*bytes, voxels);
    const std::optional<std::array<std::byte, volume_bounds_bytes>> bound_bytes = read_volume_bounds(*simulator);
    const Volume_Bounds bounds = bound_bytes ? decode_volume_bounds(*bound_bytes) : Volume_Bounds{};
    for (const std::string& line : volume_statistics_lines(stats, bounds)) text_line(ctx, line);
    // Divergence is drawn before speed, the reverse of the channel order.
    tessel::debug_histogram(ctx, stats.histograms[DIVERGENCE]);
    tessel::debug_histogram(ctx, stats.histograms[SPEED]);
}

}  // namespace fumorant2
