// A graph built from the real nodes drives the fluid step through the per-frame setup:
// what the setup records hold is what the step's shaders read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fumorant2/setup/simulation_setup.h"
#include "fumorant2/setup/tests/sphere_emitter_scene.h"
#include "fumorant2/simulator/tests/step_fixture.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using N = fs::Texture_Name;

class SphereEmitterStep : public fs::Fluid_Step_Test {};

TEST_F(SphereEmitterStep, SmokeRisesAboveTheEmitter) {
    test_nodes::Sphere_Emitter_Scene scene;
    const test_nodes::Project& project = scene.project;

    Setup_State state;
    const Setup_Project settings{.root = project.ctx, .loop_region = {0, 100}, .playing = true};
    auto steps = [&] { return std::ranges::count(trace, std::string("Sim: Advection")); };
    for (int frame = 0; frame < 40 && steps() < 20; ++frame) {
        do_simulation_setup(settings, ctx, state);
        fs::do_simulation(ctx, fs::Draw_Mode::No_Render, 0);
    }
    ASSERT_EQ(steps(), 20);
    ASSERT_EQ(chain(N::Advection).size, (std::array<uint32_t, 3>{32, 32, 32}));
    EXPECT_TRUE(std::ranges::all_of(project.ctx->nodes, [](const graph::Node* n) { return n->errors.empty(); }));

    const auto velocity = read<float>(N::Velocity, 4);
    const auto voxels = read<float>(N::Advection, 4);
    EXPECT_TRUE(std::ranges::all_of(velocity, [](float v) { return std::isfinite(v); }));
    EXPECT_TRUE(std::ranges::all_of(voxels, [](float v) { return std::isfinite(v); }));
    // The sphere (centre voxel 16, 16, 8, radius 3 voxels) holds voxels 5 to 10 in z.
    float above = 0, rising = 0;
    for (int z = 13; z < 32; ++z)
        for (int y = 12; y < 20; ++y)
            for (int x = 12; x < 20; ++x) {
                const size_t i = size_t((z * 32 + y) * 32 + x) * 4;
                above += voxels[i];
                rising = std::max(rising, velocity[i + 2]);
            }
    EXPECT_GT(above, 1.0f);
    EXPECT_GT(rising, 0.0f);
}

}  // namespace
}  // namespace fumorant2
