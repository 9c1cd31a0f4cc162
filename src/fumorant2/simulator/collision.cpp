/*
 * Builds a step's collision fields in a fixed order. It clears the two workgroup masks and uploads
 * the collider distance operations and particles. It marks the workgroups near colliders, then
 * writes level 0's corner masks and velocities. It writes the blocked domain faces into all five
 * level masks. Finally it records in ctx.open_collision_levels which levels came out open
 * everywhere; extrapolate_collider_voxels reads that and replaces its pass with a plain copy. With
 * skip_idle_work on, a pass that could only write "open" is replaced by clearing the mask to 255.
 */
#include "fumorant2/simulator/collision.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <string>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/shape_list_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/uniform_records.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;

// The masks indexed by solver level, 0 to 4, as the boundary loop and the level bits use them.
constexpr N collision_levels[] = {N::Collision0, N::Collision1, N::Collision2, N::Collision3, N::Collision4};

void bind_collider_shapes(Context& ctx) {
    auto& sim = ctx.sim_ctx;
    upload_distance_ops(sim.ssbo_distance_fields_collider, sim.uniforms_distance_ops_colliders, 0);
    upload_particles(sim);
}

void workgroup_mask(Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    constexpr auto program = Program_Type::Workgroup_Collision_Mask;
    Profile_Block block(fmt::format("Mask Collider Workgroups Depth {}", sim.uniforms_distance_ops_colliders_max_depth));
    bind_program(ctx, program);
    set_uniforms_colliders(ctx, program);
    set_uniform_f32(ctx, program, "time_in_seconds", float(sim.simulation_time));
    // The blocked faces go to the shader as the bit set from blocked_faces.
    set_uniform_u32(ctx, program, "bbox_collision_mask", blocked_faces(sim));
    set_uniform_i32x3_from_u32x3(ctx, program, "size", chain(ctx, N::Velocity).size);
    texture_bind_texture(ctx, N::JFA_8x8x8_Combined_Collision_Mask, 0, 0);
    texture_bind_image(ctx, N::Workgroup_Mask_8, 0, 0);
    texture_bind_image(ctx, N::Workgroup_Mask_16, 1, 0);
    // The dispatch covers the 8-wide workgroup mask's size, not the velocity grid passed as
    // "size".
    execute_compute(ctx, program, chain(ctx, N::Workgroup_Mask_8).size, true);
}

// Whether a collider the pass would evaluate acts on the fluid. A count beyond the uniform
// array is left to the pass.
bool collider_acts_on_fluid(const Uniforms_Colliders& colliders) {
    // A count beyond the uniform array cannot be checked here, so it is reported as acting. A zero
    // or negative count returns false.
    if (colliders.colliderCount > int32_t(colliders.collider.size())) return true;
    for (int32_t i = 0; i < colliders.colliderCount; ++i)
        if ((colliders.collider[size_t(i)].flags & uint32_t(Advect_Collider_Flags::VOLUME_COLLIDER)) != 0) return true;
    return false;
}

void clear_open(Context& ctx, N mask) {
    // 255 sets all eight bits, the same mask the face passes use to open a face.
    const uint8_t open = 255;
    // Only offset 0 of the chain is cleared.
    glClearTexImage(GLuint(chain_handle(chain(ctx, mask), 0)), 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE, &open);
}

void prepare_collision(Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    constexpr auto program = Program_Type::Prepare_Collision;
    Profile_Block block(fmt::format("Prepare Collision Depth {}", sim.uniforms_distance_ops_colliders_max_depth));
    // Without a collider on the fluid every corner point is free, so the pass would write
    // "all open" everywhere and no velocity.
    if (ctx.skip_idle_work && !collider_acts_on_fluid(sim.collision_uniforms)) {
        clear_open(ctx, N::Collision0);
        return;
    }
    bind_program(ctx, program);
    set_uniforms_colliders(ctx, program);
    set_uniform_f32(ctx, program, "time_in_seconds", float(sim.simulation_time));
    set_uniform_f32(ctx, program, "reciprocal_timestep", sim.timestep);
    set_uniform_i32x3_from_u32x3(ctx, program, "size", chain(ctx, N::Velocity).size);
    // Four animation slots: SDF velocities on texture units 0 to 3, their masks on 4 to 7, and the
    // workgroup mask on unit 8.
    for (uint32_t i = 0; i < 4; ++i) {
        texture_bind_texture(ctx, N(uint32_t(N::Animation_SDF_Velocity0) + i), i, 0);
        texture_bind_texture(ctx, N(uint32_t(N::Animation_Mask0) + i), 4 + i, 0);
    }
    texture_bind_texture(ctx, N::Workgroup_Mask_8, 8, 0);
    texture_bind_image(ctx, N::Velocity, 0, 0);
    texture_bind_image(ctx, N::Collision0, 1, 0);
    execute_compute(ctx, program, chain(ctx, N::Collision0).size, true);
}

struct Face_Pass {
    std::string_view name;
    uint32_t dir;
    bool upper;
    uint32_t mask;
};

void face_pass(Context& ctx, uint32_t dir, int32_t offset, uint32_t mask, bool top, bool set, bool barrier,
               std::array<uint32_t, 3> size) {
    constexpr auto program = Program_Type::Prepare_Collisions_Boundaries;
    set_uniform_i32(ctx, program, "u_offset", offset);
    set_uniform_u32(ctx, program, "u_face_mask", mask);
    set_uniform_u32(ctx, program, "u_dir_id", dir);
    set_uniform_bool(ctx, program, "u_is_top_level", top);
    set_uniform_bool(ctx, program, "u_should_set", set);
    // The dispatch covers the face across axis `dir`. For example, a 64x32x16 mask with dir 0
    // dispatches 32x16x1.
    const std::array<uint32_t, 3> extent = dir == 0   ? std::array<uint32_t, 3>{size[1], size[2], 1}
                                           : dir == 1 ? std::array<uint32_t, 3>{size[0], size[2], 1}
                                                      : std::array<uint32_t, 3>{size[0], size[1], 1};
    execute_compute(ctx, program, extent, barrier);
}

void boundaries(Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    constexpr auto program = Program_Type::Prepare_Collisions_Boundaries;
    Profile_Block block("Prepare Collision Boundaries");
    // The same order as the bits of blocked_faces and as the faces table below.
    const bool blocked[6] = {sim.blocking_floor,   sim.blocking_ceiling,  sim.blocking_minus_x,
                             sim.blocking_plus_x, sim.blocking_minus_y, sim.blocking_plus_y};
    // Floor, ceiling, minus x, plus x, minus y, plus y: a blocked face closes the corners
    // that lie on the domain boundary.
    constexpr Face_Pass faces[6] = {{"Floor", 2, false, 240},  {"Ceiling", 2, true, 15}, {"Minus X", 0, false, 170},
                                    {"Plus X", 0, true, 85}, {"Minus Y", 1, false, 204}, {"Plus Y", 1, true, 51}};
    for (int level = 0; level < 5; ++level) {
        Profile_Block level_block(fmt::format("Prepare Collision Boundaries {}", level));
        const N mask = collision_levels[level];
        const auto size = chain(ctx, mask).size;
        bind_program(ctx, program);
        texture_bind_texture(ctx, mask, 0, 0);
        texture_bind_image(ctx, mask, 0, 0);
        texture_bind_image(ctx, N::Velocity, 1, 0);
        // The coarse masks' interiors are open and written by no pass: opening the faces
        // opens the whole mask, which one clear does without six dispatches.
        if (level > 0 && ctx.skip_idle_work)
            clear_open(ctx, mask);
        else if (level > 0)
            for (uint32_t dir = 0; dir < 3; ++dir)
                for (int upper = 0; upper < 2; ++upper)
                    face_pass(ctx, dir, upper ? int32_t(size[dir]) - 1 : 0, 255, false, true, dir == 2 && upper,
                              size);
        for (int f = 0; f < 6; ++f) {
            if (!blocked[f]) continue;
            const Face_Pass& face = faces[f];
            {
                Profile_Block pass(fmt::format("Boundary {}", face.name));
                // Blocked faces pass level 0 as the top level and u_should_set false, unlike the
                // opening passes.
                face_pass(ctx, face.dir, face.upper ? int32_t(size[face.dir]) - 1 : 0, face.mask, level == 0, false,
                          false, size);
            }
            // Faces of two axes share the voxels of an edge: the next face pass must read
            // what this one wrote, and write after it, whichever faces are open.
            Profile_Block wait("Boundary Barrier");
            glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
        }
    }
}

// The levels whose masks the preparation leaves open everywhere: the coarse masks hold
// only the blocked faces, level 0 also the colliders on the fluid.
uint32_t open_collision_levels(const Context& ctx) {
    const auto& sim = ctx.sim_ctx;
    // Nothing counts as open while the shortcuts are off or any face is blocked.
    if (!ctx.skip_idle_work || blocked_faces(sim) != 0) return 0;
    const uint32_t coarse = 0b11110;
    // Bits 1 to 4 mark the coarse levels. Bit 0 is added when no collider acts, for example
    // 0b11111 = 31.
    return collider_acts_on_fluid(sim.collision_uniforms) ? coarse : coarse | 1u;
}

}  // namespace

uint32_t blocked_faces(const Simulation_Context& sim) {
    // For example, floor and plus x blocked give 1 | 8 = 9.
    return (sim.blocking_floor ? 1u : 0u) | (sim.blocking_ceiling ? 2u : 0u) | (sim.blocking_minus_x ? 4u : 0u) |
           (sim.blocking_plus_x ? 8u : 0u) | (sim.blocking_minus_y ? 16u : 0u) | (sim.blocking_plus_y ? 32u : 0u);
}

void set_uniforms_colliders(Context& ctx, Program_Type program) {
    const auto& colliders = ctx.sim_ctx.collision_uniforms;
    // Every array slot is set, including those beyond colliderCount.
    for (size_t i = 0; i < colliders.collider.size(); ++i)
        set_uniform_fields(ctx, program, colliders.collider[i], fmt::format("collider[{}].", i));
    set_uniform_i32(ctx, program, "colliderCount", colliders.colliderCount);
}

void do_prepare_collision(Context& ctx) {
    {
        Profile_Block block("Clear Workgroup Collision Mask");
        // Both workgroup masks start from zero each step before workgroup_mask writes them.
        for (N name : {N::Workgroup_Mask_8, N::Workgroup_Mask_16})
            texture_chain_clear(chain(ctx, name), 0);
    }
    bind_collider_shapes(ctx);
    workgroup_mask(ctx);
    prepare_collision(ctx);
    boundaries(ctx);
    // Computed only after boundaries has written every level. extrapolate_collider_voxels depends
    // on this value.
    ctx.open_collision_levels = open_collision_levels(ctx);
}

void extrapolate_collider_voxels(Context& ctx, Texture_Name voxels, int32_t upscale) {
    constexpr auto program = Program_Type::Extrapolate_Collider_Voxels;
    // With every voxel open the pass copies each voxel as it is.
    if (ctx.skip_idle_work && (ctx.open_collision_levels & 1u) != 0) {
        const Texture_Swap_Chain& c = chain(ctx, voxels);
        // Orders earlier shader writes to the chain before the copy reads it.
        glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
        // Copies the whole of offset 0 into offset 1, as the pass would when every voxel is open,
        // so the caller's rotation behaves the same.
        glCopyImageSubData(GLuint(chain_handle(c, 0)), GL_TEXTURE_3D, 0, 0, 0, 0, GLuint(chain_handle(c, 1)),
                           GL_TEXTURE_3D, 0, 0, 0, 0, GLsizei(c.size[0]), GLsizei(c.size[1]), GLsizei(c.size[2]));
        return;
    }
    bind_program(ctx, program);
    set_uniform_i32(ctx, program, "u_upscale", upscale);
    set_uniform_f32(ctx, program, "u_fudge", ctx.sim_ctx.collision_fudge);
    texture_bind_texture(ctx, voxels, 0, 0);
    texture_bind_texture(ctx, N::Collision0, 1, 0);
    texture_bind_texture(ctx, N::Workgroup_Mask_8, 2, 0);
    texture_bind_image(ctx, voxels, 0, 1);
    execute_compute(ctx, program, chain(ctx, voxels).size, true);
}

}  // namespace fumorant_simulator
