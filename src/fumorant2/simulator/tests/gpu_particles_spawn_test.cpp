// The spawn stage on a 32^3 grid: where new particles land and what they carry.

#include "fumorant2/simulator/gpu_particles_spawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/gpu_particles_passes.h"
#include "fumorant2/simulator/gpu_particles_pool.h"
#include "fumorant2/simulator/model_records.h"
#include "fumorant2/simulator/storage_buffers.h"
#include "gl_fixture.h"
#include "particle_grid.h"
#include "volume_textures.h"
#include "testsupport/log_capture.h"

namespace fumorant_simulator {
namespace {

class GpuParticlesSpawn : public Simulator_Gl_Test {
protected:
    void SetUp() override {
        Simulator_Gl_Test::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Builds only the init, copy and shallowest spawn programs. A 32768-byte distance-field
        // buffer is then created for the spawn stage to read, and TearDown deletes it before the
        // pool.
        ASSERT_TRUE(build_only(ctx, {Program_Type::Particles_Init, Program_Type::Copy_Part,
                                     Program_Type::Particles_Spawn_2}));
        Simulation_Context& s = ctx.sim_ctx;
        s.particles_data.part_trail_group = 1;
        use_particle_grid(s);
        ASSERT_TRUE(create_gpu_particles(ctx));
        auto ssbo = create_ssbo(32768);
        ASSERT_TRUE(ssbo);
        s.ssbo_distance_fields_particles = *ssbo;
    }
    void TearDown() override {
        delete_ssbo(ctx.sim_ctx.ssbo_distance_fields_particles);
        fini_gpu_particles(ctx);
        release_programs(ctx);
    }
    // An empty pool and a burst seen switched off, so that the next spawn fires it.
    void spawn_afresh() {
        init_GPU_particles_pool(ctx);
        ctx.gpu_particles_ctx.burst_status.assign(ctx.gpu_particles_ctx.burst_status.size(), false);
        do_GPU_particles_spawn(ctx);
    }
    // Reads the first n particle records of the pool, in slot order.
    std::vector<GPU_particle> slots(size_t n) {
        std::vector<GPU_particle> out(n);
        EXPECT_TRUE(get_ssbo_data(ctx.gpu_particles_ctx.ssbo, 0, std::as_writable_bytes(std::span(out))));
        return out;
    }
    // Makes an emitter whose burst flag is on, with identity rotations in all three rotation
    // slots, full alpha, and cycle duration and noise frequency of 1.
    static Particles_Emitter_Data burst(float size) {
        Particles_Emitter_Data e;
        e.part_emitter_burst = true;
        e.part_emission_burst_size = size;
        e.rotation_q = e.previous_rotation_q = e.penultimate_rotation_q = {0, 0, 0, 1};
        e.particles_alpha = 100;
        e.particles_cycle_duration = e.particles_noise_frequency = 1;
        return e;
    }
    Context ctx;
};

TEST_F(GpuParticlesSpawn, BoxSurfaceParticlesLieOnAFace) {
    Particles_Emitter_Data e = burst(64);
    e.part_emission_type = Particle_Emission_Type::Box;
    e.part_emission_surface = true;
    e.part_emission_box_size = {0.4f, 0.2f, 0.3f};
    e.position = e.previous_position = e.penultimate_position = {0, 0, 1};
    ctx.sim_ctx.particles_emitters_data = {e};
    // The pool is fresh from SetUp, so the burst fires on this first spawn without spawn_afresh.
    do_GPU_particles_spawn(ctx);
    std::vector<GPU_particle> out = slots(65);
    for (int i = 0; i < 64; ++i) {
        const GPU_particle& p = out[size_t(i)];
        ASSERT_GT(p.lifetime, 0) << i;
        float face = 0;
        // Divides each axis offset from the emitter by that axis's half size. The largest ratio is
        // exactly 1 only for a point on a face of the box.
        for (int a = 0; a < 3; ++a) {
            float local = p.position[size_t(a)] - e.position[size_t(a)];
            face = std::max(face, std::fabs(local) / e.part_emission_box_size[size_t(a)]);
        }
        EXPECT_NEAR(face, 1.0f, 1e-5f) << i;
        // Ids run from 1 in slot order, so the first spawned particle has id 1.
        EXPECT_EQ(p.id, uint32_t(i + 1)) << i;
    }
    // Slot 64 lies past the burst of 64 and stays unspawned.
    EXPECT_LE(out[64].lifetime, 0);
}

TEST_F(GpuParticlesSpawn, EmptyLifetimeRangeLivesOneStep) {
    Particles_Emitter_Data e = burst(3);
    ctx.sim_ctx.particles_emitters_data = {e};
    do_GPU_particles_spawn(ctx);
    for (const GPU_particle& p : slots(3)) {
        // Minimum and maximum lifetimes are left at their defaults. An empty range falls back to
        // 1/60, matching mean_and_spread(0, 0, 1.0f / 60) in the passes test.
        EXPECT_FLOAT_EQ(p.lifetime, 1.0f / 60.0f);
        EXPECT_EQ(p.current_lifetime, 0);
    }
}

TEST_F(GpuParticlesSpawn, TooDeepShapesSpawnNothingAndWarnOnce) {
    ctx.sim_ctx.particles_emitters_data = {burst(3)};
    // Depth 22 has no spawn variant, since depth_variant returns nullopt for it.
    ctx.sim_ctx.uniforms_distance_ops_particles_max_depth = 22;
    testsupport::Log_Capture log;
    do_GPU_particles_spawn(ctx);
    // The second spawn has no burst, so it can only add a repeat of the warning, and the test
    // expects none.
    ctx.sim_ctx.particles_emitters_data[0].part_emitter_burst = false;
    do_GPU_particles_spawn(ctx);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    EXPECT_LT(slots(1)[0].lifetime, 0);
}

// Euclidean length of a 3-vector, used for the reference distances and the step lengths below.
float length3(std::array<float, 3> v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The emitter sits at grid (16, 16, 10); a mask sphere of 4 voxels holds it.
TEST_F(GpuParticlesSpawn, MaskConditionsKeepParticlesByTheMaskShape) {
    Distance_Op sphere;
    sphere.rot = sphere.previous_rot = {0, 0, 0, 1};
    sphere.pos = sphere.previous_pos = {16, 16, 10};
    sphere.scale = sphere.previous_scale = 1;
    // params[0] is the sphere's size of 4 voxels, as the comment above the test states.
    sphere.params[0] = 4;
    struct Case {
        Particle_Emission_Condition condition;
        bool with_shape;
        bool kept;
    } cases[] = {
        {Particle_Emission_Condition::Inside_Masking_Shape, true, true},
        {Particle_Emission_Condition::Inside_Masking_Shape, false, false},  // empty list: 1e9 away
        {Particle_Emission_Condition::Outside_Masking_Shape, true, false},
        {Particle_Emission_Condition::Outside_Masking_Shape, false, true},
    };
    // A 32^3 velocity texture exists for all four cases and is deleted once they finish.
    ASSERT_TRUE(volume_textures::make(ctx, Texture_Name::Velocity, {32, 32, 32}));
    for (const Case& c : cases) {
        Particles_Emitter_Data e = burst(8);
        e.position = e.previous_position = e.penultimate_position = {0, 0, 1};
        e.part_emission_cond = c.condition;
        // With no shapes, the mask distance counts as far away. An inside condition then drops
        // every particle, and an outside condition keeps every particle.
        e.num_shapes = c.with_shape ? 1 : 0;
        ctx.sim_ctx.uniforms_distance_ops_particles = {sphere};
        ctx.sim_ctx.particles_emitters_data = {e};
        spawn_afresh();
        for (const GPU_particle& p : slots(8)) EXPECT_EQ(p.lifetime > 0, c.kept) << int(c.condition) << c.with_shape;
    }
    volume_textures::delete_all(ctx);
}

// Capsule of length 0.4 and radius 0.1, rounded cylinder of radius 0.2, half height 0.1 and
// rounding 0.05, each placed by rejection: inside, or pulled onto the surface.
TEST_F(GpuParticlesSpawn, RejectionShapesPlaceInsideOrOnTheSurface) {
    // Reference signed distance of a capsule whose segment runs from z = -0.2 to 0.2, half of
    // length 0.4, with radius 0.1.
    auto capsule = [](std::array<float, 3> p) {
        float z = std::clamp(p[2], -0.2f, 0.2f);
        return length3({p[0], p[1], p[2] - z}) - 0.1f;
    };
    // Reference distance of the rounded cylinder. The rounding of 0.05 is taken off both the
    // radius 0.2, giving 0.15, and the half height 0.1, giving 0.05, and then added back as a
    // rounding.
    auto rounded_cylinder = [](std::array<float, 3> p) {
        float dx = std::hypot(p[0], p[1]) - 0.15f, dy = std::fabs(p[2]) - 0.05f;
        return std::min(std::max(dx, dy), 0.0f) + std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) - 0.05f;
    };
    struct Case {
        Particle_Emission_Type type;
        std::array<float, 3> size;
        bool surface;
        float (*distance)(std::array<float, 3>);
    } cases[] = {
        {Particle_Emission_Type::Capsule, {0.4f, 0.1f, 0}, false, capsule},
        {Particle_Emission_Type::Capsule, {0.4f, 0.1f, 0}, true, capsule},
        {Particle_Emission_Type::Rounded_Cylinder, {0.2f, 0.1f, 0.05f}, false, rounded_cylinder},
    };
    for (const Case& c : cases) {
        Particles_Emitter_Data e = burst(32);
        e.part_emission_type = c.type;
        e.part_emission_box_size = c.size;
        e.part_emission_surface = c.surface;
        e.position = e.previous_position = e.penultimate_position = {0, 0, 1};
        ctx.sim_ctx.particles_emitters_data = {e};
        spawn_afresh();
        for (const GPU_particle& p : slots(32)) {
            ASSERT_GT(p.lifetime, 0) << int(c.type);
            // Particles are shifted by the emitter's z of 1 into shape space before measuring.
            float d = c.distance({p.position[0], p.position[1], p.position[2] - 1});
            // Surface placement must land within 1e-3 of the surface. Inside placement may not lie
            // more than 1e-5 outside it.
            if (c.surface) EXPECT_NEAR(d, 0, 1e-3f) << int(c.type);
            else EXPECT_LE(d, 1e-5f) << int(c.type);
        }
    }
}

// Particles of one step drawn in the Clumped style gather in clumps of the clump count;
// in the Entangled style neighbours lie close together along a strand.
TEST_F(GpuParticlesSpawn, ClumpedAndEntangledStylesGroupTheirParticles) {
    // Each call re-spawns 64 particles into a fresh pool from a unit box at z 1.6, with clumps of
    // 8 and strands of 32.
    auto spawn = [&](Particle_Emission_Style style) {
        Particles_Emitter_Data e = burst(64);
        e.part_emission_type = Particle_Emission_Type::Box;
        e.part_emission_box_size = {1, 1, 1};
        e.part_emission_style = style;
        e.part_style_clumped_count = 8;
        e.part_style_entangled_count = 32;
        e.position = e.previous_position = e.penultimate_position = {0, 0, 1.6f};
        ctx.sim_ctx.particles_emitters_data = {e};
        spawn_afresh();
        return slots(64);
    };
    // Mean distance between particles in neighbouring slots; small values mean consecutive spawns
    // lie close together.
    auto mean_step = [](const std::vector<GPU_particle>& out) {
        float sum = 0;
        for (size_t i = 1; i < out.size(); ++i)
            sum += length3({out[i].position[0] - out[i - 1].position[0], out[i].position[1] - out[i - 1].position[1],
                            out[i].position[2] - out[i - 1].position[2]});
        return sum / float(out.size() - 1);
    };
    std::vector<GPU_particle> clumped = spawn(Particle_Emission_Style::Clumped);
    std::vector<std::array<float, 3>> distinct;
    // Clumped particles share positions exactly, so counting distinct positions counts clumps.
    for (const GPU_particle& p : clumped)
        if (std::find(distinct.begin(), distinct.end(), p.position) == distinct.end()) distinct.push_back(p.position);
    EXPECT_GE(distinct.size(), 8u);
    EXPECT_LE(distinct.size(), 9u);  // 64 in clumps of 8, the first clump possibly split
    float regular = mean_step(spawn(Particle_Emission_Style::Regular));
    // Entangled neighbours must average less than 30 percent of the step between Regular
    // neighbours.
    EXPECT_LT(mean_step(spawn(Particle_Emission_Style::Entangled)), regular * 0.3f);
}

// One triangle of an imported model, in voxels; particles land on it unless the chosen
// mask channel is empty there. An emitter naming an empty model slot, even right after
// one with a model, emits nothing.
TEST_F(GpuParticlesSpawn, PolygonEmissionLandsOnTheModelsTriangles) {
    struct Case {
        float mask;
        int64_t mask_channel;
        int64_t model_slot;
        bool kept;
    } cases[] = {{0, 0, 1, true}, {1, 2, 1, true}, {0, 2, 1, false}, {1, 0, 2, false}, {1, 0, 1, true},
                 {1, 0, 7, false}};
    Model model;
    // Slot 1 holds one model with three transformed vertices; the other slots the cases name hold
    // no model.
    model.vertices_transformed = 3;
    ctx.sim_ctx.models[1] = &model;
    // Three vertices of four vec4 records of 16 bytes each make 12 * 16 bytes.
    auto buffer = create_ssbo(12 * 16);
    ASSERT_TRUE(buffer);
    ctx.sim_ctx.ssbo_transformed_vertices = *buffer;
    for (const Case& c : cases) {
        const std::array<float, 3> corners[3] = {{10, 10, 10}, {20, 10, 10}, {10, 20, 10}};
        std::vector<std::array<float, 4>> vertices;
        for (const auto& v : corners) {
            vertices.push_back({v[0], v[1], v[2], 0});
            vertices.push_back({0, 0, 0, 0});
            // Each vertex carries its position in the first vec4 and the case's mask value in the
            // second component of the third vec4.
            vertices.push_back({0, c.mask, 0, 0});
            vertices.push_back({0, 0, 0, 0});
        }
        glNamedBufferSubData(*buffer, 0, GLsizeiptr(vertices.size() * 16), vertices.data());
        Particles_Emitter_Data e = burst(16);
        e.part_emission_type = Particle_Emission_Type::From_Polygons;
        e.part_polygons_model_index = c.model_slot;
        e.part_polygons_emission_mask = c.mask_channel;
        ctx.sim_ctx.particles_emitters_data = {e};
        spawn_afresh();
        for (const GPU_particle& p : slots(16)) {
            EXPECT_EQ(p.lifetime > 0, c.kept) << c.mask_channel << " " << c.model_slot;
            if (!c.kept) continue;
            // Landing points are expected at the voxel corners divided by ten: z is 1, x and y are
            // at least 1, and x + y is at most 3, inside the triangle.
            EXPECT_NEAR(p.position[2], 1, 1e-6f);
            EXPECT_GE(p.position[0], 1 - 1e-6f);
            EXPECT_GE(p.position[1], 1 - 1e-6f);
            EXPECT_LE(p.position[0] + p.position[1], 3 + 1e-5f);
        }
    }
    delete_ssbo(ctx.sim_ctx.ssbo_transformed_vertices);
}

TEST(GpuParticlesPasses, VariantByDepthAndRangeRule) {
    // Depths 2, 5 and 21 map to spawn variants 2, 8 and 16, and depth 22 maps to none.
    EXPECT_EQ(depth_variant(Program_Type::Particles_Spawn_2, 2), Program_Type::Particles_Spawn_2);
    EXPECT_EQ(depth_variant(Program_Type::Particles_Spawn_2, 5), Program_Type::Particles_Spawn_8);
    EXPECT_EQ(depth_variant(Program_Type::Particles_Spawn_2, 21), Program_Type::Particles_Spawn_16);
    EXPECT_EQ(depth_variant(Program_Type::Particles_Spawn_2, 22), std::nullopt);
    // A range of 1 to 3 gives mean 2 and spread 0.5. Equal ends give the third argument as the
    // mean.
    Mean_Spread m = mean_and_spread(1, 3, 0.0001f);
    EXPECT_EQ(m.mean, 2);
    EXPECT_EQ(m.spread, 0.5f);
    EXPECT_EQ(mean_and_spread(0, 0, 1.0f / 60).mean, 1.0f / 60);
}

}  // namespace
}  // namespace fumorant_simulator
