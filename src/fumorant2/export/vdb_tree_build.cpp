/*
 * Turns a GPU read-back capture into an assetry volume whose grids follow the node's exports, axes
 * and value mapping. The build checks that the capture fits, then sets up a Tree_Fill_Source:
 * axes, sizes, texel buffers and the offsets and scales as halves. It then creates the grids in
 * file order and walks the velocity blocks to make fill jobs. Grids must exist before the walk,
 * because it skips channels that have no grid. The jobs run on the pool or inline; once all are
 * done, their leaves are linked in job order on the calling thread, and any failure discards the
 * volume.
 */
#include "fumorant2/export/vdb_tree_build.h"

#include <string>
#include <vector>

#include "assetry/half.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace {

using assetry::Grid;
using assetry::Grid_Value_Type;
using assetry::Tree_Fill_Job;
using assetry::Tree_Fill_Source;
using fumorant_simulator::CoordinateSystem;

// Edge of a mask block, and of the blocks that fill jobs work on.
constexpr int64_t BLOCK = 8;
constexpr int64_t TEXEL_BYTES = 8;  // four 16-bit floats

// Scalar mask bits, one per channel of the scalar source.
enum : uint8_t { MASK_DENSITY = 1, MASK_TEMPERATURE = 2, MASK_FUEL = 4, MASK_FLAMES = 8 };
// Temperature and fuel only matter where there is something to see.
constexpr uint8_t MASK_VISIBLE = MASK_DENSITY | MASK_FLAMES;

// Number of blocks per axis, each rounded up.
struct Block_Counts {
    int64_t n[3];
    int64_t total() const { return n[0] * n[1] * n[2]; }
};

Block_Counts block_counts(const int64_t (&size)[3]) {
    Block_Counts b;
    for (int a = 0; a < 3; ++a) b.n[a] = (size[a] + BLOCK - 1) / BLOCK;
    return b;
}

int64_t voxel_count(const int64_t (&size)[3]) { return size[0] * size[1] * size[2]; }

// Byte of a block in a mask read back from the GPU; the mask keeps simulation rows, so
// a mirrored export reads the block's mirror image.
int64_t mask_index(const Block_Counts& b, int64_t x, int64_t y, int64_t z, bool mirror) {
    // Example: with 3 block rows, y = 0 reads row 2.
    int64_t row = mirror ? b.n[1] - 1 - y : y;
    // x runs fastest, then the row, then z.
    return (row + z * b.n[1]) * b.n[0] + x;
}

// Y-up systems swap the grid's y and z axes; the right-handed Y-up and the
// left-handed Z-up systems also turn the simulation's y around.
void set_axes(Tree_Fill_Source& src, CoordinateSystem system) {
    bool y_up = system == CoordinateSystem::Y_Up_Left_Handed || system == CoordinateSystem::Y_Up_Right_Handed;
    // Grid axis a takes source axis axis[a]. The same permutation orders the dims in Grid_Maker
    // and the leaf origins in insert.
    src.axis[0] = 0;
    src.axis[1] = y_up ? 2 : 1;
    src.axis[2] = y_up ? 1 : 2;
    src.flip_y = system == CoordinateSystem::Y_Up_Right_Handed || system == CoordinateSystem::Z_Up_Left_Handed;
}

bool sizes_valid(const int64_t (&size)[3]) {
    for (int64_t s : size) {
        // Each size must lie in 0 .. GRID_DOMAIN inclusive.
        if (s < 0 || s > assetry::GRID_DOMAIN) return false;
    }
    return true;
}

bool any_scalar(const nodes::Node_Export_VDB& node) {
    return node.export_density || node.export_temperature || node.export_fuel || node.export_flames;
}

// The capture's buffers must cover what its sizes describe, and the velocity blocks,
// which drive the walk, must cover every scalar block.
bool capture_fits(const nodes::Node_Export_VDB& node, const Vdb_Capture& c) {
    // Upscaling may only be 0 or 1, so each velocity block covers either one scalar block or 2 x 2
    // x 2 of them.
    if (!sizes_valid(c.scalar_size) || !sizes_valid(c.velocity_size) || c.upscaling < 0 || c.upscaling > 1)
        return false;
    if (any_scalar(node)) {
        Block_Counts sb = block_counts(c.scalar_size);
        Block_Counts vb = block_counts(c.velocity_size);
        for (int a = 0; a < 3; ++a) {
            // Scalar 40 gives 5 blocks; velocity 20 gives 3, covering 3 * 2 = 6, so it fits.
            // Scalar 16 over velocity 8 without upscaling needs 2 blocks against 1, so it fails.
            if (sb.n[a] > vb.n[a] * (c.upscaling + 1)) return false;
        }
        // Buffers may be larger than needed but not smaller.
        if (c.mask.size() < uint64_t(sb.total())) return false;
        if (c.data.size() < uint64_t(voxel_count(c.scalar_size) * TEXEL_BYTES)) return false;
    }
    if (node.export_velocity) {
        if (c.velocity_mask.size() < uint64_t(block_counts(c.velocity_size).total())) return false;
        if (c.velocity_data.size() < uint64_t(voxel_count(c.velocity_size) * TEXEL_BYTES)) return false;
    }
    return true;
}

// Keeps a reference to the node's name, so it must not outlive the node.
struct Grid_Request {
    bool exported;
    const std::string& name;
    fumorant_simulator::VDB_Grid_Class grid_class;
};

// Adds grids with a sticky error: once any add fails, later adds return null without touching the
// volume.
struct Grid_Maker {
    assetry::Volume* volume;
    const uint32_t (&axis)[3];
    Vdb_Tree_Error error = Vdb_Tree_Error::None;

    Grid* add(std::string_view name, Grid_Value_Type type, fumorant_simulator::VDB_Grid_Class grid_class,
              const int64_t (&size)[3], const assetry::Grid_Transform& transform) {
        if (error != Vdb_Tree_Error::None) return nullptr;
        auto cls = static_cast<uint8_t>(grid_class);
        // The class is checked as a number, so any value above the staggered class is refused.
        if (cls > assetry::GRID_CLASS_STAGGERED) {
            error = Vdb_Tree_Error::Bad_Grid_Class;
            return nullptr;
        }
        assetry::Grid_Dims dims;
        // Permutes the capture size by axis: Y-up {0, 2, 1} turns {32, 24, 16} into {32, 16, 24}.
        for (int a = 0; a < 3; ++a) dims[a] = static_cast<int32_t>(size[axis[a]]);
        Grid* grid = assetry::volume_add_grid(volume, name, type, cls, dims, transform);
        if (!grid) {
            runtime::log_error("Could not add the VDB grid \"{}\"", name);
            error = Vdb_Tree_Error::Grid_Refused;
        }
        return grid;
    }
};

// The volume and the node's grids, in file order: the scalars, then velocity whole or
// by component.
Vdb_Tree_Error create_volume(const nodes::Node_Export_VDB& node, const Vdb_Capture& c, Tree_Fill_Source& src,
                             Volume_Ptr& volume) {
    volume.reset(assetry::volume_new(c.frame, c.time, c.version));
    if (!volume) return Vdb_Tree_Error::Out_Of_Memory;
    Grid_Maker maker{volume.get(), src.axis};
    const Grid_Request scalars[4] = {
        {node.export_density, node.density_name, node.density_grid_class},
        {node.export_temperature, node.temperature_name, node.temperature_grid_class},
        {node.export_fuel, node.fuel_name, node.fuel_grid_class},
        {node.export_flames, node.flames_name, node.flames_grid_class},
    };
    for (int i = 0; i < 4; ++i) {
        if (!scalars[i].exported) continue;
        // A failed add leaves the slot null, and the loop keeps going; maker.error reports the
        // first failure.
        src.scalar_grids[i] = maker.add(scalars[i].name, Grid_Value_Type::FLOAT_HALF, scalars[i].grid_class,
                                        c.scalar_size, c.scalar_transform);
    }
    if (node.export_velocity && node.single_velocity_grid) {
        src.velocity_grid = maker.add(node.velocity_name, Grid_Value_Type::VEC3_HALF, node.velocity_grid_class,
                                      c.velocity_size, c.velocity_transform);
    } else if (node.export_velocity) {
        static constexpr std::string_view suffixes[3] = {"_x", "_y", "_z"};
        for (int i = 0; i < 3; ++i) {
            src.velocity_component_grids[i] =
                maker.add(node.velocity_name + std::string(suffixes[i]), Grid_Value_Type::FLOAT_HALF,
                          node.velocity_grid_class, c.velocity_size, c.velocity_transform);
        }
    }
    return maker.error;
}

// Remapping stores (v - min) / (max - min); otherwise values above the threshold are
// stored less the threshold.
void set_offsets_and_scales(const nodes::Node_Export_VDB& node, Tree_Fill_Source& src) {
    const graph::Min_Max_Float ranges[4] = {node.density_range, node.temperature_range, node.fuel_range,
                                            node.flames_range};
    for (int i = 0; i < 4; ++i) {
        // Range {0, 2} gives offset 0 and scale 0.5, so 1.5 becomes 0.75. Threshold 0.01 with
        // scale 1 turns 0.5 into 0.49. Both are rounded to halves, as the fill reads them.
        double offset = node.remap_values ? ranges[i].min : node.threshold;
        double scale = node.remap_values ? 1.0 / (ranges[i].max - ranges[i].min) : 1.0;
        src.offset[i] = assetry::float_to_half(static_cast<float>(offset));
        src.scale[i] = assetry::float_to_half(static_cast<float>(scale));
    }
}

struct Work_Items {
    std::vector<Tree_Fill_Job> scalar;
    std::vector<Tree_Fill_Job> velocity;
};

// Adds the scalar jobs for the up^3 scalar blocks under one velocity block.
void add_scalar_items(const Vdb_Capture& c, Tree_Fill_Source& src, const int64_t (&block)[3], Work_Items& items) {
    const Block_Counts sb = block_counts(c.scalar_size);
    const int64_t up = c.upscaling + 1;
    for (int64_t sz = 0; sz < up; ++sz) {
        for (int64_t sy = 0; sy < up; ++sy) {
            for (int64_t sx = 0; sx < up; ++sx) {
                // Velocity block (2, 2, 2) with up = 2 covers scalar blocks 4 and 5 on each axis;
                // when only 5 scalar blocks exist, block 5 is skipped.
                const int64_t b[3] = {block[0] * up + sx, block[1] * up + sy, block[2] * up + sz};
                // A velocity grid of an odd block count covers scalar blocks that do not exist.
                if (b[0] >= sb.n[0] || b[1] >= sb.n[1] || b[2] >= sb.n[2]) continue;
                // Block y counts in the export's direction, so when flip_y is set the mask byte
                // comes from the mirrored row.
                uint8_t m = c.mask[mask_index(sb, b[0], b[1], b[2], src.flip_y)];
                // Temperature and fuel get jobs only where density or flames are set in the same
                // block; density and flames need only their own bit.
                const bool wanted[4] = {
                    (m & MASK_DENSITY) != 0,
                    (m & MASK_TEMPERATURE) != 0 && (m & MASK_VISIBLE) != 0,
                    (m & MASK_FUEL) != 0 && (m & MASK_VISIBLE) != 0,
                    (m & MASK_FLAMES) != 0,
                };
                for (int64_t channel = 0; channel < 4; ++channel) {
                    // Channels that are not exported have no grid, and get no job.
                    if (!wanted[channel] || !src.scalar_grids[channel]) continue;
                    // The job points at src and has no leaf until the fill gives it one.
                    items.scalar.push_back({&src, b[0] * BLOCK, b[1] * BLOCK, b[2] * BLOCK, channel, nullptr});
                }
            }
        }
    }
}

// Walks the velocity blocks, z outermost; each carries its velocity items and the
// scalar blocks under it.
Work_Items work_add(const nodes::Node_Export_VDB& node, const Vdb_Capture& c, Tree_Fill_Source& src) {
    // Every job is pushed here, before any runs, so the vectors do not reallocate while jobs hold
    // pointers into them.
    Work_Items items;
    const Block_Counts vb = block_counts(c.velocity_size);
    const bool scalars = any_scalar(node);
    for (int64_t z = 0; z < vb.n[2]; ++z) {
        for (int64_t y = 0; y < vb.n[1]; ++y) {
            for (int64_t x = 0; x < vb.n[0]; ++x) {
                // The velocity mask is read only when velocity is exported, since capture_fits
                // checks its size only then.
                if (node.export_velocity && c.velocity_mask[mask_index(vb, x, y, z, src.flip_y)] != 0) {
                    // Makes one job per component for split grids, or one vec3 job; the component
                    // index goes in the job's channel.
                    int64_t components = node.single_velocity_grid ? 1 : 3;
                    for (int64_t k = 0; k < components; ++k)
                        items.velocity.push_back({&src, x * BLOCK, y * BLOCK, z * BLOCK, k, nullptr});
                }
                // The scalar walk follows the velocity blocks even when velocity is not exported,
                // which is why capture_fits requires them to cover every scalar block.
                if (scalars) add_scalar_items(c, src, {x, y, z}, items);
            }
        }
    }
    return items;
}

// Without a pool, calls the procedure directly with 0 as its second argument.
void run_job(taskpool::Context* pool, taskpool::Work_Proc procedure, Tree_Fill_Job* job) {
    if (pool) {
        taskpool::queue(pool, procedure, job);
    } else {
        procedure(job, 0);
    }
}

void fill(Work_Items& items, bool single_velocity_grid, Tree_Fill_Source& src, taskpool::Context* pool) {
    src.done.ctx = pool;
    // Set to the total before the first job runs; the wait below loops until it reaches zero.
    src.pending = int64_t(items.scalar.size() + items.velocity.size());
    for (Tree_Fill_Job& job : items.scalar) run_job(pool, assetry::tree_fill_scalar, &job);
    taskpool::Work_Proc velocity_fill =
        single_velocity_grid ? assetry::tree_fill_vec3 : assetry::tree_fill_velocity_component;
    for (Tree_Fill_Job& job : items.velocity) run_job(pool, velocity_fill, &job);
    // Inline jobs have already finished, so there is nothing to wait for.
    if (!pool) return;
    // The lock is held while pending is tested and waited on.
    taskpool::Lock_Guard held(src.done.mutex);
    while (src.pending > 0) taskpool::event_wait(&src.done);
}

// Links every leaf at its block origin in grid index order. After a failure the
// remaining leaves belong to no grid and are dropped.
bool insert(std::vector<Tree_Fill_Job>& jobs, Grid* (*grid_of)(const Tree_Fill_Job&), bool ok) {
    for (Tree_Fill_Job& job : jobs) {
        if (ok && job.leaf) {
            const Tree_Fill_Source* src = job.source;
            const int64_t origin[3] = {job.x, job.y, job.z};
            // The block origin is permuted with the same axes as the dims.
            ok = assetry::grid_insert_leaf(grid_of(job), origin[src->axis[0]], origin[src->axis[1]],
                                           origin[src->axis[2]], job.leaf);
            if (ok) continue;
        }
        ok = false;
        // Any leaf that was not linked is deleted here.
        delete job.leaf;
        job.leaf = nullptr;
    }
    return ok;
}

Grid* scalar_grid_of(const Tree_Fill_Job& job) { return job.source->scalar_grids[job.channel]; }
// The single vec3 grid takes every velocity job; otherwise the job's channel picks the component
// grid.
Grid* velocity_grid_of(const Tree_Fill_Job& job) {
    return job.source->velocity_grid ? job.source->velocity_grid
                                     : job.source->velocity_component_grids[job.channel];
}

}  // namespace

std::string_view vdb_tree_error_text(Vdb_Tree_Error error) {
    switch (error) {
        case Vdb_Tree_Error::None: return "none";
        case Vdb_Tree_Error::Short_Buffer: return "the read-back does not match the grid sizes";
        case Vdb_Tree_Error::Bad_Grid_Class: return "a grid class is out of range";
        case Vdb_Tree_Error::Grid_Refused: return "a grid could not be added (duplicate name or no memory)";
        case Vdb_Tree_Error::Out_Of_Memory: return "out of memory while building the volume";
    }
    return "unknown";
}

Vdb_Tree_Result vdb_tree_build(const nodes::Node_Export_VDB& node, const Vdb_Capture& capture,
                               taskpool::Context* pool) {
    // Bad sizes, an out-of-range upscaling and buffers that are too short all report Short_Buffer.
    if (!capture_fits(node, capture)) return {nullptr, Vdb_Tree_Error::Short_Buffer};

    Tree_Fill_Source src;
    set_axes(src, node.coordinate_system);
    for (int a = 0; a < 3; ++a) {
        src.scalar_size[a] = capture.scalar_size[a];
        src.velocity_size[a] = capture.velocity_size[a];
    }
    src.scalar_texels = capture.data;
    src.velocity_texels = capture.velocity_data;
    set_offsets_and_scales(node, src);

    Volume_Ptr volume;
    // On an error, Volume_Ptr releases the partly built volume when it goes out of scope.
    if (Vdb_Tree_Error error = create_volume(node, capture, src, volume); error != Vdb_Tree_Error::None)
        return {nullptr, error};

    Work_Items items = work_add(node, capture, src);
    // The fill must finish before insert reads any job's leaf.
    fill(items, node.single_velocity_grid, src, pool);
    bool ok = insert(items.scalar, scalar_grid_of, true);
    // ok is carried over, so a scalar failure also drops every velocity leaf.
    ok = insert(items.velocity, velocity_grid_of, ok);
    // Any failed link discards the whole volume instead of returning it partly filled.
    if (!ok) return {nullptr, Vdb_Tree_Error::Out_Of_Memory};
    return {std::move(volume), Vdb_Tree_Error::None};
}

}  // namespace fumorant2
