#pragma once
// The simulator context: the one record that owns every GPU resource of the simulator
// (texture chains, programs, samplers, framebuffers, storage buffers) and hands them to
// every simulator operation. One instance lives for the whole program; start-up fills it
// (check_and_fix_textures, resources.h) and shutdown empties it. Main thread only.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "fumorant2/simulator/backplate_load.h"
#include "fumorant2/simulator/gpu_particles_context.h"
#include "fumorant2/simulator/model_arena.h"
#include "fumorant2/simulator/model_records.h"
#include "fumorant2/simulator/program_table.h"
#include "fumorant2/simulator/shader_preprocess.h"
#include "fumorant2/simulator/simulation_context.h"
#include "fumorant2/simulator/texture_chain.h"
#include "fumorant2/simulator/volume_sizing.h"

namespace vfsys {
struct Context;
}
namespace assetry {
struct Context;
}

namespace fumorant_simulator {

// Start-up progress shared with the splash screen's thread: the fraction of programs
// built, and a flag raised after every update.
struct Splash_Progress {
    std::atomic<double> progress = 0.0;
    std::atomic<bool> present = false;
};

inline void publish_splash_progress(Splash_Progress* splash, double progress) {
    if (splash == nullptr) return;
    splash->progress.exchange(progress);
    splash->present.exchange(true);
}

inline constexpr int64_t vorticles_pool_size = 512;

struct Framebuffer {
    uint32_t handle = 0;
};

struct Context {
    std::array<Texture_Swap_Chain, texture_name_count> textures = {};
    // Called between long passes so that the UI can keep drawing; does nothing until the
    // application installs its pump.
    void (*yield)() = nullptr;
    // The application's playback mapping for imported models; frame 0 until it is set.
    Animation_Frame_Indices animation_frame_indices = nullptr;
    Handle current_bound_program = 0;
    std::array<Program, program_type_count> programs = {};
    std::array<Handle, sampler_mode_count> sampler_handles = {};
    // Bytes of sim_ctx.ssbo_soit_volume, which follows the render size.
    int64_t ssbo_soit_volume_size = 0;
    uint32_t framebuffer = 0;   // one colour draw buffer
    uint32_t framebuffer5 = 0;  // five colour draw buffers, for particle rendering
    uint32_t depthbuffer = 0;   // follows the render size
    std::unique_ptr<Framebuffer> voxelization_multiview_framebuffer;
    // The setup records, rewritten by the setup every frame.
    Simulation_Context sim_ctx;
    Shading_Context shading_ctx;
    GPU_Particles_Context gpu_particles_ctx;
    // The setup hash: [0] the running hash of this frame, [1] the previous frame's.
    std::array<uint64_t, 2> hashes = {};
    vfsys::Context* vfsys_ctx = nullptr;
    assetry::Context* assetry_ctx = nullptr;
    Splash_Progress* splash_ctx = nullptr;
    // Where program sources come from: the built-in texts unless a test says otherwise.
    const Shader_Library* shader_library = nullptr;
    // Set while the emitter shape trees are too deep to inject, so the error is reported
    // once per stretch of such steps.
    bool shape_depth_reported = false;
    // Passes leave out work where it provably changes nothing (the cubic interpolation of
    // an advection source box that holds only zeros); off, they run the plain way, which
    // tests compare against.
    bool skip_idle_work = true;
    // The indirect dispatch arguments of the full advection program after the boxed one, of
    // the base and the upscaled pass (made on first use): the whole grid's group counts
    // when a group's source box did not fit in shared memory, else zero.
    std::array<uint32_t, 2> ssbo_advection_full_dispatch = {};
    // Bit l set: the last collision preparation left solver level l's mask open
    // everywhere (no blocked face, and on level 0 no collider on the fluid) with the
    // shortcuts on, so the solver runs that level with programs that read no openness.
    // Every other writer of the masks (reset, resize) leaves them open.
    uint32_t open_collision_levels = 0;
    // The sizing the volume textures last took, and the one they could not take: the
    // frames that ask for that one are not simulated, and it is not tried again until
    // another sizing has been asked for. The setup reads both to go back to the grid the
    // textures have.
    std::optional<Volume_Sizing> fitted_volume_sizing;
    std::optional<Volume_Sizing> refused_volume_sizing;
    Backplate_Load backplate_load;
    // The size each model slot's distance field had when it was last cleared whole; the
    // masked clear only knows what the previous frame wrote, so a slot of a new size, or
    // one this context never used, is cleared whole first.
    std::array<std::array<uint32_t, 3>, 4> model_field_cleared_sizes = {};
    // The anisotropic Kuwahara sector kernels in K0_Texture: made once, blurred again
    // whenever the sharpness changes (-1: never blurred).
    bool stylize_kernel_built = false;
    float stylize_kernel_sharpness = -1.0f;
};

}  // namespace fumorant_simulator
