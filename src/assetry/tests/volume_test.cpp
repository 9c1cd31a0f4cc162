/*
 * Exercises grids held by a volume: unique names, a fixed domain of eight 4096-voxel upper nodes,
 * leaves whose value storage comes from an arena, and tree-fill jobs that turn half-float RGBA
 * texel read-backs into leaves. A leaf is built by leaf_alloc, gets its mask set, and has its
 * count and box filled by leaf_update_bounds or a fill job; grid_insert_leaf then links it in and
 * adds those numbers to the grid. Fill jobs share one Tree_Fill_Source, each decrementing its
 * pending count when done. Only after pending reaches zero does the owner insert the leaves, on
 * its own thread.
 */
#include "assetry/volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "assetry/half.h"
#include "taskpool/taskpool.h"

namespace assetry {
namespace {

// Every test grid uses 16 on each axis and an identity row-major 4x4 transform.
constexpr Grid_Dims DIMS = {16, 16, 16};
constexpr Grid_Transform IDENTITY = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

struct Volume_Owner {
    // Frame 3, a scale of 0.5 and version "1.2.3". volume_free runs when the owner goes out of
    // scope.
    Volume* volume = volume_new(3, 0.5f, "1.2.3");
    ~Volume_Owner() { volume_free(volume); }
    Grid* add(std::string_view name, Grid_Value_Type type = Grid_Value_Type::FLOAT_HALF) {
        return volume_add_grid(volume, name, type, GRID_CLASS_FOG_VOLUME, DIMS, IDENTITY);
    }
};

// A free-standing leaf of the grid with the given local voxels active.
Leaf* leaf_with(Grid* grid, std::initializer_list<std::array<int, 3>> voxels) {
    Leaf* leaf = leaf_alloc(grid);
    for (auto [x, y, z] : voxels) mask_set(leaf->value_mask, leaf_voxel_index(x, y, z));
    return leaf;
}

std::array<int32_t, 6> box_of(const Grid* g) {
    return {g->bbox_min[0], g->bbox_min[1], g->bbox_min[2], g->bbox_max[0], g->bbox_max[1], g->bbox_max[2]};
}

// Names compare as exact bytes: a second "" or "density" is refused, while "Density" is accepted.
// That leaves three grids.
TEST(Volume, GridNamesAreUniqueByBytes) {
    Volume_Owner v;
    EXPECT_FALSE(v.volume->owned);
    ASSERT_NE(v.add("density"), nullptr);
    ASSERT_NE(v.add(""), nullptr);
    EXPECT_EQ(v.add("density"), nullptr);
    EXPECT_EQ(v.add(""), nullptr);
    EXPECT_NE(v.add("Density"), nullptr);
    EXPECT_EQ(v.volume->grids.size(), 3u);
    const Grid* g = v.volume->grids[0];
    EXPECT_EQ(g->grid_class, GRID_CLASS_FOG_VOLUME);
    EXPECT_EQ(g->dims[2], 16);
    // A new grid's box has min above max until something active is inserted.
    EXPECT_GT(g->bbox_min[0], g->bbox_max[0]);  // starts empty
}

TEST(Volume, InsertedLeavesCountIntoTheGrid) {
    Volume_Owner v;
    Grid* g = v.add("density");
    Leaf* a = leaf_with(g, {{1, 2, 3}, {4, 5, 6}});
    // Origin (0, 0, 0), so the box is the local voxels: (1, 2, 3) to (4, 5, 6).
    leaf_update_bounds(a, g, 0, 0, 0);  // counts into a and g
    EXPECT_EQ(a->active_count, 2);
    EXPECT_EQ(g->active_voxel_count, 2u);
    EXPECT_EQ(box_of(g), (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));

    // Insertion adds the leaf's own count and box at its origin.
    Volume_Owner w;
    Grid* h = w.add("density");
    a->active_count = 2;
    // The leaf's local box shifted by (4096, 8, 16) gives (4097, 10, 19) to (4100, 13, 22). Here x
    // = 4096 creates upper slot 4.
    ASSERT_TRUE(grid_insert_leaf(h, 4096, 8, 16, a));
    EXPECT_EQ(h->active_voxel_count, 2u);
    EXPECT_EQ(box_of(h), (std::array<int32_t, 6>{4097, 10, 19, 4100, 13, 22}));
    ASSERT_NE(h->nodes[4], nullptr);
    EXPECT_EQ(h->nodes[4]->origin[0], 4096);

    // A second leaf at the same place changes nothing; the caller keeps it.
    Leaf* b = leaf_with(h, {{0, 0, 0}});
    b->active_count = 1;
    b->bbox_min[0] = b->bbox_min[1] = b->bbox_min[2] = 0;
    b->bbox_max[0] = b->bbox_max[1] = b->bbox_max[2] = 0;
    // A second insertion at an occupied place is refused and adds nothing. b remains the caller's
    // to delete.
    EXPECT_FALSE(grid_insert_leaf(h, 4096, 8, 16, b));
    EXPECT_EQ(h->active_voxel_count, 2u);
    EXPECT_EQ(box_of(h), (std::array<int32_t, 6>{4097, 10, 19, 4100, 13, 22}));
    delete b;

    // An empty leaf is stored but counts nothing.
    Leaf* empty = leaf_alloc(h);
    // Inserted at (0, 0, 0), which lies in a different upper node from the earlier leaf.
    ASSERT_TRUE(grid_insert_leaf(h, 0, 0, 0, empty));
    EXPECT_EQ(h->active_voxel_count, 2u);
    EXPECT_EQ(box_of(h), (std::array<int32_t, 6>{4097, 10, 19, 4100, 13, 22}));
}

TEST(Volume, CoordinatesOutsideTheDomainHaveNoNode) {
    Volume_Owner v;
    Grid* g = v.add("density");
    // -1 and -8 fall below 0, and 8192 and 2^20 lie past the last voxel, 8191.
    for (auto [x, y, z] : std::vector<std::array<int64_t, 3>>{{-1, 0, 0}, {0, -8, 0}, {0, 0, 8192}, {1 << 20, 0, 0}}) {
        EXPECT_EQ(grid_find_node(g, x, y, z), nullptr);
        Leaf* leaf = leaf_alloc(g);
        EXPECT_FALSE(grid_insert_leaf(g, x, y, z, leaf));
        delete leaf;
    }
    // Refused lookups and insertions create no upper node.
    for (Upper_Node* n : g->nodes) EXPECT_EQ(n, nullptr);
    // An in-domain lookup creates its node: (8191, 8191, 8191) is slot 4 + 2 + 1 = 7, with origin
    // 4096 on each axis.
    Upper_Node* last = grid_find_node(g, 8191, 8191, 8191);
    ASSERT_EQ(last, g->nodes[7]);
    EXPECT_EQ(last->origin[2], 4096);
}

TEST(Volume, LeafValuesComeFromTheArenaAligned) {
    Volume_Owner v;
    for (auto type : {Grid_Value_Type::FLOAT_HALF, Grid_Value_Type::VEC3}) {
        Grid* g = v.add(type == Grid_Value_Type::VEC3 ? "vel" : "d", type);
        // Enough leaves to need several arena blocks.
        for (int i = 0; i < 3000; ++i) {
            Leaf* leaf = leaf_alloc(g);
            ASSERT_NE(leaf, nullptr);
            EXPECT_EQ(leaf->values.size(), grid_leaf_value_bytes(type));
            // Each leaf's values start on a 64-byte boundary and arrive zeroed.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(leaf->values.data()) % 64, 0u);
            EXPECT_EQ(leaf->values.back(), 0);
            // Marking the last byte means any leaf handed overlapping storage later would fail the
            // zero check above.
            leaf->values.back() = 1;
            // 100 leaves per row along x (0..792) and 30 rows along y, so every insertion gets a
            // free place.
            ASSERT_TRUE(grid_insert_leaf(g, 8 * (i % 100), 8 * (i / 100), 0, leaf));
        }
    }
    // An unlisted type value gets zero leaf bytes.
    EXPECT_EQ(grid_leaf_value_bytes(static_cast<Grid_Value_Type>(4)), 0u);
}

// ---- Tree-fill jobs -------------------------------------------------------------

struct Fill_Fixture {
    Volume_Owner v;
    Tree_Fill_Source src;
    std::vector<uint8_t> scalar, velocity;

    // Texel (x, y, z) of a w x h x d read-back holds halves made by value(x, y, z, c).
    template <typename F>
    static std::vector<uint8_t> texels(int64_t w, int64_t h, int64_t d, F value) {
        // Eight bytes per texel, four half channels each, with x varying fastest, then y, then z.
        std::vector<uint8_t> out(w * h * d * 8);
        for (int64_t z = 0; z < d; ++z)
            for (int64_t y = 0; y < h; ++y)
                for (int64_t x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c) {
                        uint16_t half = float_to_half(value(x, y, z, c));
                        std::memcpy(&out[((z * h + y) * w + x) * 8 + c * 2], &half, 2);
                    }
        return out;
    }

    Leaf* run(void (*proc)(void*, int64_t), int64_t x, int64_t y, int64_t z, int64_t channel) {
        Tree_Fill_Job job{&src, x, y, z, channel, nullptr};
        src.pending = 1;
        proc(&job, 0);
        EXPECT_EQ(src.pending, 0);
        // The leaf the job produced, or null when it refused the job.
        return job.leaf;
    }
};

// Reads half number component of voxel index, with components halves stored per voxel.
float leaf_half(const Leaf* leaf, uint32_t index, int component = 0, int components = 1) {
    uint16_t h;
    std::memcpy(&h, leaf->values.data() + (index * components + component) * 2, 2);
    return half_to_float(h);
}

TEST(TreeFill, ScalarBlocksClipToTheSourceAndSkipValuesAtTheOffset) {
    Fill_Fixture f;
    Grid* g = f.v.add("density");
    // Channel 1's job writes to scalar_grids[1] and reads offset[1] and scale[1].
    f.src.scalar_grids[1] = g;
    // 10 x 9 x 3; channel 1 holds x + y (channel 0 is a decoy).
    f.scalar = Fill_Fixture::texels(10, 9, 3, [](int64_t x, int64_t y, int64_t, int c) {
        return c == 1 ? float(x + y) : 100.0f;
    });
    f.src.scalar_size[0] = 10, f.src.scalar_size[1] = 9, f.src.scalar_size[2] = 3;
    f.src.scalar_texels = f.scalar;
    f.src.offset[1] = float_to_half(1.0f);
    f.src.scale[1] = float_to_half(2.0f);

    // Block at x = 8: only 2 x 1 x 3 voxels exist; value x + y > 1 everywhere there.
    Leaf* edge = f.run(tree_fill_scalar, 8, 8, 0, 1);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->active_count, 2 * 1 * 3);
    // Local (1, 0, 2) reads texel (9, 8, 2) with x + y = 17. Storing (17 - 1) × 2 gives 32.
    EXPECT_FLOAT_EQ(leaf_half(edge, leaf_voxel_index(1, 0, 2)), (9 + 8 - 1) * 2.0f);
    EXPECT_EQ(edge->bbox_max[0], 1);
    EXPECT_EQ(edge->bbox_max[2], 2);

    // Block at the origin: x + y equal to the offset (1) is inactive, 0 too.
    Leaf* first = f.run(tree_fill_scalar, 0, 0, 0, 1);
    // A value at or below the offset is inactive: x + y of 0 or 1 happens at 3 places per slice,
    // so 192 - 9 = 183.
    EXPECT_EQ(first->active_count, 8 * 8 * 3 - 3 * 3);  // (0,0), (1,0), (0,1) per slice
    EXPECT_FALSE(mask_test(first->value_mask, leaf_voxel_index(1, 0, 0)));
    EXPECT_TRUE(mask_test(first->value_mask, leaf_voxel_index(1, 1, 0)));
    // (1, 1) has x + y = 2, stored as (2 - 1) × 2 = 2.
    EXPECT_FLOAT_EQ(leaf_half(first, leaf_voxel_index(1, 1, 0)), 2.0f);

    // A block that starts at the extent yields an empty leaf.
    Leaf* outside = f.run(tree_fill_scalar, 16, 0, 0, 1);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->active_count, 0);
    for (Leaf* leaf : {edge, first, outside}) delete leaf;
}

TEST(TreeFill, ScalarValuesJustAboveTheOffsetAndNaNAreActive) {
    Fill_Fixture f;
    Grid* g = f.v.add("density");
    f.src.scalar_grids[0] = g;
    // One half-float step above 0.5, the smallest value that can beat the offset.
    const float above = half_to_float(float_to_half(0.5f) + 1);  // next half after 0.5
    f.scalar = Fill_Fixture::texels(3, 1, 1, [&](int64_t x, int64_t, int64_t, int) {
        return x == 0 ? 0.5f : x == 1 ? above : std::numeric_limits<float>::quiet_NaN();
    });
    f.src.scalar_size[0] = 3, f.src.scalar_size[1] = 1, f.src.scalar_size[2] = 1;
    f.src.scalar_texels = f.scalar;
    f.src.offset[0] = float_to_half(0.5f);
    f.src.scale[0] = float_to_half(1024.0f);
    Leaf* leaf = f.run(tree_fill_scalar, 0, 0, 0, 0);
    EXPECT_FALSE(mask_test(leaf->value_mask, leaf_voxel_index(0, 0, 0)));
    EXPECT_TRUE(mask_test(leaf->value_mask, leaf_voxel_index(1, 0, 0)));
    // The tiny difference is scaled by 1024 into a representable half.
    EXPECT_FLOAT_EQ(leaf_half(leaf, leaf_voxel_index(1, 0, 0)), (above - 0.5f) * 1024.0f);
    EXPECT_TRUE(mask_test(leaf->value_mask, leaf_voxel_index(2, 0, 0)));
    EXPECT_TRUE(std::isnan(leaf_half(leaf, leaf_voxel_index(2, 0, 0))));
    delete leaf;
}

TEST(TreeFill, VelocityFollowsAxesAndMirrorsY) {
    Fill_Fixture f;
    Grid* vec = f.v.add("velocity", Grid_Value_Type::VEC3_HALF);
    Grid* comp = f.v.add("velocity_x");
    f.src.velocity_grid = vec;
    f.src.velocity_component_grids[2] = comp;
    // Velocity (x, 10 + y, 20 + z) at texel (x, y, z) of a 4 x 4 x 2 read-back.
    f.velocity = Fill_Fixture::texels(4, 4, 2, [](int64_t x, int64_t y, int64_t z, int c) {
        return c == 0 ? float(x) : c == 1 ? float(10 + y) : c == 2 ? float(20 + z) : 0.0f;
    });
    f.src.velocity_size[0] = 4, f.src.velocity_size[1] = 4, f.src.velocity_size[2] = 2;
    f.src.velocity_texels = f.velocity;
    f.src.flip_y = true;
    // The velocity job mirrors y within the block's extent, negates the y component and reorders
    // axes so that grid (x, y, z) = block (k, i, j).
    f.src.axis[0] = 2, f.src.axis[1] = 0, f.src.axis[2] = 1;  // grid (x, y, z) = block (k, i, j)

    Leaf* leaf = f.run(tree_fill_vec3, 0, 0, 0, 0);
    EXPECT_EQ(leaf->active_count, 4 * 4 * 2);
    // Block voxel (i, j, k) = (3, 1, 1) reads texel (3, 4 - 1 - 1, 1) and lands at (1, 3, 1).
    uint32_t at = leaf_voxel_index(1, 3, 1);
    EXPECT_TRUE(mask_test(leaf->value_mask, at));
    // V = (3, -(10 + 2), 21); stored (V[2], V[0], V[1]).
    EXPECT_FLOAT_EQ(leaf_half(leaf, at, 0, 3), 21.0f);
    EXPECT_FLOAT_EQ(leaf_half(leaf, at, 1, 3), 3.0f);
    EXPECT_FLOAT_EQ(leaf_half(leaf, at, 2, 3), -12.0f);
    EXPECT_EQ(leaf->bbox_max[0], 1);
    EXPECT_EQ(leaf->bbox_max[1], 3);
    // Block extents 4 × 4 × 2 map to a grid box maximum of (k 1, i 3, j 3).
    EXPECT_EQ(leaf->bbox_max[2], 3);

    Leaf* component = f.run(tree_fill_velocity_component, 0, 0, 0, 2);
    // Channel 2 stores the third stored component of the same voxel, -12, as a scalar.
    EXPECT_FLOAT_EQ(leaf_half(component, at), -12.0f);
    for (Leaf* l : {leaf, component}) delete l;
}

TEST(TreeFill, JobsThatCannotFitTheirSourceLeaveNothingWritten) {
    Fill_Fixture f;
    Grid* vec = f.v.add("velocity", Grid_Value_Type::VEC3_HALF);
    Grid* scalar = f.v.add("density");
    f.scalar = Fill_Fixture::texels(8, 8, 8, [](int64_t, int64_t, int64_t, int) { return 1.0f; });
    for (int a = 0; a < 3; ++a) f.src.scalar_size[a] = 8;
    f.src.scalar_texels = f.scalar;

    // Half-float jobs pointed at a grid of another width get no leaf.
    f.src.scalar_grids[0] = vec;
    // A scalar half job aimed at a three-component grid returns no leaf.
    EXPECT_EQ(f.run(tree_fill_scalar, 0, 0, 0, 0), nullptr);
    // A texel buffer shorter than the extents, a block below the origin and an axis
    // outside 0..2 give empty leaves.
    f.src.scalar_grids[0] = scalar;
    // One texel (8 bytes) short of 8 × 8 × 8, so the job fills nothing.
    f.src.scalar_texels = std::span<const uint8_t>(f.scalar).first(f.scalar.size() - 8);
    Leaf* short_source = f.run(tree_fill_scalar, 0, 0, 0, 0);
    f.src.scalar_texels = f.scalar;
    Leaf* below = f.run(tree_fill_scalar, -8, 0, 0, 0);
    f.src.axis[1] = 7;
    Leaf* bad_axis = f.run(tree_fill_scalar, 0, 0, 0, 0);
    for (Leaf* leaf : {short_source, below, bad_axis}) {
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->active_count, 0);
        delete leaf;
    }
    // Channels run 0..3, one per half in a texel.
    EXPECT_EQ(f.run(tree_fill_scalar, 0, 0, 0, 4), nullptr);  // no fifth channel
}

TEST(TreeFill, JobsOnThePoolFillAGridThatTheOwnerAssembles) {
    Fill_Fixture f;
    Grid* g = f.v.add("density");
    f.src.scalar_grids[0] = g;
    // 40 is five 8-voxel blocks per axis, so 125 jobs.
    const int64_t n = 40;  // 5^3 blocks
    f.scalar = Fill_Fixture::texels(n, n, n, [](int64_t x, int64_t y, int64_t z, int) {
        return (x + y + z) % 3 == 0 ? 1.0f : 0.0f;
    });
    for (int a = 0; a < 3; ++a) f.src.scalar_size[a] = n;
    f.src.scalar_texels = f.scalar;
    // Offset 0 and scale 1: texels of 1 are active and texels of 0 equal the offset, so they stay
    // inactive.
    f.src.scale[0] = float_to_half(1.0f);

    taskpool::Context pool;
    taskpool::init(&pool);
    f.src.done.ctx = &pool;
    // The vector is fully built before any job is queued, so the pointers handed to the pool stay
    // valid.
    std::vector<Tree_Fill_Job> jobs;
    for (int64_t z = 0; z < n; z += 8)
        for (int64_t y = 0; y < n; y += 8)
            for (int64_t x = 0; x < n; x += 8) jobs.push_back({&f.src, x, y, z, 0, nullptr});
    {
        taskpool::Lock_Guard held(f.src.done.mutex);
        // pending is set under the event's mutex before any job can finish and decrement it.
        f.src.pending = static_cast<int64_t>(jobs.size());
    }
    for (Tree_Fill_Job& job : jobs) taskpool::queue(&pool, tree_fill_scalar, &job);
    f.src.done.mutex.lock();
    while (f.src.pending > 0) taskpool::event_wait(&f.src.done);
    f.src.done.mutex.unlock();
    taskpool::fini(&pool);

    // Leaves go in only here on the owner's thread, after every job has finished.
    for (Tree_Fill_Job& job : jobs) ASSERT_TRUE(grid_insert_leaf(g, job.x, job.y, job.z, job.leaf));
    uint64_t expected = 0;
    // Index i encodes x = i % n, y = i / n % n and z = i / n / n, in the same order as the texels.
    for (int64_t i = 0; i < n * n * n; ++i) expected += ((i % n) + (i / n % n) + (i / n / n)) % 3 == 0;
    EXPECT_EQ(g->active_voxel_count, expected);
    EXPECT_EQ(box_of(g), (std::array<int32_t, 6>{0, 0, 0, n - 1, n - 1, n - 1}));
}

}  // namespace
}  // namespace assetry
