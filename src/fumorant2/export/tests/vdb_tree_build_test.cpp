/*
 * Checks vdb_tree_build against hand-made captures: which grids it makes and in what order, how
 * values are offset and scaled, how mask bits turn into leaves, where each coordinate system puts
 * voxels, how upscaled blocks are found, whether pooled and inline builds match, and which
 * captures and nodes it refuses. Most tests start from make_node and a Capture_Builder, change one
 * thing, and look up voxels through the fixture helpers.
 */
#include "fumorant2/export/vdb_tree_build.h"

#include <gtest/gtest.h>

#include <climits>

#include "vdb_capture_fixture.h"

namespace fumorant2 {
namespace {

using namespace vdb_testing;
using assetry::float_to_half;
using assetry::Grid_Value_Type;
using fumorant_simulator::CoordinateSystem;
using fumorant_simulator::VDB_Grid_Class;

// A node that exports density under fixed names, with a fog-volume density and the Z-up
// right-handed axes, which keep simulation positions as they are.
nodes::Node_Export_VDB make_node() {
    nodes::Node_Export_VDB node;
    node.export_density = true;
    node.density_name = "density";
    node.temperature_name = "temperature";
    node.fuel_name = "fuel";
    node.flames_name = "flames";
    node.velocity_name = "vel";
    node.density_grid_class = VDB_Grid_Class::Fog_Volume;
    node.coordinate_system = CoordinateSystem::Z_Up_Right_Handed;
    return node;
}

// Passes no pool, so every fill job runs inline on the calling thread.
Vdb_Tree_Result build(const nodes::Node_Export_VDB& node, Capture_Builder& b) {
    return vdb_tree_build(node, b.get(), nullptr);
}

TEST(VdbTreeBuild, MakesTheNodesGridsInOrderWithTheirSizesAndTransforms) {
    struct Case {
        bool scalars, velocity, single;
        std::vector<std::string> names;
    } cases[] = {
        {true, false, false, {"density", "temperature", "fuel", "flames"}},
        {true, true, true, {"density", "temperature", "fuel", "flames", "vel"}},
        {false, true, false, {"vel_x", "vel_y", "vel_z"}},
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        nodes::Node_Export_VDB node = make_node();
        node.export_density = node.export_temperature = node.export_fuel = node.export_flames = c.scalars;
        node.export_velocity = c.velocity;
        node.single_velocity_grid = c.single;
        node.velocity_grid_class = VDB_Grid_Class::Staggered;
        node.coordinate_system = CoordinateSystem::Y_Up_Left_Handed;
        // Scalar 32 x 24 x 16 over velocity 16 x 12 x 8 with upscaling 1 is a capture that fits.
        // No voxels are put, so every grid should stay empty.
        Capture_Builder b({32, 24, 16}, {16, 12, 8}, 1);
        Vdb_Capture capture = b.get();
        // Different scale entries show whether each grid got the scalar transform or the velocity
        // transform.
        capture.scalar_transform[0][0] = 0.5;
        capture.velocity_transform[0][0] = 1.0;
        Vdb_Tree_Result r = vdb_tree_build(node, capture, nullptr);
        ASSERT_EQ(r.error, Vdb_Tree_Error::None);
        EXPECT_EQ(r.volume->frame, 7);
        EXPECT_EQ(r.volume->time, 0.25f);
        EXPECT_EQ(r.volume->version, "1.2.9");
        ASSERT_EQ(r.volume->grids.size(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i) {
            const assetry::Grid* g = r.volume->grids[i];
            SCOPED_TRACE(c.names[i]);
            EXPECT_EQ(g->name, c.names[i]);
            bool velocity = g->name.starts_with("vel");
            EXPECT_EQ(g->type, velocity && c.single ? Grid_Value_Type::VEC3_HALF : Grid_Value_Type::FLOAT_HALF);
            // Temperature, fuel and flames keep the node's default class, which is expected to be
            // unknown.
            uint8_t expected_class = velocity ? assetry::GRID_CLASS_STAGGERED
                                     : i == 0 ? assetry::GRID_CLASS_FOG_VOLUME
                                              : assetry::GRID_CLASS_UNKNOWN;
            EXPECT_EQ(g->grid_class, expected_class);
            // Y-up swaps the sizes' y and z.
            const int32_t dims[3] = {velocity ? 16 : 32, velocity ? 8 : 16, velocity ? 12 : 24};
            EXPECT_EQ(std::vector<int32_t>(g->dims, g->dims + 3), std::vector<int32_t>(dims, dims + 3));
            EXPECT_EQ(g->transform[0][0], velocity ? 1.0 : 0.5);
            EXPECT_EQ(g->active_voxel_count, 0u);
            EXPECT_EQ(leaf_count(g), 0u);
        }
    }
}

// Cases: threshold 0.01 stores 0.5 as 0.49 and leaves 0.01 inactive because it is not above the
// threshold. Remapping over {0, 2} stores 1.5 as (1.5 - 0) / 2 = 0.75, and 0.75 under {1, 3} lies
// below the minimum.
TEST(VdbTreeBuild, StoresValuesAboveTheOffsetScaled) {
    struct Case {
        bool remap;
        double threshold;
        graph::Min_Max_Float range;
        float value;
        bool active;
        float stored;
    } cases[] = {
        {false, 0.01, {}, 0.5f, true, 0.49f},
        {false, 0.01, {}, 0.01f, false, 0},
        {false, 0.0, {}, 0.25f, true, 0.25f},
        {true, 0.5, {0, 2}, 1.5f, true, 0.75f},
        {true, 0.0, {1, 3}, 0.75f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        nodes::Node_Export_VDB node = make_node();
        node.remap_values = c.remap;
        node.threshold = c.threshold;
        node.density_range = c.range;
        Capture_Builder b({16, 16, 16}, {16, 16, 16});
        b.put(9, 2, 3, 0, c.value);
        Vdb_Tree_Result r = build(node, b);
        ASSERT_EQ(r.error, Vdb_Tree_Error::None);
        const assetry::Grid* g = r.volume->grids[0];
        // The mask bit alone makes a leaf, so the leaf exists even in the inactive cases.
        ASSERT_NE(leaf_at(g, 9, 2, 3), nullptr);
        Voxel_Value v = voxel_at(g, 9, 2, 3);
        EXPECT_EQ(v.active, c.active);
        EXPECT_EQ(g->active_voxel_count, c.active ? 1u : 0u);
        // The value is compared as a half because the offset, the scale and the stored voxel are
        // all halves.
        if (c.active) { EXPECT_EQ(v.halves[0], float_to_half(c.stored)); }
    }
}

TEST(VdbTreeBuild, AMarkedBlockWithNothingAboveTheOffsetIsLinkedEmpty) {
    nodes::Node_Export_VDB node = make_node();
    Capture_Builder b({16, 16, 16}, {16, 16, 16});
    // -0.5 sets its block's mask bit but is not above the offset, so the block gets a leaf with
    // nothing active.
    b.put(1, 1, 1, 0, -0.5f);  // the mask counts magnitudes
    b.put(12, 12, 12, 0, 1.0f);
    Vdb_Tree_Result r = build(node, b);
    ASSERT_EQ(r.error, Vdb_Tree_Error::None);
    const assetry::Grid* g = r.volume->grids[0];
    const assetry::Leaf* empty = leaf_at(g, 1, 1, 1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->active_count, 0);
    EXPECT_EQ(g->active_voxel_count, 1u);
    // The bounding box covers active voxels only, so the empty leaf at (1, 1, 1) does not widen
    // it.
    EXPECT_EQ(std::vector<int32_t>(g->bbox_min, g->bbox_min + 3), (std::vector<int32_t>{12, 12, 12}));
    EXPECT_EQ(std::vector<int32_t>(g->bbox_max, g->bbox_max + 3), (std::vector<int32_t>{12, 12, 12}));
}

TEST(VdbTreeBuild, AnEdgeBlockFillsOnlyVoxelsInsideTheGrid) {
    nodes::Node_Export_VDB node = make_node();
    // 20 x 12 x 10 gives 3 x 2 x 2 blocks. The last block starts at (16, 8, 8), but only 4 x 4 x 2
    // of its voxels lie inside the grid.
    Capture_Builder b({20, 12, 10}, {20, 12, 10});
    for (int64_t z = 8; z < 10; ++z)
        for (int64_t y = 8; y < 12; ++y)
            for (int64_t x = 16; x < 20; ++x) b.put(x, y, z, 0, 1.0f);
    Vdb_Tree_Result r = build(node, b);
    ASSERT_EQ(r.error, Vdb_Tree_Error::None);
    const assetry::Grid* g = r.volume->grids[0];
    EXPECT_EQ(leaf_count(g), 1u);
    EXPECT_EQ(g->active_voxel_count, 4u * 4u * 2u);
    EXPECT_EQ(std::vector<int32_t>(g->bbox_min, g->bbox_min + 3), (std::vector<int32_t>{16, 8, 8}));
    EXPECT_EQ(std::vector<int32_t>(g->bbox_max, g->bbox_max + 3), (std::vector<int32_t>{19, 11, 9}));
}

// Cases: -1 puts only temperature and fuel into block (1, 0, 0). 0 and 3 also put density or
// flames into the same block, at (10, 2, 2).
TEST(VdbTreeBuild, TemperatureAndFuelLeavesNeedDensityOrFlames) {
    struct Case {
        int with;  // channel also present in the block, or -1
        bool leaves;
    } cases[] = {{-1, false}, {0, true}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.with);
        nodes::Node_Export_VDB node = make_node();
        node.export_density = node.export_temperature = node.export_fuel = node.export_flames = true;
        // 16 x 8 x 8 is two blocks along x, so x = 10 always falls in block 1.
        Capture_Builder b({16, 8, 8}, {16, 8, 8});
        b.put(10, 1, 1, 1, 1.0f);
        b.put(10, 1, 1, 2, 1.0f);
        if (c.with >= 0) b.put(10, 2, 2, c.with, 1.0f);
        Vdb_Tree_Result r = build(node, b);
        ASSERT_EQ(r.error, Vdb_Tree_Error::None);
        for (const char* name : {"temperature", "fuel"}) {
            const assetry::Grid* g = find_grid(r.volume.get(), name);
            EXPECT_EQ(leaf_count(g), c.leaves ? 1u : 0u) << name;
            EXPECT_EQ(voxel_at(g, 10, 1, 1).active, c.leaves) << name;
        }
        // Density and flames get a leaf only when their own channel was put.
        EXPECT_EQ(leaf_count(r.volume->grids[0]), c.with == 0 ? 1u : 0u);
        EXPECT_EQ(leaf_count(r.volume->grids[3]), c.with == 3 ? 1u : 0u);
    }
}

TEST(VdbTreeBuild, CoordinateSystemsPlaceVoxelsAndTurnVelocities) {
    // Simulation voxel (3, 5, 12) of a 16 x 24 x 32 grid, velocity (1, 2, 3).
    struct Case {
        CoordinateSystem system;
        int64_t index[3];
        float velocity[3];
        int32_t dims[3];
    } cases[] = {
        {CoordinateSystem::Y_Up_Left_Handed, {3, 12, 5}, {1, 3, 2}, {16, 32, 24}},
        {CoordinateSystem::Y_Up_Right_Handed, {3, 12, 24 - 1 - 5}, {1, 3, -2}, {16, 32, 24}},
        {CoordinateSystem::Z_Up_Left_Handed, {3, 24 - 1 - 5, 12}, {1, -2, 3}, {16, 24, 32}},
        {CoordinateSystem::Z_Up_Right_Handed, {3, 5, 12}, {1, 2, 3}, {16, 24, 32}},
    };
    for (bool single : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(binser::enum_name(c.system));
            SCOPED_TRACE(single);
            nodes::Node_Export_VDB node = make_node();
            node.export_velocity = true;
            node.single_velocity_grid = single;
            node.coordinate_system = c.system;
            Capture_Builder b({16, 24, 32}, {16, 24, 32});
            b.put(3, 5, 12, 0, 1.0f);
            b.put_velocity(3, 5, 12, 1, 2, 3);
            Vdb_Tree_Result r = build(node, b);
            ASSERT_EQ(r.error, Vdb_Tree_Error::None);
            const assetry::Grid* density = r.volume->grids[0];
            EXPECT_EQ(std::vector<int32_t>(density->dims, density->dims + 3),
                      std::vector<int32_t>(c.dims, c.dims + 3));
            EXPECT_TRUE(voxel_at(density, c.index[0], c.index[1], c.index[2]).active);
            EXPECT_EQ(density->active_voxel_count, 1u);
            for (int k = 0; k < 3; ++k) {
                // Grid 0 is density. The single vec3 grid is grid 1, and the split components are
                // grids 1 to 3.
                const assetry::Grid* g = r.volume->grids[single ? 1 : 1 + k];
                Voxel_Value v = voxel_at(g, c.index[0], c.index[1], c.index[2]);
                EXPECT_TRUE(v.active);
                // A split component grid keeps its value in halves[0]; the vec3 grid keeps
                // component k in halves[k].
                EXPECT_EQ(v.halves[single ? k : 0], float_to_half(c.velocity[k])) << k;
                // Velocity blocks are filled whole.
                EXPECT_EQ(g->active_voxel_count, 512u);
                // With a single grid there is only one grid to check here; its three components
                // are checked below.
                if (single) break;
            }
            if (single) {
                Voxel_Value v = voxel_at(r.volume->grids[1], c.index[0], c.index[1], c.index[2]);
                for (int k = 0; k < 3; ++k) EXPECT_EQ(v.halves[k], float_to_half(c.velocity[k])) << k;
            }
        }
    }
}

TEST(VdbTreeBuild, UpscaledBlocksSitUnderTheirVelocityBlock) {
    // 20 velocity voxels make 3 blocks, which cover 6 scalar blocks where the 40
    // scalar voxels have 5: the sixth is skipped.
    nodes::Node_Export_VDB node = make_node();
    // Scalar voxel (39, 39, 39) is in scalar block (4, 4, 4), under velocity block (2, 2, 2).
    // Voxel (0, 8, 0) is in scalar block (0, 1, 0), the second row under velocity block (0, 0, 0).
    Capture_Builder b({40, 40, 40}, {20, 20, 20}, 1);
    b.put(39, 39, 39, 0, 1.0f);
    b.put(0, 8, 0, 0, 1.0f);
    Vdb_Tree_Result r = build(node, b);
    ASSERT_EQ(r.error, Vdb_Tree_Error::None);
    const assetry::Grid* g = r.volume->grids[0];
    // One leaf for each of the two marked scalar blocks.
    EXPECT_EQ(leaf_count(g), 2u);
    EXPECT_TRUE(voxel_at(g, 39, 39, 39).active);
    EXPECT_TRUE(voxel_at(g, 0, 8, 0).active);
}

TEST(VdbTreeBuild, WorkersBuildWhatTheCallerBuilds) {
    nodes::Node_Export_VDB node = make_node();
    node.export_flames = true;
    node.export_velocity = true;
    node.coordinate_system = CoordinateSystem::Y_Up_Right_Handed;
    Capture_Builder b({32, 32, 32}, {32, 32, 32});
    for (int64_t z = 0; z < 32; ++z)
        for (int64_t y = 0; y < 32; ++y)
            for (int64_t x = 0; x < 32; ++x) {
                // Values step through 0.0 to 1.0 in tenths, so some voxels are zero and some fall
                // at or below the threshold.
                float d = float((x * 7 + y * 3 + z) % 11) / 10.0f;
                // Voxels where (x + z) is a multiple of 5 go to flames and the rest to density, so
                // both grids get leaves.
                b.put(x, y, z, (x + z) % 5 == 0 ? 3 : 0, d);
                if ((x + y) % 9 == 0) b.put_velocity(x, y, z, d, -d, 0.5f * d);
            }
    Vdb_Tree_Result alone = build(node, b);
    taskpool::Context pool;
    taskpool::init(&pool);
    // Three workers make the pooled build run its jobs across threads.
    ASSERT_TRUE(taskpool::resize(&pool, 3));
    Vdb_Tree_Result shared = vdb_tree_build(node, b.get(), &pool);
    taskpool::fini(&pool);
    ASSERT_EQ(alone.error, Vdb_Tree_Error::None);
    ASSERT_EQ(shared.error, Vdb_Tree_Error::None);
    ASSERT_EQ(alone.volume->grids.size(), shared.volume->grids.size());
    for (size_t i = 0; i < alone.volume->grids.size(); ++i) {
        const assetry::Grid* a = alone.volume->grids[i];
        const assetry::Grid* s = shared.volume->grids[i];
        // Every grid must have something active, so matching counts and voxels prove more than two
        // empty grids would.
        EXPECT_GT(a->active_voxel_count, 0u);
        EXPECT_EQ(a->active_voxel_count, s->active_voxel_count);
        EXPECT_EQ(leaf_count(a), leaf_count(s));
        for (int64_t z = 0; z < 32; ++z)
            for (int64_t y = 0; y < 32; ++y)
                for (int64_t x = 0; x < 32; ++x) {
                    Voxel_Value va = voxel_at(a, x, y, z), vs = voxel_at(s, x, y, z);
                    ASSERT_EQ(va.active, vs.active);
                    ASSERT_EQ(std::vector<uint16_t>(va.halves, va.halves + 3),
                              std::vector<uint16_t>(vs.halves, vs.halves + 3));
                }
    }
}

TEST(VdbTreeBuild, RefusesCapturesAndNodesItCannotBuild) {
    struct Case {
        const char* what;
        // A captureless lambda converts to this function pointer. It breaks either the node or the
        // capture.
        void (*spoil)(nodes::Node_Export_VDB&, Vdb_Capture&);
        Vdb_Tree_Error error;
    } cases[] = {
        {"short voxel data", [](nodes::Node_Export_VDB&, Vdb_Capture& c) { c.data = c.data.first(c.data.size() - 8); },
         Vdb_Tree_Error::Short_Buffer},
        {"short mask", [](nodes::Node_Export_VDB&, Vdb_Capture& c) { c.mask = c.mask.first(c.mask.size() - 1); },
         Vdb_Tree_Error::Short_Buffer},
        {"larger capture", [](nodes::Node_Export_VDB&, Vdb_Capture& c) { c.scalar_size[2] = 24; },
         Vdb_Tree_Error::Short_Buffer},
        {"short velocity data",
         [](nodes::Node_Export_VDB& n, Vdb_Capture& c) {
             n.export_velocity = true;
             c.velocity_data = {};
         },
         Vdb_Tree_Error::Short_Buffer},
        {"scalar blocks beyond the velocity blocks",
         [](nodes::Node_Export_VDB&, Vdb_Capture& c) { c.velocity_size[0] = 8; }, Vdb_Tree_Error::Short_Buffer},
        {"grid class",
         [](nodes::Node_Export_VDB& n, Vdb_Capture&) { n.density_grid_class = VDB_Grid_Class(4); },
         Vdb_Tree_Error::Bad_Grid_Class},
        {"shared name",
         [](nodes::Node_Export_VDB& n, Vdb_Capture&) {
             n.export_fuel = true;
             // Two grids with the same name: the volume refuses the second.
             n.fuel_name = n.density_name;
         },
         Vdb_Tree_Error::Grid_Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nodes::Node_Export_VDB node = make_node();
        Capture_Builder b({16, 16, 16}, {16, 16, 16});
        b.put(1, 1, 1, 0, 1.0f);
        Vdb_Capture capture = b.get();
        c.spoil(node, capture);
        Vdb_Tree_Result r = vdb_tree_build(node, capture, nullptr);
        EXPECT_EQ(r.error, c.error);
        // No error case returns a partial volume.
        EXPECT_EQ(r.volume, nullptr);
    }
    // Exporting only velocity needs no scalar read-back at all.
    nodes::Node_Export_VDB node = make_node();
    node.export_density = false;
    node.export_velocity = true;
    Capture_Builder b({16, 16, 16}, {16, 16, 16});
    b.put_velocity(2, 2, 2, 1, 0, 0);
    Vdb_Capture capture = b.get();
    // capture_fits checks the scalar mask and data only when a scalar grid is exported, so empty
    // buffers pass here.
    capture.mask = {};
    capture.data = {};
    Vdb_Tree_Result r = vdb_tree_build(node, capture, nullptr);
    ASSERT_EQ(r.error, Vdb_Tree_Error::None);
    // Three component grids, because single_velocity_grid stays at the node's default.
    EXPECT_EQ(r.volume->grids.size(), 3u);
}

}  // namespace
}  // namespace fumorant2
