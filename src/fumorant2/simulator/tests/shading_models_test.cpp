// The GLSL colour models run in a test-only compute stage on a table of samples, against
// the CPU reference.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fumorant2/simulator/dispatch.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/uniform_records.h"
#include "gl_fixture.h"
#include "shading_reference.h"
#include "volume_textures.h"

namespace fumorant_simulator {
namespace {

namespace ref = shading_reference;

// SetUp adds the harness to a copy of the shipped source table under this name, so its includes of
// real .glinc files resolve from that table.
constexpr std::string_view harness_name = "shaders/Tests/cs_shading_harness.glsl";
// One invocation per sample: b.w chooses combustion or coloured smoke, and each sample writes two
// vec4s, the colour at 2i and the emission-free colour at 2i+1 with w 0. harness_count stops
// invocations past the sample count in the 64-wide group.
constexpr std::string_view harness_text = R"(#version 460 core
layout(local_size_x = 64) in;
#include "shaders/Rendering/Includes/types_raymarch.glinc"
layout(binding = 0) uniform sampler1DArray gradients_sampler;
#include "shaders/Common/volumetric_colors.glinc"
struct Sample { vec4 a; vec4 b; vec4 shadow; vec4 emission; vec4 mask; };
layout(std430, binding = 0) readonly buffer Inputs { Sample samples[]; };
layout(std430, binding = 1) writeonly buffer Results { vec4 results[]; };
uniform int harness_count;

void main() {
    int i = int(gl_GlobalInvocationID.x);
    if (i >= harness_count) return;
    Sample s = samples[i];
    vec3 emission_free = vec3(0.0);
    if (s.b.w == 0.0)
        results[2 * i] = get_combustion_color(s.a.x, s.a.y, s.a.z, s.a.w, s.b.x, s.b.y, s.shadow.xyz, 0.0,
                                              s.emission.xyz, s.mask, 0.0, emission_free);
    else
        results[2 * i] = get_color_smoke(s.a.xyz, s.a.w, s.shadow.xyz, 0.0, s.emission.xyz, s.mask);
    results[2 * i + 1] = vec4(emission_free, 0.0);
}
)";

// The harness borrows a ray-march program's slot, so the context's setters and dispatch
// serve it as they serve the real programs.
constexpr Program_Type harness_slot = Program_Type::Raytrace_Raymarch_Combustion;

// CPU mirror of the GLSL Sample. The input buffer is filled by a raw copy, so the field order and
// widths must stay matched with the struct in harness_text.
struct Sample {
    std::array<float, 4> a{};  // combustion: flames, previous temperature, temperature, fuel; else colour, density
    std::array<float, 4> b{};  // combustion: previous smoke, smoke, -, 0; coloured smoke: w = 1
    std::array<float, 4> shadow{1, 1, 1, 0};
    std::array<float, 4> emission{};
    std::array<float, 4> mask{1, 1, 1, 1};
};

// A labelled case: `set` changes a few fields on top of base_settings, and `sample` is the single
// input.
struct Case {
    const char* what;
    std::function<void(Uniforms_Raymarch&)> set;
    Sample sample;
};

// Settings shared by every case. Each case changes only the fields it exercises.
Uniforms_Raymarch base_settings() {
    Uniforms_Raymarch u;
    u.element_smoke_level = u.element_flames_level = u.element_fuel_level = 1;
    u.scattering_intensity = 0.5f;
    u.flames_remap_scale = 1.0f / 3000;
    u.flames_remap_ramp = 1;
    u.blackbody_scale = 1;
    u.flames_alpha = 0.5f;
    u.flames_masking_by_flames = 1;
    u.translucency_min = 200;
    u.translucency_scale = -0.01f;
    u.smoke_remap_scale = 1;
    u.smoke_remap_ramp = 1;
    u.smoke_R_ramp = u.smoke_G_ramp = u.smoke_B_ramp = 1;
    u.flames_R_ramp = 1, u.flames_G_ramp = 2, u.flames_B_ramp = 3;
    u.flames_Ramp_color = {1, 0.5f, 0.25f, 1};
    u.color_thin_smoke = {0.9f, 0.9f, 1, 1};
    u.color_dense_smoke = {0.2f, 0.2f, 0.2f, 1};
    u.color_fuel = {0.1f, 0.3f, 0.6f};
    return u;
}

// Builds synthetic 256-entry smoke and fire ramps with running per-channel prefix sums. The sums
// are kept in double and stored as float, so the GPU texture and the reference read the same
// values. Smoke channel 2 is always 0.5, so smoke_sum[255][2] is 0.5 * 256 = 128.
ref::Ramps make_ramps() {
    ref::Ramps r;
    r.flags = 3;
    std::array<double, 4> smoke_total{}, fire_total{};
    for (size_t i = 0; i < 256; ++i) {
        // t runs from 0 at i = 0 to exactly 1 at i = 255.
        const float t = float(i) / 255;
        r.smoke[i] = {t, 1 - t, 0.5f, 1};
        r.fire[i] = {t * t, t, 1 - t * t, 0.5f + 0.5f * t};
        for (size_t c = 0; c < 4; ++c) {
            smoke_total[c] += r.smoke[i][c];
            fire_total[c] += r.fire[i][c];
            r.smoke_sum[i][c] = float(smoke_total[c]);
            r.fire_sum[i][c] = float(fire_total[c]);
        }
    }
    return r;
}

class Shading_Models : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The harness is appended to a copy of the shipped table so that it compiles alongside the
        // real programs.
        sources.assign(shaders::shader_source_table().begin(), shaders::shader_source_table().end());
        sources.push_back({harness_name, harness_text});
        library = Shader_Library{sources, ""};
        ctx.shader_library = &library;
        Program p;
        p.kind = Program_Kind::Compute;
        p.filename_compute = harness_name;
        ctx.programs[size_t(harness_slot)] = p;
        ASSERT_TRUE(compile_programs(ctx, false));
        // The texture is 256 wide to hold one ramp per row, with 64 layers.
        ASSERT_TRUE(volume_textures::make(ctx, Texture_Name::Gradient_Array_Texture, {256, 64, 0}));
        const GLuint handle = volume_textures::handle(ctx, Texture_Name::Gradient_Array_Texture, 0);
        const auto upload = [&](int layer, const std::array<ref::Vec4, 256>& row) {
            // A 1D array texture keeps its layers on the y axis, so each ramp goes up as a 256x1
            // slab at y = layer.
            glTextureSubImage2D(handle, 0, 0, layer, 256, 1, GL_RGBA, GL_FLOAT, row.data());
        };
        upload(0, ramps.smoke);
        upload(1, ramps.fire);
        // The ramps are uploaded once here, so the test's later changes to ramps.flags reach only
        // the flags passed to the shader and to the reference, not the texture.
        upload(32, ramps.smoke_sum);
        upload(33, ramps.fire_sum);
        // Unit 0 matches binding = 0 of gradients_sampler in the harness.
        glBindTextureUnit(0, handle);
    }
    void TearDown() override {
        volume_textures::delete_all(ctx);
        release_programs(ctx);
    }

    // Results of the GPU for every case: colour, then emission-free colour.
    std::vector<std::array<float, 4>> run(const Uniforms_Raymarch& u, uint32_t flags, const Sample& s) {
        set_uniform_fields(ctx, harness_slot, u, "");
        set_uniform_u32(ctx, harness_slot, "gradient_flags", flags);
        // Only invocation 0 of the 64 writes, since the count is 1.
        set_uniform_i32(ctx, harness_slot, "harness_count", 1);
        uint32_t in = *create_ssbo(sizeof(Sample));
        // 32 bytes hold the two vec4 results of the single sample.
        uint32_t out = *create_ssbo(32);
        update_ssbo_offset(in, std::span<const Sample>(&s, 1), 0);
        bind_ssbo_raw(1, out);
        execute_compute(ctx, harness_slot, {1, 1, 1}, false);
        // The barrier comes between the dispatch and the read-back of the results.
        glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
        std::vector<std::array<float, 4>> r(2);
        EXPECT_TRUE(get_ssbo_data(out, 0, std::as_writable_bytes(std::span(r))));
        // Both buffers are created and deleted on each call, so the cases share no buffer state.
        delete_ssbo(in);
        delete_ssbo(out);
        return r;
    }

    std::vector<shaders::Shader_Source> sources;
    Shader_Library library;
    ref::Ramps ramps = make_ramps();
    Context ctx;
};

// The tolerance is relative to |expected| and absolute below 1: an expected 1500 allows 3, an
// expected 0.1 allows 0.002. NaN and infinity always fail.
bool near(float got, float expected) {
    return std::isfinite(got) && std::abs(got - expected) <= 2e-3f * std::max(1.0f, std::abs(expected));
}

TEST_F(Shading_Models, MatchTheReference) {
    // Flames 0.8, previous temperature 1500, temperature 1600 and fuel 0.1, then previous smoke
    // 0.4 and smoke 0.5. b.w = 0 selects the combustion branch.
    const Sample fire{{0.8f, 1500, 1600, 0.1f}, {0.4f, 0.5f, 0, 0}};
    const Case cases[] = {
        {"blackbody without a fire ramp", [](Uniforms_Raymarch&) {}, fire},
        {"fire ramp", [](Uniforms_Raymarch& u) { u.flames_coloring_source = 1; }, fire},
        {"exposed fire ramp over the step's temperatures", [](Uniforms_Raymarch& u) { u.flames_coloring_source = 2; },
         fire},
        {"exposed ramps with equal previous and current values stay finite",
         [](Uniforms_Raymarch& u) {
             u.flames_coloring_source = 2;
             u.smoke_coloring_source = 2;
         },
         Sample{{0.8f, 1600, 1600, 0}, {0.5f, 0.5f, 0, 0}}},
        {"exposed ramps at the top of the table",
         [](Uniforms_Raymarch& u) {
             u.flames_coloring_source = 2;
             u.smoke_coloring_source = 2;
             u.flames_remap_clamp = true;
         },
         Sample{{0.8f, 9000, 9000, 0}, {0, 0, 0, 0}}},
        {"smoke ramp between thin and dense", [](Uniforms_Raymarch& u) { u.smoke_coloring_source = 1; }, fire},
        {"smoke by temperature", [](Uniforms_Raymarch& u) {
             u.smoke_coloring_source = 1;
             u.smoke_remap_by_temp = true;
             u.smoke_remap_scale_temp = 0.0005f;
         }, fire},
        {"sharpened shaping and emission",
         [](Uniforms_Raymarch& u) {
             u.translucency_sharpen = 1;
             u.translucency_limit = 0.3f;
         },
         Sample{{0.02f, 900, 1000, 0.3f}, {0.1f, 0.02f, 0, 0}, {0.5f, 0.6f, 0.7f, 0}, {1, 2, 3, 0}}},
        {"elements switched off", [](Uniforms_Raymarch& u) { u.element_flames_level = u.element_fuel_level = 0; },
         fire},
        {"coloured smoke", [](Uniforms_Raymarch&) {}, Sample{{0.9f, 0.2f, 0.1f, 0.6f}, {0, 0, 0, 1}}},
        {"coloured smoke of zero density is transparent", [](Uniforms_Raymarch&) {},
         Sample{{0.9f, 0.2f, 0.1f, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}, {5, 5, 5, 0}}},
    };
    // Every case runs both with no ramps and with both ramp flags. ramps.flags is set so the
    // reference sees the same flags as the shader.
    for (uint32_t flags : {0u, 3u}) {
        ramps.flags = flags;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (flags ? ", ramps present" : ", no ramps"));
            Uniforms_Raymarch u = base_settings();
            c.set(u);
            const Sample& s = c.sample;
            const auto got = run(u, flags, s);
            const ref::Vec3 shadow = {s.shadow[0], s.shadow[1], s.shadow[2]};
            const ref::Vec3 emission = {s.emission[0], s.emission[1], s.emission[2]};
            ref::Vec4 colour{};
            ref::Vec3 free{};
            // This branch mirrors the harness's test on s.b.w.
            if (s.b[3] == 0) {
                const auto r = ref::combustion_color(u, ramps, s.a[0], s.a[1], s.a[2], s.a[3], s.b[0], s.b[1], shadow,
                                                     emission, s.mask);
                colour = r.colour;
                free = r.emission_free;
            } else {
                colour = ref::colored_smoke_color(u, {s.a[0], s.a[1], s.a[2]}, s.a[3], shadow, emission, s.mask);
                // A zero-density coloured smoke must give alpha exactly 0, which is stricter than
                // `near`. `free` stays zero in this branch, matching the harness, which writes no
                // emission-free colour for coloured smoke.
                if (s.a[3] == 0) {
                    EXPECT_EQ(got[0][3], 0.0f);
                }
            }
            for (int k = 0; k < 4; ++k) EXPECT_TRUE(near(got[0][k], colour[k])) << k << ": " << got[0][k] << " vs " << colour[k];
            // Only three components are compared, because the harness always writes w as 0.
            for (int k = 0; k < 3; ++k) EXPECT_TRUE(near(got[1][k], free[k])) << k << ": " << got[1][k] << " vs " << free[k];
        }
    }
}

// Runs the CPU reference alone, with no GL, on default-constructed ramps.
TEST(Shading_Reference, FireColourOfTheSourcesWithoutRamps) {
    Uniforms_Raymarch u = base_settings();
    const ref::Ramps none;
    // No fire ramp: the exposed ramp gives nothing, the blackbody still glows.
    u.flames_coloring_source = 2;
    const ref::Vec4 exposed = ref::fire_color(u, none, 1500, 1600, 0, 1, 0);
    EXPECT_EQ(exposed, (ref::Vec4{0, 0, 0, 0}));
    u.flames_coloring_source = 0;
    const ref::Vec4 glow = ref::fire_color(u, none, 1500, 1600, 0, 1, 0);
    EXPECT_GT(glow[0], 0.0f);
    EXPECT_GT(glow[0], glow[2]) << "a fire of 1600 K is redder than it is blue";
}

}  // namespace
}  // namespace fumorant_simulator
