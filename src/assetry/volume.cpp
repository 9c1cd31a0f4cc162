/*
 * Stores the per-type value sizes and tree type names, walks bit masks, and manages the life of
 * volumes, grids and their three-level trees. Upper nodes, lower nodes and leaves are made lazily
 * on first lookup, and a set child-mask bit is the only sign that a child pointer is valid. Each
 * leaf's values come from its grid's arena, while the Leaf and node records are heap objects freed
 * one by one in volume_fini. Grid-wide active counts and bounding boxes grow as leaves are counted
 * with leaf_update_bounds or stored with grid_insert_leaf.
 */
#include "assetry/volume.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace assetry {

namespace {

struct Value_Type_Info {
    uint64_t value_bytes;
    std::string_view tree_type_name;
};

// Indexed by the numeric value of Grid_Value_Type, so the rows must stay in enum order 0 to 3; a
// vec3 value is three components of the scalar width.
constexpr Value_Type_Info value_type_infos[] = {
    {2, "Tree_float_5_4_3_HalfFloat"},
    {4, "Tree_float_5_4_3"},
    {6, "Tree_vec3s_5_4_3_HalfFloat"},
    {12, "Tree_vec3s_5_4_3"},
};

// Indexed by the Grid_Class value.
constexpr std::string_view grid_class_names[] = {"unknown", "level set", "fog volume", "staggered"};

// Every leaf's value block starts on a 64-byte boundary within the arena.
constexpr uint64_t LEAF_VALUE_ALIGN = 64;

// Inverted sentinel ends, so the first widen_box call sets both ends to that point and
// box_is_empty reports true until then.
void empty_box(int32_t (&min)[3], int32_t (&max)[3]) {
    for (int a = 0; a < 3; ++a) {
        min[a] = INT32_MAX;
        max[a] = INT32_MIN;
    }
}

bool box_is_empty(const int32_t (&min)[3], const int32_t (&max)[3]) {
    return min[0] > max[0] || min[1] > max[1] || min[2] > max[2];
}

// Compares in 64 bits, so callers can pass a leaf origin plus local offsets without overflowing
// first.
void widen_box(int32_t (&min)[3], int32_t (&max)[3], int64_t x, int64_t y, int64_t z) {
    const int64_t p[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
        min[a] = static_cast<int32_t>(std::min<int64_t>(min[a], p[a]));
        max[a] = static_cast<int32_t>(std::max<int64_t>(max[a], p[a]));
    }
}

// Widens the grid's box by a leaf's box placed at a voxel origin.
void widen_grid_box(Grid* grid, const Leaf* leaf, int64_t x, int64_t y, int64_t z) {
    if (box_is_empty(leaf->bbox_min, leaf->bbox_max)) return;
    widen_box(grid->bbox_min, grid->bbox_max, x + leaf->bbox_min[0], y + leaf->bbox_min[1], z + leaf->bbox_min[2]);
    widen_box(grid->bbox_min, grid->bbox_max, x + leaf->bbox_max[0], y + leaf->bbox_max[1], z + leaf->bbox_max[2]);
}

// Only children whose mask bit is set are read, so unset pointer slots are never touched. Leaf
// values are not freed here because they live in the grid's arena.
void free_upper_node(Upper_Node* node) {
    mask_for_each(node->child_mask, [&](uint32_t i) {
        Lower_Node* lower = node->children[i];
        mask_for_each(lower->child_mask, [&](uint32_t j) { delete lower->children[j]; });
        delete lower;
    });
    delete node;
}

}  // namespace

uint64_t grid_value_bytes(Grid_Value_Type type) {
    auto i = static_cast<size_t>(type);
    // A type outside the table yields 0.
    return i < std::size(value_type_infos) ? value_type_infos[i].value_bytes : 0;
}

// A FLOAT leaf, for example, holds 4 · 512 = 2048 bytes.
uint64_t grid_leaf_value_bytes(Grid_Value_Type type) { return grid_value_bytes(type) * LEAF_VOXELS; }

std::string_view grid_tree_type_name(Grid_Value_Type type) {
    auto i = static_cast<size_t>(type);
    return i < std::size(value_type_infos) ? value_type_infos[i].tree_type_name : std::string_view{};
}

std::string_view grid_class_name(uint8_t grid_class) {
    return grid_class < std::size(grid_class_names) ? grid_class_names[grid_class] : std::string_view{};
}

uint64_t mask_count(std::span<const uint64_t> mask) {
    uint64_t n = 0;
    for (uint64_t word : mask) n += static_cast<uint64_t>(__builtin_popcountll(word));
    return n;
}

// ---- Volumes and grids ----------------------------------------------------------

Volume* volume_new(int32_t frame, float time, std::string_view version) {
    auto* volume = new (std::nothrow) Volume();
    if (!volume) return nullptr;
    volume_init(volume, frame, time, version);
    // volume_init sets owned to true, so this must come after it.
    volume->owned = false;
    return volume;
}

void volume_init(Volume* volume, int32_t frame, float time, std::string_view version) {
    volume->owned = true;
    volume->frame = frame;
    volume->time = time;
    volume->version = version;
    // Only empties the list; grids listed before are not freed here.
    volume->grids.clear();
}

Grid* volume_add_grid(Volume* volume, std::string_view name, Grid_Value_Type type, uint8_t grid_class,
                      const Grid_Dims& dims, const Grid_Transform& transform) {
    // Linear scan by name, so each name, the empty one included, can be used once per volume.
    for (const Grid* g : volume->grids) {
        if (g->name == name) return nullptr;
    }
    auto* grid = new (std::nothrow) Grid();
    if (!grid) return nullptr;
    // Grids made here carry no compression bits.
    grid_init(grid, name, type, grid_class, dims, transform, 0);
    volume->grids.push_back(grid);
    return grid;
}

void grid_init(Grid* grid, std::string_view name, Grid_Value_Type type, uint8_t grid_class, const Grid_Dims& dims,
               const Grid_Transform& transform, uint8_t compression) {
    grid->name = name;
    grid->type = type;
    grid->grid_class = grid_class;
    grid->compression = compression;
    std::memcpy(grid->dims, dims, sizeof grid->dims);
    std::memcpy(grid->transform, transform, sizeof grid->transform);
    empty_box(grid->bbox_min, grid->bbox_max);
    volume_arena_init(&grid->arena, VOLUME_ARENA_MIN_BLOCK);
}

void volume_fini(Volume* volume) {
    volume->version.clear();
    for (Grid* grid : volume->grids) {
        // Releasing the arena frees every leaf's value block at once; the node walk after it
        // deletes only the Leaf and node records.
        volume_arena_release(&grid->arena);
        for (Upper_Node* node : grid->nodes) {
            if (node) free_upper_node(node);
        }
        delete grid;
    }
    volume->grids.clear();
    // Releases the vector's capacity as well, leaving the record reusable.
    volume->grids.shrink_to_fit();
}

void volume_free(Volume* volume) {
    if (!volume) return;
    volume_fini(volume);
    delete volume;
}

void volume_free_untyped(Context*, void* data) {
    auto* volume = static_cast<Volume*>(data);
    // Volumes with owned cleared, such as those from volume_new or volume_clone, are left alone.
    if (volume && volume->owned) volume_free(volume);
}

// ---- The tree -------------------------------------------------------------------

Upper_Node* grid_find_node(Grid* grid, int64_t x, int64_t y, int64_t z) {
    // The domain check has to come first, because grid_slot of an outside coordinate could index
    // past the 8 slots. For example, (5000, 4096, 4096) gives 4 + 2 + 1 = slot 7.
    if (!grid_contains(x, y, z)) return nullptr;
    Upper_Node*& slot = grid->nodes[grid_slot(x, y, z)];
    if (!slot) {
        slot = new (std::nothrow) Upper_Node();
        if (!slot) return nullptr;
        // Masking the low 12 bits rounds down to a multiple of 4096, so 5000 becomes 4096.
        slot->origin[0] = static_cast<int32_t>(x & ~(UPPER_SPAN - 1));
        slot->origin[1] = static_cast<int32_t>(y & ~(UPPER_SPAN - 1));
        slot->origin[2] = static_cast<int32_t>(z & ~(UPPER_SPAN - 1));
    }
    return slot;
}

Lower_Node* node_find_child(Upper_Node* node, uint32_t index) {
    // An existing child is returned as is; a new one is made and marked only when its bit is
    // clear.
    if (mask_test(node->child_mask, index)) return node->children[index];
    auto* child = new (std::nothrow) Lower_Node();
    if (!child) return nullptr;
    node->children[index] = child;
    mask_set(node->child_mask, index);
    return child;
}

Leaf* leaf_alloc(Grid* grid) {
    uint64_t bytes = grid_leaf_value_bytes(grid->type);
    uint8_t* values = volume_arena_alloc(&grid->arena, bytes, LEAF_VALUE_ALIGN);
    if (!values) return nullptr;
    // The value-initialised Leaf starts with a zero value mask and active_count 0.
    auto* leaf = new (std::nothrow) Leaf();
    if (!leaf) return nullptr;
    leaf->values = {values, bytes};
    empty_box(leaf->bbox_min, leaf->bbox_max);
    return leaf;
}

Leaf* leaf_new(Lower_Node* node, uint32_t index, Grid* grid) {
    // An occupied index returns the existing leaf and allocates nothing.
    if (mask_test(node->child_mask, index)) return node->children[index];
    Leaf* leaf = leaf_alloc(grid);
    if (!leaf) return nullptr;
    node->children[index] = leaf;
    mask_set(node->child_mask, index);
    return leaf;
}

void leaf_update_bounds(Leaf* leaf, Grid* grid, int64_t lx, int64_t ly, int64_t lz) {
    uint64_t count = mask_count(leaf->value_mask);
    // Adds to the count rather than setting it, so each call counts the whole mask again.
    leaf->active_count = static_cast<uint16_t>(leaf->active_count + count);
    grid->active_voxel_count += count;
    mask_for_each(leaf->value_mask, [&](uint32_t bit) {
        // The bit splits back into local x, y, z as leaf_voxel_index builds it; bit 83 = 1·64 +
        // 2·8 + 3 is local (1, 2, 3).
        widen_box(leaf->bbox_min, leaf->bbox_max, bit >> 6, (bit >> 3) & 7, bit & 7);
    });
    // The leaf coordinate times 8 is its voxel origin.
    widen_grid_box(grid, leaf, LEAF_SPAN * lx, LEAF_SPAN * ly, LEAF_SPAN * lz);
}

bool grid_insert_leaf(Grid* grid, int64_t x, int64_t y, int64_t z, Leaf* leaf) {
    // The lookups make any missing upper or lower node along the way.
    Upper_Node* upper = grid_find_node(grid, x, y, z);
    if (!upper) return false;
    Lower_Node* lower = node_find_child(upper, upper_child_index(x, y, z));
    if (!lower) return false;
    uint32_t index = lower_child_index(x, y, z);
    if (mask_test(lower->child_mask, index)) return false;
    lower->children[index] = leaf;
    mask_set(lower->child_mask, index);
    // The leaf's box and active_count are used as they stand, so they must already be filled in;
    // its mask is not recounted here.
    widen_grid_box(grid, leaf, x, y, z);
    grid->active_voxel_count += leaf->active_count;
    return true;
}

}  // namespace assetry
