// The translucency summary between the volume and the particles on a 32^3 grid seen from
// in front: an opaque ball at the centre, one particle on the central ray in front of it
// or behind it. The volume's summary dims the particle behind it; the particle's
// occlusion slices dim the volume behind it.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "binser/names.h"
#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/gpu_particles_render.h"
#include "fumorant2/simulator/raymarch.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_access.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "front_view.h"
#include "gl_fixture.h"
#include "volume_textures.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;
using P = Program_Type;
using Texel = volume_textures::Texel;

constexpr uint32_t side = 16;
constexpr size_t centre = 8 * side + 8;
constexpr int32_t empty = -1;  // every byte 255

class Raymarch_Soit : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(make_table_chains(ctx));
        ASSERT_TRUE(build_only(ctx, {P::Raytrace_Raymarch_LW_Combustion_SOIT, P::Raytrace_Raymarch_LW_Colored_Smoke_SOIT,
                                     P::Raytrace_Raymarch_Combustion_SOIT, P::Raytrace_Raymarch_Colored_Smoke_SOIT,
                                     P::Particles_Init, P::Particles_Presort_Radix, P::Particles_Radix_Sum_Indices,
                                     P::Particles_Sort_Radix, P::Particles_Render_LQ}));
        for (N name : {N::Advection, N::Shadow, N::Velocity})
            ASSERT_NE(texture_change_size(ctx, name, 32, 32, 32), Size_Change::Failed);
        ASSERT_TRUE(resize_image_textures(ctx, int32_t(side), int32_t(side)));
        for (N name : {N::Velocity, N::Mip0, N::Render, N::Render_Accelerator})
            for (int64_t offset = 0; offset < chain(ctx, name).chain_length; ++offset)
                texture_chain_clear(chain(ctx, name), offset);
        Simulation_Context& s = ctx.sim_ctx;
        s.render_size = {side, side};
        front_view(s.uniforms_raymarch, 40, 0.2f, 1);
        s.uniforms_raymarch.color_fuel = {1, 1, 1};
        volume_textures::Field light(32 * 32 * 32, Texel{1, 1, 1, 0});
        volume_textures::write(ctx, N::Shadow, 0, light);

        s.particles_data.has_particles = true;
        s.particles_data.main_rendering_mode = Main_Rendering_Mode::Hybrid_Experimental;
        s.particles_data.part_trail_group = 1;
        s.num_voxels = {32, 32, 32};
        s.voxel_size = 1;
        s.model_mat = identity_mat4;
        // x and z of the box onto the image (a quarter of the box per unit of the image), y
        // into depth: the particle on the central ray lands on the centre pixels.
        s.pvm_mat = {0.25f, 0, 0, 0, 0, 0, 0.01f, 0, 0, 0.25f, 0, 0, 0, 0, 0.5f, 1};
        s.cam_f = {0, 1, 0};
        s.cam_u = {0, 0, 1};
        s.cam_r = {1, 0, 0};
        s.ssbo_soit_volume = *create_ssbo(64);
        ASSERT_TRUE(resize_SOIT_textures(ctx, int32_t(side), int32_t(side), true));
        glCreateFramebuffers(1, &ctx.framebuffer5);
        static constexpr GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                                 GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4};
        glNamedFramebufferDrawBuffers(ctx.framebuffer5, 5, attachments);
        ASSERT_TRUE(create_gpu_particles(ctx));
        // Every slot dead but the first.
        std::vector<int32_t> keys(size_t(ctx.gpu_particles_ctx.pool_size), -1);
        keys[0] = 1;
        glNamedBufferSubData(ctx.gpu_particles_ctx.ssbo_limited, 0, GLsizeiptr(keys.size() * 4), keys.data());
        Particles_Emitter_Data e;
        e.flags = PARTICLES_EMITTER_FLAG_RENDER;
        e.part_blend_type = Particle_Blend_Type::Translucent;
        e.part_display_scale = 1;
        s.particles_emitters_data = {e};
        const float one[4] = {1, 1, 1, 1};
        glClearTexImage(GLuint(ctx.textures[size_t(N::Curve_Array_Texture)].current_handle), 0, GL_RGBA, GL_FLOAT, one);
    }
    void TearDown() override {
        fini_gpu_particles(ctx);
        glDeleteFramebuffers(1, &ctx.framebuffer5);
        delete_ssbo(ctx.sim_ctx.ssbo_soit_volume);
        delete_table_chains(ctx);
        release_programs(ctx);
        Simulator_Gl_Test::TearDown();
    }

    // The voxel data: `inside` within radius 6 of the centre, 0 elsewhere.
    void ball(Texel inside) {
        volume_textures::Field field(32 * 32 * 32);
        for (int z = 0; z < 32; ++z)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if ((x - 16) * (x - 16) + (y - 16) * (y - 16) + (z - 16) * (z - 16) < 36)
                        field[size_t((z * 32 + y) * 32 + x)] = inside;
        volume_textures::write(ctx, N::Advection, 1, field);
    }
    // An opaque particle of display size 2 and colour (1, 0.5, 0.25) at depth y on the
    // central ray.
    void put_particle(float y) {
        GPU_particle p;
        p.position = p.previous_position = {0, y, 0};
        p.lifetime = 1;
        p.display_color_xy = 0x38003C00u;
        p.display_color_zw = 0x3C003400u;
        p.occlusion_displaysize = 0x40000000u;
        glNamedBufferSubData(ctx.gpu_particles_ctx.ssbo, 0, sizeof p, &p);
    }
    void march(P program, bool enable_rendering, bool volume_and_particles) {
        Raymarch_Settings settings;
        settings.enable_rendering = enable_rendering;
        settings.volume_and_particles = volume_and_particles;
        do_raymarch_volume(ctx, program, {float(side), float(side)}, {0.5f, 0.5f}, {N::Render, 0, 1, 0}, settings);
    }
    std::vector<std::array<int32_t, 2>> summary() {
        std::vector<std::array<int32_t, 2>> elements(side * side);
        glFinish();
        glGetNamedBufferSubData(ctx.sim_ctx.ssbo_soit_volume, 0, GLsizeiptr(elements.size() * 8), elements.data());
        return elements;
    }
    std::vector<Texel> image(N name, int64_t offset) {
        std::vector<Texel> texels(side * side);
        glFinish();
        glGetTextureImage(volume_textures::handle(ctx, name, offset), 0, GL_RGBA, GL_FLOAT,
                          GLsizei(texels.size() * sizeof(Texel)), texels.data());
        return texels;
    }
    Texel texel(N name, int64_t offset, size_t at) { return image(name, offset)[at]; }

    Context ctx;
};

float opacity_of(const std::array<int32_t, 2>& element) {
    const uint32_t y = uint32_t(element[1]);
    return float(((y >> 16) & 0xFF) * 256 + (y >> 24)) / 65535;
}

TEST_F(Raymarch_Soit, SummaryDimsWhatLiesBehindOnEitherSide) {
    struct Case {
        P program;
        Texel ball;
    } cases[] = {
        {P::Raytrace_Raymarch_LW_Combustion_SOIT, {20, 0, 0, 0}},
        {P::Raytrace_Raymarch_Combustion_SOIT, {20, 0, 0, 0}},
        {P::Raytrace_Raymarch_LW_Colored_Smoke_SOIT, {20, 0.5f, 0.5f, 0.5f}},
        {P::Raytrace_Raymarch_Colored_Smoke_SOIT, {20, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(binser::enum_name(c.program));
        ball(c.ball);
        // The volume alone, for comparison.
        march(c.program, true, false);
        const Texel plain = texel(N::Render, 1, centre);
        ASSERT_GT(plain[0], 0.01f);

        // The pass that only fills the summary stores no pixel.
        texture_chain_clear(chain(ctx, N::Render), 1);
        march(c.program, false, true);
        EXPECT_EQ(texel(N::Render, 1, centre), (Texel{0, 0, 0, 0}));
        const auto elements = summary();
        EXPECT_GT(opacity_of(elements[centre]), 0.99f);
        const uint32_t front = uint32_t(elements[centre][0]) & 0xFF;  // the first fifth's depth
        EXPECT_GT(front, 255 * 0.25) << "the ball's front lies about a third into the box";
        EXPECT_LT(front, 255 * 0.45);
        EXPECT_LT(opacity_of(elements[0]), 0.01f) << "a corner ray passes beside the ball";

        for (const float y : {-10.0f, 10.0f}) {
            SCOPED_TRACE(y);
            const bool particle_in_front = y < 0;
            put_particle(y);
            Translucent_Particles_Options o;
            o.soit = true;
            o.soit_occluded = true;
            do_render_translucent_particles(ctx, Capture_Type::Render_Viewport, N::Render, N::Render_Particles, 0, 0, o);
            const Texel particle = texel(N::Render_Particles, 0, centre);
            EXPECT_GT(particle[3], 0.5f);
            if (particle_in_front)
                EXPECT_GT(particle[0], 0.5f * particle[3]);
            else
                EXPECT_LT(particle[0], 0.05f * particle[3]);

            march(c.program, true, true);
            const Texel volume = texel(N::Render, 1, centre);
            if (particle_in_front)
                EXPECT_LT(volume[0], 0.5f * plain[0]);
            else
                EXPECT_NEAR(volume[0], plain[0], 0.05f * plain[0]);
            for (float v : volume) EXPECT_TRUE(std::isfinite(v));
        }
    }
}

// A shape far behind an empty box shows through except where a particle lies in front of it.
TEST_F(Raymarch_Soit, ParticlesHideTheShapesBehindThem) {
    ball({0, 0, 0, 0});
    ctx.sim_ctx.uniforms_raymarch.show_shapes = true;
    const float white_shape_at_100[4] = {1, 1, 1, 100};
    glClearTexImage(volume_textures::handle(ctx, N::Render, 0), 0, GL_RGBA, GL_FLOAT, white_shape_at_100);
    put_particle(-10);
    march(P::Raytrace_Raymarch_LW_Combustion_SOIT, false, true);
    Translucent_Particles_Options o;
    o.soit = true;
    o.render_particles = false;  // only its occlusion
    do_render_translucent_particles(ctx, Capture_Type::Render_Viewport, N::Render, N::Render_Particles, 0, 0, o);
    march(P::Raytrace_Raymarch_LW_Combustion_SOIT, true, true);
    EXPECT_LT(texel(N::Render, 1, centre)[0], 0.5f);
    EXPECT_NEAR(texel(N::Render, 1, 0)[0], 1.0f, 1e-4f);
    march(P::Raytrace_Raymarch_LW_Combustion_SOIT, true, false);
    EXPECT_NEAR(texel(N::Render, 1, centre)[0], 1.0f, 1e-4f) << "without the summary nothing is hidden";
}

// Outside the box no ray marches: every element keeps the empty value.
TEST_F(Raymarch_Soit, RaysBesideTheBoxLeaveTheSummaryEmpty) {
    ball({20, 0, 0, 0});
    ctx.sim_ctx.uniforms_raymarch.cam_pos = {100, -40, 0};
    march(P::Raytrace_Raymarch_LW_Combustion_SOIT, false, true);
    for (const auto& e : summary()) ASSERT_EQ(e, (std::array<int32_t, 2>{empty, empty}));
}

// A checkerboard march rewrites the elements of the columns it marches in the layout of the
// summary-only pass, which marches every column and which the particle draw reads.
TEST_F(Raymarch_Soit, CheckerboardMarchKeepsTheSummaryLayout) {
    ball({20, 0, 0, 0});
    march(P::Raytrace_Raymarch_LW_Combustion_SOIT, false, true);
    const auto full = summary();
    auto& r = ctx.sim_ctx.uniforms_raymarch;
    r.checkerboard_rendering = true;
    for (const int32_t oddness : {0, 1}) {
        r.frame_oddness = oddness;
        Raymarch_Settings settings;
        settings.volume_and_particles = true;
        do_raymarch_volume(ctx, P::Raytrace_Raymarch_LW_Combustion_SOIT, {float(side), float(side)}, {0.5f, 0.5f},
                           {N::Render, 0, 1, 1}, settings);
        const auto marched = summary();
        for (size_t k = 0; k < marched.size(); ++k) {
            EXPECT_NEAR(opacity_of(marched[k]), opacity_of(full[k]), 1e-3f) << k;
            EXPECT_EQ(marched[k][0], full[k][0]) << k;
        }
    }
}

// The low-resolution summary fills its own block after the full-resolution one and leaves
// that one as it was.
TEST_F(Raymarch_Soit, LowResolutionSummaryFollowsTheFullOne) {
    ball({20, 0, 0, 0});
    march(P::Raytrace_Raymarch_LW_Combustion_SOIT, false, true);
    const auto full = summary();
    Raymarch_Settings settings;
    settings.enable_rendering = false;
    settings.lowres_soit = true;
    settings.volume_and_particles = true;
    do_raymarch_volume(ctx, P::Raytrace_Raymarch_LW_Combustion_SOIT, {float(side), float(side)}, {0.5f, 0.5f},
                       {N::Render, 0, 1, 0}, settings);
    std::vector<std::array<int32_t, 2>> both(side * side + 4);
    glFinish();
    glGetNamedBufferSubData(ctx.sim_ctx.ssbo_soit_volume, 0, GLsizeiptr(both.size() * 8), both.data());
    EXPECT_TRUE(std::equal(full.begin(), full.end(), both.begin()));
    // 2 x 2 cells, each the ray through the middle of its 8 x 8 block: all cross the ball
    // off its centre.
    for (size_t k = side * side; k < both.size(); ++k) EXPECT_GT(opacity_of(both[k]), 0.9f) << k;
}

// With idle work skipped, the summary-writing light-weight march runs its variant built
// with the frame's sampling and shading settings fixed: with a particle in front dimming
// the volume and uneven light, the summary and the image equal the plain program's.
TEST_F(Raymarch_Soit, FixedSettingsMarchWritesTheSameSummaryAndImage) {
    ASSERT_TRUE(build_only(ctx, {P::Raytrace_Raymarch_Fixed_Cubic_LW_Combustion_SOIT,
                                 P::Raytrace_Raymarch_Fixed_Linear_LW_Combustion_SOIT,
                                 P::Raytrace_Raymarch_Fixed_Cubic_LW_Colored_Smoke_SOIT,
                                 P::Raytrace_Raymarch_Fixed_Linear_LW_Colored_Smoke_SOIT}));
    Uniforms_Raymarch& r = ctx.sim_ctx.uniforms_raymarch;
    r.ao_active = true;
    r.ao_radius = 1;
    r.ao_intensity_em = r.ao_intensity_dl = {1, 1, 1};
    r.raymarch_tricubic_intensity = 0.7f;
    r.scattering_intensity = 1;
    // Light and scattering that vary from texel to texel, where cubic and linear sampling
    // differ.
    for (N name : {N::Shadow, N::Mip0}) {
        volume_textures::Field varied(volume_textures::texel_count(ctx, name));
        for (size_t i = 0; i < varied.size(); ++i)
            varied[i] = {float(i % 7) / 7, float(i % 5) / 5, float(i % 3) / 3, float(i % 11) / 11};
        volume_textures::write(ctx, name, 0, varied);
    }
    put_particle(-10);
    struct Case {
        P program;
        Texel ball;
        bool cubic;
        P variant;
    } cases[] = {
        {P::Raytrace_Raymarch_LW_Combustion_SOIT, {3, 300, 0.5f, 0.5f}, true,
         P::Raytrace_Raymarch_Fixed_Cubic_LW_Combustion_SOIT},
        {P::Raytrace_Raymarch_LW_Combustion_SOIT, {3, 300, 0.5f, 0.5f}, false,
         P::Raytrace_Raymarch_Fixed_Linear_LW_Combustion_SOIT},
        {P::Raytrace_Raymarch_LW_Colored_Smoke_SOIT, {3, 0.5f, 0.25f, 1}, true,
         P::Raytrace_Raymarch_Fixed_Cubic_LW_Colored_Smoke_SOIT},
        {P::Raytrace_Raymarch_LW_Colored_Smoke_SOIT, {3, 0.5f, 0.25f, 1}, false,
         P::Raytrace_Raymarch_Fixed_Linear_LW_Colored_Smoke_SOIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(binser::enum_name(c.variant));
        ball(c.ball);
        r.raymarch_tricubic = r.raymarch_tricubic_smoke = c.cubic;
        r.raymarch_tricubic_shadows = r.raymarch_tricubic_ambient = c.cubic;
        // The particle's occlusion slices, which the march reads.
        march(c.program, false, true);
        Translucent_Particles_Options o;
        o.soit = true;
        o.render_particles = false;
        do_render_translucent_particles(ctx, Capture_Type::Render_Viewport, N::Render, N::Render_Particles, 0, 0, o);
        const auto run = [&](bool skip) {
            ctx.skip_idle_work = skip;
            march(c.program, false, true);
            const auto elements = summary();
            texture_chain_clear(chain(ctx, N::Render), 1);
            march(c.program, true, true);
            return std::pair{elements, image(N::Render, 1)};
        };
        const auto [plain_summary, plain_image] = run(false);
        const auto [fixed_summary, fixed_image] = run(true);
        EXPECT_EQ(raymarch_program_for_settings(ctx, c.program, false), c.variant);
        EXPECT_EQ(fixed_summary, plain_summary);
        EXPECT_EQ(fixed_image, plain_image);
        EXPECT_GT(opacity_of(plain_summary[centre]), 0.5f);
        EXPECT_GT(std::ranges::count_if(plain_image, [](const Texel& t) { return t[0] > 0.01f; }), 8);
    }
}

}  // namespace
}  // namespace fumorant_simulator
