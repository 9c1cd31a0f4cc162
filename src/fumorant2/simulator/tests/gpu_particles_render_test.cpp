// The translucent particle pass on a 16 x 16 target: one particle at the centre of the
// view, seen through identity matrices.

#include "fumorant2/simulator/gpu_particles_render.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "fumorant2/simulator/texture_sizes.h"
#include "gl_fixture.h"
#include "particle_grid.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

// Fixture that builds the init, radix sort and render programs, sets up a 16 x 16 view through
// identity matrices with the camera looking along +z, sizes the translucency textures, and leaves
// a pool whose only live sort key is slot 0.
class GpuParticlesRender : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Particles_Init, Program_Type::Particles_Presort_Radix,
                                     Program_Type::Particles_Radix_Sum_Indices, Program_Type::Particles_Sort_Radix,
                                     Program_Type::Particles_Render_LQ, Program_Type::Particles_Render_HQ,
                                     Program_Type::Particles_Render_Export_HQ}));
        ASSERT_TRUE(make_table_chains(ctx));
        Simulation_Context& s = ctx.sim_ctx;
        use_particle_grid(s);
        s.particles_data.main_rendering_mode = Main_Rendering_Mode::Hybrid_Experimental;
        s.particles_data.part_trail_group = 1;
        s.render_size = {16, 16};
        s.model_mat = s.pvm_mat = identity_mat4;
        s.cam_f = {0, 0, 1};
        s.cam_u = {0, 1, 0};
        s.cam_r = {1, 0, 0};
        s.uniforms_raymarch.scaling = 1;
        // The 64-byte volume buffer is dereferenced without a check; creation failing would end
        // the test here.
        s.ssbo_soit_volume = *create_ssbo(64);
        ASSERT_TRUE(resize_SOIT_textures(ctx, 16, 16, true));
        glCreateFramebuffers(1, &ctx.framebuffer5);
        static constexpr GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                                 GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4};
        // Five colour attachments are enabled as draw buffers on framebuffer5, one per enum in the
        // list.
        glNamedFramebufferDrawBuffers(ctx.framebuffer5, 5, attachments);
        ASSERT_TRUE(create_gpu_particles(ctx));
        // Both chain offsets of the particle target are cleared so nothing from an earlier frame
        // shows in the first case.
        texture_chain_clear(ctx.textures[size_t(N::Render_Particles)], 0);
        texture_chain_clear(ctx.textures[size_t(N::Render_Particles)], 1);
        // Every slot dead but the first, which sorts into the nearest bucket.
        std::vector<int32_t> keys(size_t(ctx.gpu_particles_ctx.pool_size), -1);
        keys[0] = 1;
        // The sort keys hold one int32 per pool slot; -1 marks a slot as dead, so only slot 0
        // reaches the render.
        glNamedBufferSubData(ctx.gpu_particles_ctx.ssbo_limited, 0, GLsizeiptr(keys.size() * 4), keys.data());
    }
    void TearDown() override {
        fini_gpu_particles(ctx);
        glDeleteFramebuffers(1, &ctx.framebuffer5);
        delete_ssbo(ctx.sim_ctx.ssbo_soit_volume);
        delete_table_chains(ctx);
        release_programs(ctx);
        // The base TearDown runs last, after every GL object created here has been deleted.
        Simulator_Gl_Test::TearDown();
    }
    // A live particle of display size 0.25 with display colour (1, 0.5, 0.25, 1).
    void put_particle(int32_t flags, Particle_Blend_Type blend_type) {
        GPU_particle p;
        p.position = p.previous_position = {0, 0, 0.5f};
        p.lifetime = 1;
        // Half-float pairs, low half first: 0x3C00 (1.0) is red and 0x3800 (0.5) green; below,
        // 0x3400 (0.25) is blue and 0x3C00 alpha.
        p.display_color_xy = 0x38003C00u;
        p.display_color_zw = 0x3C003400u;
        // The high half is the display size 0.25; the low half, zero, is the occlusion.
        p.occlusion_displaysize = 0x34000000u;
        glNamedBufferSubData(ctx.gpu_particles_ctx.ssbo, 0, sizeof p, &p);
        Particles_Emitter_Data e;
        e.flags = flags;
        e.part_blend_type = blend_type;
        e.part_display_scale = 1;
        // The emitter list is replaced on each call, so the flags given here alone decide whether
        // the particle is rendered.
        ctx.sim_ctx.particles_emitters_data = {e};
    }
    std::vector<std::array<float, 4>> image(N name, int64_t offset) {
        std::vector<std::array<float, 4>> texels(16 * 16);
        // Reads the texture at the given chain offset; 256 texels of 16 bytes each.
        glGetTextureImage(GLuint(chain_handle(ctx.textures[size_t(name)], offset)), 0, GL_RGBA, GL_FLOAT,
                          GLsizei(texels.size() * 16), texels.data());
        return texels;
    }
    // The Context lives on the heap for the fixture's lifetime; ctx is a reference to it.
    std::unique_ptr<Context> owner = std::make_unique<Context>();
    Context& ctx = *owner;
};

TEST(GpuParticlesRenderModes, CaptureTypesMapToTheirRenderLayerModes) {
    struct Case {
        Capture_Type capture;
        int32_t mode;
    } cases[] = {{Capture_Type::Render_Viewport, 0}, {Capture_Type::Smoke_Mask, 18}, {Capture_Type::Depth, 17},
                 {Capture_Type::Sixpoint_BBF, 24},   {Capture_Type::Shapes_All, 7},  {Capture_Type::Shapes_Shadow_RGB, 13},
                 {Capture_Type::Shapes_Alpha, 25}};
    // A plain test without the fixture: the mapping from capture type to render-layer mode needs
    // no GL.
    for (const Case& c : cases) EXPECT_EQ(particle_render_mode(c.capture), c.mode) << int(c.capture);
}

// The particle covers the centre pixels and none of the corners, in premultiplied colour;
// it is invisible in a shapes export and for an emitter that is not rendered.
TEST_F(GpuParticlesRender, LiveParticleCoversTheCentreUnlessHidden) {
    struct Case {
        int32_t flags;
        Capture_Type capture;
        bool exporting;
        bool high_quality;
        bool visible;
    } cases[] = {
        {PARTICLES_EMITTER_FLAG_RENDER, Capture_Type::Render_Viewport, false, false, true},
        {PARTICLES_EMITTER_FLAG_RENDER, Capture_Type::Render_Viewport, false, true, true},
        {PARTICLES_EMITTER_FLAG_RENDER, Capture_Type::Emissive_Scattering, true, false, true},
        {PARTICLES_EMITTER_FLAG_RENDER, Capture_Type::Shapes_All, true, false, false},
        {0, Capture_Type::Render_Viewport, false, false, false},
    };
    for (const Case& c : cases) {
        // Cleared before every case so a visible case cannot leave alpha at the centre for a later
        // hidden case.
        texture_chain_clear(ctx.textures[size_t(N::Render_Particles)], 0);
        put_particle(c.flags, Particle_Blend_Type::Translucent);
        Translucent_Particles_Options o;
        o.exporting = c.exporting;
        o.force_high_quality = c.high_quality;
        // The particle image is both the source and the destination target here.
        do_render_translucent_particles(ctx, c.capture, N::Render_Particles, N::Render_Particles, 1, 0, o);
        auto texels = image(N::Render_Particles, 0);
        // Index 8 x 16 + 8 = 136 is row 8, column 8, the pixel nearest the centre of the view
        // where the particle sits.
        const auto& centre = texels[8 * 16 + 8];
        if (c.visible) {
            EXPECT_GT(centre[3], 0.5f) << int(c.capture) << c.high_quality;
            // Green over red is 0.5 / 1 before blending; premultiplying both by the same coverage
            // keeps the ratio at 0.5.
            EXPECT_NEAR(centre[1] / centre[0], 0.5f, 1e-3f);  // colour kept, scaled by coverage
        } else {
            EXPECT_EQ(centre[3], 0.0f) << int(c.capture) << c.flags;
        }
        // Indices 0, 15, 240 and 255 are the four corners, which a particle of display size 0.25
        // at the centre must not reach.
        for (int corner : {0, 15, 15 * 16, 255}) EXPECT_EQ(texels[size_t(corner)][3], 0.0f) << corner;
        // ASSERT stops the case at the first non-finite channel rather than reporting every texel.
        for (const auto& t : texels)
            for (float v : t) ASSERT_TRUE(std::isfinite(v));
    }
}

// With the translucency summary on and nothing in front, the particle keeps its colour and
// writes its opacity as optical depth into interval 14 (third channel of the fourth
// occlusion texture).
TEST_F(GpuParticlesRender, SummaryRecordsTheParticlesOpacity) {
    put_particle(PARTICLES_EMITTER_FLAG_RENDER, Particle_Blend_Type::Translucent);
    Translucent_Particles_Options o;
    // Both summary options are on; nothing lies in front of the particle, so its colour is not
    // dimmed.
    o.soit = true;
    o.soit_occluded = true;
    do_render_translucent_particles(ctx, Capture_Type::Render_Viewport, N::Render_Particles, N::Render_Particles, 1, 0,
                                    o);
    const auto colour = image(N::Render_Particles, 0)[8 * 16 + 8];
    // Chain offset 3 is the fourth occlusion texture; its third channel is interval 14.
    const auto interval = image(N::Render_Particles_Occl, 3)[8 * 16 + 8];
    EXPECT_GT(colour[3], 0.5f);
    // Optical depth is -ln(1 - alpha): an alpha of 0.6, for example, gives about 0.916.
    EXPECT_NEAR(interval[2], -std::log(1 - colour[3]), 1e-2f);
    // The corner texel's interval stays zero, so the depth is written only where the particle
    // covers.
    EXPECT_EQ(image(N::Render_Particles_Occl, 3)[0][2], 0.0f);
}

}  // namespace
}  // namespace fumorant_simulator
