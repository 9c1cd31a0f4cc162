#pragma once
// What every particle pass shares: the grid bounds uniforms, the program variant a
// shape-stack depth needs, and binding the chains it reads.

#include <cstdint>
#include <optional>
#include <string_view>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// "min_bounds", "max_bounds", "units_scale", "center_pos", "to_voxel_scale" and
// "time_in_seconds" from the simulation context.
void set_particle_bounds_uniforms(Context& ctx, Program_Type type);

// "camera_position_fixed", "min_dist" and "inv_range_dist": the camera-distance range
// the sort keys quantise.
void set_camera_distance_uniforms(Context& ctx, Program_Type type);

// Whether a pass over the particles of trail groups of `group` may visit only the groups
// the compaction recorded as possibly live: the shortcut is on and the record is current
// for that group size.
bool live_groups_only(const Context& ctx, int64_t group);

// Which dispatch arguments of the record of live groups a pass takes.
enum class Live_Dispatch { Per_Group, Per_Slot, Kept_Words };

// Dispatches `type` with the record's `arguments`, which the GPU wrote.
void dispatch_from_live_record(Context& ctx, Program_Type type, Live_Dispatch arguments);

// Sets the program's "over_live_groups" and dispatches it over the live groups the record
// names, with the record at binding 8.
void dispatch_over_live_groups(Context& ctx, Program_Type type, Live_Dispatch arguments);

// Runs `type` once per trail group of `group` particles over the whole pool, or over the
// groups that can be live (live_groups_only), with the pool at binding 0, the sort keys at
// 1 and the emitters, uploaded afresh, at 2.
void run_over_pool(Context& ctx, Program_Type type, int64_t group);

// The variant of a four-variant program (its `_2` member given) for a shape stack of
// `depth`; nothing beyond 21, where the pass cannot run.
std::optional<Program_Type> depth_variant(Program_Type variant_2, int64_t depth);

// depth_variant, with one warning per stretch of frames whose stack is too deep: "The
// {shapes} nest {depth} deep, more than 21: {consequence}". `warned` is the pass's own mark.
std::optional<Program_Type> depth_variant_or_warn(Program_Type variant_2, int64_t depth, bool& warned,
                                                  std::string_view shapes, std::string_view consequence);

// Binds the current texture of a chain to a sampler unit; a chain not made yet is skipped.
void bind_chain_if_made(Context& ctx, Texture_Name name, uint32_t unit);

// A range's midpoint (raised to `floor` when not above 0) and its half-width relative
// to the midpoint, as the spawn program draws sizes, masses and lifetimes.
struct Mean_Spread {
    float mean = 0;
    float spread = 0;
};
Mean_Spread mean_and_spread(float min, float max, float floor);

}  // namespace fumorant_simulator
