/*
 * Unit tests for two scans: one turns a burst shape node into distance ops, the other turns force
 * nodes linked to a simulation node into packed Force records. The Burst fixture builds one active
 * four-element burst and samples it at chosen simulation times through append_burst_elements. The
 * Forces fixture links force nodes to the simulation's "Forces" pin and reads what
 * scan_force_node_tree emits for the volume or particle modes. Some tests check stored node state,
 * such as last_trigger_time, as well as the emitted records, so the order of the calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/setup/distance_op_scan.h"
#include "fumorant2/setup/force_scan.h"

namespace fumorant2 {
namespace {

using fumorant_simulator::Distance_Op;
using fumorant_simulator::Force;

// Each test starts from a burst of 4 elements with an initial radius between 1 and 2 and one
// expansion second, so a triggered burst has a known size to test against.
struct Burst : ::testing::Test {
    test_nodes::Project project;
    nodes::Node_Shape_Burst* node = nullptr;

    void SetUp() override {
        node = project.add<nodes::Node_Shape_Burst>();
        node->shape_active = true;
        node->element_count = 4;
        node->complete_burst_duration = 2;
        node->sphere_initial_radius = {1, 2};
        node->sphere_expansion_duration = {1, 1};
        node->sphere_expansion_range = {100, 100};
        node->extend_x_axis = node->extend_y_axis = node->extend_z_axis = 4;
        // The curve row must exist before it is filled, so an empty node gets one row; its values
        // are all set to 1.
        if (node->curve_datas.empty()) node->curve_datas.emplace_back();
        node->curve_datas[0].values.fill(1.0f);
    }
    // Samples the node at one simulation time with an identity transform, timestep 30 and voxel
    // size 1; the call can also update the node's trigger state.
    std::vector<Distance_Op> at(double time) {
        std::vector<Distance_Op> ops;
        append_burst_elements(*node, Op_Transform{}, {.simulation_time = time, .timestep = 30, .voxel_size = 1}, ops);
        return ops;
    }
};

TEST_F(Burst, ElementCountRoundsHalfAwayFromZero) {
    // Half rounds away from zero and negative counts give no elements: 0.4 gives 0, 0.5 gives 1,
    // 2.6 gives 3 and -3 gives 0.
    for (auto [count, size] : {std::pair{0.4, 0u}, {0.5, 1u}, {-3.0, 0u}, {2.6, 3u}}) {
        node->element_count = count;
        EXPECT_EQ(at(1).size(), size) << count;
    }
}

TEST_F(Burst, UntriggeredSingleBurstLiesFarInThePast) {
    node->trigger = false;
    // Without a trigger, every op's first parameter is below zero, and the scan leaves
    // last_trigger_time at 0.
    for (const auto& op : at(5)) EXPECT_LT(op.params[0], 0);
    EXPECT_EQ(node->last_trigger_time, 0);
}

TEST_F(Burst, TriggerStartsOnceAndClearsWhenTimeGoesBack) {
    struct Step {
        double time;
        bool trigger;
        double last_trigger_time;
    };
    // A trigger that stays on, as at 3.5, keeps the time from 3.0; switching it off at 4.0 also
    // keeps it; only the step back in time to 2.5 clears it to 0.
    const Step steps[] = {{2.0, false, 0}, {3.0, true, 10003}, {3.5, true, 10003}, {4.0, false, 10003},
                          {2.5, false, 0}};
    for (const Step& s : steps) {
        node->trigger = s.trigger;
        at(s.time);
        EXPECT_EQ(node->last_trigger_time, s.last_trigger_time) << s.time;
    }
}

TEST_F(Burst, TriggeredBurstGrowsItsElements) {
    node->trigger = true;
    node->trigger_order = fumorant_simulator::Burst_Trigger_Order::Simultaneous;
    const auto ops = at(3.0);
    // The burst was triggered at 3.0, and the second result at 3.5 is the one checked, against the
    // initial radius range 1 to 2.
    at(3.5);
    const auto later = at(3.5);
    ASSERT_EQ(ops.size(), 4u);
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_GE(later[i].params[0], 1.0f) << i;
        EXPECT_LE(later[i].params[0], 2.0f) << i;
    }
}

TEST_F(Burst, RingCodesAndRepeatability) {
    node->burst_shape_type = fumorant_simulator::Burst_Shape_Type::Ring;
    node->burst_emission_type = fumorant_simulator::Burst_Emission_Type::Repeated_Bursts;
    node->complete_burst_interval = 1;
    node->rotation_randomness = {30, 30, 30};
    // Two samples at the same time, with rotation randomness on, must give identical ops.
    const auto a = at(7.25);
    const auto b = at(7.25);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].type, 22);
    // The first op of a ring is expected to have type 22 and each later op type 112.
    for (size_t i = 1; i < a.size(); ++i) EXPECT_EQ(a[i].type, 112);
    ASSERT_EQ(a.size(), b.size());
    // The whole records are compared byte for byte, so every stored field, not just the
    // parameters, must repeat.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(Distance_Op)), 0) << i;
}

TEST_F(Burst, RelativeThicknessFollowsTheRadius) {
    node->trigger = true;
    node->shape_relative_thickness_on = true;
    node->shape_relative_thickness = 50;
    node->trigger_order = fumorant_simulator::Burst_Trigger_Order::Simultaneous;
    at(3.0);
    // At 50 percent relative thickness, each op's second parameter is half its first.
    for (const auto& op : at(3.5)) EXPECT_FLOAT_EQ(op.params[1], 0.5f * op.params[0]);
}

// A huge negative seed, zero duration, zero extents and a time of 1e18 must still give the four
// elements.
TEST_F(Burst, ExtremeInputsStayDefined) {
    node->seed = -1e300;
    node->complete_burst_duration = 0;
    node->burst_emission_type = fumorant_simulator::Burst_Emission_Type::Repeated_Bursts;
    node->extend_x_axis = node->extend_y_axis = node->extend_z_axis = 0;
    node->radius_distribution = fumorant_simulator::Burst_Size_Distribution_Type::Center_To_Outside;
    EXPECT_EQ(at(1e18).size(), 4u);
}

struct Forces : ::testing::Test {
    test_nodes::Project project;
    nodes::Node_Simulation* sim = nullptr;
    // The clock's voxel size matches the simulation node's 0.5, so values derived from distances
    // see the same scale.
    Shape_Clock clock{.simulation_time = 0, .timestep = 30, .voxel_size = 0.5f};

    void SetUp() override {
        sim = project.add<nodes::Node_Simulation>();
        sim->voxel_size = 0.5;
    }
    template <typename T>
    T* force() {
        auto* f = project.add<T>();
        f->force_active = true;
        // Each new force is active and linked from its output 0 to the simulation's "Forces" pin,
        // so the scan reaches it.
        test_nodes::link(f, 0, graph::find_input_pin_by_label(sim, "Forces"));
        return f;
    }
    // The shape list and depth pointers are optional; tests that leave them null check only the
    // forces.
    std::vector<Force> scan(unsigned modes, std::vector<Distance_Op>* shapes = nullptr, int64_t* depth = nullptr) {
        std::vector<Force> out;
        scan_force_node_tree(*sim, sim, {&out, shapes, depth}, modes, clock);
        return out;
    }
};

TEST_F(Forces, FalloffPacking) {
    using F = fumorant_simulator::Falloff_Type;
    struct Case {
        F type;
        bool inverse;
        double exponent;
        std::array<float, 5> params;
    };
    // Params 3 to 7 of each force: Inverse swaps the first two values. The third value is 1 for
    // Linear, 0.5 for Quadratic and 0.25 for Custom with exponent 4, so exponent 7 has no visible
    // effect in the other rows. A distance of 2 and a start of 1 at voxel size 0.5 show as 4 and
    // 2. None gives 1, 1, 1, 1, 0.
    const Case cases[] = {
        {F::None, false, 7, {1, 1, 1, 1, 0}},
        {F::Linear, false, 7, {1, 0.75f, 1, 4, 2}},
        {F::Quadratic, true, 7, {0.75f, 1, 0.5f, 4, 2}},
        {F::Custom, false, 4, {1, 0.75f, 0.25f, 4, 2}},
    };
    auto* point = force<nodes::Node_Force_Point>();
    point->falloff_percent = 25;
    point->falloff_distance = 2;
    point->falloff_start = 1;
    for (const Case& c : cases) {
        point->falloff_type = c.type;
        point->falloff_inverse = c.inverse;
        point->falloff_exponent = c.exponent;
        const auto forces = scan(volume_force_modes);
        ASSERT_EQ(forces.size(), 1u);
        for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(forces[0].params[3 + i], c.params[i]) << int(c.type) << " " << i;
    }
}

TEST_F(Forces, KindsAndModes) {
    using M = nodes::Volume_Particle_Mode;
    auto* point = force<nodes::Node_Force_Point>();
    point->transform.rotation = {10, 20, 30};
    point->repel_strength = 5;
    auto* line = force<nodes::Node_Force_Line>();
    line->mode = M::Particles;
    line->use_segment = false;
    line->chaos_scale = 0;
    auto volume = scan(volume_force_modes);
    auto particles = scan(particle_force_modes);
    ASSERT_EQ(volume.size(), 1u);
    EXPECT_EQ(volume[0].type, 0);
    // The point force's rotation of 10, 20, 30 does not reach the record, which keeps the identity
    // quaternion.
    EXPECT_EQ(volume[0].rot, (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(volume[0].params[0], 5.0f);
    // The point force appears in both scans, and the line, set to Particles, appears only in the
    // particle scan.
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[1].type, 1);
    EXPECT_EQ(particles[1].params[8], -1.0f);
    // A zero chaos scale does not divide by zero: the expected value is 0.5 divided by 0.0001.
    EXPECT_FLOAT_EQ(particles[1].chaos_params[0], 0.5f / 0.0001f);
    line->use_segment = true;
    line->segment_length = -3;
    // With a segment, a negative length packs as 0; without a segment, param 8 is -1.
    EXPECT_EQ(scan(particle_force_modes)[1].params[8], 0.0f);
    line->force_active = false;
    EXPECT_EQ(scan(particle_force_modes).size(), 1u);
}

TEST_F(Forces, WeightingPacksHalfPairsLowFirst) {
    auto* noise = force<nodes::Node_Force_Noise>();
    noise->weighting_smoke = 100;
    noise->weighting_temperature = 50;
    noise->weighting_constant = 200;
    noise->seed = 1;
    noise->octaves = 3;
    const auto forces = scan(volume_force_modes);
    ASSERT_EQ(forces.size(), 1u);
    // Weightings 100, 50 and 200 percent become the half-float bit patterns of 1, 0.5 and 2,
    // packed two per 32-bit word with the first in the low 16 bits.
    EXPECT_EQ(forces[0].weighting_params[0], 0x3C00u | (0x3800u << 16));
    EXPECT_EQ(forces[0].weighting_params[1], 0x4000u << 16);
    EXPECT_EQ(std::bit_cast<uint32_t>(forces[0].params[0]), 50356407u);
    // A noise force leaves all seven chaos parameters at zero.
    EXPECT_EQ(forces[0].chaos_params, (std::array<float, 7>{}));
}

TEST_F(Forces, MaskShapesGoToTheShapeList) {
    auto* point = force<nodes::Node_Force_Point>();
    auto* sphere = project.add<nodes::Node_Shape_Primitive>();
    sphere->shape_active = true;
    test_nodes::link(sphere, 0, graph::find_input_pin_by_label(point, "Mask Shapes"));
    force<nodes::Node_Force_Line>();
    // Three existing shapes show that the mask's shapes are appended after them rather than at the
    // start of the list.
    std::vector<Distance_Op> shapes(3);
    int64_t depth = 0;
    const auto forces = scan(volume_force_modes, &shapes, &depth);
    ASSERT_EQ(forces.size(), 2u);
    // The point's one mask shape starts at index 3, the line has none, the list grows to 4 and the
    // recorded depth becomes 1.
    EXPECT_EQ(forces[0].start_shapes, 3);
    EXPECT_EQ(forces[0].num_shapes, 1);
    EXPECT_EQ(forces[1].num_shapes, 0);
    EXPECT_EQ(shapes.size(), 4u);
    EXPECT_EQ(depth, 1);
}

}  // namespace
}  // namespace fumorant2
