/*
 * Helpers for the VDB tests. Vdb_Files mounts the host file system, so volume_write and
 * volume_read run over real files in a temporary folder. fill_grid builds a grid's upper, lower
 * and leaf levels from a voxel list and then updates each leaf's bounds, and active_voxels walks
 * the same levels back into a list; both convert values with store_value and load_value according
 * to the grid's value type. sample_volume combines these into a five-grid volume for round trips.
 * Bytes, vdb_header and vdb_grid_prologue assemble file bytes by hand, which read_bytes can pass
 * to the reader.
 */
#pragma once
// Shared by the VDB tests: files through a sys mount, volumes built from voxel lists,
// captured log lines and a builder for hand-made VDB bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "assetry/half.h"
#include "assetry/vdb.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/stream.h"

namespace assetry::vdb_testing {

// A sys mount over a fresh folder; volumes written and read through streams.
struct Vdb_Files {
    testsupport::Temp_Dir dir;
    vfsys::Context fs;

    // The mount is stored in fs.sys_mount and removed by the destructor; it allows both reading
    // and writing.
    Vdb_Files() {
        fs.sys_mount = vfsys::mount(&fs, "sys", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE},
                                    &vfsys::sys_operations, {});
    }
    ~Vdb_Files() { vfsys::unmount(&fs, fs.sys_mount); }

    std::string path(const std::string& name) const { return dir.file(name); }

    bool write(const std::string& path, Volume* volume) {
        vfsys::Stream s = vfsys::stream_open_file(
            &fs, path,
            {vfsys::Stream_Flag::WRITE, vfsys::Stream_Flag::CREATE, vfsys::Stream_Flag::REMOVE_ON_FAILURE},
            vfsys::Cache_Policy{4096, 256});
        if (!s) return false;
        bool ok = volume_write(nullptr, s, volume, 0);
        // The stream is closed even when volume_write fails; the result is true only if both the
        // write and the close succeed.
        return vfsys::stream_close(s) && ok;
    }

    // The read volume (free it with volume_free), or nullptr.
    Volume* read(const std::string& path) {
        vfsys::Stream s = vfsys::stream_open_file(&fs, path, {vfsys::Stream_Flag::READ}, vfsys::Cache_Policy{4096, 256});
        if (!s) return nullptr;
        void* out = nullptr;
        bool ok = volume_read(nullptr, s, 0, &out);
        vfsys::stream_close(s);
        // The reader's result and its output must agree: true with a volume, or false with
        // nullptr.
        EXPECT_EQ(ok, out != nullptr);
        return static_cast<Volume*>(out);
    }

    // Each call overwrites the same bytes.vdb in the folder and then reads it like any other file.
    Volume* read_bytes(const std::string& bytes) {
        std::string p = path("bytes.vdb");
        EXPECT_TRUE(testsupport::write_file(p, bytes));
        return read(p);
    }
};

// Frees the held volume when it leaves scope. It must not be copied, since every copy would free
// the same volume.
struct Owned_Volume {
    Volume* v;
    explicit Owned_Volume(Volume* volume) : v(volume) {}
    ~Owned_Volume() { volume_free(v); }
    Volume* operator->() const { return v; }
};

using testsupport::Log_Capture;

// A position in grid index space with up to three value components; scalar grids use v[0] only.
struct Voxel {
    int64_t x, y, z;
    float v[3];
};

// Stores one voxel value in the grid's width.
inline void store_value(uint8_t* at, Grid_Value_Type type, const float (&v)[3]) {
    // Vector types store three components and scalars one. Halves take 2 bytes each and floats 4,
    // so a VEC3_HALF value fills 6 bytes.
    int n = grid_type_is_vec3(type) ? 3 : 1;
    for (int c = 0; c < n; ++c) {
        if (grid_type_is_half(type)) {
            uint16_t h = float_to_half(v[c]);
            std::memcpy(at + 2 * c, &h, 2);
        } else {
            std::memcpy(at + 4 * c, &v[c], 4);
        }
    }
}

inline void load_value(const uint8_t* at, Grid_Value_Type type, float (&v)[3]) {
    int n = grid_type_is_vec3(type) ? 3 : 1;
    // All three components are zeroed first, so a scalar voxel comes back with v[1] and v[2] at 0.
    for (int c = 0; c < 3; ++c) v[c] = 0;
    for (int c = 0; c < n; ++c) {
        if (grid_type_is_half(type)) {
            uint16_t h;
            std::memcpy(&h, at + 2 * c, 2);
            v[c] = half_to_float(h);
        } else {
            std::memcpy(&v[c], at + 4 * c, 4);
        }
    }
}

// Sets the voxels active with their values, then counts every leaf once.
inline void fill_grid(Grid* grid, const std::vector<Voxel>& voxels) {
    // Bytes per voxel value, which is the stride between voxels in a leaf's value buffer.
    const uint64_t s = grid_value_bytes(grid->type);
    for (const Voxel& vx : voxels) {
        // Each voxel's upper node must be found in the grid; a nullptr ends fill_grid through the
        // failed assertion.
        Upper_Node* upper = grid_find_node(grid, vx.x, vx.y, vx.z);
        ASSERT_NE(upper, nullptr);
        Lower_Node* lower = node_find_child(upper, upper_child_index(vx.x, vx.y, vx.z));
        Leaf* leaf = leaf_new(lower, lower_child_index(vx.x, vx.y, vx.z), grid);
        uint32_t i = leaf_voxel_index(vx.x, vx.y, vx.z);
        // Marks the voxel active and writes its value at offset i times the value width.
        mask_set(leaf->value_mask, i);
        store_value(leaf->values.data() + i * s, grid->type, vx.v);
    }
    // Once every voxel is in, each existing leaf's bounds are updated exactly once, with the
    // leaf's origin recomputed from the child indices.
    for (Upper_Node* upper : grid->nodes) {
        if (!upper) continue;
        mask_for_each(upper->child_mask, [&](uint32_t i) {
            Lower_Node* lower = upper->children[i];
            mask_for_each(lower->child_mask, [&](uint32_t j) {
                // The upper child index i packs x, y and z in five bits each (x highest), each
                // step 128 voxels; the lower index j packs four bits each, each step 8 voxels.
                // Example: a voxel at x = 130 under origin 0 has x part 1 in i and 0 in j, so its
                // leaf starts at 128 and is passed as 16.
                int64_t x = upper->origin[0] + 128 * ((i >> 10) & 31) + 8 * ((j >> 8) & 15);
                int64_t y = upper->origin[1] + 128 * ((i >> 5) & 31) + 8 * ((j >> 4) & 15);
                int64_t z = upper->origin[2] + 128 * (i & 31) + 8 * (j & 15);
                leaf_update_bounds(lower->children[j], grid, x / 8, y / 8, z / 8);
            });
        });
    }
}

// Every active voxel of a grid as (x, y, z, value), in tree order.
inline std::vector<Voxel> active_voxels(const Grid* grid) {
    std::vector<Voxel> out;
    const uint64_t s = grid_value_bytes(grid->type);
    for (const Upper_Node* upper : grid->nodes) {
        if (!upper) continue;
        mask_for_each(upper->child_mask, [&](uint32_t i) {
            const Lower_Node* lower = upper->children[i];
            mask_for_each(lower->child_mask, [&](uint32_t j) {
                const Leaf* leaf = lower->children[j];
                mask_for_each(leaf->value_mask, [&](uint32_t k) {
                    Voxel v{};
                    // Within a leaf the index k keeps x in its top three bits, y in the middle
                    // three and z in the low three, e.g. k = 73 is offset (1, 1, 1).
                    v.x = upper->origin[0] + 128 * ((i >> 10) & 31) + 8 * ((j >> 8) & 15) + (k >> 6);
                    v.y = upper->origin[1] + 128 * ((i >> 5) & 31) + 8 * ((j >> 4) & 15) + ((k >> 3) & 7);
                    v.z = upper->origin[2] + 128 * (i & 31) + 8 * (j & 15) + (k & 7);
                    load_value(leaf->values.data() + k * s, grid->type, v.v);
                    out.push_back(v);
                });
            });
        });
    }
    return out;
}

// The dimensions given to every sample grid; the OpenVDB test expects them back as
// original_texture_resolution metadata.
constexpr Grid_Dims DIMS = {64, 32, 16};

// A volume of the four value types with three kinds of transform, an empty grid and a
// flat one.
inline Volume* sample_volume() {
    // Timestep 12, time 0.25 and version string "2.5.7", which the OpenVDB test reads back from
    // each grid's metadata.
    Volume* volume = volume_new(12, 0.25f, "2.5.7");
    // Row 3 of each transform holds the translation and the first three rows the linear part,
    // matching how the OpenVDB test compares them.
    Grid_Transform uniform = {{0.1, 0, 0, 0}, {0, 0.1, 0, 0}, {0, 0, 0.1, 0}, {1, 2, 3, 1}};
    Grid_Transform scaled = {{0.5, 0, 0, 0}, {0, 0.25, 0, 0}, {0, 0, 2, 0}, {-1, 0, 4, 1}};
    const double c = std::cos(0.3), s = std::sin(0.3);
    Grid_Transform rotated = {{c, s, 0, 7}, {-s, c, 0, 7}, {0, 0, 1, 7}, {10, 20, 30, 7}};

    Grid* density = volume_add_grid(volume, "density", Grid_Value_Type::FLOAT_HALF, GRID_CLASS_FOG_VOLUME, DIMS, uniform);
    // Includes a voxel far from the others, in another part of the tree, and 65504, the largest
    // finite half.
    fill_grid(density, {{5, 6, 7, {0.5f}}, {5, 6, 8, {1.25f}}, {4100, 10, 8000, {-3.0f}}, {130, 0, 0, {65504.0f}}});
    Grid* temperature = volume_add_grid(volume, "temperature", Grid_Value_Type::FLOAT, GRID_CLASS_UNKNOWN, DIMS, rotated);
    // Covers a tiny value, the corner (8191, 8191, 8191) and negative zero, which the bitwise
    // comparisons tell apart from 0.
    fill_grid(temperature, {{0, 0, 0, {1e-7f}}, {8191, 8191, 8191, {123.456f}}, {1000, 2000, 3000, {-0.0f}}});
    Grid* velocity = volume_add_grid(volume, "velocity", Grid_Value_Type::VEC3_HALF, GRID_CLASS_STAGGERED, DIMS, scaled);
    fill_grid(velocity, {{9, 9, 3, {1, -2, 3}}, {20, 1, 3, {0.5f, 0.25f, -0.125f}}});  // flat: z = 3 only
    Grid* flow = volume_add_grid(volume, "flow", Grid_Value_Type::VEC3, 9, DIMS, uniform);
    std::vector<Voxel> block;
    // The 600 voxels fill a 20 x 6 x 5 block with x = i % 20, y = (i / 20) % 6 and z = i / 120, so
    // x crosses leaf boundaries.
    for (int i = 0; i < 600; ++i) block.push_back({i % 20, (i / 20) % 6, i / 120, {float(i), float(-i), 0.5f * i}});
    fill_grid(flow, block);
    // It has no voxels and so no leaves; like the flat velocity grid, it gets no bounding-box
    // metadata.
    volume_add_grid(volume, "empty", Grid_Value_Type::FLOAT, GRID_CLASS_LEVEL_SET, DIMS, uniform);
    return volume;
}

// Little-endian bytes of a hand-made file.
struct Bytes {
    std::string b;
    template <typename T>
    Bytes& put(const T& v) {
        b.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    Bytes& str(std::string_view s) {
        // A string is a 32-bit length followed by the characters without a terminator, e.g.
        // "density" takes 4 + 7 bytes.
        put(static_cast<uint32_t>(s.size()));
        b.append(s);
        return *this;
    }
    Bytes& raw(std::string_view s) {
        b.append(s);
        return *this;
    }
    Bytes& zeros(size_t n) {
        b.append(n, '\0');
        return *this;
    }
};

// Header of a file with `grid_count` grids and no file metadata.
inline Bytes vdb_header(uint32_t grid_count, uint32_t version = 224) {
    Bytes f;
    // Version defaults to 224 and can be varied per test.
    f.put(uint64_t{0x56444220}).put(version).put(uint32_t{10}).put(uint32_t{0}).put(uint8_t{1});
    // A 36-character fixed field, then a zero and the grid count, close the header.
    f.raw("0123456789abcdef0123456789abcdef0123").put(uint32_t{0}).put(grid_count);
    return f;
}

// A grid's fields up to its tree: name, type, no parent, positions, compression flags,
// no metadata and a uniform scale map.
inline void vdb_grid_prologue(Bytes& f, std::string_view name, std::string_view type, uint32_t compression,
                              std::string_view map = "UniformScaleMap", double scale = 0.5) {
    // Name, type and an empty parent string, three 64-bit zero positions, then the compression
    // flags.
    f.str(name).str(type).str("").put(int64_t{0}).put(int64_t{0}).put(int64_t{0}).put(compression);
    f.put(uint32_t{0}).str(map);
    // Fifteen doubles follow the map name: the first three are `scale`, the rest 1.0.
    for (int i = 0; i < 15; ++i) f.put(i < 3 ? scale : 1.0);
}

}  // namespace assetry::vdb_testing
