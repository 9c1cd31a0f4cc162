#pragma once
// The "Stats" section inside the debug window's "Simulation" section: one compute pass
// reduces the whole grid into a buffer of 333 counters (1332 bytes), which is read back in
// the same frame and shown as means, deviations and maxima of the volume's channels, the
// mean velocity and curl, the bounds and centre of the non-empty region and histograms of
// divergence and speed. It runs only while the section is open: the read-back stalls the
// frame until the GPU is done.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tessel/context.h"
#include "tessel/debug_panel/debug_panel.h"

namespace graph {
struct Context;
}
namespace fumorant_simulator {
struct Context;
}

namespace fumorant2 {

inline constexpr size_t volume_stats_bytes = 1332;
inline constexpr size_t volume_bounds_bytes = 56;
inline constexpr size_t volume_histogram_bins = 40;

// Smoke, temperature, fuel, flames, speed, divergence, vorticity.
inline constexpr size_t volume_channel_count = 7;
inline constexpr std::array<std::string_view, volume_channel_count> volume_channel_names = {
    "Smoke", "Temperature", "Fuel", "Flames", "Speed", "Divergence", "Vorticity"};
inline constexpr std::array<std::string_view, 6> volume_vector_names = {"Velocity X", "Velocity Y", "Velocity Z",
                                                                        "Curl X",     "Curl Y",     "Curl Z"};

struct Channel_Statistics {
    double mean = 0;
    double deviation = 0;
    std::optional<double> maximum;  // none when no voxel wrote one
};

struct Volume_Statistics {
    std::array<Channel_Statistics, volume_channel_count> channels{};
    std::array<double, 6> vector_means{};  // velocity x, y, z, curl x, y, z
    std::array<std::array<uint32_t, volume_histogram_bins>, volume_channel_count> histograms{};
};

// `voxels` is the grid's voxel count; temperature comes back in its own unit.
Volume_Statistics decode_volume_statistics(std::span<const std::byte, volume_stats_bytes> bytes, double voxels);

struct Volume_Bounds {
    std::array<std::optional<double>, 3> min, max;
    std::optional<std::array<double, 3>> location;  // none when no voxel carries weight
};
Volume_Bounds decode_volume_bounds(std::span<const std::byte, volume_bounds_bytes> bytes);

// The section's text lines, in order.
std::vector<std::string> volume_statistics_lines(const Volume_Statistics& stats, const Volume_Bounds& bounds);

// Clears the statistics buffer (made on first use, released with the simulator) and runs
// the reduction over the simulator's chains. False when the buffer could not be made.
bool dispatch_volume_statistics(fumorant_simulator::Context& simulator);
// The 1332 bytes of the last reduction; none when there is no buffer.
std::optional<std::array<std::byte, volume_stats_bytes>> read_volume_statistics(fumorant_simulator::Context& simulator);
std::optional<std::array<std::byte, volume_bounds_bytes>> read_volume_bounds(fumorant_simulator::Context& simulator);

void ui_debug_stats(tessel::Context* ctx, tessel_debug_panel::Section_State* sections, graph::Context* graph,
                    fumorant_simulator::Context* simulator);

}  // namespace fumorant2
