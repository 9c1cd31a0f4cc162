// Force: Vorticles: the entries of its tabs, its start values and which rows clamp.

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_force_vorticles.h"
#include "node_project.h"

namespace {

using fumorant_simulator::Vorticles_Orientation_Type;
using fumorant_simulator::Vorticles_Position_Type;
using nodes::Node_Force_Vorticles;
using test_nodes::entries;
using test_nodes::Project;
using Entries = std::vector<std::string>;

// Each row sets both spawn settings and names one tab, and expects exactly that tab's entry list.
TEST(Vorticles, TabsFollowTheSpawnSettings) {
    using P = Vorticles_Position_Type;
    using O = Vorticles_Orientation_Type;
    struct Row {
        std::string_view tab;
        P position;
        O orientation;
        Entries expected;
    };
    // The three axis entries follow the Constant and PointToCenter orientation lists. Random stops
    // at the type selector.
    const Entries after_axis = {"vorticles_invert_rotation_axis", "vorticles_randomize_rotation_axis",
                                "vorticles_randomize_orientation"};
    // head is taken by value, so each call extends its own copy.
    auto with_tail = [&](Entries head) {
        head.insert(head.end(), after_axis.begin(), after_axis.end());
        return head;
    };
    // Line and Spiral add size spreading. FillVolume, Box and Sphere list only the two sizes.
    const Entries sizes = {"vorticles_min_size", "vorticles_max_size"};
    const Entries sizes_spread = {"vorticles_min_size", "vorticles_max_size", "vorticles_size_spreading"};
    // Shape entries sit between the type selector and randomize_position. FillVolume has none, and
    // Sphere adds its radius and the surface switch.
    const Row rows[] = {
        {"Position", P::FillVolume, O::Constant,
         {"vorticles_spawn_position_type", "vorticles_randomize_position", "vorticles_advection"}},
        {"Position", P::Sphere, O::Constant,
         {"vorticles_spawn_position_type", "vorticles_sphere_radius", "vorticles_surface",
          "vorticles_randomize_position", "vorticles_advection"}},
        {"Position", P::Line, O::Constant,
         {"vorticles_spawn_position_type", "vorticles_line_length", "vorticles_randomize_position",
          "vorticles_advection"}},
        {"Position", P::Spiral, O::Constant,
         {"vorticles_spawn_position_type", "vorticles_spiral_radius", "vorticles_spiral_revolutions",
          "vorticles_spiral_height", "vorticles_spiral_pinching", "vorticles_randomize_position",
          "vorticles_advection"}},
        {"Orientation", P::FillVolume, O::Random, {"vorticles_damping", "vorticles_spawn_rotation_type"}},
        {"Orientation", P::FillVolume, O::Constant,
         with_tail({"vorticles_damping", "vorticles_spawn_rotation_type", "vorticles_orientation_const"})},
        {"Orientation", P::FillVolume, O::PointToCenter,
         with_tail({"vorticles_damping", "vorticles_spawn_rotation_type", "vorticles_spawn_rotation_axis"})},
        {"Size", P::FillVolume, O::Constant, sizes},
        {"Size", P::Box, O::Constant, sizes},
        {"Size", P::Sphere, O::Constant, sizes},
        {"Size", P::Line, O::Constant, sizes_spread},
        {"Size", P::Spiral, O::Constant, sizes_spread},
        {"Chaos", P::FillVolume, O::Constant, {}},
        {"Masking", P::FillVolume, O::Constant, {}},
        {"main", P::FillVolume, O::Constant, {}},
    };
    // One node is reused across all rows. Since each row sets both settings before the lookup, no
    // row depends on the one before.
    Project p;
    auto* f = p.add<Node_Force_Vorticles>();
    for (const Row& r : rows) {
        f->vorticles_spawn_position_type = r.position;
        f->vorticles_spawn_rotation_type = r.orientation;
        // On failure the enums print as integers beside the tab name.
        EXPECT_EQ(entries(f, r.tab), r.expected) << r.tab << " " << int(r.position) << " " << int(r.orientation);
    }
}

TEST(Vorticles, StartValuesAndClamping) {
    Project p;
    auto* f = p.add<Node_Force_Vorticles>();
    // The node declares 56 parameters.
    EXPECT_EQ(f->info->parameter_count, 56);
    EXPECT_TRUE(f->vorticles_active);
    EXPECT_TRUE(f->vorticles_view);
    EXPECT_EQ(f->vorticles_count, 50);
    EXPECT_EQ(f->vorticles_spawn_position_type, Vorticles_Position_Type::FillVolume);
    EXPECT_EQ(f->vorticles_min_size, 10);
    EXPECT_EQ(f->vorticles_max_size, 15);
    EXPECT_EQ(f->vorticles_min_velocity, 1);
    EXPECT_EQ(f->vorticles_max_velocity, 2);
    EXPECT_EQ(f->vorticles_min_push_velocity, 0);
    EXPECT_EQ(f->vorticles_max_push_velocity, 0);
    EXPECT_EQ(f->vorticles_min_life, 1);
    EXPECT_EQ(f->vorticles_max_life, 2);
    EXPECT_EQ(f->vorticles_advection, 50);
    EXPECT_EQ(f->vorticles_damping, 50);
    EXPECT_EQ(f->vorticles_spawn_rotation_type, Vorticles_Orientation_Type::Constant);
    // The default constant orientation points along +Z.
    EXPECT_EQ(f->vorticles_orientation_const, (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(f->vorticles_spawn_rotation_axis, fumorant_simulator::Vorticles_Orientation_Axis::Primary);
    EXPECT_EQ(f->vorticles_size_spreading, fumorant_simulator::Vorticles_Min_Max_Use::Random);
    EXPECT_EQ(f->vorticles_box_size, (std::array<double, 3>{5, 5, 5}));

    using E = graph::Bounds_Enforcement;
    // Sizes, lives and shape extents clamp only at the bottom. Count and damping clamp at both
    // ends, and the velocities listed here do not clamp.
    const std::pair<std::string_view, E> rows[] = {
        {"vorticles_seed", E::Min},          {"vorticles_count", E::Both},
        {"vorticles_min_size", E::Min},      {"vorticles_max_size", E::Min},
        {"vorticles_min_life", E::Min},      {"vorticles_max_life", E::Min},
        {"vorticles_damping", E::Both},      {"vorticles_box_size", E::Min},
        {"vorticles_sphere_radius", E::Min}, {"vorticles_line_length", E::Min},
        {"vorticles_spiral_radius", E::Min}, {"vorticles_min_velocity", E::None},
        {"vorticles_max_push_velocity", E::None},
    };
    for (const auto& [name, enforced] : rows)
        EXPECT_EQ(f->info->parameters[size_t(p.id(f, name))].enforced, enforced) << name;
    // Count is clamped to 1 through 512.
    EXPECT_EQ(f->info->parameters[size_t(p.id(f, "vorticles_count"))].bounds, (graph::Min_Max_Float{1, 512}));
}

}  // namespace
