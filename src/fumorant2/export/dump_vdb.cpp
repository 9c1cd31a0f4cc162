/*
 * Exports the fluid as VDB volumes. dump_vdb names the frame's file and creates its folder. It
 * then runs compute passes that mark the blocks holding data above a threshold, and reads the
 * masks and half-float texels back into the run's read-back memory. Finally it builds a volume
 * tree from that capture and queues an asynchronous write. Only one write is in flight at a time:
 * vdb_write_collect waits for the previous write and frees it and its volume before a new tree is
 * built. The state owns that volume until its write is collected.
 */
#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "assetry/assetry.h"
#include "assetry/volume.h"
#include "fumorant2/export/export.h"
#include "fumorant2/export/export_dumps.h"
#include "fumorant2/export/export_paths.h"
#include "spanprof/spanprof.h"
#include "fumorant2/export/readback_arena.h"
#include "fumorant2/export/vdb_transforms.h"
#include "fumorant2/export/vdb_tree_build.h"
#include "fumorant2/export/vdb_write.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/texture_access.h"
#include "runtime/log.h"
#include "vfsys/path.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

// A sharing clone: the writer reads the volume, which lives until its write is collected.
constexpr uint64_t write_shares_volume = 1;
constexpr vfsys::Cache_Policy write_policy{2097152, 8};

bool any_scalar(const nodes::Node_Export_VDB& node) {
    // Any of the four scalar channels turns on the scalar mask and the scalar read-back; velocity
    // is handled on its own.
    return node.export_density || node.export_temperature || node.export_fuel || node.export_flames;
}

// Marks the blocks worth exporting: the scalar mask always, and with velocity the
// velocity blocks under density or flames, grown by one block.
void run_mask_passes(fs::Context& sim, Export_State& state, const nodes::Node_Export_VDB& node,
                     fs::Texture_Name scalar_source, std::array<uint32_t, 3> scalar_size,
                     std::array<uint32_t, 3> velocity_blocks) {
    // With remapping, each channel's threshold is its range minimum; otherwise all four share the
    // node's threshold, so 0.01 gives {0.01, 0.01, 0.01, 0.01}.
    const float t = float(node.threshold);
    const std::array<float, 4> threshold =
        node.remap_values ? std::array<float, 4>{float(node.density_range.min), float(node.temperature_range.min),
                                                 float(node.fuel_range.min), float(node.flames_range.min)}
                          : std::array<float, 4>{t, t, t, t};
    fs::texture_bind_texture(sim, scalar_source, 0, 1);
    fs::texture_chain_bind_image(state.vdb_mask_chain, 0, 0);
    fs::set_uniform_i32x3_from_u32x3(sim, fs::Program_Type::VDB_Mask, "size", scalar_size);
    fs::set_uniform_f32x4(sim, fs::Program_Type::VDB_Mask, "threshold", threshold);
    fs::execute_compute(sim, fs::Program_Type::VDB_Mask, scalar_size, true);
    // Without velocity the velocity masks are not built, and read_back skips them too.
    if (!node.export_velocity) return;

    fs::texture_chain_bind_texture(state.vdb_mask_chain, 0, 0);
    fs::texture_chain_bind_image(state.vdb_velocity_mask_chain, 0, 1);
    fs::set_uniform_i32x3_from_u32x3(sim, fs::Program_Type::VDB_Mask_Velocity, "size", velocity_blocks);
    // The factor is 2 when an upscaler is set and 1 otherwise, matching the choice of the upscaled
    // scalar source in dump_vdb.
    fs::set_uniform_i32(sim, fs::Program_Type::VDB_Mask_Velocity, "upscale",
                        sim.sim_ctx.upscaling != fs::Upscaler_Setting::None ? 2 : 1);
    fs::execute_compute(sim, fs::Program_Type::VDB_Mask_Velocity, velocity_blocks, true);

    fs::texture_chain_bind_texture(state.vdb_velocity_mask_chain, 0, 1);
    fs::texture_chain_bind_image(state.vdb_velocity_mask_chain, 0, 0);
    fs::set_uniform_i32x3_from_u32x3(sim, fs::Program_Type::VDB_Mask_Dilate, "size", velocity_blocks);
    fs::execute_compute(sim, fs::Program_Type::VDB_Mask_Dilate, velocity_blocks, true);
}

void read_texture(fs::Handle texture, std::array<uint32_t, 3> size, GLenum format, GLenum type, void* out,
                  size_t out_size) {
    // Reads the whole level-0 region into out. out_size bounds the write, so a buffer that is too
    // small makes GL refuse the read rather than overrun it.
    glGetTextureSubImage(GLuint(texture), 0, 0, 0, 0, GLsizei(size[0]), GLsizei(size[1]), GLsizei(size[2]), format,
                         type, GLsizei(out_size), out);
}

// Straight into the run's read-back memory; the GPU work before it is waited for.
void read_back(fs::Context& sim, Export_State& state, const nodes::Node_Export_VDB& node,
               fs::Texture_Name scalar_source, std::array<uint32_t, 3> scalar_size,
               std::array<uint32_t, 3> velocity_size) {
    // With no pixel pack buffer bound, the reads below land in client memory rather than at a
    // buffer offset.
    glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // The previous pack alignment is saved and restored at the end, so other read-backs keep their
    // setting.
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);  // mask rows are not multiples of four bytes
    if (any_scalar(node)) {
        read_texture(state.vdb_mask_chain.current_handle, mask_block_counts(scalar_size), GL_RED_INTEGER,
                     GL_UNSIGNED_BYTE, state.vdb_mask.data(), state.vdb_mask.size());
    }
    if (node.export_velocity) {
        read_texture(state.vdb_velocity_mask_chain.current_handle, mask_block_counts(velocity_size), GL_RED_INTEGER,
                     GL_UNSIGNED_BYTE, state.vdb_velocity_mask.data(), state.vdb_velocity_mask.size());
    }
    // The scalar texels come from slot 1 of the source's chain, while velocity is read from its
    // current handle.
    if (any_scalar(node)) {
        read_texture(fs::chain_handle(fs::chain(sim, scalar_source), 1), scalar_size, GL_RGBA, GL_HALF_FLOAT,
                     state.vdb_data.data(), state.vdb_data.size_bytes());
    }
    if (node.export_velocity) {
        read_texture(fs::chain(sim, fs::Texture_Name::Velocity).current_handle, velocity_size, GL_RGBA, GL_HALF_FLOAT,
                     state.vdb_velocity_data.data(), state.vdb_velocity_data.size_bytes());
    }
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

// Each 64-bit word is one RGBA half-float texel; this views those words as bytes without copying.
std::span<const uint8_t> bytes_of(std::span<const uint64_t> texels) {
    return {reinterpret_cast<const uint8_t*>(texels.data()), texels.size_bytes()};
}

Vdb_Capture capture_of(const fs::Simulation_Context& sc, const Export_State& state, const Vdb_Grid_Transforms& xf,
                       std::array<uint32_t, 3> scalar_size, std::array<uint32_t, 3> velocity_size) {
    Vdb_Capture c;
    // The frame is the simulator's step count, not the node's export counter.
    c.frame = int32_t(sc.steps);
    c.time = float(sc.simulation_time);
    c.version = program_version;  // the volume files carry the version that wrote them
    for (int a = 0; a < 3; ++a) {
        c.scalar_size[a] = scalar_size[size_t(a)];
        c.velocity_size[a] = velocity_size[size_t(a)];
    }
    c.upscaling = sc.upscaling != fs::Upscaler_Setting::None ? 1 : 0;
    std::memcpy(c.scalar_transform, xf.scalar, sizeof xf.scalar);
    std::memcpy(c.velocity_transform, xf.velocity, sizeof xf.velocity);
    c.mask = state.vdb_mask;
    c.velocity_mask = state.vdb_velocity_mask;
    // These are views over the state's read-back memory and are valid only while the state keeps
    // it.
    c.data = bytes_of(state.vdb_data);
    c.velocity_data = bytes_of(state.vdb_velocity_data);
    return c;
}

}  // namespace

bool vdb_write_collect(Export_State* state) {
    assetry::Status status = assetry::Status::COMPLETED;
    // With no write in flight the status stays COMPLETED, so a first call, or one right after a
    // collect, succeeds.
    if (state->vdb_write != nullptr) {
        assetry::wait(state->vdb_write);
        status = assetry::poll(state->vdb_write);
        assetry::dispose(state->vdb_write);
        state->vdb_write = nullptr;
    }
    // The volume is freed only after its write has been waited for and disposed, since that write
    // shares it.
    if (state->vdb_volume != nullptr) assetry::volume_free(state->vdb_volume);
    state->vdb_volume = nullptr;
    if (status == assetry::Status::COMPLETED) return true;
    runtime::log_error("A VDB file write ended with status {}", int64_t(status));
    return false;
}

bool dump_vdb(Export_Context* ctx, fs::Context* simulator, nodes::Node_Export_VDB* node) {
    const spanprof::Zone zone("Export: Dump VDB");
    const Export_Host& host = ctx->host;
    Export_State& state = ctx->state;
    if (simulator == nullptr || host.assets == nullptr) return false;
    fs::Context& sim = *simulator;
    const fs::Simulation_Context& sc = sim.sim_ctx;

    // absolute_frames numbers files by simulation step, otherwise by this node's export count; for
    // example, the third export at step 120 is numbered 120 or 2.
    const int64_t frame = node->absolute_frames ? sc.steps : node->num_exported_frames;
    const std::string path = get_export_node_filename(host, node, frame, 0);
    if (!path.empty()) vfsys::mkdir_all(host.vfsys, vfsys::path_dirname(host.vfsys, path));

    const fs::Texture_Name scalar_source =
        sc.upscaling != fs::Upscaler_Setting::None ? fs::Texture_Name::Advection_Upscaled : fs::Texture_Name::Advection;
    // vdb_captured is set as soon as the memory fits, even when the path turns out empty below.
    if (!volume_readback_fit(&state, sim)) return false;
    state.vdb_captured = true;
    const std::array<uint32_t, 3> scalar_size = fs::size_of(sim, scalar_source);
    const std::array<uint32_t, 3> velocity_size = fs::size_of(sim, fs::Texture_Name::Velocity);

    // The scalar mask pass runs over the full scalar size, while the velocity passes run over the
    // block counts of the velocity size.
    run_mask_passes(sim, state, *node, scalar_source, scalar_size, mask_block_counts(velocity_size));
    read_back(sim, state, *node, scalar_source, scalar_size, velocity_size);
    // An empty file name fails the frame after the read-back, with no file written and no counter
    // change.
    if (path.empty()) return false;

    const Vdb_Grid_Transforms transforms = vdb_grid_transforms({
        .coordinate_system = node->coordinate_system,
        .length_units = node->length_units,
        .upscaling = sc.upscaling != fs::Upscaler_Setting::None ? 1 : 0,
        .voxel_size = sc.voxel_size,
        .num_voxels = sc.num_voxels,
        .zero_position_in_units = sc.zero_position_in_units,
        .import_inverse = linked_import_inverse(node),
    });

    // The previous write must finish before the new tree is built; a failure of that earlier write
    // fails this frame too.
    if (!vdb_write_collect(&state)) return false;

    Vdb_Tree_Result built = vdb_tree_build(
        *node, capture_of(sc, state, transforms, scalar_size, velocity_size), host.assets->taskpool_ctx);
    if (built.error != Vdb_Tree_Error::None) {
        runtime::log_error("Cannot build the VDB volume: {}", vdb_tree_error_text(built.error));
        return false;
    }
    // Ownership moves from the build result to the state, which frees the volume in
    // vdb_write_collect.
    state.vdb_volume = built.volume.release();
    state.vdb_write = assetry::write_request(host.assets, assetry::Write{path}, "VDB", state.vdb_volume,
                                             write_shares_volume, write_policy);
    // If the write cannot be queued, the volume stays in the state for the next collect to free;
    // no path is recorded and the counter stays.
    if (state.vdb_write == nullptr) return false;
    state.output_paths.push_back(path);
    node->num_exported_frames += 1;
    return true;
}

}  // namespace fumorant2
