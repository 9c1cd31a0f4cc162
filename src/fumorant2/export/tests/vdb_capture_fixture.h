/*
 * Builds Vdb_Capture inputs by hand and reads voxels back out of the built grids. Capture_Builder
 * starts with zeroed buffers: eight bytes (four halves) per voxel, with x fastest, then y, then z,
 * and one mask byte per 8 x 8 x 8 block. Each put writes a half into its voxel and marks that
 * voxel's block, and get() copies the current buffers into the capture it returns. find_grid,
 * leaf_at, leaf_count and voxel_at walk a built grid from its top slot through the upper and lower
 * nodes to a leaf.
 */
#pragma once
// A hand-made VDB capture: voxel buffers laid out like the GPU read-back, with block
// masks marked the way the mask passes mark them (a channel's bit where its magnitude
// is above zero), and lookups of voxels in the built grids.

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "assetry/half.h"
#include "fumorant2/export/vdb_tree_build.h"

namespace fumorant2::vdb_testing {

struct Capture_Builder {
    int64_t scalar[3];
    int64_t velocity[3];
    int64_t upscaling = 0;
    // Voxel buffers use the same layout as the mask: x runs fastest, then y, then z.
    std::vector<uint8_t> data, velocity_data, mask, velocity_mask;
    Vdb_Capture capture;

    Capture_Builder(std::array<int64_t, 3> scalar_size, std::array<int64_t, 3> velocity_size, int64_t up = 0)
        : scalar{scalar_size[0], scalar_size[1], scalar_size[2]},
          velocity{velocity_size[0], velocity_size[1], velocity_size[2]},
          upscaling(up) {
        // Eight bytes per voxel hold four 16-bit halves, so a 16^3 grid takes 4096 * 8 = 32768
        // bytes.
        data.assign(size_t(voxels(scalar) * 8), 0);
        velocity_data.assign(size_t(voxels(velocity) * 8), 0);
        mask.assign(size_t(blocks(scalar, 0) * blocks(scalar, 1) * blocks(scalar, 2)), 0);
        velocity_mask.assign(size_t(blocks(velocity, 0) * blocks(velocity, 1) * blocks(velocity, 2)), 0);
    }

    static int64_t voxels(const int64_t (&s)[3]) { return s[0] * s[1] * s[2]; }
    // Rounds up, so a partial block at the edge still gets a mask byte: 20 voxels give (20 + 7) /
    // 8 = 3 blocks.
    static int64_t blocks(const int64_t (&s)[3], int a) { return (s[a] + 7) / 8; }
    static int64_t block_of(const int64_t (&s)[3], int64_t x, int64_t y, int64_t z) {
        // For a 20 x 12 x 10 grid (3 x 2 x 2 blocks), voxel (16, 8, 8) lands in block ((1 * 2) +
        // 1) * 3 + 2 = 11.
        return ((z / 8) * blocks(s, 1) + y / 8) * blocks(s, 0) + x / 8;
    }

    static void put_half(std::vector<uint8_t>& buf, const int64_t (&s)[3], int64_t x, int64_t y, int64_t z, int c,
                         float v) {
        uint16_t h = assetry::float_to_half(v);
        // Byte offset is the voxel index times 8, plus 2 per channel, so channel 3 uses the last
        // two bytes of the texel.
        std::memcpy(buf.data() + ((z * s[1] + y) * s[0] + x) * 8 + c * 2, &h, 2);
    }

    // One scalar channel (0 density .. 3 flames) of a simulation voxel.
    void put(int64_t x, int64_t y, int64_t z, int channel, float v) {
        put_half(data, scalar, x, y, z, channel, v);
        // Negative values mark the block as well, because only zero leaves the bit clear.
        if (std::fabs(v) > 0) mask[size_t(block_of(scalar, x, y, z))] |= uint8_t(1 << channel);
    }
    // A velocity voxel; its block is marked for export.
    void put_velocity(int64_t x, int64_t y, int64_t z, float vx, float vy, float vz) {
        const float v[3] = {vx, vy, vz};
        for (int c = 0; c < 3; ++c) put_half(velocity_data, velocity, x, y, z, c, v[c]);
        // The block is marked even when all three components are zero.
        velocity_mask[size_t(block_of(velocity, x, y, z))] = 1;
    }

    // Refills the same member on each call, so an earlier returned reference sees the newer
    // buffers; the frame, time and version are fixed so that tests can check them.
    const Vdb_Capture& get() {
        capture.frame = 7;
        capture.time = 0.25f;
        capture.version = "1.2.9";
        for (int a = 0; a < 3; ++a) {
            capture.scalar_size[a] = scalar[a];
            capture.velocity_size[a] = velocity[a];
        }
        capture.upscaling = upscaling;
        capture.mask = mask;
        capture.velocity_mask = velocity_mask;
        capture.data = data;
        capture.velocity_data = velocity_data;
        return capture;
    }
};

// Returns the first grid whose name matches, or null when none does.
inline const assetry::Grid* find_grid(const assetry::Volume* volume, std::string_view name) {
    for (const assetry::Grid* g : volume->grids) {
        if (g->name == name) return g;
    }
    return nullptr;
}

// The leaf holding a grid index position, or nil.
inline const assetry::Leaf* leaf_at(const assetry::Grid* grid, int64_t x, int64_t y, int64_t z) {
    const assetry::Upper_Node* upper = grid->nodes[assetry::grid_slot(x, y, z)];
    if (!upper) return nullptr;
    uint32_t u = assetry::upper_child_index(x, y, z);
    // The upper node's child mask decides whether a lower node exists; without this test
    // children[u] would be read for an absent child.
    if (!assetry::mask_test(upper->child_mask, u)) return nullptr;
    const assetry::Lower_Node* lower = upper->children[u];
    uint32_t l = assetry::lower_child_index(x, y, z);
    return assetry::mask_test(lower->child_mask, l) ? lower->children[l] : nullptr;
}

// Counts leaves by adding the set bits of each lower node's child mask, over every upper node the
// grid holds.
inline size_t leaf_count(const assetry::Grid* grid) {
    size_t n = 0;
    for (const assetry::Upper_Node* upper : grid->nodes) {
        if (!upper) continue;
        assetry::mask_for_each(upper->child_mask, [&](uint32_t i) {
            n += assetry::mask_count(upper->children[i]->child_mask);
        });
    }
    return n;
}

struct Voxel_Value {
    bool active = false;
    uint16_t halves[3] = {};
};

// The voxel at a grid index position; inactive when no leaf holds it.
inline Voxel_Value voxel_at(const assetry::Grid* grid, int64_t x, int64_t y, int64_t z) {
    Voxel_Value out;
    const assetry::Leaf* leaf = leaf_at(grid, x, y, z);
    if (!leaf) return out;
    uint32_t i = assetry::leaf_voxel_index(x, y, z);
    out.active = assetry::mask_test(leaf->value_mask, i);
    // Vec3 grids keep three halves per voxel and the others keep one, so voxel i starts at byte i
    // * n * 2.
    size_t n = assetry::grid_type_is_vec3(grid->type) ? 3 : 1;
    // Scalar grids fill only halves[0], and the other two stay zero. The halves are copied even
    // when the voxel is inactive.
    std::memcpy(out.halves, leaf->values.data() + i * n * 2, n * 2);
    return out;
}

}  // namespace fumorant2::vdb_testing
