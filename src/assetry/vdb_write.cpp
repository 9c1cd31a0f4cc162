// The VDB writer: one pass over each grid's tree, uncompressed, constant runs (empty
// masks, zero tile values) written without building buffers.

#include <cmath>
#include <cstring>

#include "assetry/stream_io.h"
#include "assetry/vdb.h"
#include "assetry/vdb_io.h"
#include "runtime/context.h"

namespace assetry {

namespace {

// Library version pair written into the file header.
constexpr uint32_t LIBRARY_MAJOR = 8;
constexpr uint32_t LIBRARY_MINOR = 1;
// Metadata byte written before each node's zero tile values and before each leaf's values.
constexpr uint8_t NO_MASK_AND_ALL_VALS = 6;

// A random version-4 UUID as 36 lowercase hexadecimal characters, 8-4-4-4-12.
void make_uuid(char (&text)[36]) {
    // Four draws fill the 16 bytes, and only the low 32 bits of each 64-bit draw are kept.
    uint8_t bytes[16];
    for (int i = 0; i < 4; ++i) {
        auto draw = static_cast<uint32_t>(runtime::random_u64());
        std::memcpy(bytes + 4 * i, &draw, sizeof draw);
    }
    // Sets the version nibble to 4 and the top two variant bits to 10, as the UUID standard lays
    // out a random UUID.
    bytes[6] = (bytes[6] & 0x0F) | 0x40;
    bytes[8] = (bytes[8] & 0x3F) | 0x80;
    constexpr char digits[] = "0123456789abcdef";
    int c = 0;
    for (int i = 0; i < 16; ++i) {
        // c counts the characters written, so dashes go before the 9th, 14th, 19th and 24th
        // characters: 32 digits plus 4 dashes fill exactly 36 bytes. No terminator is written, and
        // the caller writes all 36.
        if (c == 8 || c == 13 || c == 18 || c == 23) text[c++] = '-';
        text[c++] = digits[bytes[i] >> 4];
        text[c++] = digits[bytes[i] & 15];
    }
}

// One record, written as name string, type string, uint32 byte size and then the raw value bytes.
struct Metadata_Entry {
    std::string_view name;
    std::string_view type;
    const void* value;
    uint32_t size;
};

bool write_metadata(Vdb_Output* out, const Volume* volume, const Grid* grid, bool half) {
    const uint8_t saved_as_half = half ? 1 : 0;
    const auto voxel_count = static_cast<int64_t>(grid->active_voxel_count);
    const std::string_view class_name = grid_class_name(grid->grid_class);
    auto text = [](std::string_view s) { return static_cast<uint32_t>(s.size()); };

    // The two bounding-box entries must stay last, because leaving them out only lowers the count.
    Metadata_Entry entries[12] = {
        {"class", "string", class_name.data(), text(class_name)},
        {"creator", "string", "Fumorant", 8},
        {"file_compression", "string", "none", 4},
        {"is_saved_as_half_float", "bool", &saved_as_half, 1},
        {"name", "string", grid->name.data(), text(grid->name)},
        {"original_texture_resolution", "vec3i", grid->dims, 12},
        {"timestep", "int32", &volume->frame, 4},
        {"simulation_time", "float", &volume->time, 4},
        {"fumorant_version", "string", volume->version.data(), text(volume->version)},
        {"file_voxel_count", "int64", &voxel_count, 8},
        {"file_bbox_min", "vec3i", grid->bbox_min, 12},
        {"file_bbox_max", "vec3i", grid->bbox_max, 12},
    };
    // A flat or empty box is left out, both ends together.
    bool has_box = true;
    // The comparison is strict, so min 0 and max 0 on any axis counts as flat. The empty sentinel
    // box fails too, and only 10 entries are written.
    for (int a = 0; a < 3; ++a) has_box = has_box && grid->bbox_min[a] < grid->bbox_max[a];
    uint32_t count = has_box ? 12 : 10;

    if (!vdb_write_value(out, count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const Metadata_Entry& e = entries[i];
        if (!vdb_write_string(out, e.name) || !vdb_write_string(out, e.type) || !vdb_write_value(out, e.size) ||
            !vdb_write_bytes(out, e.value, e.size)) {
            return false;
        }
    }
    return true;
}

bool write_doubles(Vdb_Output* out, const double* values, size_t count) {
    return vdb_write_bytes(out, values, count * sizeof(double));
}

// Row-major, translation in row 3, as OpenVDB's maps store it.
bool write_transform(Vdb_Output* out, const double (&m)[4][4]) {
    // Any non-zero or NaN term outside the diagonal forces the general affine map.
    const double off_diagonal[] = {m[0][1], m[0][2], m[1][0], m[1][2], m[2][0], m[2][1]};
    bool affine = false;
    for (double v : off_diagonal) affine = affine || v != 0 || std::isnan(v);
    if (affine) {
        double values[16];
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) values[r * 4 + c] = m[r][c];
            // The fourth column is fixed to 0, 0, 0, 1 whatever the matrix holds there.
            values[r * 4 + 3] = r == 3 ? 1 : 0;
        }
        return vdb_write_string(out, "AffineMap") && write_doubles(out, values, 16);
    }
    // Without rotation or shear only the diagonal scale and row-3 translation are kept.
    const double scale[3] = {m[0][0], m[1][1], m[2][2]};
    bool uniform = scale[0] == scale[1] && scale[1] == scale[2];
    double values[18];
    for (int a = 0; a < 3; ++a) {
        values[a] = m[3][a];                        // translation
        values[3 + a] = scale[a];                   // scale
        values[6 + a] = scale[a];                   // voxel size
        // A scale of 0.5, for example, gives inverse 2, inverse squared 4 and inverse twice 1.
        values[9 + a] = 1 / scale[a];               // inverse scale
        values[12 + a] = 1 / (scale[a] * scale[a]); // inverse squared scale
        values[15 + a] = 1 / (2 * scale[a]);        // inverse twice scale
    }
    // Uniformity changes only the map name; both forms write the same 18 doubles.
    return vdb_write_string(out, uniform ? "UniformScaleTranslateMap" : "ScaleTranslateMap") &&
           write_doubles(out, values, 18);
}

// Node topology: child mask, an empty value mask and zero tile values.
bool write_node_header(Vdb_Output* out, std::span<const uint64_t> child_mask, uint64_t value_count, uint64_t s) {
    // Writes the child mask, an all-zero value mask of the same size, the metadata byte and then
    // value_count zero tiles of s bytes each; an upper node of FLOAT tiles takes 32768 · 4 =
    // 131072 zero bytes.
    return vdb_write_bytes(out, child_mask.data(), child_mask.size_bytes()) &&
           vdb_write_zeros(out, child_mask.size_bytes()) && vdb_write_value(out, NO_MASK_AND_ALL_VALS) &&
           vdb_write_zeros(out, value_count * s);
}

bool write_tree(Vdb_Output* out, const Grid* grid) {
    const uint64_t s = grid_value_bytes(grid->type);
    // The background is written as zero 32-bit floats even for half grids.
    const uint32_t background_floats = grid_type_is_vec3(grid->type) ? 3 : 1;
    uint32_t child_count = 0;
    // Must match the number of non-null slots the loops below write.
    for (const Upper_Node* node : grid->nodes) child_count += node ? 1 : 0;

    if (!vdb_write_value(out, uint32_t{1}) || !vdb_write_zeros(out, background_floats * sizeof(float)) ||
        !vdb_write_value(out, uint32_t{0}) || !vdb_write_value(out, child_count)) {
        return false;
    }

    bool ok = true;
    for (const Upper_Node* upper : grid->nodes) {
        if (!upper) continue;
        // Once ok is false the short-circuit stops all further writes, though the mask walks still
        // run to the end.
        ok = ok && vdb_write_bytes(out, upper->origin, sizeof upper->origin) &&
             write_node_header(out, upper->child_mask, UPPER_CHILDREN, s);
        mask_for_each(upper->child_mask, [&](uint32_t i) {
            const Lower_Node* lower = upper->children[i];
            ok = ok && write_node_header(out, lower->child_mask, LOWER_CHILDREN, s);
            mask_for_each(lower->child_mask, [&](uint32_t j) {
                const Leaf* leaf = lower->children[j];
                // The topology pass gives only each leaf's value mask; its values come in the
                // second pass.
                ok = ok && vdb_write_bytes(out, leaf->value_mask, sizeof leaf->value_mask);
            });
        });
    }
    // The buffers follow in the same order, so a reader pairs them with the leaves.
    for (const Upper_Node* upper : grid->nodes) {
        if (!upper) continue;
        mask_for_each(upper->child_mask, [&](uint32_t i) {
            const Lower_Node* lower = upper->children[i];
            mask_for_each(lower->child_mask, [&](uint32_t j) {
                const Leaf* leaf = lower->children[j];
                // Each leaf buffer repeats its value mask, then the metadata byte, then
                // LEAF_VOXELS · s bytes, 1024 for a FLOAT_HALF leaf.
                ok = ok && vdb_write_bytes(out, leaf->value_mask, sizeof leaf->value_mask) &&
                     vdb_write_value(out, NO_MASK_AND_ALL_VALS) &&
                     vdb_write_bytes(out, leaf->values.data(), LEAF_VOXELS * s);
            });
        });
    }
    return ok;
}

bool write_grid(Vdb_Output* out, const Volume* volume, const Grid* grid) {
    if (!vdb_write_string(out, grid->name) || !vdb_write_string(out, grid_tree_type_name(grid->type)) ||
        !vdb_write_string(out, "")) {
        return false;
    }
    // Points past the three int64 fields written here, at the uint32 that follows them.
    const auto grid_position = static_cast<int64_t>(vdb_output_offset(out) + 24);
    if (!vdb_write_value(out, grid_position) || !vdb_write_value(out, int64_t{0})) return false;
    // Offset of the end field, which holds 0 until it is patched after the tree is written.
    const uint64_t end_field = vdb_output_offset(out);
    if (!vdb_write_value(out, int64_t{0}) || !vdb_write_value(out, uint32_t{0})) return false;

    if (!write_metadata(out, volume, grid, grid_type_is_half(grid->type)) ||
        !write_transform(out, grid->transform) || !write_tree(out, grid) || !vdb_output_flush(out)) {
        return false;
    }

    // Patch the end position now that it is known.
    const uint64_t end = vdb_output_offset(out);
    std::optional<uint64_t> size = vfsys::stream_size(out->stream);
    // Refuses to patch when the end field or the end lies beyond the stream's size.
    if (!size || end_field + sizeof(int64_t) > *size || end > *size) return false;
    const auto end_value = static_cast<int64_t>(end);
    out->stream->position = end_field;
    bool patched = stream_write_here(out->stream, &end_value, sizeof end_value);
    // Restores the position so the next grid is written after this one.
    out->stream->position = end;
    return patched;
}

}  // namespace

bool volume_write(Context*, vfsys::Stream stream, void* data, uint64_t) {
    const auto* volume = static_cast<const Volume*>(data);
    if (!volume) return false;

    Vdb_Output out;
    vdb_output_init(&out, stream);
    char uuid[36];
    make_uuid(uuid);
    // Grids are written in list order; a failure stops at once and leaves a partial file.
    const auto grid_count = static_cast<int32_t>(volume->grids.size());
    if (!vdb_write_value(&out, VDB_MAGIC) || !vdb_write_value(&out, VDB_FILE_VERSION) ||
        !vdb_write_value(&out, LIBRARY_MAJOR) || !vdb_write_value(&out, LIBRARY_MINOR) ||
        !vdb_write_value(&out, uint8_t{0}) || !vdb_write_bytes(&out, uuid, sizeof uuid) ||
        !vdb_write_value(&out, uint32_t{0}) || !vdb_write_value(&out, grid_count)) {
        return false;
    }
    for (const Grid* grid : volume->grids) {
        if (!write_grid(&out, volume, grid)) return false;
    }
    return vdb_output_flush(&out);
}

void* volume_clone(Context*, void* data, uint64_t flags) {
    // Returns the same record rather than a copy and clears owned so volume_free_untyped will not
    // free it; nil when bit 0 of flags is clear or data is nil.
    if (!(flags & 1) || !data) return nullptr;
    static_cast<Volume*>(data)->owned = false;
    return data;
}

}  // namespace assetry
