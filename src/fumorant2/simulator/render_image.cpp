#include "fumorant2/simulator/render_image.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include "binser/names.h"
#include "fumorant2/simulator/alpha_utils.h"
#include "fumorant2/simulator/bloom.h"
#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/geometry_render.h"
#include "fumorant2/simulator/gpu_particles_lighting.h"
#include "fumorant2/simulator/ground.h"
#include "fumorant2/simulator/mip_pyramid.h"
#include "fumorant2/simulator/postprocess.h"
#include "fumorant2/simulator/profile_block.h"
#include "fumorant2/simulator/render_background.h"
#include "fumorant2/simulator/render_backplate.h"
#include "fumorant2/simulator/shapes_raymarch.h"
#include "fumorant2/simulator/stylize.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/volume_lighting.h"
#include "runtime/log.h"

namespace fumorant_simulator {

namespace {

using C = Capture_Type;
using L = Render_Layer;
using N = Texture_Name;
using P = Program_Type;

enum class Capture_Kind : uint8_t { Volume, Data, Shapes };
// The shading of shapes: a fixed level, or the capture's `shapes_rendering` mode.
enum class Level_Choice : uint8_t { Lit, Albedo, Black, By_Mode };

struct Capture_Switches {
    Render_Layer layer = L::Render_Combined;
    // The full ray-marcher with every layer; else the light-weight one.
    bool full = true;
    Lighting_Switches exclusions;
    // No scattering on shapes and geometry.
    bool no_scattering = true;
    float render_emissive = 0;
    float composite_background = 0;
    Level_Choice level = Level_Choice::By_Mode;
    Capture_Kind kind = Capture_Kind::Volume;
};

constexpr Lighting_Switches no_exclusions{};
constexpr Lighting_Switches light_only{.skip_ambient = true, .skip_direct = true};
constexpr Lighting_Switches emission_only{.skip_ambient = true,
                                          .skip_direct = true,
                                          .skip_flames_scattering = true,
                                          .skip_shapes_emission = true,
                                          .skip_particles_scattering = true};
constexpr Lighting_Switches direct_only{
    .skip_ambient = true, .skip_flames_scattering = true, .skip_shapes_emission = true};
constexpr Lighting_Switches ambient_only{
    .skip_direct = true, .skip_flames_scattering = true, .skip_shapes_emission = true};
// The volume's light layers leave the particles' scattering out; the shapes' keep it.
constexpr Lighting_Switches without_particles(Lighting_Switches s) {
    s.skip_particles_scattering = true;
    return s;
}
constexpr Lighting_Switches shapes_emission{
    .skip_ambient = true, .skip_direct = true, .skip_flames_scattering = true, .emissive_only = true};

constexpr Capture_Switches volume(L layer, bool full, Lighting_Switches exclusions, bool no_scattering,
                                  float render_emissive, float composite_background, Level_Choice level) {
    return {layer, full, exclusions, no_scattering, render_emissive, composite_background, level, Capture_Kind::Volume};
}
constexpr Capture_Switches data(L layer, Level_Choice level) {
    return {layer, true, no_exclusions, true, 0, 0, level, Capture_Kind::Data};
}
constexpr Capture_Switches shapes(L layer, bool full, Lighting_Switches exclusions, bool no_scattering,
                                  float render_emissive) {
    return {layer, full, exclusions, no_scattering, render_emissive, 1, Level_Choice::Lit, Capture_Kind::Shapes};
}

// By capture type; the six-point types have no row.
std::optional<Capture_Switches> capture_switches(Capture_Type type) {
    constexpr bool FULL = true, LW = false;
    using V = Level_Choice;
    switch (type) {
    case C::Render_Viewport: return volume(L::Render_Combined, LW, no_exclusions, false, 1, 1, V::Lit);
    case C::Render_All: return volume(L::Render_Combined, LW, no_exclusions, false, 1, 0, V::Lit);
    case C::Smoke: return volume(L::Render_Combined, FULL, without_particles(no_exclusions), true, 0, 0, V::By_Mode);
    case C::Emissive_Scattering: return volume(L::Render_Emissive_Scattering, FULL, light_only, false, 1, 0, V::By_Mode);
    case C::Emissive: return volume(L::Render_Emissive, FULL, emission_only, true, 1, 0, V::By_Mode);
    case C::Scattering: return volume(L::Render_Scattering, FULL, light_only, false, 0, 0, V::By_Mode);
    case C::Direct_Light: return volume(L::Render_Key, FULL, without_particles(direct_only), true, 0, 0, V::By_Mode);
    case C::Ambient_Light:
        return volume(L::Render_Ambient, FULL, without_particles(ambient_only), true, 0, 0, V::By_Mode);
    case C::Alpha: return volume(L::Render_Alpha, FULL, no_exclusions, true, 0, 0, V::By_Mode);
    case C::Depth: return data(L::Depth, V::Black);
    case C::Motion_Vector: return data(L::Motion_Vector, V::Black);
    case C::Gradient_Normal_Map: return data(L::Derivative_Normal, V::Black);
    case C::Albedo: return data(L::Albedo, V::Albedo);
    case C::Smoke_Mask: return data(L::Smoke_mask, V::Black);
    case C::Flames_Mask: return data(L::Flames_mask, V::Black);
    case C::Temperature: return data(L::Temperature, V::Black);
    case C::Shapes_All: return shapes(L::Shapes_Combined, LW, no_exclusions, false, 1);
    case C::Shapes_Direct_Light: return shapes(L::Shapes_Key, LW, direct_only, true, 0);
    case C::Shapes_Ambient_Light: return shapes(L::Shapes_Ambient, LW, ambient_only, true, 0);
    case C::Shapes_Emissive: return shapes(L::Shapes_Emissive, LW, shapes_emission, false, 1);
    case C::Shapes_Scattering: return shapes(L::Shapes_Scattering, LW, light_only, false, 0);
    case C::Shapes_Emissive_Scattering: return shapes(L::Shapes_Emissive_Scattering, LW, light_only, false, 1);
    case C::Shapes_Shadow_RGB: return shapes(L::Shapes_Shadow_RGB, FULL, no_exclusions, true, 0);
    case C::Shapes_Alpha: return shapes(L::Shapes_Alpha, FULL, no_exclusions, true, 0);
    case C::Sixpoint_TLR:
    case C::Sixpoint_BBF:
    case C::Sixpoint_Normal_Map: break;
    }
    return std::nullopt;
}

Shape_Level shape_level(Level_Choice choice, Shape_Rendering_Mode mode) {
    switch (choice) {
    case Level_Choice::Lit: return Shape_Level::Lit;
    case Level_Choice::Albedo: return Shape_Level::Albedo;
    case Level_Choice::Black: return Shape_Level::Black;
    case Level_Choice::By_Mode: break;
    }
    return mode == Shape_Rendering_Mode::Regular_lit     ? Shape_Level::Lit
           : mode == Shape_Rendering_Mode::Regular_unlit ? Shape_Level::Albedo
                                                         : Shape_Level::Black;
}

bool one_of(C type, std::initializer_list<C> types) { return std::find(types.begin(), types.end(), type) != types.end(); }

bool within(C type, C first, C last) { return type >= first && type <= last; }

// The option byte of the geometry draw (geometry_render.h).
uint8_t geometry_mode(C type, const Capture_Switches& s, Shape_Rendering_Mode mode, bool holdout) {
    uint8_t bits = 0;
    const bool volumetric_unless_lit = one_of(type, {C::Render_All, C::Direct_Light, C::Shapes_All, C::Shapes_Direct_Light});
    const bool volumetric = one_of(type, {C::Emissive_Scattering, C::Emissive, C::Scattering, C::Ambient_Light, C::Alpha}) ||
                            within(type, C::Shapes_Ambient_Light, C::Shapes_Alpha);
    if (volumetric || (volumetric_unless_lit && mode != Shape_Rendering_Mode::Regular_lit)) bits |= 1u << 0;
    const bool black_when_asked =
        one_of(type, {C::Render_All, C::Emissive_Scattering, C::Scattering, C::Direct_Light, C::Ambient_Light});
    if (one_of(type, {C::Emissive, C::Shapes_Emissive}) ||
        (black_when_asked && (mode == Shape_Rendering_Mode::Regular_black || holdout)))
        bits |= 1u << 1;
    if (type != C::Render_Viewport && mode == Shape_Rendering_Mode::Regular_unlit) bits |= 1u << 2;
    if (type == C::Shapes_Shadow_RGB) bits |= 1u << 4;
    if (type == C::Shapes_Emissive) bits |= 1u << 5;
    if (within(type, C::Shapes_Direct_Light, C::Shapes_Emissive_Scattering)) bits |= 1u << 6;
    if (s.no_scattering) bits |= 1u << 7;
    return bits;
}

// The volume program: combustion or coloured smoke, their sorted-with-particles variants,
// and the light-weight family; nothing for another simulation mode.
Program_Type volume_program(const Simulation_Context& sim, bool soit, bool full) {
    const int mode = int(sim.simulation_mode);
    if (mode != 0 && mode != 1) return P::Invalid;
    return Program_Type(int(P::Raytrace_Raymarch_Combustion) + mode + (soit ? 2 : 0) + (full ? 0 : 8));
}

void dispatch_2d(Context& ctx, Program_Type p, std::array<int32_t, 2> size) {
    execute_compute(ctx, p, {uint32_t(std::max(size[0], 0)), uint32_t(std::max(size[1], 0)), 1}, false);
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_FETCH_BARRIER_BIT);
}

void copy_handle(Context& ctx, Texture_Swap_Chain& target, int64_t from, int64_t to, std::array<int32_t, 2> size) {
    texture_chain_bind_texture(target, 0, from);
    texture_chain_bind_image(target, 0, to);
    dispatch_2d(ctx, P::Copy, size);
}

// Shadow-catcher composition: the occlusion of white surfaces under the scene's light,
// without exclusions, darkens the image in handle 0.
void do_compose_shadow_rgb(Context& ctx, Texture_Swap_Chain& target, std::array<int32_t, 2> size) {
    Profile_Block block("Render: Compose Shadow RGB");
    Simulation_Context& sim = ctx.sim_ctx;
    do_lighting_and_scattering(ctx, {.shadow_cache_pass = true});
    sim.uniforms_raymarch.show_shapes = true;
    const bool shadows = ctx.shading_ctx.has_ground && sim.capture_data.ground_receives_shadows;
    do_raymarch_ground(ctx, target, 1, 1, false, shadows ? Ground_Mode::Shadow_Mask : Ground_Mode::Transparent);
    bool drew_geometry = false;
    do_render_geometry(ctx, (1u << 0) | (1u << 2) | (1u << 4), drew_geometry);
    do_preraymarch_sdf(ctx);
    do_raymarch_sdf(ctx, P::Raytrace_Raymarch_SDF_L0_16, target, 1, 1,
                    {.render_emissive = 0, .render_scattering = 0, .mix_geometry = true});
    texture_chain_bind_texture(target, 0, 1);
    texture_chain_bind_texture(target, 1, 0);
    texture_chain_bind_image(target, 0, 0);
    dispatch_2d(ctx, P::Compose_Shadow_RGB, size);
}

// What the caller wants of the finished image.
struct Finish_Options {
    Blend_Mode blend_mode = Blend_Mode::Premultiplied_Alpha;
    std::array<float, 3> background_color = {};
    bool hdr_output = false;
    Emissive_Alpha_Mode emissive_alpha_mode = Emissive_Alpha_Mode::None;
    float invert_alpha = 0;
    std::array<int32_t, 2> size = {};
    std::array<float, 2> size_f = {};
    std::array<float, 2> camera_pixel_offset = {};
};

// The finishing passes address the caller's chain through the External slot.
Image_Filter_Pass on_target(int64_t read, int64_t write, std::array<int32_t, 2> size) {
    return {N::External, read, write, size};
}

// An even number of passes from handle 0 to 1 and back: the result ends in handle 0, as if
// the handles were exchanged after every pass.
void ping_pong(Context& ctx, void (*filter)(Context&, const Image_Filter_Pass&), int passes,
               std::array<int32_t, 2> size) {
    for (int k = 0; k < passes; ++k) filter(ctx, on_target(k % 2, 1 - k % 2, size));
}

// Motion vectors spread into the empty pixels around them, so that an image resampled
// later finds a vector at every edge of the volume. The result is in handle 2.
void expand_motion_vector_borders(Context& ctx, const Capture_Data& capture, std::array<int32_t, 2> size) {
    int64_t from = 1, to = 2;
    for (int k = 0; k < 4; ++k) {
        do_expand_borders(ctx, on_target(from, to, size), capture.outer_blur_radius);
        std::swap(from, to);
    }
    do_expand_borders2(ctx, on_target(1, 2, size), capture.inner_blur_radius);
}

// Premultiplied to straight alpha without dark fringes, the background colour under what
// is fully transparent, and the colours solidified outwards so that edges filter cleanly.
// Only the post-processed path gets here, so the image is in display gamma.
void straight_alpha_postproc(Context& ctx, const Finish_Options& o) {
    Profile_Block block("Render: Straight Alpha Postproc");
    const Image_Filter_Pass in_place = on_target(0, 0, o.size);
    {
        Profile_Block step("Unmultiply Alpha");
        do_unmultiply_alpha(ctx, in_place, true, o.emissive_alpha_mode);
    }
    {
        Profile_Block step("Defringe");
        ping_pong(ctx, do_defringe, 4, o.size);
    }
    {
        Profile_Block step("Fill Background");
        do_fill_background(ctx, in_place, o.background_color);
    }
    {
        Profile_Block step("Solidify");
        ping_pong(ctx, do_solidify, 32, o.size);
    }
    Profile_Block step("Gamma Compress");
    do_gamma_compress(ctx, in_place);
}

// Brings the ray-marched image (handle 1) to handle 0: through bloom, tone mapping and
// grading, shape anti-aliasing, the rendering style and the look pass for pictures; as it
// is, with only the shape anti-aliasing, for data layers and high-dynamic-range output.
void finish_capture(Context& ctx, Texture_Swap_Chain& target, C type, const Finish_Options& o) {
    Simulation_Context& sim = ctx.sim_ctx;
    External_Target slot(ctx, target);
    if (type == C::Motion_Vector) expand_motion_vector_borders(ctx, sim.capture_data, o.size);
    const bool fxaa_export = sim.export_SDF_aa == SDF_Aa_Mode::FXAA;
    const bool alpha_layer = one_of(type, {C::Alpha, C::Shapes_Alpha});
    const bool post_processing =
        !o.hdr_output && (within(type, C::Render_Viewport, C::Alpha) || within(type, C::Shapes_All, C::Shapes_Alpha));
    if (!post_processing) {
        if (alpha_layer) {
            do_raymarch_sdf_postprocess(ctx, N::External, 1, 0, fxaa_export, false);
        } else {
            const int64_t result = type == C::Motion_Vector ? 2 : 1;
            copy_handle(ctx, target, result, 0, o.size);
            if (type != C::Render_Viewport) do_raymarch_sdf_postprocess(ctx, N::External, result, 0, fxaa_export, false);
        }
    } else {
        if (type != C::Render_Viewport) sim.uniforms_postprocess.bloom_intensity = 0;
        const auto extra = size_of(ctx, N::Render_Extra);
        const auto [w, h] = std::array<int64_t, 2>{sim.render_size[0], sim.render_size[1]};
        if (int64_t(extra[0]) != w || int64_t(extra[1]) != h)
            texture_change_size(ctx, N::Render_Extra, uint32_t(std::clamp<int64_t>(w, 4, 1 << 16)),
                                uint32_t(std::clamp<int64_t>(h, 4, 1 << 16)), 0);
        do_bloom(ctx, N::External, 1);
        sim.uniforms_postprocess.checkerboard_rendering = false;
        do_raymarch_postprocess(ctx, N::External, 1, N::External, o.size_f, o.camera_pixel_offset, false);
        if (type == C::Shapes_Shadow_RGB) do_compose_shadow_rgb(ctx, target, o.size);
        do_raymarch_sdf_postprocess(ctx, N::External, 0, 1, fxaa_export, type == C::Shapes_Shadow_RGB);
        do_raymarch_postprocess_extra(ctx, N::External, N::Render_Extra);
        do_raymarch_postprocess_secondary(ctx, N::External, false);
        if (o.blend_mode == Blend_Mode::Straight_Alpha && type != C::Render_Viewport) straight_alpha_postproc(ctx, o);
    }
    if (alpha_layer) {
        Profile_Block block("Render: Alpha Only");
        do_alpha_only(ctx, on_target(0, 0, o.size), o.invert_alpha);
    }
}

// An alpha capture keeps only the alpha of its march, which no light changes. Where no
// finishing pass lets colour reach the alpha either, the light-weight march of the combined
// render gives the same alpha for a fraction of the work (on a CPU driver every branch of a
// program costs, taken or not), and the lighting need not be made for it. Colour reaches
// the alpha when something is drawn under or over the volume (shapes, geometry, particles:
// the export's anti-aliasing then blends colour and alpha along their edges, weighted by
// colour), when the viewport's anti-aliasing looks for edges in the shapes' image instead
// of the march's flags, in a stylising filter, or when the straight-alpha passes raise or
// clear alpha by colour. Only the full march shapes alpha by the rendering style.
bool alpha_from_light_weight_march(const Context& ctx, C type, bool drawn, Blend_Mode blend_mode) {
    const Simulation_Context& sim = ctx.sim_ctx;
    const bool colour_blind_anti_aliasing =
        sim.viewport_SDF_aa != SDF_Aa_Mode::FXAA || sim.export_SDF_aa == SDF_Aa_Mode::FXAA;
    return ctx.skip_idle_work && type == C::Alpha && !drawn && colour_blind_anti_aliasing &&
           !rendering_style_filters(sim.uniforms_postprocess_secondary) && blend_mode != Blend_Mode::Straight_Alpha &&
           !sim.debug_data.show_masking && sim.uniforms_raymarch.translucency_sharpen == 0;
}

// Particles sorted together with the volume: the ray-march fills the volume's share of the
// sort buffer first, then draws; the particles join over it and over the background.
void raymarch_volume_and_particles(Context& ctx, Texture_Swap_Chain& target, C type, Program_Type program,
                                   std::array<float, 2> size_f, std::array<float, 2> offset,
                                   Raymarch_Settings settings) {
    Simulation_Context& sim = ctx.sim_ctx;
    const Capture_Data& capture = sim.capture_data;
    ctx.gpu_particles_ctx.soit_cooldown = 10;
    settings.enable_rendering = false;
    settings.volume_and_particles = true;
    raymarch_into(ctx, program, target, 0, 1, size_f, offset, settings);
    draw_capture_particles(ctx, target, type, true);
    if (capture.volume_rendered) {
        settings.enable_rendering = true;
        settings.volume_and_particles = capture.particles_occlude_volume;
        raymarch_into(ctx, program, target, 0, 1, size_f, offset, settings);
    }
    merge_particles(
        ctx, target, 1,
        [](Context& c, Texture_Swap_Chain& particles, const void* data) {
            do_render_background(c, *static_cast<const C*>(data), particles, 0);
        },
        &type);
}

// Shapes, geometry or particles drawn under or over the volume of a volume capture.
bool drawn_under_or_over(const Simulation_Context& sim, const Capture_Switches& s) {
    return s.composite_background == 1 || sim.capture_data.shapes_rendering != Shape_Rendering_Mode::Ignore ||
           sim.particles_data.has_particles;
}

}  // namespace

Render_Result render_image(Context& ctx, Texture_Swap_Chain& target, Capture_Type type, Blend_Mode blend_mode,
                           std::array<float, 3> background_color, bool hdr_output,
                           Emissive_Alpha_Mode emissive_alpha_mode,
                           std::array<int32_t, 2> size, std::array<float, 2> size_f,
                           std::array<float, 2> camera_pixel_offset) {
    Simulation_Context& sim = ctx.sim_ctx;
    const std::optional<Capture_Switches> found = capture_switches(type);
    if (!found) {
        runtime::log_error("A six-point capture ({}) cannot render as a single image", binser::enum_name(type));
        return render_failure("six-point captures render through render_sixpoint_image");
    }
    const Capture_Switches& s = *found;
    if (!camera_vectors_finite(sim.uniforms_raymarch)) return render_failure("the camera is not finite");
    const Capture_Data& capture = sim.capture_data;
    const Shape_Rendering_Mode mode = capture.shapes_rendering;
    const bool volume_kind = s.kind != Capture_Kind::Shapes;
    const bool has_particles = sim.particles_data.has_particles;
    const bool holdout = type != C::Render_Viewport && type != C::Shapes_Shadow_RGB && mode == Shape_Rendering_Mode::Holdout;
    const bool soit = has_particles && sim.particles_data.main_rendering_mode == Main_Rendering_Mode::Hybrid_Experimental &&
                      volume_kind && ctx.gpu_particles_ctx.compact_particle_count != 0;
    const bool geometry = s.composite_background == 1 || mode != Shape_Rendering_Mode::Ignore;
    const bool shapes_pass = geometry || (volume_kind && has_particles);
    const bool alpha_alone = alpha_from_light_weight_march(ctx, type, drawn_under_or_over(sim, s), blend_mode) &&
                             program_built(ctx, volume_program(sim, soit, false));
    const Program_Type program = volume_program(sim, soit, s.full && !alpha_alone);
    const std::optional<Program_Type> shape = shape_program(shape_level(s.level, mode), shape_stack_depth(sim));
    // Both are known before anything is drawn, so a capture that cannot finish leaves the
    // target as it was.
    if (shapes_pass && !shape) return render_failure("the shapes are nested too deep to render");
    const bool marches = soit || capture.volume_rendered;
    if ((marches && !program_built(ctx, program)) || (shapes_pass && !program_built(ctx, *shape)))
        return render_failure("a program this capture needs is not built");

    Profile_Block block("Export: Render Image");
    Capture_Overrides overrides(sim);
    Uniforms_Raymarch& r = sim.uniforms_raymarch;
    set_capture_raymarch_switches(sim, s.layer);
    if (type == C::Smoke) {
        r.element_flames_level = 0;
        r.element_fuel_level = 0;
        sim.flames_contribution_to_scattering = 0;
    }
    if (alpha_alone) {
        // The march's test for empty space is all it reads of the lighting's products
        // that can change its alpha.
        do_mip_fill_accelerator(ctx);
    } else {
        if (has_particles) do_GPU_particles_lighting(ctx, type);
        do_lighting_and_scattering(ctx, s.exclusions);
        if (has_particles) do_GPU_particles_lighting(ctx, type);
    }
    clear_capture_targets(ctx, target);
    if (!soit) do_render_background(ctx, type, target, 1);
    bool drew_geometry = false;
    if (geometry) do_render_geometry(ctx, geometry_mode(type, s, mode, holdout), drew_geometry);
    if (shapes_pass) {
        r.show_shapes = geometry;
        do_preraymarch_sdf(ctx);
        do_raymarch_sdf(ctx, *shape, target, 1, 0,
                        {.render_emissive = s.render_emissive,
                         .render_scattering = s.no_scattering ? 0.0f : 1.0f,
                         .mix_geometry = drew_geometry,
                         .shadow_mode = type == C::Shapes_Shadow_RGB});
    }

    Raymarch_Settings settings;
    if (volume_kind) {
        settings.show_volumetric = 1;
        settings.sdf_alpha = holdout ? 0.0f : 1.0f;
        settings.volumetric_mask_rgb = 1;
        settings.volumetric_mask_a = 0;
    } else {
        settings.sdf_alpha = 1;
        settings.show_volumetric = 0;
        settings.volumetric_mask_rgb = capture.shapes_masking == Shape_Masking_Mode::No_masking ? 0.0f : 1.0f;
        settings.volumetric_mask_a = capture.shapes_masking == Shape_Masking_Mode::Mask_RGBA ? 1.0f : 0.0f;
    }
    settings.composite_background = s.composite_background;
    settings.invert_alpha = one_of(type, {C::Alpha, C::Shapes_Alpha}) && capture.invert_render_alpha ? 1.0f : 0.0f;
    settings.default_background = {0, 0, 0, 0};
    settings.show_masking = sim.debug_data.show_masking;
    if (soit) {
        raymarch_volume_and_particles(ctx, target, type, program, size_f, camera_pixel_offset, settings);
    } else {
        if (capture.volume_rendered) raymarch_into(ctx, program, target, 0, 1, size_f, camera_pixel_offset, settings);
        if (has_particles) draw_particles_over_capture(ctx, target, type, 1);
    }
    finish_capture(ctx, target, type,
                   {.blend_mode = blend_mode,
                    .background_color = background_color,
                    .hdr_output = hdr_output,
                    .emissive_alpha_mode = emissive_alpha_mode,
                    .invert_alpha = settings.invert_alpha,
                    .size = size,
                    .size_f = size_f,
                    .camera_pixel_offset = camera_pixel_offset});
    if (type == C::Render_Viewport && backplate_present(sim)) backplate_render(ctx, target);
    return {};
}

bool alpha_from_combined_render(Context& ctx, Texture_Swap_Chain& target, Blend_Mode blend_mode,
                                std::array<int32_t, 2> size) {
    const Simulation_Context& sim = ctx.sim_ctx;
    const Capture_Switches combined = *capture_switches(C::Render_All);
    const Capture_Switches alpha = *capture_switches(C::Alpha);
    // The combined render failed where its camera or its program failed it; its march is
    // the one the alpha capture takes its alpha from, as both draw nothing else.
    const bool rendered = camera_vectors_finite(sim.uniforms_raymarch) &&
                          (!sim.capture_data.volume_rendered ||
                           program_built(ctx, volume_program(sim, false, combined.full)));
    if (!rendered || combined.full || drawn_under_or_over(sim, combined) ||
        !alpha_from_light_weight_march(ctx, C::Alpha, drawn_under_or_over(sim, alpha), blend_mode))
        return false;
    Profile_Block block("Export: Alpha From Combined Render");
    External_Target slot(ctx, target);
    do_alpha_only(ctx, on_target(0, 0, size), sim.capture_data.invert_render_alpha ? 1.0f : 0.0f);
    return true;
}

}  // namespace fumorant_simulator
