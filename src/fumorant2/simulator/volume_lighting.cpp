/*
 * Lights the simulation volume into the `Shadow` texture and rebuilds the mip levels used for
 * scattering and bloom. `do_lighting_and_scattering` injects the particles and builds the mips. It
 * then either fills `Shadow` with a constant in unlit mode, or sets each light's uniforms on one
 * of three lighting program variants and dispatches one compute pass per light, with an optional
 * separable blur afterwards. When idle work is skipped, a ring reach volume is built first so the
 * passes can omit occlusion-ring reads that add nothing. Texture units bound once in
 * `bind_lighting_inputs` serve every light pass.
 */
#include "fumorant2/simulator/volume_lighting.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

#include <fmt/format.h>

#include "binser/names.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/gpu_particles_injection.h"
#include "fumorant2/simulator/mip_pyramid.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/texture_access.h"

namespace fumorant_simulator {

namespace {

using N = Texture_Name;
using P = Program_Type;

constexpr float degrees = 3.1415927f / 180.0f;

enum Light_Mode : int32_t { directional = 0, point = 1, spot = 2, ambient = 3, initial_only = 4 };

// A multiplier of 0 or below counts as 1, so the divisions by it in `lit_extent` and the blur
// radius never divide by zero.
int32_t quality_of(const Simulation_Context& sim) { return std::max(sim.lighting_quality_multiplier, 1); }

// Integer division: a 256 x 256 x 128 `Shadow` at quality 2 dispatches 128 x 128 x 64, and an odd
// size such as 255 truncates to 127.
std::array<uint32_t, 3> lit_extent(const Context& ctx) {
    const auto n = size_of(ctx, N::Shadow);
    const auto q = uint32_t(quality_of(ctx.sim_ctx));
    return {n[0] / q, n[1] / q, n[2] / q};
}

// Azimuth turns from +y toward +x and elevation lifts toward +z. Azimuth 90 with elevation 0 gives
// (1, 0, 0); elevation 90 gives (0, 0, 1) up to rounding.
std::array<float, 3> direction(float azimuth, float elevation) {
    const float a = azimuth * degrees, e = elevation * degrees;
    return {std::sin(a) * std::cos(e), std::cos(a) * std::cos(e), std::sin(e)};
}

std::array<float, 3> scaled(std::array<float, 3> v, float s) { return {v[0] * s, v[1] * s, v[2] * s}; }

// Exact equality on every field listed, so a directional light counts as the sky's sun only when
// it matches it in all of them.
bool same_light(const Directional_Light_Data& a, const Directional_Light_Data& b) {
    return a.azimuth == b.azimuth && a.elevation == b.elevation && a.intensity == b.intensity && a.color == b.color &&
           a.inherit_sun == b.inherit_sun;
}

// Converts world units to voxels: with `zero_position_in_units` 5 on an axis and voxel size 0.5,
// position 0 maps to 10.
std::array<float, 3> voxel_position(const Simulation_Context& sim, std::array<float, 3> position) {
    return {(position[0] + sim.zero_position_in_units[0]) / sim.voxel_size,
            (position[1] + sim.zero_position_in_units[1]) / sim.voxel_size,
            (position[2] + sim.zero_position_in_units[2]) / sim.voxel_size};
}

void set_common_uniforms(Context& ctx, P p) {
    const Simulation_Context& sim = ctx.sim_ctx;
    const Shading_Context& sh = ctx.shading_ctx;
    const auto f = [&](std::string_view name, float v) { set_uniform_f32(ctx, p, name, v); };
    f("shadowing_intensity", sh.shadowing_intensity / 100);
    f("shapes_shadowing_intensity", sim.capture_data.shapes_cast_shadows ? sh.shapes_shadowing_intensity / 100 : 0.0f);
    f("spread", sh.shadow_softness / 100);
    f("quality_multiplier", float(quality_of(sim)));
    f("upscale", 1);
    f("inverse_upscale", 1);
    // `models` holds pointers; any non-null one, or particles being on, forces complete lighting.
    const bool any_model = std::any_of(sim.models.begin(), sim.models.end(), [](const Model* m) { return m; });
    set_uniform_bool(ctx, p, "force_complete_lighting", sim.particles_data.has_particles || any_model);
    f("max_shadow_density", sh.max_shadow_density);
    set_uniform_f32x3(ctx, p, "viewdir", sim.cam_f);
    // Shifted by half the grid: with 128 voxels on an axis, a camera coordinate of 0 becomes 64.
    set_uniform_f32x3(ctx, p, "viewpos",
                      {sim.cam_pos[0] + 0.5f * float(sim.num_voxels[0]), sim.cam_pos[1] + 0.5f * float(sim.num_voxels[1]),
                       sim.cam_pos[2] + 0.5f * float(sim.num_voxels[2])});
    set_uniform_f32x3(ctx, p, "extinction_color",
                      {1 - sh.extinction_color[0], 1 - sh.extinction_color[1], 1 - sh.extinction_color[2]});
    f("powder_intensity", sh.powder_intensity / 100);
    f("mopf_attenuation", sh.mopf_attenuation / 100);
    f("mopf_contribution", sh.mopf_contribution / 100);
    f("mopf_phase_attenuation", sh.mopf_phase_attenuation / 100);
    // Scaled so that 100 percent gives 0.995 rather than 1.
    f("mopf_phase_excentricity", sh.mopf_phase_excentricity / 100 * 0.995f);
    set_uniform_i32(ctx, p, "mopf_octaves", int32_t(sh.mopf_octaves));
    f("masking_low_freq", sh.masking_low_freq / 100);
    f("masking_med_freq", sh.masking_med_freq / 100);
    f("masking_hi_freq", sh.masking_hi_freq / 100);
    // With 50, 30 and 20 percent the sum is 1 and the factor is 1 / 1.001. With all three at 0,
    // the 0.001 keeps it finite at 1000.
    f("masking_normalization", 1 / ((sh.masking_low_freq + sh.masking_med_freq + sh.masking_hi_freq) / 100 + 0.001f));
}

}  // namespace

void set_lighting_common_uniforms(Context& ctx) {
    // Each variant gets the same values, since `light_program` may pick any of them for a given
    // light.
    for (P p : {P::Lighting_Simple, P::Lighting_Simple_Directional, P::Lighting_Simple_Skip_Rings})
        set_common_uniforms(ctx, p);
}

void bind_lighting_inputs(Context& ctx) {
    // Layer 1 of `Advection` goes to units 0 and 5 and the four mips take units 1 to 4;
    // `do_lighting` puts the ring reach on unit 8.
    texture_bind_texture(ctx, N::Advection, 0, 1);
    texture_bind_texture(ctx, N::Advection, 5, 1);
    uint32_t unit = 1;
    for (N mip : {N::Mip0, N::Mip1, N::Mip2, N::Mip3}) texture_bind_texture(ctx, mip, unit++, 0);
    texture_bind_texture(ctx, N::Shadow, 6, 0);
    texture_bind_texture(ctx, N::Render_Sky_Palette, 7, 0);
    // `Shadow` is sampled at unit 6 and also bound as image 0 for the light passes.
    texture_bind_image(ctx, N::Shadow, 0, 0);
}

bool set_light_uniforms(Context& ctx, Program_Type p, std::string_view direction_name, const Light_Data& light,
                        const Lighting_Switches& sw) {
    const Simulation_Context& sim = ctx.sim_ctx;
    const Skybox_Data& sky = ctx.shading_ctx.skybox_data;
    return std::visit(
        [&](const auto& l) {
            using T = std::decay_t<decltype(l)>;
            if constexpr (std::is_same_v<T, Ambient_Light_Data>) {
                // Returning false makes `do_lighting` skip the light without dispatching; ambient
                // light is also left out of the shadow cache pass.
                if (sw.skip_ambient || sw.shadow_cache_pass) return false;
                set_uniform_i32(ctx, p, "light_mode", ambient);
                set_uniform_f32x3(ctx, p, "ambient_color", scaled(l.color, l.light_intensity));
                set_uniform_f32(ctx, p, "ambient_shadowing", l.shadowing / 100);
                set_uniform_f32x3(ctx, p, "ambient_occlusion_color",
                                  {l.light_intensity * l.color[0] * l.occlusion_color[0],
                                   l.light_intensity * l.color[1] * l.occlusion_color[1],
                                   l.light_intensity * l.color[2] * l.occlusion_color[2]});
                // Sky inheritance needs a sun and a drawn background; otherwise it is 0.
                const bool sky_light = sky.has_sun && sky.background_style != Background_Style::None;
                set_uniform_f32(ctx, p, "ambient_inherit_sky", sky_light ? l.inherit_sky / 100 : 0.0f);
                // Set to 0 here and for point and spot lights, so a value set for a sun light
                // earlier on the same program is not reused.
                set_uniform_f32(ctx, p, "light_inherit_sun", 0);
                return true;
            } else {
                if (sw.skip_direct) return false;
                set_uniform_f32x3(ctx, p, "light_color", scaled(l.color, l.intensity));
                if constexpr (std::is_same_v<T, Directional_Light_Data>) {
                    set_uniform_i32(ctx, p, "light_mode", directional);
                    set_uniform_f32x3(ctx, p, direction_name, direction(l.azimuth, l.elevation));
                    const bool sun = sky.has_sun && same_light(sky.sun_light_data, l);
                    set_uniform_f32(ctx, p, "light_inherit_sun", sun ? l.inherit_sun / 100 : 0.0f);
                } else {
                    set_uniform_f32x3(ctx, p, "light_position", voxel_position(sim, l.position));
                    set_uniform_f32(ctx, p, "light_bulb_size", l.bulb_size);
                    set_uniform_f32(ctx, p, "light_inherit_sun", 0);
                    set_uniform_i32(ctx, p, "light_mode", std::is_same_v<T, Spot_Light_Data> ? spot : point);
                    if constexpr (std::is_same_v<T, Spot_Light_Data>) {
                        set_uniform_f32(ctx, p, "light_cone_ramp", l.penumbra_ramp);
                        // Cosines of the half-angles: a 60-degree cone with a 20-degree penumbra
                        // gives cos 30 = 0.866 and cos 20 = 0.940. A penumbra wider than the cone
                        // clamps the inner angle to 0, whose cosine is 1.
                        set_uniform_f32(ctx, p, "opening_angle", std::cos(0.5f * l.cone_angle * degrees));
                        set_uniform_f32(ctx, p, "opening_angle_pen",
                                        std::cos(0.5f * std::max(l.cone_angle - l.penumbra_angle, 0.0f) * degrees));
                        set_uniform_f32x3(ctx, p, direction_name, direction(l.azimuth, l.elevation));
                    }
                }
                return true;
            }
        },
        light);
}

namespace {

// Rounds toward negative infinity for positive `b`: floor_div(-1, 8) is -1 and floor_div(-9, 8) is
// -2, where plain division gives 0 and -1.
int32_t floor_div(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

struct Block_Range {
    std::array<int32_t, 3> low, high;
};

// The blocks, relative to a voxel's own, that the filtered reads of an occlusion ring of
// `radius` around any voxel of the block can touch. Its taps sit at radius * (-1, 0, 1)
// per axis from v + 0.25 radius viewdir in texel space, and a read touches the texel at or
// below its point and the next one; one texel more on either side covers the rounding of
// the texture coordinate. No range for a view direction too long to bound that way.
std::optional<Block_Range> ring_blocks(float radius, std::array<float, 3> viewdir) {
    constexpr int32_t b = ring_block_size;
    Block_Range range;
    for (int a = 0; a < 3; ++a) {
        const float centre = 0.25f * radius * viewdir[a];
        // A NaN fails the comparison too, so a non-finite view direction also gives no range.
        if (!(std::abs(centre) < 1e4f)) return std::nullopt;
        const int32_t c = int32_t(std::floor(centre)), r = int32_t(radius);
        // The low bound is floor((c - r - 1) / b) and the high bound is ceil((c + r + 2) / b). For
        // example, radius 4 with a view component of -1 gives c = -1 and r = 4, so the low bound
        // is floor(-6 / b) and the high bound is ceil(5 / b).
        range.low[a] = floor_div(c - r - 1, b);
        range.high[a] = floor_div(b - 1 + c + r + 2, b);
    }
    return range;
}

// With idle work skipped, the light passes leave out the occlusion rings' reads where
// they can only add 0. That needs the ring reach volume of this voxel texture; false,
// with nothing dispatched, where it cannot be built (a program or a texture missing or
// sized for another grid, or a view direction that bounds nothing).
bool build_ring_reach(Context& ctx) {
    // Every program needs a nonzero handle, and `Shadow` must match the voxel grid. The occupancy
    // and reach textures must hold one texel per block.
    if (!ctx.skip_idle_work) return false;
    for (P p : {P::Lighting_Simple_Directional, P::Lighting_Simple_Skip_Rings, P::Lighting_Ring_Occupancy,
                P::Lighting_Ring_Reach})
        if (ctx.programs[size_t(p)].handle == 0) return false;
    const auto voxels = size_of(ctx, N::Advection);
    std::array<uint32_t, 3> blocks;
    // Block counts round up: a grid of 2b + 1 voxels on an axis needs 3 blocks of b.
    for (int a = 0; a < 3; ++a) blocks[a] = (voxels[a] + ring_block_size - 1) / ring_block_size;
    if (size_of(ctx, N::Shadow) != voxels || size_of(ctx, N::Lighting_Ring_Occupancy) != blocks ||
        size_of(ctx, N::Lighting_Ring_Reach) != blocks)
        return false;
    struct Ring {
        float radius;
        std::string_view low, high;
    };
    constexpr Ring rings[] = {{2, "ring0_low", "ring0_high"}, {4, "ring1_low", "ring1_high"},
                              {8, "ring2_low", "ring2_high"}};
    std::array<Block_Range, 3> ranges;
    for (size_t i = 0; i < 3; ++i) {
        const auto range = ring_blocks(rings[i].radius, ctx.sim_ctx.cam_f);
        // Any ring without a range drops the whole acceleration before anything is dispatched.
        if (!range) return false;
        ranges[i] = *range;
    }
    Profile_Block block("Render: Ring Reach");
    texture_bind_texture(ctx, N::Advection, 0, 1);
    texture_bind_image(ctx, N::Lighting_Ring_Occupancy, 0, 0);
    // Block occupancy is built from `Advection` first; the reach pass then reads it at unit 0
    // together with each ring's block range.
    execute_compute(ctx, P::Lighting_Ring_Occupancy, blocks, true);
    for (size_t i = 0; i < 3; ++i) {
        set_uniform_i32x3(ctx, P::Lighting_Ring_Reach, rings[i].low, ranges[i].low);
        set_uniform_i32x3(ctx, P::Lighting_Ring_Reach, rings[i].high, ranges[i].high);
    }
    texture_bind_texture(ctx, N::Lighting_Ring_Occupancy, 0, 0);
    texture_bind_image(ctx, N::Lighting_Ring_Reach, 0, 0);
    execute_compute(ctx, P::Lighting_Ring_Reach, blocks, true);
    return true;
}

// A directional light's pass runs the variant built for that mode alone, the other
// lights' the variant for every mode; both leave out the empty rings.
P light_program(const Light_Data& light, bool skip_rings) {
    if (!skip_rings) return P::Lighting_Simple;
    return std::holds_alternative<Directional_Light_Data>(light) ? P::Lighting_Simple_Directional
                                                                 : P::Lighting_Simple_Skip_Rings;
}

void light_pass(Context& ctx, P p, bool initial, bool occlusion_cache) {
    set_uniform_bool(ctx, p, "initial_pass", initial);
    set_uniform_bool(ctx, p, "no_raymarch_mips", false);
    set_uniform_bool(ctx, p, "pure_shadow", false);
    set_uniform_bool(ctx, p, "occlusion_cache", occlusion_cache);
    set_uniform_f32(ctx, p, "quality_multiplier", float(quality_of(ctx.sim_ctx)));
    execute_compute(ctx, p, lit_extent(ctx), true);
}

void blur(Context& ctx, Program_Type program, Texture_Name from, int64_t from_offset, Texture_Name to,
          int64_t to_offset) {
    texture_bind_texture(ctx, from, 0, from_offset);
    texture_bind_image(ctx, to, 0, to_offset);
    execute_compute(ctx, program, lit_extent(ctx), true);
}

void blur_lighting(Context& ctx) {
    Profile_Block outer("Render: Blur Lighting Pass");
    Profile_Block inner("Render: Blur Lighting");
    // Layer 1 of `Velocity` serves as scratch for the blur and is zeroed first.
    do_set_value(ctx, N::Velocity, 1, 0);
    // The radius is in lit texels: scattering 2 at quality 2 with voxel size 0.5 gives 2.
    const float radius = ctx.shading_ctx.shadowing_scattering / (float(quality_of(ctx.sim_ctx)) * ctx.sim_ctx.voxel_size);
    for (P program : {P::Lighting_X_Blur, P::Lighting_Y_Blur, P::Lighting_Z_Blur}) {
        set_uniform_f32(ctx, program, "radius", radius);
        set_uniform_f32(ctx, program, "quality_multiplier", float(quality_of(ctx.sim_ctx)));
    }
    // The three axis passes ping-pong between `Shadow` layer 0 and `Velocity` layer 1, so the Z
    // result lands in `Velocity` and is copied back to `Shadow`.
    blur(ctx, P::Lighting_X_Blur, N::Shadow, 0, N::Velocity, 1);
    blur(ctx, P::Lighting_Y_Blur, N::Velocity, 1, N::Shadow, 0);
    blur(ctx, P::Lighting_Z_Blur, N::Shadow, 0, N::Velocity, 1);
    texture_chain_copy3D(ctx, N::Velocity, 1, N::Shadow, 0);
}

void do_lighting(Context& ctx, const Lighting_Switches& sw) {
    {
        Profile_Block block("Render: Lighting");
        // Runs before `bind_lighting_inputs` because building the reach rebinds texture unit 0 and
        // image 0 to its own textures; the later bindings restore them for the light passes.
        const bool skip_rings = build_ring_reach(ctx);
        set_lighting_common_uniforms(ctx);
        bind_lighting_inputs(ctx);
        if (skip_rings) texture_bind_texture(ctx, N::Lighting_Ring_Reach, 8, 0);
        bool dispatched = false;
        const auto& lights = ctx.shading_ctx.lights_data;
        for (size_t i = 0; i < lights.size(); ++i) {
            Profile_Block light_block(fmt::format("Render: Light {}", i));
            const P p = light_program(lights[i], skip_rings);
            if (!set_light_uniforms(ctx, p, "dir", lights[i], sw)) continue;
            // Only the first light actually dispatched is the initial pass; skipped lights do not
            // count.
            light_pass(ctx, p, !dispatched, sw.shadow_cache_pass);
            dispatched = true;
        }
        if (!dispatched) {
            // When every light is skipped, one `initial_only` pass still gives `Shadow` its
            // initial pass.
            const P p = skip_rings ? P::Lighting_Simple_Skip_Rings : P::Lighting_Simple;
            set_uniform_i32(ctx, p, "light_mode", initial_only);
            light_pass(ctx, p, true, sw.shadow_cache_pass);
        }
    }
    // The blur runs once after all lights, and only when scattering is positive.
    if (ctx.shading_ctx.shadowing_scattering > 0) blur_lighting(ctx);
}

void scattering(Context& ctx, const Lighting_Switches& sw, bool bloom) {
    Profile_Block block("Render: Scattering");
    // Mip 0 is rebuilt here after `Shadow` has been lit or set, now with its first flag false.
    do_mip0(ctx, false, false, sw.skip_flames_scattering);
    do_mip_inject_colliders(ctx, sw.skip_shapes_emission, sw.skip_particles_scattering);
    if (!bloom) return;
    do_mip1(ctx);
    do_mip2(ctx);
    do_mip3(ctx);
    // Bloom is left out in unlit mode. Without bloom, only mip 0 and the colliders are injected.
    if (!ctx.sim_ctx.unlit_mode) do_mip_bloom(ctx);
}

}  // namespace

void do_set_value(Context& ctx, Texture_Name name, int64_t offset, float value) {
    Profile_Block block(fmt::format("Sim: Set Value Texture {}", binser::enum_name(name)));
    // All four channels get the value, over the texture's whole size.
    set_uniform_f32x4(ctx, P::Init, "init_value", {value, value, value, value});
    texture_bind_image(ctx, name, 0, offset);
    execute_compute(ctx, P::Init, size_of(ctx, name), true);
}

void do_lighting_and_scattering(Context& ctx, const Lighting_Switches& sw) {
    {
        Profile_Block block("Render: Lighting");
        // The particles' light and occlusion, which the first mip level reads.
        if (ctx.sim_ctx.particles_data.has_particles) {
            do_inject_particles_color(ctx);
            do_inject_shadow_particles(ctx);
        }
        do_mip0(ctx, true, false, sw.skip_flames_scattering);
        do_mip_fill_accelerator(ctx);
        // With `emissive_only`, no light pass runs and scattering builds no coarser mips or bloom.
        if (!sw.emissive_only) {
            do_mip1(ctx);
            do_mip2(ctx);
            do_mip2_shadow(ctx);
            do_mip3(ctx);
            // Unlit mode fills `Shadow` with 5 everywhere in place of the light passes.
            if (ctx.sim_ctx.unlit_mode)
                do_set_value(ctx, N::Shadow, 0, 5.0f);
            else
                do_lighting(ctx, sw);
        }
    }
    scattering(ctx, sw, !sw.emissive_only);
}

}  // namespace fumorant_simulator
