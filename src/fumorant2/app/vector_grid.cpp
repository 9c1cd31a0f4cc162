/*
 * Keeps the viewport's arrow grid in step with the manipulated node and fills it on the GPU. Each
 * frame, update_vector_grid resets the grid fields in the Simulation_Context and reads the
 * settings from the node when it is one of seven force or simulation types. It also recomputes a
 * Vector Field's longest vector when that field's hash changes, and thins the density to the arrow
 * limit. do_fill_vector_grid then runs only while the grid is on and its buffer has entries. It
 * binds the textures and buffers, dispatches the fill program once per buffer entry, and calls
 * max_vector_grid, whose passes from max_reduction_passes leave the largest arrow at
 * vector_grid_max_index.
 */
#include "fumorant2/app/vector_grid.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "fumorant2/manip_util/node_transform.h"
#include "fumorant2/nodes/node_force_line.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_force_point.h"
#include "fumorant2/nodes/node_force_toroidal.h"
#include "fumorant2/nodes/node_force_vorticles.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/setup/graph_queries.h"
#include "fumorant2/setup/setup_hash.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/shape_list_buffers.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/uniform_records.h"
#include "fumorant2/simulator/vector_grid_sizing.h"
#include "graph/walks.h"

namespace fumorant2 {

namespace {

namespace fs = fumorant_simulator;
using N = fs::Texture_Name;
using P = fs::Program_Type;

// Calls visit(node as its type, grid type, whether the grid is the node's own force).
template <typename Visit>
void visit_grid_node(graph::Node* node, Visit&& visit) {
    // A null node, or one of any other type, calls nothing, so the defaults that
    // update_vector_grid set just before stay in place.
    if (node == nullptr) return;
    // The grid type numbers 0 to 6 reach the fill shader as "force_type". Only the nodes passed
    // true put their own id into vector_grid_id, so Vector Field and Simulation nodes keep -1.
    if (auto* n = typed_node<nodes::Node_Force_Vector_Field>(node)) return visit(*n, 0, false);
    if (auto* n = typed_node<nodes::Node_Force_Noise>(node)) return visit(*n, 1, true);
    if (auto* n = typed_node<nodes::Node_Simulation>(node)) return visit(*n, 2, false);
    if (auto* n = typed_node<nodes::Node_Force_Point>(node)) return visit(*n, 3, true);
    if (auto* n = typed_node<nodes::Node_Force_Line>(node)) return visit(*n, 4, true);
    if (auto* n = typed_node<nodes::Node_Force_Toroidal>(node)) return visit(*n, 5, true);
    if (auto* n = typed_node<nodes::Node_Force_Vorticles>(node)) return visit(*n, 6, true);
}

// sim.vector_grid_hash is a single cache slot, so showing two fields in turn recomputes each time
// the key differs from the last one stored.
void update_max_magnitude(fs::Simulation_Context& sim, nodes::Node_Force_Vector_Field& field) {
    const uint64_t key = vector_field_grid_hash(field);
    if (key == sim.vector_grid_hash) return;
    sim.vector_grid_hash = key;
    double longest = 0;
    // All four components count, so (1, 2, 2, 4) has length sqrt(25) = 5; an empty vector list
    // leaves max_magnitude at 0.
    for (const std::array<float, 4>& v : field.vectors)
        longest = std::max(longest, std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2] +
                                              double(v[3]) * v[3]));
    field.max_magnitude = longest;
}

// Makes shader storage writes of one dispatch visible to the next dispatch, which reads the same
// buffer.
void memory_barrier() { glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT); }

// The shown force node's record in the force list, -1 when it has none this frame.
int32_t shown_force_index(const fs::Simulation_Context& sim) {
    // Vector Field and Simulation nodes leave the id at -1, so they never get a record. The index
    // is the id's position in uniforms_forces_node_ids.
    if (sim.vector_grid_id < 0) return -1;
    const auto& ids = sim.uniforms_forces_node_ids;
    const auto found = std::find(ids.begin(), ids.end(), uint64_t(sim.vector_grid_id));
    return found == ids.end() ? -1 : int32_t(found - ids.begin());
}

}  // namespace

// Every pass reads and writes the same buffer, at its own read and write offsets. The barrier lets
// each pass see the previous one's results. There is always at least one pass, so
// vector_grid_max_index ends as the last pass's write offset.
void max_vector_grid(fs::Context& ctx) {
    fs::Simulation_Context& sim = ctx.sim_ctx;
    fs::bind_program(ctx, P::Max_Vector_Grid);
    fs::bind_ssbo_raw(0, sim.ssbo_vector_grid);
    for (const Max_Reduction_Pass& pass : max_reduction_passes(sim.ssbo_vector_grid_size)) {
        fs::set_uniform_i32(ctx, P::Max_Vector_Grid, "read_offset", int32_t(pass.read_offset));
        fs::set_uniform_i32(ctx, P::Max_Vector_Grid, "write_offset", int32_t(pass.write_offset));
        fs::set_uniform_bool(ctx, P::Max_Vector_Grid, "first", pass.first);
        fs::execute_compute(ctx, P::Max_Vector_Grid, {uint32_t(pass.invocations), 1, 1}, false);
        memory_barrier();
        sim.vector_grid_max_index = pass.write_offset;
    }
}

// Arrows along each axis are the extent divided by the spacing 1/density, rounded up; plane mode
// counts only the two axes across `axis`. With voxel size 0.1, 200 voxels per axis and density 4,
// each axis has 80 arrows, 512,000 in all. The density becomes 4 * (250,000 / 512,000)^(1/3),
// which is about 3.15.
float limited_vector_grid_density(float density, float voxel_size, const std::array<int64_t, 3>& num_voxels,
                                  int64_t mode, int64_t axis, bool limit) {
    if (!limit) return density;
    const float spacing = 1.0f / density;
    std::array<double, 3> c{};
    for (size_t i = 0; i < 3; ++i) c[i] = std::ceil(double(voxel_size) * double(num_voxels[i]) / double(spacing));
    double arrows = c[0] * c[1] * c[2];
    double exponent = 1.0 / 3.0;
    if (mode != 0) {
        exponent = 0.5;
        if (axis == 0) arrows = c[1] * c[2];
        if (axis == 1) arrows = c[0] * c[2];
        if (axis == 2) arrows = c[0] * c[1];
    }
    // Arrow count grows with the cube of the density (the square for a plane), so scaling by that
    // root of limit/arrows brings the count near the limit; rounding up can leave it slightly
    // over.
    if (arrows <= vector_grid_arrow_limit) return density;
    return float(density * std::pow(vector_grid_arrow_limit / arrows, exponent));
}

// Each value is chained into the running FNV-1 style hash in a fixed order, so a change to the
// vectors or to any visual setting yields a new key and forces the longest vector to be
// recomputed.
uint64_t vector_field_grid_hash(const nodes::Node_Force_Vector_Field& f) {
    uint64_t h = hash_value(fnv1_offset_basis, f.vectors);
    for (double v : {f.visual_density, f.visual_offset_x, f.visual_offset_y, f.visual_offset_z}) h = hash_value(h, v);
    return hash_value(hash_value(hash_value(h, f.visual_mode), f.visual_axis), f.visual_limit);
}

// For n = 32 the passes are (0→16, 8 invocations, first), (16→24, 4), (24→28, 2) and (28→30, 1),
// so the maximum lands at 30. When n < 8, only the first pass is made; for n = 5 that is 0→2 with
// 1 invocation.
std::vector<Max_Reduction_Pass> max_reduction_passes(int64_t n) {
    int64_t k = n / 4 >= 2 ? n / 4 : 1;
    int64_t write = n / 2;
    std::vector<Max_Reduction_Pass> passes{{0, write, true, k}};
    if (n < 8) return passes;
    while (true) {
        const int64_t next_write = write + k;
        const int64_t next_k = std::max<int64_t>(k / 2, 1);
        passes.push_back({write, next_write, false, next_k});
        write = next_write;
        const bool more = k > 3;
        k = next_k;
        if (!more) break;
    }
    return passes;
}

// Every frame starts with the grid off, density 2/3 and no node id. Mode, axis, offset and type
// keep their last values when no node matches. vector_grid_render_handle takes the handle that is
// current after the first of the two rotations; an empty chain is left alone.
void update_vector_grid(fs::Context& ctx, graph::Context& root) {
    fs::Simulation_Context& sim = ctx.sim_ctx;
    sim.vector_grid_do = false;
    sim.vector_grid_density = 2.0f / 3.0f;
    sim.vector_grid_id = -1;
    fs::Texture_Swap_Chain& render = fs::chain(ctx, N::Render);
    if (render.chain_length > 0) {
        fs::rotate_texture_chain(render);
        sim.vector_grid_render_handle = render.current_handle;
        fs::rotate_texture_chain(render);
    }
    // The grid is shown only while the node is enabled. Any visual mode other than 3D grid becomes
    // mode 1, a plane. An axis outside 0 to 2 keeps the previous axis and offset.
    visit_grid_node(get_manipulated_node(&root), [&](auto& node, int64_t type, bool own_id) {
        sim.vector_grid_type = type;
        if (own_id) sim.vector_grid_id = int64_t(node.id);
        sim.vector_grid_do = graph::node_enabled(node);
        sim.vector_grid_density = float(node.visual_density);
        sim.vector_grid_mode = node.visual_mode != fs::Vector_Grid_Vis_Mode::_3D_Grid ? 1 : 0;
        const auto axis = int64_t(node.visual_axis);
        if (axis >= 0 && axis <= 2) {
            sim.vector_grid_axis = axis;
            const double offsets[3] = {node.visual_offset_x, node.visual_offset_y, node.visual_offset_z};
            sim.vector_grid_offset = float(offsets[axis]);
        }
        // A compile-time branch, because only the Vector Field type is passed here to
        // update_max_magnitude.
        if constexpr (std::is_same_v<std::decay_t<decltype(node)>, nodes::Node_Force_Vector_Field>)
            update_max_magnitude(sim, node);
        // The limit runs last, since plane mode counts only the plane's arrows and needs the mode
        // and axis set above.
        sim.vector_grid_density = limited_vector_grid_density(sim.vector_grid_density, sim.voxel_size, sim.num_voxels,
                                                              sim.vector_grid_mode, sim.vector_grid_axis,
                                                              node.visual_limit);
    });
}

// update_vector_grid must run first, because it decides vector_grid_do, the density, the mode and
// the node id read here.
void do_fill_vector_grid(fs::Context& ctx) {
    fs::Simulation_Context& sim = ctx.sim_ctx;
    if (!sim.vector_grid_do) return;
    if (sim.ssbo_vector_grid_size <= 0) {
        sim.vector_grid_max_index = -1;
        return;
    }
    fs::Profile_Block block("Sim: Fill Vector Grid");
    // Texture units: 0 is the vector field, 1 to 4 the animation velocities, 5 to 8 their masks, 9
    // the velocity and 10 the advection volume.
    fs::texture_bind_texture(ctx, N::Vector_Field, 0, 0);
    const N velocities[] = {N::Animation_SDF_Velocity0, N::Animation_SDF_Velocity1, N::Animation_SDF_Velocity2,
                            N::Animation_SDF_Velocity3};
    const N masks[] = {N::Animation_Mask0, N::Animation_Mask1, N::Animation_Mask2, N::Animation_Mask3};
    for (uint32_t i = 0; i < 4; ++i) {
        fs::texture_bind_texture(ctx, velocities[i], 1 + i, 0);
        fs::texture_bind_texture(ctx, masks[i], 5 + i, 0);
    }
    fs::texture_bind_texture(ctx, N::Velocity, 9, 0);
    fs::texture_bind_texture(ctx, N::Advection, 10, 0);

    const P fill = P::Fill_Vector_Grid;
    fs::bind_program(ctx, fill);
    fs::set_uniform_fields(ctx, fill, sim.advection_uniforms.sim, "sim_");
    // Storage bindings: 0 is the arrow buffer, 1 distance fields, 2 the forces uploaded now, 3
    // vorticles, 4 particles.
    fs::bind_ssbo_raw(0, sim.ssbo_vector_grid);
    fs::bind_ssbo_raw(1, sim.ssbo_distance_fields);
    fs::upload_forces(sim.ssbo_forces, sim.uniforms_forces, 2);
    fs::bind_ssbo_raw(3, sim.ssbo_vorticles);
    fs::bind_ssbo_raw(4, sim.ssbo_particles);
    fs::set_uniform_f32(ctx, fill, "time_in_seconds", float(sim.simulation_time));
    fs::set_uniform_f32(ctx, fill, "density", fs::vector_grid_shader_density(sim.vector_grid_density, sim.vector_grid_mode));
    fs::set_uniform_f32(ctx, fill, "voxel_size", sim.voxel_size);
    fs::set_uniform_i32(ctx, fill, "mode", int32_t(sim.vector_grid_mode));
    fs::set_uniform_i32(ctx, fill, "simulation_mode", int32_t(sim.simulation_mode));
    fs::set_uniform_f32(ctx, fill, "offset", sim.vector_grid_offset);
    fs::set_uniform_i32(ctx, fill, "axis", int32_t(sim.vector_grid_axis));
    fs::set_uniform_i32(ctx, fill, "force_type", int32_t(sim.vector_grid_type));
    fs::set_uniform_i32(ctx, fill, "node_id", int32_t(sim.vector_grid_id));
    // -1 here when the shown node has no record in this frame's force list.
    fs::set_uniform_i32(ctx, fill, "force_index", shown_force_index(sim));
    fs::set_uniform_i32(ctx, fill, "vorticles_count", sim.vorticles_count);
    fs::set_uniform_f32(ctx, fill, "vorticles_ramp", sim.vorticles_ramp);
    fs::set_uniform_i32x3_from_u32x3(ctx, fill, "volume_size", fs::size_of(ctx, N::Advection));
    fs::set_uniform_i32x3(ctx, fill, "grid_size", sim.vector_grid_size);
    // One invocation for each arrow-buffer entry; the barrier makes the arrows visible before the
    // reduction reads them.
    fs::execute_compute(ctx, fill, {uint32_t(sim.ssbo_vector_grid_size), 1, 1}, false);
    memory_barrier();
    max_vector_grid(ctx);
}

}  // namespace fumorant2
