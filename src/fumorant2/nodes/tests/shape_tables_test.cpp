// The parameter tables of the shape nodes, the volume emitter, the collider and volume
// processing as the program registers them: sizes, defaults, bounds and their enforcement.

#include <gtest/gtest.h>

#include "node_project.h"

namespace {

using test_nodes::Project;
using graph::type_id_from_name;

// Looks up the traits registered under the type id derived from the name and returns their info.
const graph::Node_Info& registered(const Project& p, std::string_view name) {
    return *graph::find_node_traits(p.registry, type_id_from_name(name))->info;
}

// The order of these names matters: the next test pairs each one with counts at the same index.
constexpr std::string_view table_types[] = {"Node_Shape_Primitive", "Node_Shape_Noise", "Node_Shape_Burst",
                                            "Node_Shape_Blend",     "Node_Shape_Modifier", "Node_Shape_Transform",
                                            "Node_Emitter",         "Node_Collider",    "Node_Volume"};

TEST(ShapeTables, RowCountsAndHelpTexts) {
    Project p;
    // For example, Node_Volume (index 8) must have 104 rows. Every row of every table must also
    // carry a non-empty description.
    const int64_t counts[] = {41, 9, 34, 7, 8, 9, 40, 19, 104};
    for (size_t t = 0; t < std::size(table_types); ++t) {
        const graph::Node_Info& info = registered(p, table_types[t]);
        EXPECT_EQ(info.parameter_count, counts[t]) << table_types[t];
        for (const graph::Parameter_Info& row : info.parameters) EXPECT_FALSE(row.description.empty()) << row.name;
    }
}

TEST(ShapeTables, NewNodesStartAtTheirGoldenValues) {
    Project p;
    auto* burst = p.add<nodes::Node_Shape_Burst>();
    EXPECT_EQ(burst->position, (std::array<double, 3>{0, 0, 1.508}));
    auto* primitive = p.add<nodes::Node_Shape_Primitive>();
    EXPECT_EQ(primitive->type, fumorant_simulator::Primitive_Emit_Type::Sphere);
    EXPECT_EQ(primitive->sphere_radius, 2.5);
    EXPECT_EQ(primitive->position, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(primitive->ellipsoid_radius, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(graph::get_parameter_bounds(primitive, p.id(primitive, "ellipsoid_radius")).min, 0.001);
    auto* blend = p.add<nodes::Node_Shape_Blend>();
    EXPECT_EQ(blend->type, fumorant_simulator::Blend_Type::Smooth_Intersection);
    EXPECT_EQ(blend->smoothness, 1.5);
    auto* modifier = p.add<nodes::Node_Shape_Modifier>();
    EXPECT_EQ(modifier->type, fumorant_simulator::Modifier_Type::Rounding);
    EXPECT_EQ(modifier->thickness, 1.0);
    auto* emitter = p.add<nodes::Node_Emitter>();
    EXPECT_EQ(emitter->temperature_emission_type, fumorant_simulator::Component_Emission_Type::Replace);
    EXPECT_EQ(emitter->simple_temperature, 4100);
    EXPECT_TRUE(emitter->active);
    auto* volume = p.add<nodes::Node_Volume>();
    // The ids run in different orders in different blocks: in modulation 0, noise_size (34) comes
    // before noise_adv (35), but in modulation 1, noise_adv (43) comes before noise_size (44). The
    // last block's operator_combustion is 103, the table's final row.
    EXPECT_EQ(p.id(volume, "modulations.1.noise_adv"), 43);
    EXPECT_EQ(p.id(volume, "modulations.1.noise_size"), 44);
    EXPECT_EQ(p.id(volume, "modulations.0.noise_size"), 34);
    EXPECT_EQ(p.id(volume, "modulations.0.noise_adv"), 35);
    EXPECT_EQ(p.id(volume, "modulations.3.operator_combustion"), 103);
    EXPECT_FALSE(volume->modulations[2].active);
    EXPECT_EQ(volume->modulations[2].noise_octaves, 3);
}

// Each row enters one value and checks what the enforced bounds keep. box_size keeps 80 but raises
// -1 to 0, while sphere_radius returns -1 unchanged. element_count is held to between 1 and 20,
// and octaves to between 1 and 8. The seed fields raise -1 to 0 and still keep 70000.
TEST(ShapeTables, EnforcedBounds) {
    Project p;
    struct Row {
        std::string_view type, key;
        double entered, kept;
    };
    const Row rows[] = {
        {"Node_Shape_Primitive", "box_size", 80, 80},
        {"Node_Shape_Primitive", "box_size", -1, 0},
        {"Node_Shape_Primitive", "sphere_radius", -1, -1},
        {"Node_Shape_Burst", "element_count", 0, 1},
        {"Node_Shape_Burst", "element_count", 25, 20},
        {"Node_Shape_Noise", "octaves", 0, 1},
        {"Node_Shape_Noise", "octaves", 9, 8},
        {"Node_Shape_Noise", "seed", -1, 0},
        {"Node_Shape_Noise", "seed", 70000, 70000},
        {"Node_Emitter", "simple_temperature", 12000, 12000},
        {"Node_Emitter", "simple_temperature", -5, 0},
        {"Node_Emitter", "divergence_rnd_seed", -1, 0},
        {"Node_Volume", "motionblur_intensity", 300, 300},
        {"Node_Volume", "motionblur_intensity", -1, 0},
        {"Node_Volume", "modulations.2.noise_seed", 70000, 70000},
        {"Node_Volume", "modulations.2.noise_seed", -1, 0},
        {"Node_Volume", "modulations.3.noise_octaves", 9, 8},
        {"Node_Volume", "dilate_smoke", 600, 600},
    };
    for (const Row& r : rows) {
        const graph::Node_Info& info = registered(p, r.type);
        // at() throws on a key the map does not hold, which fails the test instead of reading a
        // wrong row.
        const graph::Parameter_Info& row = info.parameters[size_t(info.parameter_name_map.at(r.key))];
        EXPECT_EQ(test_nodes::held_to_enforced_bounds(row, r.entered), r.kept) << r.type << " " << r.key << " " << r.entered;
    }
}

TEST(ShapeTables, BurstDurationSliderIsQuadratic) {
    Project p;
    auto* burst = p.add<nodes::Node_Shape_Burst>();
    // A normalized value of 0.5 must denormalize to exactly 2.5.
    EXPECT_DOUBLE_EQ(graph::denormalize_parameter_value(burst, p.id(burst, "complete_burst_duration"), 0.5), 2.5);
}

}  // namespace
