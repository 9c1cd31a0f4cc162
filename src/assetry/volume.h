#pragma once
// The sparse volume: named grids, each a fixed three-level tree (upper nodes of
// 32^3 children, lower nodes of 16^3 children, leaves of 8^3 voxels) over the
// domain [0, 8192) on every axis. Leaf values keep the width they have in files
// (16-bit halves or 32-bit floats, one or three components); nothing here converts.
//
// Every walk over a mask goes word by word from word 0 and, inside a word, from the
// lowest set bit up. The VDB reader and writer and the tree-fill jobs all rely on it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assetry/volume_arena.h"
#include "taskpool/taskpool.h"

namespace assetry {

struct Context;

enum class Grid_Value_Type : uint8_t {
    FLOAT_HALF = 0,
    FLOAT = 1,
    VEC3_HALF = 2,
    VEC3 = 3,
};

// Bytes of one voxel value (2, 4, 6, 12) and of a leaf's 512 values; 0 for an
// unknown type.
uint64_t grid_value_bytes(Grid_Value_Type type);
uint64_t grid_leaf_value_bytes(Grid_Value_Type type);
// The tree type name stored in VDB files; empty for an unknown type.
std::string_view grid_tree_type_name(Grid_Value_Type type);
inline bool grid_type_is_vec3(Grid_Value_Type type) {
    return type == Grid_Value_Type::VEC3_HALF || type == Grid_Value_Type::VEC3;
}
inline bool grid_type_is_half(Grid_Value_Type type) {
    return type == Grid_Value_Type::FLOAT_HALF || type == Grid_Value_Type::VEC3_HALF;
}

// Grid classes, stored by name in VDB files.
enum Grid_Class : uint8_t {
    GRID_CLASS_UNKNOWN = 0,
    GRID_CLASS_LEVEL_SET = 1,
    GRID_CLASS_FOG_VOLUME = 2,
    GRID_CLASS_STAGGERED = 3,
};
// "unknown", "level set", "fog volume", "staggered"; empty for any other class.
std::string_view grid_class_name(uint8_t grid_class);

// Compression bits a grid was read with.
enum : uint8_t {
    GRID_COMPRESSION_BLOSC = 1,
    GRID_COMPRESSION_ACTIVE_MASK = 2,
};

constexpr int64_t GRID_DOMAIN = 8192;  // voxels per axis
constexpr uint32_t UPPER_CHILDREN = 32 * 32 * 32;
constexpr uint32_t LOWER_CHILDREN = 16 * 16 * 16;
constexpr uint32_t LEAF_VOXELS = 8 * 8 * 8;
constexpr int64_t UPPER_SPAN = 4096;  // voxels per side of an upper node
constexpr int64_t LOWER_SPAN = 128;
constexpr int64_t LEAF_SPAN = 8;

struct Leaf {
    uint64_t value_mask[LEAF_VOXELS / 64];
    std::span<uint8_t> values;  // carved from the grid's arena
    int32_t bbox_min[3];        // local 0..7, empty as INT32_MAX / INT32_MIN
    int32_t bbox_max[3];
    uint16_t active_count;
};

struct Lower_Node {
    uint64_t child_mask[LOWER_CHILDREN / 64];
    Leaf* children[LOWER_CHILDREN];
    uint64_t value_mask[LOWER_CHILDREN / 64];  // active tiles, reader only
    std::vector<uint8_t> values;               // tile values, reader only
};

struct Upper_Node {
    int32_t origin[3];  // multiples of 4096
    uint64_t child_mask[UPPER_CHILDREN / 64];
    Lower_Node* children[UPPER_CHILDREN];
    uint64_t value_mask[UPPER_CHILDREN / 64];  // active tiles, reader only
    std::vector<uint8_t> values;               // tile values, reader only
};

struct alignas(32) Grid {
    std::string name;
    Grid_Value_Type type = Grid_Value_Type::FLOAT_HALF;
    uint8_t grid_class = GRID_CLASS_UNKNOWN;
    uint8_t compression = 0;
    uint64_t active_voxel_count = 0;
    int32_t bbox_min[3] = {};
    int32_t bbox_max[3] = {};
    int32_t dims[3] = {};  // resolution of the simulation texture it came from
    // Slot 4·(x ≥ 4096) + 2·(y ≥ 4096) + (z ≥ 4096).
    Upper_Node* nodes[8] = {};
    // Row-major; the upper-left 3x3 holds scale and rotation, row 3 the translation.
    double transform[4][4] = {};
    Volume_Arena arena;  // every leaf's values
};

struct Volume {
    bool owned = false;  // freed by the VDB format's free operation
    int32_t frame = 0;
    float time = 0;
    std::string version;
    std::vector<Grid*> grids;
    std::vector<uint8_t> compressed_scratch;  // reader only
    std::vector<uint8_t> values_scratch;      // reader only
};

using Grid_Dims = int32_t[3];
using Grid_Transform = double[4][4];

// A volume that its creator frees (owned false), without grids.
Volume* volume_new(int32_t frame, float time, std::string_view version);
// Fills a fresh volume record the way the reader makes them (owned true).
void volume_init(Volume* volume, int32_t frame, float time, std::string_view version);
// Nil when a grid with the same name exists (two empty names are the same) or the
// grid cannot be allocated.
Grid* volume_add_grid(Volume* volume, std::string_view name, Grid_Value_Type type, uint8_t grid_class,
                      const Grid_Dims& dims, const Grid_Transform& transform);
void grid_init(Grid* grid, std::string_view name, Grid_Value_Type type, uint8_t grid_class, const Grid_Dims& dims,
               const Grid_Transform& transform, uint8_t compression);
// Releases the grids and the version; the record stays.
void volume_fini(Volume* volume);
void volume_free(Volume* volume);
// The VDB format's free operation: frees only volumes it owns.
void volume_free_untyped(Context* ctx, void* data);

// Whether a voxel coordinate lies in the grid's domain.
inline bool grid_contains(int64_t x, int64_t y, int64_t z) {
    return x >= 0 && y >= 0 && z >= 0 && x < GRID_DOMAIN && y < GRID_DOMAIN && z < GRID_DOMAIN;
}
inline uint32_t grid_slot(uint64_t x, uint64_t y, uint64_t z) {
    return static_cast<uint32_t>(((x >> 10) & ~uint64_t{3}) | ((y >> 11) & ~uint64_t{1}) | (z >> 12));
}
inline uint32_t upper_child_index(uint64_t x, uint64_t y, uint64_t z) {
    return static_cast<uint32_t>(((x >> 7) & 31) << 10 | ((y >> 7) & 31) << 5 | ((z >> 7) & 31));
}
inline uint32_t lower_child_index(uint64_t x, uint64_t y, uint64_t z) {
    return static_cast<uint32_t>(((x >> 3) & 15) << 8 | ((y >> 3) & 15) << 4 | ((z >> 3) & 15));
}
inline uint32_t leaf_voxel_index(uint64_t x, uint64_t y, uint64_t z) {
    return static_cast<uint32_t>((x & 7) << 6 | (y & 7) << 3 | (z & 7));
}

inline bool mask_test(const uint64_t* mask, uint32_t bit) { return (mask[bit >> 6] >> (bit & 63)) & 1; }
inline void mask_set(uint64_t* mask, uint32_t bit) { mask[bit >> 6] |= uint64_t{1} << (bit & 63); }
uint64_t mask_count(std::span<const uint64_t> mask);
// Calls visit(bit) for every set bit, in mask order.
template <typename Visit>
void mask_for_each(std::span<const uint64_t> mask, Visit&& visit) {
    for (size_t w = 0; w < mask.size(); ++w) {
        for (uint64_t word = mask[w]; word != 0; word &= word - 1) {
            visit(static_cast<uint32_t>(w * 64 + static_cast<uint32_t>(__builtin_ctzll(word))));
        }
    }
}

// The upper node of the coordinate's slot, made on first use with its origin at the
// coordinate rounded down to 4096. Nil outside the domain or when out of memory.
Upper_Node* grid_find_node(Grid* grid, int64_t x, int64_t y, int64_t z);
// The lower node at a child index, made on first use. Nil when out of memory.
Lower_Node* node_find_child(Upper_Node* node, uint32_t index);
// A free-standing leaf: values from the grid's arena, an empty bounding box.
Leaf* leaf_alloc(Grid* grid);
// The leaf at a child index, made on first use. Nil when out of memory.
Leaf* leaf_new(Lower_Node* node, uint32_t index, Grid* grid);
// Counts the leaf's active voxels into the leaf and the grid and widens both boxes;
// the leaf coordinate is in units of 8 voxels.
void leaf_update_bounds(Leaf* leaf, Grid* grid, int64_t lx, int64_t ly, int64_t lz);
// Stores a leaf whose first voxel is at (x, y, z) and counts it into the grid. False,
// with nothing changed, when a leaf already sits there, the origin lies outside the
// domain or a node cannot be made; the caller then still owns the leaf.
bool grid_insert_leaf(Grid* grid, int64_t x, int64_t y, int64_t z, Leaf* leaf);

// ---- Tree-fill jobs: one job per 8^3 block of a GPU read-back -------------------

struct Tree_Fill_Source {
    int64_t scalar_size[3] = {};
    int64_t velocity_size[3] = {};
    std::span<const uint8_t> scalar_texels;    // four halves per voxel, x fastest
    std::span<const uint8_t> velocity_texels;  // same layout, components x, y, z
    uint32_t axis[3] = {0, 1, 2};              // grid axis n takes block axis axis[n]
    bool flip_y = false;
    uint16_t offset[4] = {};  // halves, per scalar channel
    uint16_t scale[4] = {};   // halves, per scalar channel
    Grid* scalar_grids[4] = {};
    Grid* velocity_grid = nullptr;
    Grid* velocity_component_grids[3] = {};
    taskpool::Event done;
    int64_t pending = 0;  // under done.mutex
};

struct Tree_Fill_Job {
    Tree_Fill_Source* source = nullptr;
    int64_t x = 0, y = 0, z = 0;  // block origin in source voxels
    int64_t channel = 0;
    Leaf* leaf = nullptr;  // the leaf the job built
};

// Job procedures (data is a Tree_Fill_Job). They write half floats only: the scalar
// and component jobs into FLOAT_HALF grids, the vector job into a VEC3_HALF grid.
void tree_fill_scalar(void* job, int64_t tid);
void tree_fill_vec3(void* job, int64_t tid);
void tree_fill_velocity_component(void* job, int64_t tid);

}  // namespace assetry
