// Display colours of the particles, without volume light.

#include "fumorant2/simulator/gpu_particles_lighting.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "particle_grid.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

// Builds only the init and lighting programs and puts one live particle with colour (2, 1, 0, 1)
// in slot 0; the tests change only the emitters and the trail settings around it.
class GpuParticlesLighting : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Particles_Init, Program_Type::Particles_Lighting_2}));
        Simulation_Context& s = ctx.sim_ctx;
        s.particles_data.main_rendering_mode = Main_Rendering_Mode::Particles_Experimental;
        use_particle_grid(s);
        ASSERT_TRUE(create_gpu_particles(ctx));
        GPU_particle p;
        p.position = {0, 0, 1};
        p.lifetime = 4;
        p.color_xy = 0x3C004000u;  // half (2, 1)
        p.color_zw = 0x3C000000u;  // half (0, 1)
        glNamedBufferSubData(ctx.gpu_particles_ctx.ssbo, 0, sizeof p, &p);
    }
    void TearDown() override {
        fini_gpu_particles(ctx);
        release_programs(ctx);
    }
    // Reads slot 0 back after a pass.
    GPU_particle slot0() {
        GPU_particle p;
        EXPECT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo, 0, std::as_writable_bytes(std::span(&p, 1))));
        return p;
    }
    Context ctx;
};

TEST_F(GpuParticlesLighting, DisplayColourSignTellsWhetherItIsInjectedAsLight) {
    struct Case {
        int32_t flags;
        Capture_Type capture;
        uint32_t display_xy, display_zw;
    };
    // The particle keeps its colour across the cases and each pass rewrites the display colour.
    // Injected as light, the colour is copied unchanged. Not injected, every half gets its sign
    // set. In a Direct_Light capture x and y are zero while w stays 1.
    const Case cases[] = {
        {PARTICLES_EMITTER_FLAG_INJECT_LIGHT, Capture_Type::Render_Viewport, 0x3C004000u, 0x3C000000u},
        {0, Capture_Type::Render_Viewport, 0xBC00C000u, 0xBC008000u},  // blue is -0
        {PARTICLES_EMITTER_FLAG_INJECT_LIGHT, Capture_Type::Direct_Light, 0, 0x3C000000u},
    };
    for (const Case& c : cases) {
        GPU_Particle_Emitter e;
        e.flags = c.flags;
        e.particles_modulation_color = {1, 1, 1, 1};
        e.particles_occlusion = 0.25f;
        ctx.sim_ctx.gpu_particles_emitters_data = {e};
        do_GPU_particles_lighting(ctx, c.capture);
        GPU_particle p = slot0();
        EXPECT_EQ(p.display_color_xy, c.display_xy) << c.flags;
        EXPECT_EQ(p.display_color_zw, c.display_zw) << c.flags;
        EXPECT_EQ(p.occlusion_displaysize & 0xFFFF, 0x3400u);  // half 0.25
    }
}

// A trail of four: each pass hands every member the attenuated colour its predecessor had,
// so the leader's colour walks one member down the trail per pass.
TEST_F(GpuParticlesLighting, TrailMembersTakeTheirPredecessorsFadedColour) {
    // Trail group 4 with attenuation 0.5 halves the colour at each member it passes down.
    Simulation_Context& s = ctx.sim_ctx;
    s.particles_data.part_trail_group = 4;
    s.particles_data.part_trail_folding = 1;
    s.particles_data.part_trail_color_attenuation = 0.5f;
    GPU_Particle_Emitter e;
    e.flags = PARTICLES_EMITTER_FLAG_INJECT_LIGHT;
    e.particles_modulation_color = {1, 1, 1, 1};
    s.gpu_particles_emitters_data = {e};
    // All four slots hold copies of the fixture particle, so the members differ only by their
    // place in the trail.
    std::vector<GPU_particle> group(4, slot0());
    glNamedBufferSubData(ctx.gpu_particles_ctx.ssbo, 0, GLsizeiptr(group.size() * sizeof(GPU_particle)), group.data());
    do_GPU_particles_lighting(ctx, Capture_Type::Render_Viewport);
    do_GPU_particles_lighting(ctx, Capture_Type::Render_Viewport);
    std::vector<GPU_particle> after(4);
    ASSERT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo, 0, std::as_writable_bytes(std::span(after))));
    // After two passes the colour has reached members 1 and 2, halved once and twice; member 3 has
    // not been reached and still holds zero.
    const uint32_t expected[4][2] = {
        {0x3C004000u, 0x3C000000u},  // (2, 1, 0, 1)
        {0x38003C00u, 0x38000000u},  // (1, 0.5, 0, 0.5)
        {0x34003800u, 0x34000000u},  // (0.5, 0.25, 0, 0.25)
        {0, 0},
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(after[size_t(i)].display_color_xy, expected[i][0]) << i;
        EXPECT_EQ(after[size_t(i)].display_color_zw, expected[i][1]) << i;
    }
}

TEST_F(GpuParticlesLighting, TooDeepShapesWarnOnce) {
    // A max depth of 22 is the case tested as too deep. Two calls with it must log exactly one
    // line and leave slot 0's display colour at zero.
    ctx.sim_ctx.uniforms_distance_ops_particles_max_depth = 22;
    testsupport::Log_Capture log;
    do_GPU_particles_lighting(ctx, Capture_Type::Render_Viewport);
    do_GPU_particles_lighting(ctx, Capture_Type::Render_Viewport);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_EQ(slot0().display_color_xy, 0u);
}

}  // namespace
}  // namespace fumorant_simulator
