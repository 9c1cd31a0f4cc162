/*
 * Tests fill_particles_emitter_data, which writes one emitter's GPU record. Its inputs are a
 * particle emitter node, the simulation node, the shape output pin being emitted from (null for a
 * point) and the number of linked shapes. Emitter_Graph holds a simulation node, an emitter that
 * is on with rate 300 and burst 30, and an active primitive shape. The cases trace how the shape's
 * transform combines with the emitter's, how rate and burst are split or stopped, and how
 * primitive sizes map by type. They also cover which flags depend on links and particle type, and
 * how ranges, percentages and filters are converted.
 */
#include "fumorant2/setup/particles_emitter_data.h"

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_emitter_particles.h"
#include "fumorant2/nodes/tests/node_project.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;

struct Emitter_Graph {
    test_nodes::Project project;
    nodes::Node_Simulation* sim = project.add<nodes::Node_Simulation>();
    nodes::Node_Particles_Emitter* emitter = project.add<nodes::Node_Particles_Emitter>();
    nodes::Node_Shape_Primitive* primitive = project.add<nodes::Node_Shape_Primitive>();

    Emitter_Graph() {
        emitter->on = true;
        emitter->part_emission_rate = 300;
        emitter->part_emission_burst_size = 30;
        primitive->shape_active = true;
    }
    // The record starts zeroed, so any field the function leaves alone reads as zero.
    fs::Particles_Emitter_Data fill(const graph::Pin* shape, int64_t links) const {
        fs::Particles_Emitter_Data out{};
        fill_particles_emitter_data(*emitter, out, *sim, shape, links);
        return out;
    }
};

TEST(ParticlesEmitterData, PrimitiveRidesOnTheEmitter) {
    Emitter_Graph g;
    g.emitter->transform = {.position = {1, 2, 3}, .rotation = {0, 0, 90}};
    g.emitter->previous_transform = {.position = {1, 2, 2}, .rotation = {0, 0, 0}};
    g.primitive->transform.position = {1, 0, 0};
    g.primitive->previous_transform.position = {1, 0, 0};
    // The primitive sits 1 along x in the emitter's space; turned 90 degrees about z it lands at
    // (1,2,3) + (0,1,0) = (1,3,3).
    const auto out = g.fill(g.primitive->outputs[0], 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.position[i], (std::array<float, 3>{1, 3, 3})[i], 1e-6) << i;
    // A 90 degree turn about z is the quaternion (0, 0, sin 45, cos 45), about (0, 0, 0.70711,
    // 0.70711).
    EXPECT_NEAR(out.rotation_q[2], 0.70711f, 1e-5);
    EXPECT_NEAR(out.rotation_q[3], 0.70711f, 1e-5);
    EXPECT_EQ(out.rotation[2], 90);  // the emitter's own angles
    // The previous transforms have no rotation, so (1,2,2) + (1,0,0) = (2,2,2), with an identity
    // quaternion.
    EXPECT_EQ(out.previous_position, (std::array<float, 3>{2, 2, 2}));
    EXPECT_EQ(out.previous_rotation_q, (std::array<float, 4>{0, 0, 0, 1}));

    // Without a shape pin the record is a point at the emitter's own position, and the quaternion
    // is not written.
    const auto point = g.fill(nullptr, 1);
    EXPECT_EQ(point.position, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(point.rotation_q, (std::array<float, 4>{0, 0, 0, 0}));  // left as the caller cleared it
    EXPECT_EQ(point.part_emission_type, fs::Particle_Emission_Type::Point);
}

TEST(ParticlesEmitterData, RateSharedAmongShapesAndStoppedWhenOff) {
    struct Case {
        const char* what;
        int64_t links;
        bool emitter_on;
        bool shape_active;
        float rate;
        float burst;
    };
    // Rate and burst are divided by the link count, so 300 / 3 = 100 and 30 / 3 = 10. A count of 0
    // leaves them undivided, and an emitter that is off or a shape that is inactive gives zero.
    const Case cases[] = {
        {"one shape", 1, true, true, 300, 30},
        {"three shapes", 3, true, true, 100, 10},
        {"no links counted", 0, true, true, 300, 30},
        {"emitter off", 1, false, true, 0, 0},
        {"shape inactive", 1, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        Emitter_Graph g;
        g.emitter->on = c.emitter_on;
        g.primitive->shape_active = c.shape_active;
        const auto out = g.fill(g.primitive->outputs[0], c.links);
        EXPECT_FLOAT_EQ(out.part_emission_rate, c.rate) << c.what;
        EXPECT_FLOAT_EQ(out.part_emission_burst_size, c.burst) << c.what;
    }
}

TEST(ParticlesEmitterData, PrimitiveSizesByType) {
    using P = fs::Primitive_Emit_Type;
    using E = fs::Particle_Emission_Type;
    Emitter_Graph g;
    auto& p = *g.primitive;
    p.sphere_radius = 2;
    p.box_size = {2, 4, 6};
    p.rounded_box_size = {8, 8, 8};
    p.rounded_box_bevel = 1;
    p.cylinder_height = 3;
    p.cylinder_radius = 5;
    p.tube_height = 1.5;
    p.tube_radius = 7;
    p.tube_thickness = 0.5;
    p.cone_radius_one = 1;
    p.cone_radius_two = 2;
    p.cone_height = 9;
    p.spiral_pinching = 40;
    struct Case {
        P type;
        E emission;
        std::array<float, 3> box;
        float sphere, height, radius, extra;  // extra: bevel, thickness or pinching
    };
    // Box sizes are halved, so (2,4,6) becomes (1,2,3), rounded box 8 becomes 4 and its bevel 1
    // becomes 0.5. Cylinder and tube heights are doubled, 3 to 6 and 1.5 to 3, while radii and
    // thickness stay. The cone packs radius one, radius two and height into the box field. Spiral
    // pinching 40 becomes 0.4.
    const Case cases[] = {
        {P::Sphere, E::Sphere, {}, 2, 0, 0, 0},
        {P::Box, E::Box, {1, 2, 3}, 0, 0, 0, 0},
        {P::Rounded_Box, E::Rounded_Box, {4, 4, 4}, 0, 0, 0, 0.5f},
        {P::Cylinder, E::Cylinder, {}, 0, 6, 5, 0},
        {P::Tube, E::Tube, {}, 0, 3, 7, 0.5f},
        {P::Cone, E::Cone, {1, 2, 9}, 0, 0, 0, 0},
        {P::Spiral, E::Spiral, {}, 0, 0, 0, 0.4f},
    };
    for (const Case& c : cases) {
        p.type = c.type;
        const auto out = g.fill(p.outputs[0], 1);
        const int t = int(c.type);
        EXPECT_EQ(out.part_emission_type, c.emission) << t;
        EXPECT_EQ(out.part_emission_box_size, c.box) << t;
        EXPECT_FLOAT_EQ(out.part_emission_sphere_radius, c.sphere) << t;
        EXPECT_FLOAT_EQ(out.part_emission_cylinder_height, c.height) << t;
        EXPECT_FLOAT_EQ(out.part_emission_cylinder_radius, c.radius) << t;
        // Reads the field that holds this type's extra value; for the other types it reads spiral
        // pinching, expected 0 except for Spiral.
        const float extra = c.type == P::Rounded_Box ? out.part_emission_box_bevel
                            : c.type == P::Tube      ? out.part_emission_tube_thickness
                                                     : out.part_emission_spiral_pinching;
        EXPECT_FLOAT_EQ(extra, c.extra) << t;
    }
}

TEST(ParticlesEmitterData, SwitchesNeedTheirLinksAndParticleType) {
    struct Case {
        const char* what;
        fs::Particle_Type type;
        bool scene_link;
        bool sim_link;
        int32_t flags;
    };
    // Lit particles without links give bits 4|8|32, emissive ones give 2|8|64, and linking the
    // simulation into the scene's Particles pin adds bit 1.
    const Case cases[] = {
        {"lit, unlinked", fs::Particle_Type::Lit, false, false, 4 | 8 | 32},
        {"emissive, unlinked", fs::Particle_Type::Emissive, false, false, 2 | 8 | 64},
        {"lit, rendered in the scene", fs::Particle_Type::Lit, true, true, 1 | 4 | 8 | 32},
    };
    for (const Case& c : cases) {
        Emitter_Graph g;
        auto* scene = g.project.add<nodes::Node_Scene>();
        if (c.scene_link) test_nodes::link(g.sim, 1, graph::find_input_pin_by_label(scene, "Particles"));
        if (c.sim_link) test_nodes::link(g.emitter, 0, graph::find_input_pin_by_label(g.sim, "Emitters"));
        g.emitter->part_type = c.type;
        // All four switches are requested. The record keeps render only with the scene link,
        // injection only with the emitter linked into the simulation, and inject-light only for
        // emissive particles.
        g.emitter->part_render = g.emitter->part_injection = true;
        g.emitter->part_inject_light = g.emitter->part_inject_occlusion = true;
        const auto out = g.fill(nullptr, 1);
        EXPECT_EQ(out.flags, c.flags) << c.what;
        EXPECT_EQ(out.part_render, c.scene_link) << c.what;
        EXPECT_EQ(out.part_injection, c.sim_link) << c.what;
        EXPECT_EQ(out.part_inject_light, c.type == fs::Particle_Type::Emissive) << c.what;
    }
}

TEST(ParticlesEmitterData, RangesPercentagesAndFilters) {
    Emitter_Graph g;
    auto& n = *g.emitter;
    n.particles_physics_limits = {20, 50};
    n.particles_bounciness_limits = {10, 90};
    n.particles_occlusion = 150;
    n.part_cone_spread = 180;
    n.part_style_clumped_count = 2.5;
    n.part_style_entangled_count = -2.5;
    n.particles_initial_temperature_type = fs::Particle_Initial_Temperature_Type::Uniform_Temperature;
    n.part_uniform_temperature = 800;
    n.part_inject_temperature = {100, 200};
    n.particles_filter_size_limits = {5, 1};
    n.particles_color_filter_type = fs::Particle_Color_Filter_Type::Modulation_Over_Size;
    auto out = g.fill(nullptr, 1);
    EXPECT_FLOAT_EQ(out.particles_min_physics, 0.5f);
    EXPECT_FLOAT_EQ(out.particles_max_physics, 0.8f);
    EXPECT_FLOAT_EQ(out.particles_bounciness_max, 0.9f);
    EXPECT_FLOAT_EQ(out.particles_occlusion, 150.0f);
    // A spread of 180 degrees comes out as pi radians.
    EXPECT_FLOAT_EQ(out.part_cone_spread, 3.14159265f);
    // Counts round half away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    EXPECT_EQ(out.part_style_clumped_count, 3);
    EXPECT_EQ(out.part_style_entangled_count, -3);
    // With a uniform initial temperature both injection bounds take 800, and the 100..200 range is
    // ignored.
    EXPECT_FLOAT_EQ(out.part_inject_temperature_min, 800);
    EXPECT_FLOAT_EQ(out.part_inject_temperature_max, 800);
    // Limits given as 5 then 1 come out ordered, with min 1 and max 5.
    EXPECT_FLOAT_EQ(out.particles_filter_min, 1);
    EXPECT_FLOAT_EQ(out.particles_filter_max, 5);

    n.particles_color_filter_flip = true;
    out = g.fill(nullptr, 1);
    // Flipping the filter swaps the bounds.
    EXPECT_FLOAT_EQ(out.particles_filter_min, 5);
    EXPECT_FLOAT_EQ(out.particles_filter_max, 1);

    n.particles_color_filter_type = fs::Particle_Color_Filter_Type::Uniform_Color_Modulation;
    // Uniform colour modulation leaves the filter bounds unwritten, so a value set beforehand
    // stays.
    out.particles_filter_min = 42;
    fill_particles_emitter_data(n, out, *g.sim, nullptr, 1);
    EXPECT_FLOAT_EQ(out.particles_filter_min, 42);  // the caller's value stays
}

}  // namespace
}  // namespace fumorant2
