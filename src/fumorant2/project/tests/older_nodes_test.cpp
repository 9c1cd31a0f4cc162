// The conversions of nodes written before 1.1.0, and the seed word of labels.

#include <gtest/gtest.h>

#include <limits>

#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/older_files.h"

namespace fumorant2 {
namespace {

// "seed" has to be a whole word of the label, in any case. A space, an underscore or a following
// digit ends the word ("Seed_2", "seed2"), while "Seeds", "Reseed" and "Speed" are not matches.
TEST(OlderNodes, SeedIsAWordOfTheLabel) {
    const struct {
        const char* label;
        bool seed;
    } cases[] = {
        {"Seed", true}, {"Noise Seed", true}, {"Seed_2", true}, {"seed2", true}, {"SEED", true},
        {"Seeds", false}, {"Reseed", false}, {"Speed", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(label_names_a_seed(c.label), c.seed) << c.label;
}

// Worked values: master_flame 10 gives a temperature cooling of 10 × -0.01 × 45 + 50 = 45.5. Smoke
// dissipation 2 gives 1.9. With a voxel size of 0.5, the offset {30, 60, -90} becomes {1, 2, -3}.
TEST(OlderNodes, SimulationAndColliderAreConverted) {
    test_nodes::Project p;
    auto* simulation = p.add<nodes::Node_Simulation>();
    simulation->adv_mode = false;
    simulation->master_flame = 10;
    simulation->master_smoke_dissipation = 2;
    simulation->voxel_size = 0.5;
    simulation->advection_offset = {30, 60, -90};
    auto* collider = p.add<nodes::Node_Collider>();
    // A collider with do_collisions false comes out inactive, whatever collider_active was, and
    // its velocity transfer is set to 100.
    collider->collider_active = true;
    collider->do_collisions = false;
    convert_older_nodes(p.ctx);
    EXPECT_DOUBLE_EQ(simulation->adv_parameters.temperature_cooling, 10 * -0.01 * 45 + 50);
    EXPECT_DOUBLE_EQ(simulation->adv_parameters.smoke_dissipation_rate, 2 * 0.95);
    EXPECT_EQ(simulation->projection_controls.sor_iterations, 1);
    EXPECT_EQ(simulation->projection_controls.sor_omega, 100.0);
    EXPECT_EQ(simulation->advection_offset, (std::array<double, 3>{1, 2, -3}));
    EXPECT_FALSE(collider->collider_active);
    EXPECT_EQ(collider->velocity_transfer, 100.0);
}

// Zero, negative, NaN and infinite voxel sizes all leave the offset untouched, so none of them is
// divided into it.
TEST(OlderNodes, AdvectionOffsetIsKeptWithoutAUsableVoxelSize) {
    for (double voxel_size : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()}) {
        test_nodes::Project p;
        auto* simulation = p.add<nodes::Node_Simulation>();
        simulation->voxel_size = voxel_size;
        simulation->advection_offset = {30, 60, -90};
        convert_older_nodes(p.ctx);
        EXPECT_EQ(simulation->advection_offset, (std::array<double, 3>{30, 60, -90})) << voxel_size;
    }
}

}  // namespace
}  // namespace fumorant2
