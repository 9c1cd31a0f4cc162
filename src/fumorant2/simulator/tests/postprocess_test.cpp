// The post-processing passes on small images, against the CPU reference.

#include "fumorant2/simulator/postprocess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>

#include "fumorant2/simulator/bloom.h"
#include "image_pass_fixture.h"
#include "postprocess_reference.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

// Exposure 1, no tone mapping, no grading, no gamma, no bloom.
Uniforms_Postprocess neutral_postprocess() {
    Uniforms_Postprocess u;
    u.exposure = 1;
    // Mode 10 lies outside 0–9, so the reference passes colour through with no tone mapping; every
    // other field keeps its default.
    u.hdr_tonemapping_mode = 10;
    return u;
}

// No quantisation, no pixelisation, no dithering, vignette or remapping.
Uniforms_Postprocess_Secondary neutral_secondary() {
    Uniforms_Postprocess_Secondary u;
    // 64 levels per channel; the "64 levels" case expects colours to come through unchanged.
    u.quantization_RGB = u.quantization_Hue = u.quantization_Value = u.quantization_Saturation = 64;
    u.pixel_size = 1;
    return u;
}

// The tolerance is absolute for |want| ≤ 1 and relative above that; for example want 12 at 2e-4
// allows 2.4e-3.
void expect_near(const Rgba& got, const Rgba& want, float tolerance, const char* what) {
    for (size_t c = 0; c < 4; ++c)
        EXPECT_NEAR(got[c], want[c], tolerance * std::max(1.0f, std::abs(want[c]))) << what << " channel " << c;
}

class Postprocess : public Image_Pass_Test {
protected:
    void SetUp() override {
        Image_Pass_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // 8 × 4 gives the 32 pixels that every test image holds, indexed y × 8 + x.
        set_render_size(8, 4);
        ctx.sim_ctx.uniforms_postprocess = neutral_postprocess();
        ctx.sim_ctx.uniforms_postprocess_secondary = neutral_secondary();
    }
    void main_pass(bool volume_and_particles = false) {
        do_raymarch_postprocess(ctx, N::Render, 1, N::Render_Final, {8, 4}, {0.5f, 0.5f}, volume_and_particles);
    }
    // Dark to bright HDR colours with assorted alphas, one per pixel.
    static std::vector<Rgba> hdr_image() {
        // Over the 32 pixels red rises from 0.02 to 12.02, green from 0.5 to 3.5, and blue falls
        // from 6 to 0. Alpha runs from −0.25 to 0.75, so the pass-through of alpha is also checked
        // on negatives.
        std::vector<Rgba> image(32);
        for (size_t i = 0; i < image.size(); ++i) {
            const float t = float(i) / 31;
            image[i] = {0.02f + 12 * t * t, 0.5f + 3 * t, 6 * (1 - t), t - 0.25f};
        }
        return image;
    }
};

TEST_F(Postprocess, ToneMappersAndGradingMatchTheReference) {
    struct Case {
        const char* what;
        int32_t mode;
        float exposure, vibrance, contrast, brightness, saturation, gamma;
    } cases[] = {
        {"linear", 0, 1.5f, 0, 0, 0, 0, 0},      {"aces", 1, 1.5f, 0, 0, 0, 0, 0},
        {"hable", 2, 1.5f, 0, 0, 0, 0, 0},       {"reinhard", 3, 1.5f, 0, 0, 0, 0, 0},
        {"reinhard2", 4, 1.5f, 0, 0, 0, 0, 0},   {"reinhard jodie", 5, 1.5f, 0, 0, 0, 0, 0},
        {"hejl burgess", 6, 1.5f, 0, 0, 0, 0, 0}, {"uchimura", 7, 1.5f, 0, 0, 0, 0, 0},
        {"lottes", 8, 1.5f, 0, 0, 0, 0, 0},      {"aces fitted", 9, 1.5f, 0, 0, 0, 0, 0},
        {"outside the table", 10, 0.1f, 0, 0, 0, 0, 0},
        {"vibrance up", 3, 2, 0.6f, 0, 0, 0, 0}, {"vibrance down", 3, 2, -0.6f, 0, 0, 0, 0},
        {"contrast and brightness", 1, 2, 0, 0.4f, -0.1f, 0, 0},
        {"desaturated", 9, 2, 0, 0, 0, -0.7f, 0}, {"display gamma", 4, 2, 0, 0, 0, 0, 2.2f},
    };
    const std::vector<Rgba> input = hdr_image();
    // The input is uploaded once. Each case reruns the pass, and the reference reads the same
    // uniform struct the pass used.
    put(N::Render, 1, input);
    for (const Case& c : cases) {
        Uniforms_Postprocess& u = ctx.sim_ctx.uniforms_postprocess;
        u.hdr_tonemapping_mode = c.mode;
        u.exposure = c.exposure;
        u.color_vibrance = c.vibrance;
        u.contrast = c.contrast;
        u.brightness = c.brightness;
        u.saturation = c.saturation;
        u.real_gamma = c.gamma;
        main_pass();
        const std::vector<Rgba> output = get(N::Render_Final, 0);
        for (size_t i = 0; i < input.size(); ++i) expect_near(output[i], reference::postprocess(input[i], u), 2e-4f, c.what);
    }
}

TEST_F(Postprocess, CheckerboardFillsThePixelsNotMarchedThisFrame) {
    // Pixels with x + y even were ray-marched this frame (oddness 0); the others hold
    // stale values.
    std::vector<Rgba> input(32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) input[size_t(y * 8 + x)] = (x + y) % 2 == 0 ? Rgba{0.5f, 0.25f, 0.125f, 1} : Rgba{0.9f, 0.9f, 0.9f, 1};
    put(N::Render, 1, input);
    ctx.sim_ctx.uniforms_postprocess.checkerboard_rendering = true;
    main_pass();
    // Inside the image every stale pixel has four fresh neighbours.
    const std::vector<Rgba> output = get(N::Render_Final, 0);
    // Only inner pixels are checked, since edge pixels lack four fresh neighbours; every
    // reconstructed pixel must equal the fresh colour.
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 7; ++x) expect_near(output[size_t(y * 8 + x)], {0.5f, 0.25f, 0.125f, 1}, 1e-6f, "reconstructed");
    // Volume and particles together are never rendered as a checkerboard.
    main_pass(true);
    // With neutral uniforms and values in 0..1 the output must equal the input exactly, stale
    // pixels included.
    EXPECT_EQ(get(N::Render_Final, 0), input);
}

TEST_F(Postprocess, BloomRadiusBringsInTheCoarserLevels) {
    const float level_value[6] = {0.01f, 0.02f, 0.04f, 0.08f, 0.16f, 0.32f};
    for (int k = 0; k < 6; ++k) {
        const float v = level_value[k];
        // Level k holds 0.01 × 2^k, from 0.01 up to 0.32.
        fill(bloom_level(k), 0, {v, v, v, v});
    }
    fill(N::Render, 1, {0, 0, 0, 0.5f});
    struct Case {
        float intensity, radius, added;
    } cases[] = {
        {0, 1, 0},
        {5, 0, 0.2f * 5 * (0.1f * 0.01f + 0.1f * 0.02f)},
        {5, 1, 0.2f * 5 * (0.1f * 0.01f + 0.2f * 0.02f + 0.3f * 0.04f + 0.5f * 0.08f + 0.7f * 0.16f + 1.0f * 0.32f)},
    };
    for (const Case& c : cases) {
        ctx.sim_ctx.uniforms_postprocess.bloom_intensity = c.intensity;
        ctx.sim_ctx.uniforms_postprocess.bloom_radius = c.radius;
        main_pass();
        for (const Rgba& texel : get(N::Render_Final, 0))
            expect_near(texel, {c.added, c.added, c.added, 0.5f}, 1e-4f, "bloom");
    }
}

TEST_F(Postprocess, AntiAliasingLeavesEveryAlphaPositive) {
    // A hard, stepped edge with flagged (negative) alphas on its bright side.
    std::vector<Rgba> input(32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) input[size_t(y * 8 + x)] = x <= 2 * y ? Rgba{0, 0, 0, 0.5f} : Rgba{1, 1, 1, -0.75f};
    put(N::Render_Final, 0, input);
    // An alpha of 1e5 in level 1 of Render is used as "no shape anywhere".
    fill(N::Render, 1, {0, 0, 0, 1.0e5f});  // no shape anywhere
    struct Case {
        const char* what;
        SDF_Aa_Mode mode;
        bool export_flag, force;
        bool changes;
    } cases[] = {
        {"off", SDF_Aa_Mode::None, false, false, false},
        {"no shape edge", SDF_Aa_Mode::FXAA, false, false, false},
        {"flagged by the export", SDF_Aa_Mode::FXAA, true, false, true},
        {"forced", SDF_Aa_Mode::FXAA, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ctx.sim_ctx.viewport_SDF_aa = c.mode;
        do_raymarch_sdf_postprocess(ctx, N::Render_Final, 0, 1, c.export_flag, c.force);
        const std::vector<Rgba> output = get(N::Render_Final, 1);
        bool changed = false;
        for (size_t i = 0; i < input.size(); ++i) {
            // The comparison uses the absolute alpha, so flipping a flagged alpha to positive does
            // not count as a change.
            const Rgba plain = {input[i][0], input[i][1], input[i][2], std::abs(input[i][3])};
            for (float v : output[i]) ASSERT_TRUE(std::isfinite(v));
            EXPECT_GE(output[i][3], 0.0f);
            changed |= output[i] != plain;
        }
        EXPECT_EQ(changed, c.changes);
    }
}

TEST_F(Postprocess, SecondaryPassCases) {
    const std::vector<Rgba> input = [] {
        std::vector<Rgba> image(32);
        for (size_t i = 0; i < image.size(); ++i) image[i] = {float(i) / 31, 0.3f, 1 - float(i) / 31, 0.5f};
        return image;
    }();
    // Rounds to the nearest quarter; for example 0.3 → floor(1.7) / 4 = 0.25.
    auto quantised = [](float v) { return std::floor(v * 4 + 0.5f) / 4; };
    struct Case {
        const char* what;
        void (*set)(Uniforms_Postprocess_Secondary&);
        bool reset_alpha;
        std::function<Rgba(size_t)> expected;
    } cases[] = {
        {"64 levels leave the colour", [](Uniforms_Postprocess_Secondary&) {}, false, [&](size_t i) { return input[i]; }},
        {"opaque", [](Uniforms_Postprocess_Secondary&) {}, true,
         [&](size_t i) { return Rgba{input[i][0], input[i][1], input[i][2], 1}; }},
        {"four levels", [](Uniforms_Postprocess_Secondary& u) { u.quantization_RGB = 4; }, false,
         [&](size_t i) { return Rgba{quantised(input[i][0]), quantised(input[i][1]), quantised(input[i][2]), 0.5f}; }},
        {"pixel size 0 counts as 1",
         [](Uniforms_Postprocess_Secondary& u) {
             u.rendering_style = int32_t(Rendering_Style::Pixelized);
             u.pixel_size = 0;
         },
         false, [&](size_t i) { return input[i]; }},
        {"blocks of 2",
         [](Uniforms_Postprocess_Secondary& u) {
             u.rendering_style = int32_t(Rendering_Style::Pixelized);
             u.pixel_size = 2;
         },
         false,
         [&](size_t i) {
             // Each block takes its upper-right source texel, capped at the image edge: x = 0 → 0,
             // 1 → 2, 2 → 2, 3 → 4, and 7 → 8, capped to 7. y = 3 likewise caps to 3.
             const size_t x = std::min<size_t>((i % 8 + 1) / 2 * 2, 7), y = std::min<size_t>((i / 8 + 1) / 2 * 2, 3);
             return input[y * 8 + x];
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from neutral uniforms, so one case's settings do not leak into the
        // next.
        ctx.sim_ctx.uniforms_postprocess_secondary = neutral_secondary();
        c.set(ctx.sim_ctx.uniforms_postprocess_secondary);
        put(N::Render_Final, 1, input);
        do_raymarch_postprocess_secondary(ctx, N::Render_Final, c.reset_alpha);
        const std::vector<Rgba> output = get(N::Render_Final, 0);
        for (size_t i = 0; i < input.size(); ++i) expect_near(output[i], c.expected(i), 1e-6f, c.what);
    }
}

TEST_F(Postprocess, VignetteDarkensTheCornersOnly) {
    Uniforms_Postprocess_Secondary& u = ctx.sim_ctx.uniforms_postprocess_secondary;
    u.vignette_intensity = 1;
    u.vignette_width = 2;
    u.vignette_roundness = 1;
    put(N::Render_Final, 1, std::vector<Rgba>(32, Rgba{0.5f, 0.5f, 0.5f, 1}));
    do_raymarch_postprocess_secondary(ctx, N::Render_Final, false);
    const std::vector<Rgba> output = get(N::Render_Final, 0);
    // The centre pixel (4, 2) is unchanged, while corner (0, 0) goes fully black with alpha kept
    // at 1.
    EXPECT_EQ(output[2 * 8 + 4], (Rgba{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(output[0], (Rgba{0, 0, 0, 1}));
}

TEST_F(Postprocess, PaletteTieGoesToTheLowerEntry) {
    // Every entry is white except 5 (dark red) and 9 (dark green), which are equally close to
    // black.
    std::vector<Rgba> palette(256, Rgba{1, 1, 1, 1});
    palette[5] = {0.5f, 0, 0, 1};
    palette[9] = {0, 0.5f, 0, 1};
    ASSERT_TRUE(texture_chain_update_data(chain(ctx, N::Gradient_Array_Texture), 34, 256, 1, 0,
                                          std::as_bytes(std::span(palette))));
    Uniforms_Postprocess_Secondary& u = ctx.sim_ctx.uniforms_postprocess_secondary;
    u.remap_style = 2;
    u.remap_weight_channels = false;
    put(N::Render_Final, 1, std::vector<Rgba>(32, Rgba{0, 0, 0, 1}));
    do_raymarch_postprocess_secondary(ctx, N::Render_Final, false);
    for (const Rgba& texel : get(N::Render_Final, 0))
        expect_near(texel, {std::pow(0.5f, 1 / 2.2f), 0, 0, 1}, 1e-5f, "entry 5");
}

}  // namespace
}  // namespace fumorant_simulator
