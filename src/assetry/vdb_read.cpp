// The VDB reader. It reads front to back and never seeks backwards, so the grid
// offsets stored in the file are not used. Every count, index and offset taken from
// the file is checked before use; a rejection logs what and where at the Error level.

#include <blosc.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "assetry/stream_io.h"
#include "assetry/vdb.h"
#include "assetry/vdb_io.h"
#include "runtime/log.h"

namespace assetry {

namespace {

enum class Mask_Compression : uint8_t {
    NO_MASK_OR_INACTIVE_VALS = 0,
    NO_MASK_AND_MINUS_BG = 1,
    NO_MASK_AND_ONE_INACTIVE_VAL = 2,
    MASK_AND_NO_INACTIVE_VALS = 3,
    MASK_AND_ONE_INACTIVE_VAL = 4,
    MASK_AND_TWO_INACTIVE_VALS = 5,
    NO_MASK_AND_ALL_VALS = 6,
};

constexpr std::string_view mask_compression_names[] = {
    "NO_MASK_OR_INACTIVE_VALS",  "NO_MASK_AND_MINUS_BG",       "NO_MASK_AND_ONE_INACTIVE_VAL",
    "MASK_AND_NO_INACTIVE_VALS", "MASK_AND_ONE_INACTIVE_VAL", "MASK_AND_TWO_INACTIVE_VALS",
    "NO_MASK_AND_ALL_VALS",
};

constexpr uint64_t SCRATCH_CAPACITY = 65536;

// A grid's upper nodes in file order. Its active tiles are expanded only once every grid
// of the file has been read and the cost of all of them together is known.
struct Grid_Nodes {
    Grid* grid = nullptr;
    Upper_Node* uppers[8] = {};
    uint32_t count = 0;
};

struct Vdb_Reader {
    Vdb_Input in;
    Volume* volume = nullptr;
    Grid* grid = nullptr;
    uint64_t s = 0;  // bytes per value of the grid being read
    bool blosc = false;
    std::vector<Grid_Nodes> read_grids;
};

bool out_of_memory() {
    runtime::log_error("Out of memory");
    return false;
}

// ---- Primitives -------------------------------------------------------------------

bool skip_string(Vdb_Input* in) {
    uint32_t length = 0;
    return vdb_read_value(in, &length) && vdb_skip(in, length);
}

bool skip_metadata(Vdb_Input* in) {
    uint32_t count = 0;
    if (!vdb_read_value(in, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        if (!skip_string(in) || !skip_string(in) || !vdb_read_value(in, &size) || !vdb_skip(in, size)) return false;
    }
    return true;
}

// The grid's metadata; only its class is kept.
bool read_grid_metadata(Vdb_Input* in, uint8_t* grid_class) {
    constexpr uint32_t longest_class_name = 64;
    uint32_t count = 0;
    if (!vdb_read_value(in, &count)) return false;
    std::string name, type, value;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t size = 0;
        if (!vdb_read_string(in, &name) || !vdb_read_string(in, &type) || !vdb_read_value(in, &size)) return false;
        if (name != "class" || type != "string" || size > longest_class_name) {
            if (!vdb_skip(in, size)) return false;
            continue;
        }
        value.resize(size);
        if (!vdb_read_bytes(in, value.data(), size)) return false;
        *grid_class = GRID_CLASS_UNKNOWN;
        for (uint8_t c = 0; !grid_class_name(c).empty(); ++c) {
            if (grid_class_name(c) == value) *grid_class = c;
        }
    }
    return true;
}

// A data block: the raw bytes, or with Blosc a signed size and then a Blosc frame
// (positive), raw bytes (negative) or nothing (zero).
bool read_blosc(Vdb_Reader* r, std::span<uint8_t> dst) {
    if (!r->blosc) return vdb_read_bytes(&r->in, dst.data(), dst.size());

    int64_t n = 0;
    if (!vdb_read_value(&r->in, &n)) return false;
    if (n == 0) return true;
    if (n < 0) {
        // Every raw byte is consumed, even past the destination, so that the next
        // field is read from where it really starts.
        uint64_t raw = 0 - static_cast<uint64_t>(n);
        uint64_t used = std::min<uint64_t>(raw, dst.size());
        if (raw > vdb_input_left(&r->in)) return vdb_skip(&r->in, raw);
        return vdb_read_bytes(&r->in, dst.data(), used) && vdb_skip(&r->in, raw - used);
    }
    const auto compressed = static_cast<uint64_t>(n);
    if (dst.empty()) return vdb_skip(&r->in, compressed);
    if (compressed > vdb_input_left(&r->in)) return vdb_skip(&r->in, compressed);

    std::vector<uint8_t>& scratch = r->volume->compressed_scratch;
    scratch.resize(compressed);
    if (!vdb_read_bytes(&r->in, scratch.data(), compressed)) return false;
    // The frame's header is checked against the bytes that hold it before Blosc
    // trusts its sizes.
    size_t frame_bytes = 0;
    int64_t got = -1;
    if (blosc_cbuffer_validate(scratch.data(), compressed, &frame_bytes) == 0) {
        got = frame_bytes != dst.size() ? static_cast<int64_t>(frame_bytes)
                                        : blosc_decompress_ctx(scratch.data(), dst.data(), dst.size(), 1);
    }
    if (got != static_cast<int64_t>(dst.size())) {
        runtime::log_error("BLOSC decompression failed, expected {}, got {}", dst.size(), got);
        return false;
    }
    return true;
}

bool read_mask_compression(Vdb_Reader* r, Mask_Compression* flag) {
    uint8_t byte = 0;
    if (!vdb_read_value(&r->in, &byte)) return false;
    if (byte >= std::size(mask_compression_names)) {
        runtime::log_error("Unknown mask compression flag: {}", byte);
        return false;
    }
    *flag = static_cast<Mask_Compression>(byte);
    if (*flag != Mask_Compression::NO_MASK_OR_INACTIVE_VALS && *flag != Mask_Compression::NO_MASK_AND_ALL_VALS) {
        runtime::log_error("Unsupported mask compression flag: {}", mask_compression_names[byte]);
        return false;
    }
    return true;
}

// The values of a node or leaf: all of them, or only those whose mask bit is set.
bool read_node_values(Vdb_Reader* r, std::span<uint8_t> dst, std::span<const uint64_t> mask) {
    Mask_Compression flag{};
    if (!read_mask_compression(r, &flag)) return false;
    if (flag == Mask_Compression::NO_MASK_AND_ALL_VALS) return read_blosc(r, dst);

    const uint64_t s = r->s;
    std::vector<uint8_t>& packed = r->volume->values_scratch;
    packed.assign(mask_count(mask) * s, 0);
    // OpenVDB stores no block at all for zero half-float values, not even the size.
    if (packed.empty() && grid_type_is_half(r->grid->type)) return true;
    if (!read_blosc(r, packed)) return false;
    const uint8_t* next = packed.data();
    mask_for_each(mask, [&](uint32_t n) {
        std::memcpy(dst.data() + n * s, next, s);
        next += s;
    });
    return true;
}

// ---- Transform --------------------------------------------------------------------

bool read_doubles(Vdb_Input* in, double* values, size_t count) {
    return vdb_read_bytes(in, values, count * sizeof(double));
}

bool read_transform(Vdb_Input* in, double (&m)[4][4]) {
    std::string map;
    if (!vdb_read_string(in, &map)) return false;
    double v[18];
    if (map == "AffineMap") {
        if (!read_doubles(in, v, 16)) return false;
        for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = v[i];
        return true;
    }
    if (map == "UniformScaleMap") {
        if (!read_doubles(in, v, 15)) return false;
        for (int a = 0; a < 3; ++a) m[a][a] = v[a];
        return true;
    }
    if (map == "ScaleTranslateMap" || map == "UniformScaleTranslateMap") {
        if (!read_doubles(in, v, 18)) return false;
        for (int a = 0; a < 3; ++a) {
            m[3][a] = v[a];
            m[a][a] = v[3 + a];
        }
        return true;
    }
    runtime::log_error("Unsupported transform: {}", map);
    return false;
}

// ---- Tree -------------------------------------------------------------------------

bool masks_overlap(std::span<const uint64_t> a, std::span<const uint64_t> b) {
    for (size_t w = 0; w < a.size(); ++w) {
        if (a[w] & b[w]) return true;
    }
    return false;
}

// Voxel origin of an upper node's child and of a lower node's leaf.
void child_origin(const Upper_Node* upper, uint32_t i, int64_t (&o)[3]) {
    o[0] = upper->origin[0] + LOWER_SPAN * ((i >> 10) & 31);
    o[1] = upper->origin[1] + LOWER_SPAN * ((i >> 5) & 31);
    o[2] = upper->origin[2] + LOWER_SPAN * (i & 31);
}
void leaf_origin(const int64_t (&lower)[3], uint32_t j, int64_t (&o)[3]) {
    o[0] = lower[0] + LEAF_SPAN * ((j >> 8) & 15);
    o[1] = lower[1] + LEAF_SPAN * ((j >> 4) & 15);
    o[2] = lower[2] + LEAF_SPAN * (j & 15);
}

bool check_masks(const Upper_Node* upper, std::span<const uint64_t> children, std::span<const uint64_t> tiles) {
    if (!masks_overlap(children, tiles)) return true;
    runtime::log_error("Node below ({}, {}, {}) has a tile and a child in the same place", upper->origin[0],
                       upper->origin[1], upper->origin[2]);
    return false;
}

// Node values and child masks of a lower node, and the value masks of its leaves.
bool read_lower_topology(Vdb_Reader* r, Upper_Node* upper, uint32_t i) {
    Lower_Node* lower = node_find_child(upper, i);
    if (!lower) return out_of_memory();
    uint64_t child_mask[LOWER_CHILDREN / 64];
    lower->values.assign(LOWER_CHILDREN * r->s, 0);
    if (!vdb_read_value(&r->in, &child_mask) || !vdb_read_value(&r->in, &lower->value_mask) ||
        !check_masks(upper, child_mask, lower->value_mask) || !read_node_values(r, lower->values, lower->value_mask)) {
        return false;
    }
    // Tile values are kept only where a tile is active.
    if (mask_count(lower->value_mask) == 0) std::vector<uint8_t>().swap(lower->values);

    int64_t lower_origin[3];
    child_origin(upper, i, lower_origin);
    bool ok = true;
    mask_for_each(child_mask, [&](uint32_t j) {
        if (!ok) return;
        Leaf* leaf = leaf_new(lower, j, r->grid);
        if (!leaf) {
            ok = out_of_memory();
            return;
        }
        int64_t o[3];
        leaf_origin(lower_origin, j, o);
        ok = vdb_read_value(&r->in, &leaf->value_mask);
        if (ok) leaf_update_bounds(leaf, r->grid, o[0] / LEAF_SPAN, o[1] / LEAF_SPAN, o[2] / LEAF_SPAN);
    });
    return ok;
}

bool read_upper_topology(Vdb_Reader* r, Upper_Node* upper) {
    uint64_t child_mask[UPPER_CHILDREN / 64];
    upper->values.assign(UPPER_CHILDREN * r->s, 0);
    if (!vdb_read_value(&r->in, &child_mask) || !vdb_read_value(&r->in, &upper->value_mask) ||
        !check_masks(upper, child_mask, upper->value_mask) || !read_node_values(r, upper->values, upper->value_mask)) {
        return false;
    }
    if (mask_count(upper->value_mask) == 0) std::vector<uint8_t>().swap(upper->values);
    bool ok = true;
    mask_for_each(child_mask, [&](uint32_t i) { ok = ok && read_lower_topology(r, upper, i); });
    return ok;
}

bool read_buffers(Vdb_Reader* r, Upper_Node* upper) {
    bool ok = true;
    mask_for_each(upper->child_mask, [&](uint32_t i) {
        Lower_Node* lower = upper->children[i];
        mask_for_each(lower->child_mask, [&](uint32_t j) {
            if (!ok) return;
            Leaf* leaf = lower->children[j];
            uint64_t mask[LEAF_VOXELS / 64];
            if (!vdb_read_value(&r->in, &mask)) {
                ok = false;
                return;
            }
            // The counts and boxes were taken from the topology's mask.
            if (std::memcmp(mask, leaf->value_mask, sizeof mask) != 0) {
                int64_t lower_origin[3], o[3];
                child_origin(upper, i, lower_origin);
                leaf_origin(lower_origin, j, o);
                runtime::log_error("Leaf at ({}, {}, {}) has another value mask in its buffer than in the topology",
                                   o[0], o[1], o[2]);
                ok = false;
                return;
            }
            ok = read_node_values(r, leaf->values, leaf->value_mask);
        });
    });
    return ok;
}

// Turns an active tile into a fully active leaf holding the tile's value.
bool fill_tile_leaf(Vdb_Reader* r, Lower_Node* lower, uint32_t j, const int64_t (&lower_origin)[3],
                    const uint8_t* value) {
    Leaf* leaf = leaf_new(lower, j, r->grid);
    if (!leaf) return out_of_memory();
    std::memset(leaf->value_mask, 0xFF, sizeof leaf->value_mask);
    int64_t o[3];
    leaf_origin(lower_origin, j, o);
    leaf_update_bounds(leaf, r->grid, o[0] / LEAF_SPAN, o[1] / LEAF_SPAN, o[2] / LEAF_SPAN);
    for (uint32_t n = 0; n < LEAF_VOXELS; ++n) std::memcpy(leaf->values.data() + n * r->s, value, r->s);
    return true;
}

// Bytes that a grid's active tiles take once they are leaves: the leaf records and
// their values, and a lower node for every tile of an upper node.
uint64_t tile_bytes(const Grid_Nodes& nodes) {
    const uint64_t leaf = sizeof(Leaf) + grid_leaf_value_bytes(nodes.grid->type);
    uint64_t bytes = 0;
    for (uint32_t c = 0; c < nodes.count; ++c) {
        const Upper_Node* upper = nodes.uppers[c];
        bytes += mask_count(upper->value_mask) * (sizeof(Lower_Node) + LOWER_CHILDREN * leaf);
        mask_for_each(upper->child_mask, [&](uint32_t i) {
            bytes += mask_count(upper->children[i]->value_mask) * leaf;
        });
    }
    return bytes;
}

bool densify_tiles(Vdb_Reader* r, const Grid_Nodes& nodes) {
    r->grid = nodes.grid;
    r->s = grid_value_bytes(nodes.grid->type);
    std::span<Upper_Node* const> uppers(nodes.uppers, nodes.count);
    bool ok = true;
    for (Upper_Node* upper : uppers) {
        mask_for_each(upper->child_mask, [&](uint32_t i) {
            Lower_Node* lower = upper->children[i];
            int64_t lower_origin[3];
            child_origin(upper, i, lower_origin);
            mask_for_each(lower->value_mask, [&](uint32_t j) {
                ok = ok && fill_tile_leaf(r, lower, j, lower_origin, lower->values.data() + j * r->s);
            });
            std::memset(lower->value_mask, 0, sizeof lower->value_mask);
            std::vector<uint8_t>().swap(lower->values);
        });
        mask_for_each(upper->value_mask, [&](uint32_t i) {
            if (!ok) return;
            Lower_Node* lower = node_find_child(upper, i);
            if (!lower) {
                ok = out_of_memory();
                return;
            }
            int64_t lower_origin[3];
            child_origin(upper, i, lower_origin);
            for (uint32_t j = 0; ok && j < LOWER_CHILDREN; ++j) {
                ok = fill_tile_leaf(r, lower, j, lower_origin, upper->values.data() + i * r->s);
            }
        });
        std::memset(upper->value_mask, 0, sizeof upper->value_mask);
        std::vector<uint8_t>().swap(upper->values);
    }
    return ok;
}

// ---- Placing the file's index space ----------------------------------------------
//
// OpenVDB's index space is unbounded, and files often centre their voxels on the
// origin; the volume's domain is [0, 8192). The upper nodes are read in file
// coordinates into the grid's first slots, and once all are known the grid moves by a
// multiple of 4096 on each axis where they do not fit, so that its lowest node sits at
// 0. The transform takes the opposite move, so every voxel keeps its place in the
// world. Only nodes that lie further apart than the domain is wide cannot be placed.

constexpr std::string_view axis_names[3] = {"x", "y", "z"};

// Takes a node at a file origin, checking it against the nodes read before.
bool place_upper_node(Vdb_Reader* r, Grid_Nodes* nodes, const int32_t (&origin)[3], int64_t (&low)[3],
                      int64_t (&high)[3]) {
    const int64_t x = origin[0], y = origin[1], z = origin[2];
    if (x % UPPER_SPAN || y % UPPER_SPAN || z % UPPER_SPAN) {
        runtime::log_error("Grid node at ({}, {}, {}) is not a multiple of 4096, which is not supported", x, y, z);
        return false;
    }
    for (uint32_t c = 0; c < nodes->count; ++c) {
        if (std::equal(origin, origin + 3, nodes->uppers[c]->origin)) {
            runtime::log_error("Grid has two nodes at ({}, {}, {})", x, y, z);
            return false;
        }
    }
    for (int a = 0; a < 3; ++a) {
        low[a] = nodes->count == 0 ? origin[a] : std::min<int64_t>(low[a], origin[a]);
        high[a] = nodes->count == 0 ? origin[a] : std::max<int64_t>(high[a], origin[a]);
        if (high[a] + UPPER_SPAN - low[a] > GRID_DOMAIN) {
            runtime::log_error("Grid nodes span {} to {} on the {} axis, more than the {} voxels a volume holds",
                               low[a], high[a] + UPPER_SPAN - 1, axis_names[a], GRID_DOMAIN);
            return false;
        }
    }
    // At most two distinct origins per axis fit, so at most eight nodes get here.
    auto* upper = new (std::nothrow) Upper_Node();
    if (!upper) return out_of_memory();
    std::copy(origin, origin + 3, upper->origin);
    r->grid->nodes[nodes->count] = upper;
    nodes->uppers[nodes->count++] = upper;
    return true;
}

// Moves the nodes into their slots: on an axis where some lie outside the domain, by
// -low; the grid's box and transform move with them.
void move_into_domain(Grid* grid, Grid_Nodes* nodes, const int64_t (&low)[3], const int64_t (&high)[3]) {
    int64_t move[3];
    for (int a = 0; a < 3; ++a) move[a] = low[a] >= 0 && high[a] < GRID_DOMAIN ? 0 : -low[a];
    std::fill(std::begin(grid->nodes), std::end(grid->nodes), nullptr);
    for (uint32_t c = 0; c < nodes->count; ++c) {
        Upper_Node* upper = nodes->uppers[c];
        for (int a = 0; a < 3; ++a) upper->origin[a] = static_cast<int32_t>(upper->origin[a] + move[a]);
        grid->nodes[grid_slot(upper->origin[0], upper->origin[1], upper->origin[2])] = upper;
    }
    if (move[0] == 0 && move[1] == 0 && move[2] == 0) return;
    runtime::log_info("Grid index space moved by ({}, {}, {}) voxels into [0, 8192)", move[0], move[1], move[2]);
    if (grid->bbox_min[0] <= grid->bbox_max[0]) {
        for (int a = 0; a < 3; ++a) {
            grid->bbox_min[a] = static_cast<int32_t>(grid->bbox_min[a] + move[a]);
            grid->bbox_max[a] = static_cast<int32_t>(grid->bbox_max[a] + move[a]);
        }
    }
    // World = index * M with the translation in row 3: index + move keeps its place in
    // the world when row 3 loses move * M.
    for (int c = 0; c < 3; ++c) {
        for (int a = 0; a < 3; ++a) grid->transform[3][c] -= static_cast<double>(move[a]) * grid->transform[a][c];
    }
}

bool read_tree(Vdb_Reader* r) {
    uint32_t buffer_count = 0;
    if (!vdb_read_value(&r->in, &buffer_count)) return false;
    if (buffer_count != 1) {
        runtime::log_error("Expected to read a 1 at the start of a tree");
        return false;
    }
    uint32_t tile_count = 0, child_count = 0;
    if (!vdb_skip(&r->in, grid_type_is_vec3(r->grid->type) ? 12 : 4) || !vdb_read_value(&r->in, &tile_count)) {
        return false;
    }
    if (tile_count != 0) {
        runtime::log_error("File has top-level tiles, which are not supported");
        return false;
    }
    if (!vdb_read_value(&r->in, &child_count)) return false;

    Grid_Nodes nodes;
    nodes.grid = r->grid;
    int64_t low[3] = {}, high[3] = {};
    for (uint32_t c = 0; c < child_count; ++c) {
        int32_t origin[3];
        if (!vdb_read_value(&r->in, &origin)) return false;
        if (!place_upper_node(r, &nodes, origin, low, high)) return false;
        if (!read_upper_topology(r, nodes.uppers[c])) return false;
    }
    if (nodes.count > 0) move_into_domain(r->grid, &nodes, low, high);
    for (uint32_t c = 0; c < nodes.count; ++c) {
        if (!read_buffers(r, nodes.uppers[c])) return false;
    }
    r->read_grids.push_back(nodes);
    return true;
}

// ---- Grids and the file -----------------------------------------------------------

bool value_type_from_name(std::string_view name, Grid_Value_Type* type) {
    for (uint8_t t = 0; t < 4; ++t) {
        if (grid_tree_type_name(static_cast<Grid_Value_Type>(t)) == name) {
            *type = static_cast<Grid_Value_Type>(t);
            return true;
        }
    }
    return false;
}

bool read_grid(Vdb_Reader* r) {
    Vdb_Input* in = &r->in;
    std::string name, type_name;
    if (!vdb_read_string(in, &name)) return false;
    runtime::log_info("Grid name: {}", name);
    uint32_t parent_length = 0, flags = 0;
    if (!vdb_read_string(in, &type_name) || !vdb_read_value(in, &parent_length)) return false;
    if (parent_length != 0) {
        runtime::log_error("Grid has instance parent, which is not supported");
        return false;
    }
    if (!vdb_skip(in, 3 * sizeof(int64_t)) || !vdb_read_value(in, &flags)) return false;
    if (flags & ~uint32_t{0x6}) {
        runtime::log_error("Grid has compression ({}), which is not supported", flags & ~uint32_t{0x6});
        return false;
    }
    double transform[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    uint8_t grid_class = GRID_CLASS_UNKNOWN;
    if (!read_grid_metadata(in, &grid_class) || !read_transform(in, transform)) return false;
    Grid_Value_Type type{};
    if (!value_type_from_name(type_name, &type)) {
        runtime::log_error("Unknown grid type: {}", type_name);
        return false;
    }

    auto* grid = new (std::nothrow) Grid();
    if (!grid) return out_of_memory();
    const int32_t dims[3] = {0, 0, 0};
    const auto compression = static_cast<uint8_t>((flags & 0x2) | ((flags >> 2) & 1));
    grid_init(grid, name, type, grid_class, dims, transform, compression);
    // Listed at once so that a failure further on releases it with the volume.
    r->volume->grids.push_back(grid);
    r->grid = grid;
    r->s = grid_value_bytes(type);
    r->blosc = (compression & GRID_COMPRESSION_BLOSC) != 0;
    return read_tree(r);
}

bool read_volume(Vdb_Reader* r) {
    Vdb_Input* in = &r->in;
    uint64_t magic = 0;
    if (!vdb_read_value(in, &magic) || magic != VDB_MAGIC) {
        runtime::log_error("Invalid magic number, is this really a VDB file?");
        return false;
    }
    uint32_t version = 0, major = 0, minor = 0, grid_count = 0;
    if (!vdb_read_value(in, &version)) return false;
    if (version != VDB_FILE_VERSION) {
        runtime::log_error("Unsupported file version {}", version);
        return false;
    }
    if (!vdb_read_value(in, &major) || !vdb_read_value(in, &minor)) return false;
    runtime::log_info("Library version: {}.{}", major, minor);
    char uuid[36];
    if (!vdb_skip(in, 1) || !vdb_read_bytes(in, uuid, sizeof uuid)) return false;
    runtime::log_info("GUID: {}", std::string_view(uuid, sizeof uuid));
    if (!skip_metadata(in) || !vdb_read_value(in, &grid_count)) return false;
    runtime::log_info("File has {} grid(s)", grid_count);

    r->volume->compressed_scratch.reserve(SCRATCH_CAPACITY);
    r->volume->values_scratch.reserve(SCRATCH_CAPACITY);
    for (uint32_t g = 0; g < grid_count; ++g) {
        if (!read_grid(r)) return false;
    }
    uint64_t bytes = 0;
    for (const Grid_Nodes& nodes : r->read_grids) {
        bytes += tile_bytes(nodes);
        if (bytes > VDB_TILE_BYTE_BUDGET) {
            runtime::log_error("Active tiles expand to {} bytes by grid \"{}\", more than the {} bytes a volume may "
                               "hold",
                               bytes, nodes.grid->name, VDB_TILE_BYTE_BUDGET);
            return false;
        }
    }
    for (const Grid_Nodes& nodes : r->read_grids) {
        if (!densify_tiles(r, nodes)) return false;
    }
    return true;
}

}  // namespace

bool vdb_test(Context*, vfsys::Stream stream) {
    uint64_t magic = 0;
    return stream_read_here(stream, &magic, sizeof magic) && magic == VDB_MAGIC;
}

bool volume_read(Context*, vfsys::Stream stream, uint64_t, void** out) {
    *out = nullptr;
    auto* volume = new (std::nothrow) Volume();
    if (!volume) return out_of_memory();
    volume_init(volume, 0, 0, "1.0.1");

    Vdb_Reader reader;
    reader.volume = volume;
    bool ok = vdb_input_init(&reader.in, stream) && read_volume(&reader);
    std::vector<uint8_t>().swap(volume->compressed_scratch);
    std::vector<uint8_t>().swap(volume->values_scratch);
    if (!ok) {
        volume_free(volume);
        return false;
    }
    *out = volume;
    return true;
}

}  // namespace assetry
