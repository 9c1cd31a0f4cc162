// Particle emitters of a project, through the setup, the simulator's step and its
// renders: what the user sets on the node is what the pool, the lighting and the picture
// show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/simulator/gpu_particle_records.h"
#include "project_frames.h"

namespace fumorant2::testing {
namespace {

using N = fs::Texture_Name;

// The middle of the default grid, in world units.
constexpr std::array<double, 3> grid_middle = {0, 0, 12.8};

// A particle emitter spawning from a box around the grid's middle into the project's
// simulation, its particles shown in the scene; they stay where they are born. The
// capture camera stands close enough for the particles to cover pixels of a small
// picture: from the default scene's distance the box spans a handful.
struct Particle_Scene : Small_Default_Project {
    nodes::Node_Shape_Primitive* box = add<nodes::Node_Shape_Primitive>();
    nodes::Node_Particles_Emitter* emitter = add<nodes::Node_Particles_Emitter>();

    Particle_Scene() {
        box->type = fs::Primitive_Emit_Type::Box;
        box->box_size = {8, 8, 8};
        box->position = grid_middle;
        emitter->part_emission_rate = 6000;
        emitter->part_emission_frozen = true;
        emitter->part_unfreeze_min_simulation_force = emitter->part_unfreeze_min_particles_force = 1e6;
        emitter->part_emission_jitter = 0;
        emitter->particles_time_rnd = 0;
        emitter->part_initial_velocity_type = fs::Particles_Initial_Velocity_Type::Velocity_None;
        emitter->part_gravity_intensity = 0;
        emitter->particles_lifetime_limits = {100, 100};
        EXPECT_TRUE(link(box, 0, emitter, "Shape"));
        EXPECT_TRUE(link(emitter, 0, sim, "Emitters"));
        EXPECT_TRUE(link(sim, 1, find<nodes::Node_Scene>(), "Particles"));
        auto* camera = find<nodes::Node_Camera>();
        camera->exposed.position = {grid_middle[0], grid_middle[1] - 24, grid_middle[2]};
        camera->exposed.pitch = camera->exposed.yaw = camera->exposed.roll = 0;
        camera->distance = 24;
        camera->vtable->update(camera);
    }
};

class Particles_Project : public Project_Frames {
protected:
    // The live particles of the pool.
    std::vector<fs::GPU_particle> live_particles() {
        const fs::GPU_Particles_Context& p = ctx.gpu_particles_ctx;
        std::vector<fs::GPU_particle> pool(size_t(p.pool_size));
        glFinish();
        glGetNamedBufferSubData(p.ssbo, 0, GLsizeiptr(pool.size() * sizeof(fs::GPU_particle)), pool.data());
        std::erase_if(pool, [](const fs::GPU_particle& q) { return !(q.lifetime > 0); });
        return pool;
    }
};

double distance_to_middle(const fs::GPU_particle& q) {
    const double dx = q.position[0] - grid_middle[0], dy = q.position[1] - grid_middle[1],
                 dz = q.position[2] - grid_middle[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST_F(Particles_Project, MaskShapesDecideWhereParticlesAreBorn) {
    constexpr double radius = 5;
    const struct {
        fs::Particle_Emission_Condition condition;
        bool inside;
    } cases[] = {{fs::Particle_Emission_Condition::Inside_Masking_Shape, true},
                 {fs::Particle_Emission_Condition::Outside_Masking_Shape, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.condition));
        state = {};  // a new project: the simulation starts over
        Particle_Scene scene;
        auto* mask = scene.add<nodes::Node_Shape_Primitive>();
        mask->type = fs::Primitive_Emit_Type::Sphere;
        mask->sphere_radius = radius;
        mask->position = grid_middle;
        ASSERT_TRUE(link(mask, 0, scene.emitter, "Mask Shapes"));
        scene.emitter->part_emission_cond = c.condition;
        play(*scene.project, 4, fs::Draw_Mode::No_Render);
        const std::vector<fs::GPU_particle> born = live_particles();
        ASSERT_GT(born.size(), 20u);
        // A voxel (0.8) of slack for the grid the mask is sampled on.
        for (const fs::GPU_particle& q : born) {
            if (c.inside)
                ASSERT_LT(distance_to_middle(q), radius + 0.8);
            else
                ASSERT_GT(distance_to_middle(q), radius - 0.8);
        }
    }
}

TEST_F(Particles_Project, OccludingParticlesShadowTheSmokeBehindThem) {
    Particle_Scene scene;
    // A slab of particles above the plume, the sun straight above it.
    scene.box->box_size = {10, 10, 0.8};
    scene.box->position = {0, 0, 20};
    scene.emitter->part_type = fs::Particle_Type::Lit;
    scene.emitter->part_inject_occlusion = true;
    scene.emitter->particles_occlusion = 100;
    scene.emitter->part_emission_rate = 60000;  // enough to fill the slab's voxels
    auto* sun = scene.find<nodes::Node_Light_Directional>();
    sun->light_azimuth = 0;
    sun->light_elevation = 90;
    // Simulated without pictures: the paused ones below are what is looked at.
    play(*scene.project, 30, fs::Draw_Mode::No_Render);
    // Paused, the hybrid view goes on refining the particles' translucency until its
    // cool-down ends, then holds still.
    ASSERT_EQ(ctx.sim_ctx.particles_data.main_rendering_mode, fs::Main_Rendering_Mode::Hybrid_Experimental);
    EXPECT_GE(settle(*scene.project), 10);
    EXPECT_EQ(ctx.gpu_particles_ctx.soit_cooldown, 0);

    // The light in the middle of the grid below the slab (voxels 4 to 19 in height), where
    // the plume rises; the lit grid holds every q-th voxel.
    const int32_t q = std::max(ctx.sim_ctx.lighting_quality_multiplier, 1);
    const auto light_below = [&] {
        const std::vector<float> shadow = read(N::Shadow);
        double sum = 0;
        int texels = 0;
        for (int z = 4 / q; z < 20 / q; ++z)
            for (int y = 12 / q; y < 20 / q; ++y)
                for (int x = 12 / q; x < 20 / q; ++x) {
                    const size_t t = size_t(((z * 32 + y) * 32 + x) * 4);
                    sum += (shadow[t] + shadow[t + 1] + shadow[t + 2]) / 3;
                    texels += 1;
                }
        return sum / std::max(texels, 1);
    };
    const double full = light_below();
    const std::vector<float> full_picture = read(N::Render_Final);

    // A particle parameter alone, changed while paused, is a new setup and a new picture.
    scene.emitter->particles_occlusion = 50;
    const uint64_t hash_before = ctx.hashes[0];
    EXPECT_EQ(frame(*scene.project, false), fs::Draw_Mode::Raytracer);
    EXPECT_NE(ctx.hashes[0], hash_before);
    settle(*scene.project);
    const double half = light_below();
    EXPECT_NE(read(N::Render_Final), full_picture);

    const graph::Input_Pin* emitters = graph::find_input_pin_by_label(scene.sim, "Emitters");
    graph::unlink_pins(scene.emitter->outputs[0], const_cast<graph::Input_Pin*>(emitters));
    settle(*scene.project);
    const double unshaded = light_below();

    // Optical depths: the particles' share of the shadow halves with the occlusion.
    const double full_depth = std::log(unshaded / full);
    const double half_depth = std::log(unshaded / half);
    EXPECT_LT(full, 0.85 * unshaded) << "the particles cast no clear shadow";
    EXPECT_NEAR(half_depth / full_depth, 0.5, 0.2) << unshaded << " " << half << " " << full;
}

TEST_F(Particles_Project, CapturesShowTheParticlesInEveryRenderingMode) {
    using M = fs::Main_Rendering_Mode;
    const struct {
        M mode;
        bool volume_shown, render, inject;
        // Volumetric: no emitter draws or injects, so the particles cannot show.
        bool particles_show;
    } cases[] = {
        {M::Volumetric, true, false, false, false},
        {M::Volumetric_Inject, true, false, true, true},
        {M::Particles_Experimental, false, true, false, true},
        {M::Hybrid_Experimental, true, true, false, true},
    };
    // Without the particle emitter linked its switches change nothing: the picture
    // without particles depends only on whether the volume shows, and is made once for each.
    std::map<bool, std::vector<float>> without_particles;
    for (const auto& c : cases) {
        SCOPED_TRACE(binser::enum_name(c.mode));
        for (const bool particles : {false, true}) {
            if (!particles && without_particles.contains(c.volume_shown)) continue;
            state = {};  // a new project: the simulation starts over
            Particle_Scene scene;
            // Only particles: the default smoke emitter and, unless shown, the volume go.
            graph::unlink_all(scene.find<nodes::Node_Emitter>()->outputs[0]);
            if (!c.volume_shown) graph::unlink_all(scene.find<nodes::Node_Volume>()->outputs[0]);
            scene.emitter->part_render = c.render;
            scene.emitter->part_injection = c.inject;
            scene.emitter->part_inject_smoke = 100;
            scene.emitter->part_emission_frozen = false;  // frozen particles inject nothing
            scene.emitter->part_inject_light = scene.emitter->part_inject_occlusion = false;
            if (!particles) graph::unlink_all(scene.emitter->outputs[0]);
            play(*scene.project, 6, fs::Draw_Mode::Preview);
            if (!particles) {
                without_particles[c.volume_shown] = read(N::Render_Final);
                continue;
            }
            ASSERT_EQ(ctx.sim_ctx.particles_data.main_rendering_mode, c.mode);
            EXPECT_EQ(read(N::Render_Final) != without_particles[c.volume_shown], c.particles_show);
        }
    }
}

}  // namespace
}  // namespace fumorant2::testing
