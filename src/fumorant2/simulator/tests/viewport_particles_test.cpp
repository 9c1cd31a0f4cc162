// Particles on the viewport road: the summary's cool-down, and a hybrid frame of an
// emitter's particles on a 32^3 grid.

#include "fumorant2/simulator/viewport_particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "fumorant2/simulator/gpu_particles_step.h"
#include "fumorant2/simulator/viewport.h"
#include "particle_burst_scene.h"

namespace fumorant_simulator {
namespace {

using N = Texture_Name;

// Tracing the calls: the first frame reports changed and sets the count to 10. Each later call
// lowers it by one down to 0. refine is true exactly while the count after the call is above zero.
TEST(ViewportParticles, StillCameraCountsTheCooldownDownToZero) {
    Context ctx;
    ctx.sim_ctx.pvm_mat = identity_mat4;
    std::vector<int64_t> counts;
    std::vector<bool> refines;
    // Thirteen frames are used: ten to count down from 10, then three more to show the count stays
    // at 0.
    for (int frame = 0; frame < 13; ++frame) {
        const Soit_Refresh r = advance_soit_cooldown(ctx, true);
        EXPECT_EQ(r.changed, frame == 0) << frame;
        counts.push_back(ctx.gpu_particles_ctx.soit_cooldown);
        refines.push_back(r.refine);
    }
    EXPECT_EQ(counts, (std::vector<int64_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(refines, (std::vector<bool>{true, true, true, true, true, true, true, true, true, true, false, false, false}));
    // A new simulation time reports changed and resets the count to 10, with no countdown in
    // between.
    ctx.sim_ctx.simulation_time = 1;  // time moves: the count restarts
    EXPECT_TRUE(advance_soit_cooldown(ctx, true).changed);
    EXPECT_EQ(ctx.gpu_particles_ctx.soit_cooldown, 10);
    ctx.sim_ctx.simulation_time = 2;  // outside the hybrid mode nothing counts
    // With the second argument false, the moved time neither reports a change nor resets the
    // count.
    EXPECT_FALSE(advance_soit_cooldown(ctx, false).changed);
    EXPECT_EQ(ctx.gpu_particles_ctx.soit_cooldown, 10);
}

class ViewportParticlesGl : public Particle_Burst_Scene {
protected:
    // Two steps of the burst, then one viewport frame.
    void render_hybrid_frame() {
        // The two steps give the burst particles before hybrid_particles is checked and the
        // raytracer frame is drawn.
        do_GPU_particles_step(ctx);
        do_GPU_particles_step(ctx);
        ASSERT_TRUE(hybrid_particles(ctx));
        render_frame(ctx, Draw_Mode::Raytracer);
    }
    // Reads offset 0 of a chain as RGBA floats. The buffer size is in bytes, four per float, and
    // the width must be 128.
    std::vector<float> image(N name) {
        const auto& c = ctx.textures[size_t(name)];
        EXPECT_EQ(c.size[0], 128u);
        std::vector<float> texels(size_t(c.size[0]) * c.size[1] * 4);
        glGetTextureImage(GLuint(chain_handle(c, 0)), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * 4), texels.data());
        return texels;
    }
};

TEST_F(ViewportParticlesGl, HybridFrameShowsTheParticles) {
    render_hybrid_frame();
    for (float v : image(N::Render_Final)) ASSERT_TRUE(std::isfinite(v));
    // The composite before post-processing, which makes the whole frame opaque.
    const std::vector<float> texels = image(N::Render_Particles);
    float centre = 0, corner = 0;
    for (float v : texels) ASSERT_TRUE(std::isfinite(v));
    // The max alpha over a 12x12 window around (64,36), the middle of the 128-wide frame, must be
    // mostly opaque. The top-left 4x4 corner must have none.
    for (int y = 30; y < 42; ++y)
        for (int x = 58; x < 70; ++x) centre = std::max(centre, texels[size_t((y * 128 + x) * 4 + 3)]);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) corner = std::max(corner, texels[size_t((y * 128 + x) * 4 + 3)]);
    EXPECT_GT(centre, 0.5f);
    EXPECT_EQ(corner, 0.0f);
    // After the frame the cool-down sits at 10, the value a restart gives.
    EXPECT_EQ(ctx.gpu_particles_ctx.soit_cooldown, 10);
}

// The sky is drawn behind the merged volume and particles: a uniform sky colour in the
// corners, the particles over it in the middle.
TEST_F(ViewportParticlesGl, HybridFrameShowsTheSkyBehindTheParticles) {
    ctx.shading_ctx.has_skybox = true;
    auto& sky = ctx.shading_ctx.skybox_data;
    sky.background_style = Background_Style::Uniform_Color;
    sky.background_color = {0.2f, 0.4f, 0.6f};
    // Intensity 50 halves the colour, so the corners must read 0.1, 0.2 and 0.3.
    sky.background_intensity = 50;
    render_hybrid_frame();
    for (float v : image(N::Render_Final)) ASSERT_TRUE(std::isfinite(v));
    const std::vector<float> texels = image(N::Render_Particles);
    const auto at = [&](int x, int y, int c) { return texels[size_t((y * 128 + x) * 4 + c)]; };
    for (const auto& [x, y] : {std::pair{0, 0}, {127, 0}, {0, 71}, {127, 71}}) {
        EXPECT_NEAR(at(x, y, 0), 0.1f, 1e-3f) << x << "," << y;
        EXPECT_NEAR(at(x, y, 1), 0.2f, 1e-3f);
        EXPECT_NEAR(at(x, y, 2), 0.3f, 1e-3f);
    }
    float centre_alpha = 0, centre_red = 0;
    // Takes the red of the most opaque centre pixel. Red above 0.3 can only come from the
    // particles, since the sky gives 0.1.
    for (int y = 30; y < 42; ++y)
        for (int x = 58; x < 70; ++x)
            if (at(x, y, 3) > centre_alpha) {
                centre_alpha = at(x, y, 3);
                centre_red = at(x, y, 0);
            }
    EXPECT_GT(centre_alpha, 0.5f);
    EXPECT_GT(centre_red, 0.3f) << "the particles' red over the sky's";
}

}  // namespace
}  // namespace fumorant_simulator
