// The built-in default project, read from its embedded file as a new project opens it and
// run through the setup and the simulator on its own grid: its smoke rises clear of the
// emitter through the first hundred steps, and the default camera shows sky above, ground
// below and fire reaching the upper half of the picture; a hard reset after playing brings
// back the picture it started with.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "fumorant2/default_project/default_project.h"
#include "fumorant2/nodes/node_shape_primitive.h"
#include "fumorant2/project/project_load.h"
#include "project_frames.h"

namespace fumorant2::testing {
namespace {

using N = fs::Texture_Name;

class Default_Plume : public Project_Frames {
protected:
    void SetUp() override {
        Project_Frames::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const General_Settings general;
        const Project_Services services{
            .registry = &nodes.registry, .general = &general, .default_project = default_project_bytes()};
        const Project_Load load = load_project_from_bytes(services, default_project_bytes(), nullptr);
        ASSERT_EQ(load.error, serialize::Reader_Error::None);
        project = load.project;
        // Particles cost a software renderer seconds a step; the sparks carry no smoke.
        graph::unlink_all(find<nodes::Node_Particles_Emitter>()->outputs[0]);
        // A small picture: a software renderer marches every pixel.
        project->camera->display_resolution = {96, 54};
    }
    void TearDown() override {
        delete_project(project);
        Project_Frames::TearDown();
    }
    template <typename T>
    T* find() {
        return graph::find_unique_node_of_type<T>(project->graph);
    }

    // The height of the smoke and fuel's centre of mass, in voxels.
    double mass_height() {
        const fs::Texture_Swap_Chain& c = fs::chain(ctx, N::Advection);
        const std::vector<float> texels = read(N::Advection);
        double mass = 0, moment = 0;
        for (size_t i = 0; i < texels.size() / 4; ++i) {
            const double m = std::abs(texels[i * 4]) + std::abs(texels[i * 4 + 2]);
            mass += m;
            moment += m * double(i / (size_t(c.size[0]) * c.size[1]));
        }
        EXPECT_GT(mass, 0);
        return mass > 0 ? moment / mass : 0;
    }

    test_nodes::Project nodes;
    Project* project = nullptr;
};

// A pixel of the picture, row 0 at the bottom.
std::array<float, 3> pixel(const std::vector<float>& picture, size_t width, size_t x, size_t y) {
    const size_t i = (y * width + x) * 4;
    return {picture[i], picture[i + 1], picture[i + 2]};
}

TEST_F(Default_Plume, RisesAboveTheEmitterBetweenSkyAndGround) {
    const auto* simulation = find<nodes::Node_Simulation>();
    const auto* shape = find<nodes::Node_Shape_Primitive>();
    EXPECT_EQ(simulation->num_voxels, (std::array<double, 3>{32, 32, 64})) << "not the default project's grid";
    // The first frame resets, the others step; simulated without pictures until the last
    // step, as the steps are what is measured.
    play(*project, 51, fs::Draw_Mode::No_Render);
    const double halfway = mass_height();
    play(*project, 49, fs::Draw_Mode::No_Render);
    play(*project, 1);
    const fs::Simulation_Context& sim = ctx.sim_ctx;
    ASSERT_EQ(sim.steps, 100);
    const double emitter = (shape->position[2] + sim.zero_position_in_units[2]) / sim.voxel_size;
    const double radius = shape->sphere_radius / sim.voxel_size;
    const double end = mass_height();
    EXPECT_GT(end, emitter + 2 * radius) << "the smoke stays at the emitter";
    // A plume that reached the top of the grid early stands still by step 50.
    EXPECT_GT(end, halfway + 8) << "the smoke stopped rising before step 50 (at " << halfway << " voxels)";

    const fs::Texture_Swap_Chain& final = fs::chain(ctx, N::Render_Final);
    const std::vector<float> picture = read(N::Render_Final);
    const size_t w = final.size[0], h = final.size[1];
    ASSERT_GT(w * h, 0u);
    // Sky: bluer than red at the top; ground: darker than the sky at the bottom.
    const auto top = pixel(picture, w, w / 8, h - 2);
    const auto bottom = pixel(picture, w, w / 8, 1);
    EXPECT_GT(top[2], top[0]) << "no sky at the top";
    EXPECT_LT(bottom[0] + bottom[1] + bottom[2], top[0] + top[1] + top[2]) << "no ground at the bottom";
    // Fire: a bright pixel far redder than blue, which neither sky nor ground has.
    bool fire_above_middle = false;
    for (size_t y = h / 2; y < h; ++y)
        for (size_t x = 0; x < w; ++x) {
            const auto p = pixel(picture, w, x, y);
            fire_above_middle |= p[0] > 0.5f && p[0] > 2 * p[2];
        }
    EXPECT_TRUE(fire_above_middle) << "no fire in the upper half of the picture";
}

// Ctrl+R after playing: the paused picture at time 0 is the one the project started with.
TEST_F(Default_Plume, HardResetAfterPlayingBringsBackTheStartPicture) {
    settle(*project);
    const std::vector<float> start = read(N::Render_Final);
    play(*project, 20);
    state.step.request = Step_Request::Hard_Reset;
    project->time = 0;
    settle(*project);
    const std::vector<float> reset = read(N::Render_Final);
    ASSERT_EQ(start.size(), reset.size());
    double difference = 0;
    for (size_t i = 0; i < start.size(); ++i) difference += std::abs(start[i] - reset[i]);
    EXPECT_LT(difference / double(start.size()), 1e-3);
}

}  // namespace
}  // namespace fumorant2::testing
