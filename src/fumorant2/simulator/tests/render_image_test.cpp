// Captures of a 32^3 ball of smoke and fire with a shown collider, sky and ground, at
// 64 x 64, through render_image and render_sixpoint_image.

#include "fumorant2/simulator/render_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fumorant2/simulator/raymarch.h"
#include "fumorant2/simulator/render_sixpoint.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "fumorant2/simulator/viewport.h"
#include "image_readback.h"
#include "neutral_grading.h"
#include "smoke_ball_scene.h"

namespace fumorant_simulator {
namespace {

using C = Capture_Type;
using N = Texture_Name;
using P = Program_Type;

// The target is filled with this before a capture, and a capture that fails must leave it there.
constexpr Rgba sentinel = {0.25f, 0.5f, 0.75f, 1};

// The settings a capture overrides, as bytes.
struct Overridden {
    // A copy of every setting a capture may change, taken from the context when this is
    // constructed.
    Uniforms_Raymarch raymarch;
    Uniforms_Postprocess postprocess;
    float flames_contribution;
    explicit Overridden(const Simulation_Context& sim)
        : raymarch(sim.uniforms_raymarch), postprocess(sim.uniforms_postprocess),
          flames_contribution(sim.flames_contribution_to_scattering) {}
    // memcmp compares the uniform structs byte by byte, so a restored copy must match in every
    // byte, not only in field values.
    bool operator==(const Overridden& o) const {
        return std::memcmp(&raymarch, &o.raymarch, sizeof(raymarch)) == 0 &&
               std::memcmp(&postprocess, &o.postprocess, sizeof(postprocess)) == 0 &&
               flames_contribution == o.flames_contribution;
    }
};

class Capture : public Smoke_Ball_Scene {
protected:
    void SetUp() override {
        Smoke_Ball_Scene::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The capture programs are added to those the smoke-ball scene already built.
        ASSERT_TRUE(add_capture_programs());
        auto& sim = ctx.sim_ctx;
        // Every capture image is 64 by 64: the render size, image textures, opaque texture and
        // both flipbook targets. The framebuffer made here is deleted in TearDown.
        sim.render_size = {64, 64};
        ASSERT_TRUE(resize_image_textures(ctx, 64, 64));
        ASSERT_TRUE(resize_render_opaque_texture(ctx, 64, 64));
        glCreateFramebuffers(1, &ctx.framebuffer);
        for (N target : {N::Render_Flipbook, N::Render_Flipbook_Lightdir}) texture_change_size(ctx, target, 64, 64, 0);
        ball({1, 1500, 0, 1});
        sim.lighting_quality_multiplier = 1;
        sim.capture_data.volume_rendered = true;
        sim.capture_data.shapes_rendering = Shape_Rendering_Mode::Regular_lit;
        sim.capture_data.ground_receives_shadows = true;
        sim.capture_data.ground_receives_scattering = true;
        // After neutral grading, bloom, checkerboard rendering, the box and the march accelerator
        // are switched on, so the saved copy compared by Overridden holds values a capture could
        // change.
        neutral_grading(sim);
        sim.uniforms_postprocess.bloom_intensity = 0.5f;
        sim.uniforms_postprocess.checkerboard_rendering = true;
        sim.uniforms_raymarch.show_bbox = true;
        sim.uniforms_raymarch.raymarch_accelerator = true;
        auto& sh = ctx.shading_ctx;
        sh.has_skybox = true;
        sh.skybox_data.background_style = Background_Style::Uniform_Color;
        sh.skybox_data.background_color = {0.2f, 0.3f, 0.4f};
        sh.skybox_data.background_intensity = 100;
        sh.has_ground = true;
        sh.ground_data.ground_style = Ground_Style::Checkerboard;
        sh.ground_data.ground_lit_radius = 1000;
        // One directional light, so lit captures have a light to shade with.
        sh.lights_data = {Directional_Light_Data{0, 45, 1, {1, 1, 1}, 0}};
        // One collider, flagged shown, with one distance op: identity rotation, unit scale, at
        // (16, 8, 16), its previous pose equal to its current one.
        auto& colliders = sim.collision_uniforms;
        colliders.colliderCount = 1;
        colliders.collider[0].flags = 1;  // shown
        colliders.collider[0].num_shapes = 1;
        colliders.collider[0].collider_albedo = {0.5f, 0.5f, 0.5f};
        Distance_Op sphere;
        sphere.rot = sphere.previous_rot = {0, 0, 0, 1};
        sphere.pos = sphere.previous_pos = {16, 8, 16};
        sphere.scale = sphere.previous_scale = 1;
        sphere.params[0] = 3;
        sim.uniforms_distance_ops_colliders = {sphere};
        sim.uniforms_distance_ops_colliders_max_depth = 1;
    }
    void TearDown() override {
        glDeleteFramebuffers(1, &ctx.framebuffer);
        glDeleteRenderbuffers(1, &ctx.depthbuffer);
        Smoke_Ball_Scene::TearDown();
    }
    // Indexes the context's chains by texture name.
    Texture_Swap_Chain& target(N name) { return ctx.textures[size_t(name)]; }
    // Every capture writes Render_Flipbook with the same 64 by 64 size arguments and no emissive
    // alpha. Only type, blend, background and HDR output vary.
    Render_Result capture(C type, Blend_Mode blend = Blend_Mode::Premultiplied_Alpha,
                          std::array<float, 3> background = {0, 0, 0}, bool hdr_output = false) {
        return render_image(ctx, target(N::Render_Flipbook), type, blend, background, hdr_output,
                            Emissive_Alpha_Mode::None, {64, 64}, {64, 64}, {0.5f, 0.5f});
    }
    // Expects the capture to succeed, then returns the image read from mip 0.
    std::vector<Rgba> captured(C type, Blend_Mode blend = Blend_Mode::Premultiplied_Alpha,
                               std::array<float, 3> background = {0, 0, 0}, bool hdr_output = false) {
        EXPECT_TRUE(capture(type, blend, background, hdr_output).ok);
        return read_image(target(N::Render_Flipbook), 0);
    }
    // Every capture runs the full ray-marcher except the combined ones.
    bool volume_program_built(C type) {
        // Relies on the enum order: each type from Shapes_All to Shapes_Emissive_Scattering uses
        // the light-weight program. The result says whether the needed program was built, and
        // expect_result then requires ok to match it.
        const bool light_weight = type == C::Render_Viewport || type == C::Render_All ||
                                  (type >= C::Shapes_All && type <= C::Shapes_Emissive_Scattering);
        return program_built(ctx, light_weight ? P::Raytrace_Raymarch_LW_Combustion : P::Raytrace_Raymarch_Combustion);
    }
    // An image that did not render keeps the sentinel; one that did is finite.
    void expect_result(const Render_Result& result, bool ok, N name) {
        EXPECT_EQ(result.ok, ok) << result.reason;
        for (const Rgba& p : read_image(target(name), 0)) {
            if (!ok) {
                // Stops at the first pixel that lost the sentinel. Finiteness is checked whether
                // the capture succeeded or not.
                ASSERT_EQ(p, sentinel);
            }
            for (float v : p) ASSERT_TRUE(std::isfinite(v));
        }
    }
};

TEST_F(Capture, EveryTypeRendersFiniteAndPutsBackWhatItOverrides) {
    // Tries each type up to Shapes_Alpha. Six-point types are skipped because they go through
    // render_sixpoint_image.
    for (int t = 0; t <= int(C::Shapes_Alpha); ++t) {
        const C type = C(t);
        if (type == C::Sixpoint_TLR || type == C::Sixpoint_BBF || type == C::Sixpoint_Normal_Map) continue;
        SCOPED_TRACE(binser::enum_name(type));
        fill_image(target(N::Render_Flipbook), 0, sentinel);
        const Overridden before(ctx.sim_ctx);
        const Render_Result result = capture(type);
        expect_result(result, volume_program_built(type), N::Render_Flipbook);
        // The settings must be put back whether the capture succeeded or not.
        EXPECT_TRUE(Overridden(ctx.sim_ctx) == before);
    }
}

TEST_F(Capture, CapturesThatCannotRenderSaySoAndLeaveTheTarget) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        C type;
        float camera_x;
        int64_t depth;
        bool ok;
    } cases[] = {
        {"six-point type", C::Sixpoint_TLR, 0, 1, false},
        {"camera not finite", C::Shapes_All, nan, 1, false},
        {"shapes nested 22 deep", C::Shapes_All, 0, 22, false},
    };
    // Each case sets both the camera x and the depth, so one case's values do not carry into the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_image(target(N::Render_Flipbook), 0, sentinel);
        ctx.sim_ctx.uniforms_raymarch.cam_pos[0] = c.camera_x;
        ctx.sim_ctx.uniforms_distance_ops_max_depth = c.depth;
        const Overridden before(ctx.sim_ctx);
        expect_result(capture(c.type), c.ok, N::Render_Flipbook);
        EXPECT_TRUE(Overridden(ctx.sim_ctx) == before);
    }
}

TEST_F(Capture, TheDeepestShapeStackStillRenders) {
    // 21 is one level below the depth of 22 that fails above.
    ctx.sim_ctx.uniforms_distance_ops_max_depth = 21;
    fill_image(target(N::Render_Flipbook), 0, sentinel);
    expect_result(capture(C::Shapes_All), true, N::Render_Flipbook);
}

TEST_F(Capture, ViewportCaptureComposesSkyShapesAndSmoke) {
    // The texel at (0, 63) is sky and must be the background colour's red and blue with zero
    // alpha. The centre texel is smoke, and (32, 1) is ground with little blue.
    ASSERT_TRUE(capture(C::Render_Viewport).ok);
    const auto& t = target(N::Render_Flipbook);
    const auto image = read_image(t, 0);
    const Rgba sky = texel_at(t, image, 0, 63);
    EXPECT_NEAR(sky[0], 0.2f, 1e-3f);
    EXPECT_NEAR(sky[2], 0.4f, 1e-3f);
    EXPECT_EQ(sky[3], 0);
    EXPECT_GT(texel_at(t, image, 32, 32)[3], 0.5f);  // the ball of smoke
    EXPECT_LT(texel_at(t, image, 32, 1)[2], 0.3f);  // the ground, lit without blue
}

// Partly covered pixels are divided by their alpha in linear light; empty ones far from
// the volume take the background colour. The viewport capture stays premultiplied.
TEST_F(Capture, StraightAlphaUnmultipliesAndFillsTheBackground) {
    // With shapes ignored, only the volume gives coverage.
    ctx.sim_ctx.capture_data.shapes_rendering = Shape_Rendering_Mode::Ignore;
    const std::array<float, 3> background = {0.1f, 0.4f, 0.8f};
    for (C type : {C::Smoke, C::Render_Viewport}) {
        SCOPED_TRACE(binser::enum_name(type));
        // Each type is captured twice, premultiplied and then straight over the background, and
        // the two are compared pixel by pixel.
        const auto premultiplied = captured(type);
        const auto straight = captured(type, Blend_Mode::Straight_Alpha, background);
        if (type == C::Render_Viewport) {
            // The viewport capture ignores the blend mode and background.
            EXPECT_EQ(straight, premultiplied);
            continue;
        }
        int partly_covered = 0;
        for (size_t i = 0; i < straight.size(); ++i) {
            const float a = premultiplied[i][3];
            // Alpha is the same in both. Only pixels with alpha between 0.1 and 0.9 are checked,
            // and there must be more than 10 of them.
            ASSERT_NEAR(straight[i][3], a, 1e-6f);
            if (a < 0.1f || a > 0.9f) continue;
            ++partly_covered;
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(straight[i][c], std::pow(std::pow(premultiplied[i][c], 2.2f) / a, 1 / 2.2f), 2e-3f) << i;
        }
        EXPECT_GT(partly_covered, 10);
        const Rgba corner = texel_at(target(N::Render_Flipbook), straight, 0, 63);
        ASSERT_EQ(corner[3], 0);
        // The empty corner takes the background raised to 1/2.2; for red, 0.1 becomes about 0.351.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(corner[c], std::pow(background[c], 1 / 2.2f), 1e-3f);
    }
}

// The alpha layers show coverage as grey, opaque: black where empty, or white with the
// invert switch.
TEST_F(Capture, AlphaLayersWriteTheCoverageOrItsInverse) {
    struct Case {
        C type;
        bool invert;
        float empty;
    } cases[] = {{C::Alpha, false, 0}, {C::Alpha, true, 1}, {C::Shapes_Alpha, false, 0}, {C::Shapes_Alpha, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << binser::enum_name(c.type) << " invert " << c.invert);
        ctx.sim_ctx.capture_data.invert_render_alpha = c.invert;
        // Each case runs for both output ranges. Every pixel must be opaque with equal red, green
        // and blue.
        for (bool hdr_output : {false, true}) {
            const auto image = captured(c.type, Blend_Mode::Straight_Alpha, {0.5f, 0.5f, 0.5f}, hdr_output);
            for (const Rgba& p : image) {
                ASSERT_EQ(p[3], 1);
                ASSERT_EQ(p[0], p[1]);
                ASSERT_EQ(p[0], p[2]);
            }
            // The empty corner is 0, or 1 when inverted.
            EXPECT_NEAR(texel_at(target(N::Render_Flipbook), image, 0, 63)[0], c.empty, 1e-6f);
        }
    }
    // Inversion is turned off again so the volume check below reads plain coverage.
    ctx.sim_ctx.capture_data.invert_render_alpha = false;
    const auto volume = captured(C::Alpha);
    EXPECT_GT(texel_at(target(N::Render_Flipbook), volume, 32, 32)[0], 0.5f);  // the ball of smoke
}

// Where no finishing pass lets colour reach the alpha, the alpha capture marches with the
// light-weight program and makes no lighting, or, right after the combined render, is made
// from that render's alpha; either image matches the full march's, with the lighting made,
// within half-float rounding. Where colour can reach the alpha, it keeps the full road.
TEST_F(Capture, AlphaWithoutLightingMatchesTheFullMarch) {
    // The light-weight coloured-smoke program is added from the default table and the set is
    // compiled again; the coloured-smoke case needs it.
    ctx.programs[size_t(P::Raytrace_Raymarch_LW_Colored_Smoke)] =
        program_from_row(default_programs[size_t(P::Raytrace_Raymarch_LW_Colored_Smoke)]);
    ASSERT_TRUE(compile_programs(ctx, false));
    Simulation_Context& sim = ctx.sim_ctx;
    sim.capture_data.shapes_rendering = Shape_Rendering_Mode::Ignore;
    // What the cases change, put back before each.
    const Uniforms_Raymarch raymarch = sim.uniforms_raymarch;
    const Capture_Data capture = sim.capture_data;
    auto reset = [&] {
        sim.uniforms_raymarch = raymarch;
        sim.capture_data = capture;
        sim.viewport_SDF_aa = sim.export_SDF_aa = SDF_Aa_Mode::None;
        sim.simulation_mode = Simulation_Mode::Combustion;
    };
    // The lighting pass ran when the trace holds a "Render: Lighting" entry.
    auto lit = [&] { return std::ranges::count(trace, std::string("Render: Lighting")) > 0; };
    auto alpha_capture = [&](bool skip, Blend_Mode blend, bool hdr_output) {
        // Idle work skipped selects the fast road; otherwise the plain march runs and makes the
        // lighting.
        ctx.skip_idle_work = skip;
        trace.clear();
        return captured(C::Alpha, blend, {0.5f, 0.5f, 0.5f}, hdr_output);
    };
    // The combined render, then the alpha capture made from it where that holds.
    auto alpha_after_combined = [&](Blend_Mode blend, bool hdr_output) {
        ctx.skip_idle_work = true;
        captured(C::Render_All, blend, {0.5f, 0.5f, 0.5f}, hdr_output);
        // alpha_from_combined_render returns false where the fast road does not hold, and nullopt
        // is then returned.
        const bool made = alpha_from_combined_render(ctx, target(N::Render_Flipbook), blend, {64, 64});
        return made ? std::optional(read_image(target(N::Render_Flipbook), 0)) : std::nullopt;
    };
    auto expect_same = [](const std::vector<Rgba>& fast, const std::vector<Rgba>& plain) {
        ASSERT_EQ(fast.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            for (int k = 0; k < 4; ++k) ASSERT_NEAR(fast[i][k], plain[i][k], 1e-3f) << "pixel " << i;
    };

    struct Case {
        const char* what;
        void (*set)(Simulation_Context&);
        bool hdr_output;
    } same_alpha[] = {
        {"smoke and fire", [](Simulation_Context&) {}, false},
        {"inverted, high dynamic range", [](Simulation_Context& s) { s.capture_data.invert_render_alpha = true; }, true},
        {"anti-aliased by the march's flags",
         [](Simulation_Context& s) { s.viewport_SDF_aa = s.export_SDF_aa = SDF_Aa_Mode::FXAA; }, false},
        {"occlusion, tricubic, dithered",
         [](Simulation_Context& s) {
             s.uniforms_raymarch.ao_active = true;
             s.uniforms_raymarch.raymarch_tricubic = true;
             s.uniforms_raymarch.raymarch_tricubic_intensity = 1;
             s.uniforms_raymarch.raymarch_dithering = true;
             s.uniforms_raymarch.raymarch_dithering_intensity = 1;
             s.uniforms_raymarch.raymarch_accelerator_mip = true;
         },
         false},
        {"coloured smoke", [](Simulation_Context& s) { s.simulation_mode = Simulation_Mode::Colored_Smoke; }, false},
    };
    for (const Case& c : same_alpha) {
        SCOPED_TRACE(c.what);
        reset();
        c.set(sim);
        if (sim.simulation_mode == Simulation_Mode::Colored_Smoke) ball({0.3f, 0.8f, 0.5f, 0.2f});
        // The plain capture must make the lighting and the fast one must not, and both images must
        // agree.
        const auto plain = alpha_capture(false, Blend_Mode::Premultiplied_Alpha, c.hdr_output);
        ASSERT_TRUE(lit());
        const auto fast = alpha_capture(true, Blend_Mode::Premultiplied_Alpha, c.hdr_output);
        EXPECT_FALSE(lit()) << "the alpha capture made the lighting";
        int partly_covered = 0;
        // More than 10 grey pixels strictly between 0.02 and 0.98, so the comparison covers
        // partial coverage, not only empty or full pixels.
        for (const Rgba& p : plain) partly_covered += p[0] > 0.02f && p[0] < 0.98f;
        EXPECT_GT(partly_covered, 10);
        expect_same(fast, plain);
        const auto from_combined = alpha_after_combined(Blend_Mode::Premultiplied_Alpha, c.hdr_output);
        ASSERT_TRUE(from_combined.has_value());
        expect_same(*from_combined, plain);
    }

    struct Full_Road {
        const char* what;
        void (*set)(Simulation_Context&);
        Blend_Mode blend;
    } colour_reaches_alpha[] = {
        {"shapes drawn", [](Simulation_Context& s) { s.capture_data.shapes_rendering = Shape_Rendering_Mode::Regular_lit; },
         Blend_Mode::Premultiplied_Alpha},
        {"straight alpha", [](Simulation_Context&) {}, Blend_Mode::Straight_Alpha},
        {"anti-aliased by the shapes' image",
         [](Simulation_Context& s) { s.viewport_SDF_aa = SDF_Aa_Mode::FXAA, s.export_SDF_aa = SDF_Aa_Mode::None; },
         Blend_Mode::Premultiplied_Alpha},
        {"sharpened translucency", [](Simulation_Context& s) { s.uniforms_raymarch.translucency_sharpen = 0.5f; },
         Blend_Mode::Premultiplied_Alpha},
    };
    for (const Full_Road& c : colour_reaches_alpha) {
        SCOPED_TRACE(c.what);
        reset();
        c.set(sim);
        // With colour able to reach the alpha, even the skipped-work capture makes the lighting,
        // and the combined render gives no alpha.
        alpha_capture(true, c.blend, false);
        EXPECT_TRUE(lit());
        EXPECT_FALSE(alpha_after_combined(c.blend, false).has_value());
    }
}

// The march walks empty space in a loop of its own, by the occupancy grid: with it, the
// images match those of the march that samples every step, within half-float rounding,
// also with the sampling and shading switches that reach into every step (sharpening,
// cubic filtering, occlusion, masking, which also gathers over empty steps).
TEST_F(Capture, EmptySpaceWalkMatchesTheFullMarch) {
    Simulation_Context& sim = ctx.sim_ctx;
    sim.capture_data.shapes_rendering = Shape_Rendering_Mode::Ignore;
    // Every switch listed in the comment above is set to a non-default value before the
    // comparison.
    Uniforms_Raymarch& r = sim.uniforms_raymarch;
    r.raymarch_sharpening = true;
    r.raymarch_sharpening_intensityS = 0.7f;
    r.raymarch_sharpening_intensityT = 0.3f;
    r.raymarch_sharpening_intensityF = 0.5f;
    r.raymarch_tricubic = true;
    r.raymarch_tricubic_intensity = 0.7f;
    r.ao_active = true;
    r.ao_radius = 1;
    r.ao_intensity_em = {1, 2, 3};
    r.ao_intensity_dl = {0.5f, 1, 2};
    r.masking_active = true;
    r.masking_intensity = 1;
    r.masking_width = 1;
    r.masking_reference = 0.5f;
    r.masking_ramp = 1;
    for (C type : {C::Render_All, C::Smoke, C::Alpha, C::Scattering, C::Depth}) {
        SCOPED_TRACE(binser::enum_name(type));
        // This context flag, not the uniform, switches the walk over empty space; each type is
        // captured without it and then with it.
        sim.raymarch_accelerator_mip = false;
        const auto every_step = captured(type);
        sim.raymarch_accelerator_mip = true;
        const auto walked = captured(type);
        ASSERT_EQ(walked.size(), every_step.size());
        for (size_t i = 0; i < every_step.size(); ++i)
            for (int k = 0; k < 4; ++k) ASSERT_NEAR(walked[i][k], every_step[i][k], 1e-3f) << "pixel " << i;
    }
}

// With idle work skipped, the light-weight march runs a variant built with the frame's
// sampling and shading settings fixed: all cubic (the export's quality) or all linear (the
// viewport's), no sharpening or masking, the default colouring sources; without masking,
// its walk over empty space reads no light. Its images equal those of the plain program on
// the same scene; any other setting keeps the plain program.
TEST_F(Capture, FixedSettingsMarchMatchesThePlainMarch) {
    // The plain light-weight programs and their four fixed variants are added from the default
    // table and compiled.
    for (P t : {P::Raytrace_Raymarch_LW_Combustion, P::Raytrace_Raymarch_LW_Colored_Smoke,
                P::Raytrace_Raymarch_Fixed_Cubic_LW_Combustion, P::Raytrace_Raymarch_Fixed_Linear_LW_Combustion,
                P::Raytrace_Raymarch_Fixed_Cubic_LW_Colored_Smoke, P::Raytrace_Raymarch_Fixed_Linear_LW_Colored_Smoke})
        ctx.programs[size_t(t)] = program_from_row(default_programs[size_t(t)]);
    ASSERT_TRUE(compile_programs(ctx, false));
    Simulation_Context& sim = ctx.sim_ctx;
    Uniforms_Raymarch& r = sim.uniforms_raymarch;
    // Each case starts from these uniforms again.
    const Uniforms_Raymarch start = r;
    // Cubic turns on all four tricubic switches with dither 0.25 and step 0.5. Linear turns them
    // off with dither 1 and step 1.5.
    auto quality = [&r](bool cubic) {
        r.raymarch_tricubic = r.raymarch_tricubic_smoke = cubic;
        r.raymarch_tricubic_shadows = r.raymarch_tricubic_ambient = cubic;
        r.raymarch_tricubic_intensity = 0.7f;
        r.raymarch_dithering = true;
        r.raymarch_dithering_intensity = cubic ? 0.25f : 1.0f;
        r.raymarch_step_len = cubic ? 0.5f : 1.5f;
    };

    struct Case {
        const char* what;
        bool colored;
        bool cubic;
        bool occlusion;
        P variant;
    } variants[] = {
        {"combustion at the export's quality", false, true, true, P::Raytrace_Raymarch_Fixed_Cubic_LW_Combustion},
        {"combustion at the viewport's quality", false, false, true, P::Raytrace_Raymarch_Fixed_Linear_LW_Combustion},
        {"combustion without occlusion", false, true, false, P::Raytrace_Raymarch_Fixed_Cubic_LW_Combustion},
        {"coloured smoke, cubic", true, true, true, P::Raytrace_Raymarch_Fixed_Cubic_LW_Colored_Smoke},
        {"coloured smoke, linear", true, false, false, P::Raytrace_Raymarch_Fixed_Linear_LW_Colored_Smoke},
    };
    for (const Case& c : variants) {
        SCOPED_TRACE(c.what);
        r = start;
        quality(c.cubic);
        r.ao_active = c.occlusion;
        r.ao_radius = 1;
        r.ao_intensity_em = {1, 2, 3};
        r.ao_intensity_dl = {0.5f, 1, 2};
        r.ao_max_attenuation_em = r.ao_max_attenuation_dl = 0.5f;
        sim.simulation_mode = c.colored ? Simulation_Mode::Colored_Smoke : Simulation_Mode::Combustion;
        ball(c.colored ? std::array<float, 4>{0.3f, 0.8f, 0.5f, 0.2f} : std::array<float, 4>{1, 1500, 0.5f, 1});
        const P plain = c.colored ? P::Raytrace_Raymarch_LW_Colored_Smoke : P::Raytrace_Raymarch_LW_Combustion;
        // Each variant runs three times: the combined render sampling every step, the combined
        // render walking empty space, and the viewport walking.
        for (auto [type, walk] : {std::pair{C::Render_All, false}, {C::Render_All, true}, {C::Render_Viewport, true}}) {
            SCOPED_TRACE(binser::enum_name(type));
            SCOPED_TRACE(walk ? "empty space walked" : "every step sampled");
            sim.raymarch_accelerator_mip = walk;
            ctx.skip_idle_work = false;
            const auto plain_image = captured(type);
            ctx.skip_idle_work = true;
            const auto fixed_image = captured(type);
            // With idle work skipped, the plain program must map to this case's fixed variant.
            EXPECT_EQ(raymarch_program_for_settings(ctx, plain, false), c.variant);
            ASSERT_EQ(fixed_image.size(), plain_image.size());
            int lit = 0;
            for (size_t i = 0; i < plain_image.size(); ++i) {
                // More than 100 visible, coloured pixels are required, so the exact comparison is
                // not over an empty image.
                lit += plain_image[i][3] > 0.02f && plain_image[i][0] + plain_image[i][1] + plain_image[i][2] > 0.02f;
                // Exact equality, not a tolerance: the fixed variant must give the same bits.
                ASSERT_EQ(fixed_image[i], plain_image[i]) << "pixel " << i;
            }
            EXPECT_GT(lit, 100);
        }
    }
    // Later checks expect combustion.
    sim.simulation_mode = Simulation_Mode::Combustion;

    struct Plain_Case {
        const char* what;
        void (*set)(Uniforms_Raymarch&);
        bool show_masking;
    } keep_plain[] = {
        {"cubic shadows alone", [](Uniforms_Raymarch& u) { u.raymarch_tricubic_shadows = true; }, false},
        {"cubic data alone", [](Uniforms_Raymarch& u) { u.raymarch_tricubic_smoke = true; }, false},
        {"sharpening", [](Uniforms_Raymarch& u) { u.raymarch_sharpening = true; }, false},
        {"masking", [](Uniforms_Raymarch& u) { u.masking_active = true; }, false},
        {"masking shown", [](Uniforms_Raymarch&) {}, true},
        {"flames from a ramp", [](Uniforms_Raymarch& u) { u.flames_coloring_source = 1; }, false},
        {"smoke from a gradient", [](Uniforms_Raymarch& u) { u.smoke_coloring_source = 2; }, false},
    };
    ctx.skip_idle_work = true;
    // Each setting below, changed alone from the start, must keep the plain program even with idle
    // work skipped.
    for (const Plain_Case& c : keep_plain) {
        SCOPED_TRACE(c.what);
        r = start;
        c.set(r);
        EXPECT_EQ(raymarch_program_for_settings(ctx, P::Raytrace_Raymarch_LW_Combustion, c.show_masking),
                  P::Raytrace_Raymarch_LW_Combustion);
    }
    r = start;
    // The full program has no fixed variant. With idle work not skipped, the light-weight program
    // stays plain too.
    EXPECT_EQ(raymarch_program_for_settings(ctx, P::Raytrace_Raymarch_Combustion, false), P::Raytrace_Raymarch_Combustion);
    ctx.skip_idle_work = false;
    EXPECT_EQ(raymarch_program_for_settings(ctx, P::Raytrace_Raymarch_LW_Combustion, false),
              P::Raytrace_Raymarch_LW_Combustion);
}

// Motion vectors reach into every empty pixel: the finished layer is opaque, with the
// zero vector (0.5, 0.5, 0 in this layer's encoding) far from the volume. Straight from
// the ray-march, empty pixels are all but transparent.
TEST_F(Capture, MotionVectorsAreExpandedIntoEmptyPixels) {
    // Both output ranges must fill every pixel opaquely, and the empty corner must hold the zero
    // vector.
    for (bool hdr_output : {false, true}) {
        SCOPED_TRACE(testing::Message() << "hdr " << hdr_output);
        const auto image = captured(C::Motion_Vector, Blend_Mode::Premultiplied_Alpha, {0, 0, 0}, hdr_output);
        for (const Rgba& p : image) ASSERT_EQ(p[3], 1);
        const Rgba corner = texel_at(target(N::Render_Flipbook), image, 0, 63);
        const Rgba zero_vector = {0.5f, 0.5f, 0, 1};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(corner[c], zero_vector[c], 1e-6f);
    }
}

// High-dynamic-range output keeps the linear image: exposure and tone mapping do not
// touch it, while the post-processed picture follows them.
TEST_F(Capture, HdrOutputSkipsPostProcessing) {
    ctx.sim_ctx.capture_data.shapes_rendering = Shape_Rendering_Mode::Ignore;
    // Reference image: the default premultiplied, non-HDR capture under the fixture's neutral
    // grading.
    const auto linear = captured(C::Smoke);
    struct Case {
        bool hdr_output;
        float exposure;
        int32_t tone_mapping;
        bool same;
    } cases[] = {{true, 1, 10, true}, {true, 4, 3, true}, {false, 4, 10, false}, {false, 1, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hdr " << c.hdr_output << " exposure " << c.exposure);
        ctx.sim_ctx.uniforms_postprocess.exposure = c.exposure;
        ctx.sim_ctx.uniforms_postprocess.hdr_tonemapping_mode = c.tone_mapping;
        const auto image = captured(C::Smoke, Blend_Mode::Straight_Alpha, {1, 1, 1}, c.hdr_output);
        float largest_difference = 0;
        for (size_t i = 0; i < image.size(); ++i)
            for (int k = 0; k < 4; ++k)
                largest_difference = std::max(largest_difference, std::abs(image[i][k] - linear[i][k]));
        // With HDR output, any exposure or tone mapping stays within 1e-5 of the reference.
        // Without it, exposure 4 or tone-mapping mode 3 moves some channel by more than 0.05.
        if (c.same)
            EXPECT_LT(largest_difference, 1e-5f);
        else
            EXPECT_GT(largest_difference, 0.05f);
    }
}

TEST_F(Capture, PreviewShowsTheCapture) {
    ctx.sim_ctx.capture_data.capture_type = C::Shapes_All;
    // A preview frame renders the capture type into Render_Final, which must equal the flipbook
    // image.
    render_frame(ctx, Draw_Mode::Preview);
    const auto preview = read_image(target(N::Render_Final), 0);
    const auto captured = read_image(target(N::Render_Flipbook), 0);
    ASSERT_EQ(preview.size(), captured.size());
    EXPECT_EQ(preview, captured);
    // The centre texel must show the lit collider's red.
    EXPECT_GT(texel_at(target(N::Render_Final), preview, 32, 32)[0], 0.1f);  // the lit collider
}

TEST_F(Capture, SixPointTypesRenderThroughTheirOwnRoad) {
    struct Case {
        C type;
        bool normal_map;
        bool bottom_back_front;
    } cases[] = {{C::Sixpoint_TLR, false, false}, {C::Sixpoint_BBF, false, true}, {C::Sixpoint_Normal_Map, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(binser::enum_name(c.type));
        fill_image(target(N::Render_Flipbook_Lightdir), 0, sentinel);
        const Overridden before(ctx.sim_ctx);
        // Renders into the light-direction target with the case's normal-map and bottom-back-front
        // flags. ok must match whether the full combustion program was built, and the settings
        // must be restored.
        const Render_Result result = render_sixpoint_image(ctx, target(N::Render_Flipbook_Lightdir), {64, 64}, {64, 64},
                                                           {0.5f, 0.5f}, c.normal_map, c.bottom_back_front);
        expect_result(result, program_built(ctx, P::Raytrace_Raymarch_Combustion), N::Render_Flipbook_Lightdir);
        EXPECT_TRUE(Overridden(ctx.sim_ctx) == before);
    }
    // A non-finite camera value makes the six-point render fail and leave the sentinel.
    ctx.sim_ctx.uniforms_raymarch.cam_f[1] = std::numeric_limits<float>::infinity();
    fill_image(target(N::Render_Flipbook_Lightdir), 0, sentinel);
    expect_result(render_sixpoint_image(ctx, target(N::Render_Flipbook_Lightdir), {64, 64}, {64, 64}, {0.5f, 0.5f},
                                        false, false),
                  false, N::Render_Flipbook_Lightdir);
}

}  // namespace
}  // namespace fumorant_simulator
