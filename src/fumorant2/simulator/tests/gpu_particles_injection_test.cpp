// The particles' deposits into the accumulation buffer on a 32^3 grid.

#include "fumorant2/simulator/gpu_particles_injection.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "particle_grid.h"

namespace fumorant_simulator {
namespace {

// Decodes byte `byte` of `word` as a signed normalised 8-bit value: 127 gives 1, 64 about 0.504,
// and -128 is clamped to -1.
float snorm8(uint32_t word, int byte) { return std::max(-1.0f, float(int8_t(word >> (8 * byte))) / 127.0f); }

// Builds the fluid, colour and shadow injection programs on the 32³ grid of use_particle_grid, in
// coloured-smoke mode with one injecting emitter; the emitters are set before
// create_gpu_particles.
class GpuParticlesInjection : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(build_only(ctx, {Program_Type::Particles_Init, Program_Type::Particles_Injection_Init,
                                     Program_Type::Particles_Injection_Update_Substeps,
                                     Program_Type::Particles_Injection_Inject,
                                     Program_Type::Particles_Injection_Color_Update,
                                     Program_Type::Particles_Shadow_Injection_Init,
                                     Program_Type::Particles_Shadow_Injection_Update}));
        Simulation_Context& s = ctx.sim_ctx;
        use_particle_grid(s);
        s.simulation_mode = Simulation_Mode::Colored_Smoke;
        Particles_Emitter_Data e;
        e.part_injection = true;
        s.particles_emitters_data = {e};
        s.gpu_particles_emitters_data = {GPU_Particle_Emitter{}};
        ASSERT_TRUE(create_gpu_particles(ctx));
    }
    // The velocity and advection chains exist only when a test made them, hence the handle check.
    void TearDown() override {
        for (Texture_Name name : {Texture_Name::Velocity, Texture_Name::Advection})
            if (ctx.textures[size_t(name)].current_handle != 0) delete_texture_chain(ctx.textures[size_t(name)]);
        fini_gpu_particles(ctx);
        release_programs(ctx);
    }
    Context ctx;
};

TEST_F(GpuParticlesInjection, ColouredSmokeCarriesTheNormalisedColour) {
    // Both 32³ RGBA16F volumes start cleared to zero. The particle therefore picks up no motion,
    // and every voxel it does not reach stays clear.
    for (Texture_Name name : {Texture_Name::Velocity, Texture_Name::Advection}) {
        auto chain = make_texture_chain(
            {name, 1, Internal_Texture_Format::RGBA16F, false, Texture_Addressing_Mode::Clamp, {32, 32, 32}, false});
        ASSERT_TRUE(chain);
        texture_chain_clear(*chain, 0);
        ctx.textures[size_t(name)] = *chain;
    }
    GPU_particle p;
    p.position = p.previous_position = {0.05f, 0.05f, 1.65f};  // the middle of voxel (16, 16, 16)
    p.lifetime = 5;
    p.packed_bounciness_sliding = 1u << 14;
    p.color_xy = 0x3C004000u;  // half (2, 1)
    p.color_zw = 0x3C000000u;  // half (0, 1)
    p.smoke_flames = 0x3C00u;  // smoke 1
    p.occlusion_displaysize = 0x3C000000u;  // display size 1
    glNamedBufferSubData(ctx.gpu_particles_ctx.ssbo, 0, sizeof p, &p);
    do_inject_particles(ctx);

    // Linear index x + 32y + 32²z of voxel (16, 16, 16): 16 + 512 + 16384 = 16912.
    uint32_t n = 16 + 16 * 32 + 16 * 32 * 32;
    std::array<uint32_t, 2> words{};
    // In this pass the accumulation buffer holds two words per voxel, so voxel n starts at byte
    // 8n: word 0 carries the velocity and word 1 the colour bytes.
    ASSERT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo_accumulation, uint64_t(2 * n) * 4,
                              std::as_writable_bytes(std::span(words))));
    // Bytes 1 to 3 hold the colour (2, 1, 0) divided by its largest component, 2, giving (1, 0.5,
    // 0); byte 0 holds the smoke amount 1.
    EXPECT_NEAR(snorm8(words[1], 1), 1.0f, 0.01f);
    EXPECT_NEAR(snorm8(words[1], 2), 0.5f, 0.01f);
    EXPECT_NEAR(snorm8(words[1], 3), 0.0f, 0.01f);
    EXPECT_NEAR(snorm8(words[1], 0), 1.0f, 0.01f);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(snorm8(words[0], b), 0.0f) << b;  // standing still
    // Three words per voxel, 393216 bytes in all, which also holds the colour and occlusion
    // layouts read in the next test.
    EXPECT_EQ(ssbo_size(ctx.gpu_particles_ctx.ssbo_accumulation), 32u * 32u * 32u * 12u);

    std::vector<float> advection(32 * 32 * 32 * 4);
    glGetTextureImage(GLuint(ctx.textures[size_t(Texture_Name::Advection)].current_handle), 0, GL_RGBA, GL_FLOAT,
                      GLsizei(advection.size() * 4), advection.data());
    // Voxel n of the advection texture takes the deposit: density 1 in red and the normalised
    // colour in green, blue and alpha.
    const float* voxel = &advection[size_t(n) * 4];
    EXPECT_NEAR(voxel[0], 1.0f, 0.01f);  // density
    EXPECT_NEAR(voxel[1], 1.0f, 0.01f);
    EXPECT_NEAR(voxel[2], 0.5f, 0.01f);
    EXPECT_NEAR(voxel[3], 0.0f, 0.01f);
    EXPECT_EQ(advection[0], 0.0f);  // untouched voxels stay clear
}

TEST_F(GpuParticlesInjection, LightAndOcclusionGoToTheParticlesVoxel) {
    Particles_Emitter_Data& e = ctx.sim_ctx.particles_emitters_data[0];
    e.part_inject_occlusion = true;
    e.part_type = Particle_Type::Lit;
    GPU_particle p;
    p.position = {1.55f, 1.55f, 3.15f};  // the far corner voxel (31, 31, 31)
    p.lifetime = 5;
    p.display_color_xy = 0x00005800u;  // half (128, 0)
    p.display_color_zw = 0x38000000u;  // half (0, 0.5)
    p.occlusion_displaysize = 0x00003800u;  // occlusion 0.5
    glNamedBufferSubData(ctx.gpu_particles_ctx.ssbo, 0, sizeof p, &p);
    do_inject_particles_color(ctx);
    do_inject_shadow_particles(ctx);

    constexpr uint32_t voxels = 32 * 32 * 32;
    // n = 32767 is the last voxel. The colour pass writes one word per voxel in the first third of
    // the buffer, and the shadow pass writes in the last third, at word 2 * 32768 + n.
    constexpr uint32_t n = voxels - 1;
    uint32_t colour = 0, occlusion = 0;
    ASSERT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo_accumulation, uint64_t(n) * 4,
                              std::as_writable_bytes(std::span(&colour, 1))));
    ASSERT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo_accumulation, uint64_t(2 * voxels + n) * 4,
                              std::as_writable_bytes(std::span(&occlusion, 1))));
    EXPECT_EQ(colour, 0xFF0000FFu);  // (1, 0, 0) with magnitude 128 clamped to 1
    EXPECT_EQ(occlusion, 16384u);    // 65536 x 0.5 x 0.5
}

}  // namespace
}  // namespace fumorant_simulator
