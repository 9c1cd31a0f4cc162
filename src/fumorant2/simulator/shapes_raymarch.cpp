/*
 * Runs the two compute passes that draw the shapes. do_preraymarch_sdf sizes Render_Accelerator to
 * a quarter of the render extent and fills its handle 1; do_raymarch_sdf reads that handle as a
 * texture while writing one handle of a swap chain, so running the pre-pass first gives it this
 * frame's data. Both choose a program by the deeper shape stack and share set_shape_inputs, which
 * also uploads the shape, particle and force lists. shape_program maps a level and a depth onto
 * the raymarch programs, four levels per stack size. Shadow_Mode_Shapes recolours the shape
 * records for one dispatch and puts them back when it goes out of scope.
 */
#include "fumorant2/simulator/shapes_raymarch.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "fumorant2/simulator/collision.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/injection.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/shape_inputs.h"
#include "fumorant2/simulator/shape_list_buffers.h"
#include "fumorant2/simulator/shape_stack_variant.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/uniform_records.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
using P = Program_Type;

// The pre-pass writes this handle as an image, and the shape pass reads the same handle as a
// texture on unit 2.
constexpr uint32_t accelerator_handle = 1;

// Each axis is clamped to 0..65536, so a negative int64 becomes 0 instead of wrapping to a huge
// unsigned value.
std::array<uint32_t, 2> render_extent(const Simulation_Context& sim) {
    return {uint32_t(std::clamp<int64_t>(sim.render_size[0], 0, 1 << 16)),
            uint32_t(std::clamp<int64_t>(sim.render_size[1], 0, 1 << 16))};
}

// The uniforms and buffers both shape programs read.
void set_shape_inputs(Context& ctx, Program_Type p) {
    Simulation_Context& sim = ctx.sim_ctx;
    set_uniform_u32(ctx, p, "gradient_flags", sim.uniforms_gradients.gradient_flags);
    set_uniform_fields(ctx, p, sim.uniforms_raymarch, "");
    set_uniforms_colliders(ctx, p);
    set_uniforms_emitters(ctx, p);
    // The shape lists go to bindings 0 to 2 and the forces to 3 through the growing buffer, so a
    // long force list is kept whole; forceCount below passes its length.
    upload_shape_lists(sim);
    upload_forces(sim.ssbo_forces, sim.uniforms_forces, 3);
    set_uniform_f32(ctx, p, "time_in_seconds", float(sim.simulation_time));
    set_uniform_i32(ctx, p, "forceCount", int32_t(sim.uniforms_forces.size()));
    // volume_size comes from the Advection texture's actual size, not from num_voxels.
    const auto volume = size_of(ctx, N::Advection);
    set_uniform_f32x3(ctx, p, "volume_size", {float(volume[0]), float(volume[1]), float(volume[2])});
    set_uniform_f32x2(ctx, p, "camera_pixel_offset", {0.5f, 0.5f});
}

// White, non-emissive shapes for the duration of one dispatch.
class Shadow_Mode_Shapes {
public:
    // The copies are taken in the initialiser list even when off; only the destructor's restore
    // depends on on_.
    Shadow_Mode_Shapes(Simulation_Context& sim, bool on)
        : sim_(sim), on_(on), colliders_(sim.collision_uniforms), emitters_(sim.advection_uniforms.emitter) {
        if (!on_) return;
        for (auto& c : sim.collision_uniforms.collider) {
            c.collider_albedo = {1, 1, 1};
            c.collider_emissive = {0, 0, 0};
        }
        for (auto& e : sim.advection_uniforms.emitter) {
            e.emitter_albedo = {1, 1, 1};
            e.emitter_emissive = {0, 0, 0};
        }
    }
    // Assigns the whole saved record back, so any other collider or emitter field changed while
    // the guard lives is undone too.
    ~Shadow_Mode_Shapes() {
        if (!on_) return;
        sim_.collision_uniforms = colliders_;
        sim_.advection_uniforms.emitter = emitters_;
    }
    // Copying is deleted: a copy would restore the saved colours a second time, over later
    // changes.
    Shadow_Mode_Shapes(const Shadow_Mode_Shapes&) = delete;
    Shadow_Mode_Shapes& operator=(const Shadow_Mode_Shapes&) = delete;

private:
    Simulation_Context& sim_;
    bool on_;
    Uniforms_Colliders colliders_;
    decltype(Uniforms_Advect::emitter) emitters_;
};

}  // namespace

// The value shape_stack_variant returns is used only for its offset from L0_2, which is the tier:
// with the levels interleaved, L0_2 + 1 is the Albedo program of the 2-entry tier, not the next
// tier. At depth 6 the step is 2, so Shadow (3) gives L0_2 + 8 + 3.
std::optional<Program_Type> shape_program(Shape_Level level, int64_t depth) {
    const std::optional<Program_Type> l0 = shape_stack_variant(P::Raytrace_Raymarch_SDF_L0_2, depth);
    if (!l0) return std::nullopt;
    // The four levels of one stack size sit next to each other, L0 first.
    const int tier = int(*l0) - int(P::Raytrace_Raymarch_SDF_L0_2);
    return Program_Type(int(P::Raytrace_Raymarch_SDF_L0_2) + 4 * tier + int(level));
}

int64_t shape_stack_depth(const Simulation_Context& sim) {
    return std::max(sim.uniforms_distance_ops_max_depth, sim.uniforms_distance_ops_colliders_max_depth);
}

void do_preraymarch_sdf(Context& ctx) {
    Profile_Block block("Render: Viewport Pre Raymarch SDF");
    const auto [w, h] = render_extent(ctx.sim_ctx);
    // A quarter of each axis, at least 4: 1920x1080 gives 480x270, and 10x10 gives 4x4.
    const uint32_t aw = std::max(4u, w / 4), ah = std::max(4u, h / 4);
    const auto size = size_of(ctx, N::Render_Accelerator);
    // Resized only on change, and before the depth check, so the texture follows the render size
    // even on frames that skip the dispatch.
    if (size[0] != aw || size[1] != ah) texture_change_size(ctx, N::Render_Accelerator, aw, ah, 0);
    const std::optional<Program_Type> program =
        shape_stack_variant(P::Raytrace_Pre_Raymarch_SDF_2, shape_stack_depth(ctx.sim_ctx));
    // Stack deeper than 21: nothing is dispatched and handle 1 keeps its earlier contents.
    if (!program) return;
    const P p = *program;
    bind_animation_textures(ctx, 0);
    texture_bind_image(ctx, N::Render_Accelerator, 0, accelerator_handle);
    set_shape_inputs(ctx, p);
    set_uniform_f32x2(ctx, p, "image_size", {float(aw), float(ah)});
    execute_compute(ctx, p, {aw, ah, 1}, false);
    // Makes the image writes visible to later image loads and texture fetches, such as the shape
    // pass reading handle 1.
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
}

void do_raymarch_sdf(Context& ctx, Program_Type p, Texture_Swap_Chain& target, int64_t read, int64_t write,
                     const Shape_Pass& pass) {
    Profile_Block block("Render: Raymarch SDF");
    Simulation_Context& sim = ctx.sim_ctx;
    // Constructed before set_shape_inputs, so its colours are in place while the uniforms are set;
    // they are restored when the function returns, after the dispatch.
    Shadow_Mode_Shapes shadow_mode(sim, pass.shadow_mode);
    // Units: 0 shadow, 1 Mip0, 2 accelerator, 3 the target's read handle, 4 to 11 animation
    // volumes and masks, 12 opaque geometry; image unit 0 takes the write handle.
    texture_bind_texture(ctx, N::Shadow, 0, 0);
    texture_bind_texture(ctx, N::Mip0, 1, 0);
    texture_bind_texture(ctx, N::Render_Accelerator, 2, accelerator_handle);
    texture_chain_bind_texture(target, 3, read);
    bind_animation_textures(ctx, 4);
    texture_bind_texture(ctx, N::Render_Opaque, 12, 0);
    texture_chain_bind_image(target, 0, write);
    set_shape_inputs(ctx, p);
    set_uniform_bool(ctx, p, "use_accelerator", true);
    set_uniform_bool(ctx, p, "mix_geometry", pass.mix_geometry);
    set_uniform_f32(ctx, p, "render_scattering", pass.render_scattering);
    set_uniform_f32(ctx, p, "render_emissive", pass.render_emissive);
    // Values below 1, including the zero default, become 1.
    set_uniform_i32(ctx, p, "lighting_quality_multiplier", std::max(sim.lighting_quality_multiplier, 1));
    // The written image's own size: a capture may be larger or smaller than the viewport.
    const uint32_t w = target.size[0], h = target.size[1];
    set_uniform_f32x2(ctx, p, "image_size", {float(w), float(h)});
    // Half width rounds up, so an odd width keeps its last column: 1921 gives 961 columns.
    execute_compute(ctx, p, {pass.half_width ? (w + 1) / 2 : w, h, 1}, false);
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
}

}  // namespace fumorant_simulator
