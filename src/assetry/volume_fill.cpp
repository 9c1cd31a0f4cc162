// Tree-fill jobs: each turns one 8^3 block of a GPU read-back into a free-standing
// leaf. The export inserts the leaves into their grids once every job has finished.

#include <algorithm>
#include <cstring>

#include "assetry/volume.h"
#include "assetry/half.h"

namespace assetry {

namespace {

constexpr int64_t TEXEL_BYTES = 8;  // four halves

uint16_t load_half(std::span<const uint8_t> texels, int64_t texel, int64_t component) {
    uint16_t h;
    std::memcpy(&h, texels.data() + texel * TEXEL_BYTES + component * 2, sizeof h);
    return h;
}

void store_halves(Leaf* leaf, uint32_t index, const uint16_t* halves, size_t count) {
    std::memcpy(leaf->values.data() + index * count * sizeof(uint16_t), halves, count * sizeof(uint16_t));
}

// Walks the block clipped to the source's extents and calls write(texel, grid
// position) for every voxel, marking it active when write answers true.
template <typename Write>
void fill_block(Tree_Fill_Job* job, Grid* grid, const int64_t (&size)[3], std::span<const uint8_t> texels,
                Write&& write) {
    Tree_Fill_Source* src = job->source;
    Leaf* leaf = grid ? leaf_alloc(grid) : nullptr;
    job->leaf = leaf;

    // A block outside the read-back, a short texel buffer or a bad axis choice
    // leaves the leaf empty rather than reading past the buffer.
    bool usable = leaf && job->x >= 0 && job->y >= 0 && job->z >= 0 && size[0] >= 0 && size[1] >= 0 &&
                  size[2] >= 0 && src->axis[0] < 3 && src->axis[1] < 3 && src->axis[2] < 3 &&
                  static_cast<uint64_t>(size[0] * size[1] * size[2] * TEXEL_BYTES) <= texels.size();
    if (usable) {
        const int64_t n[3] = {std::min<int64_t>(8, size[0] - job->x), std::min<int64_t>(8, size[1] - job->y),
                              std::min<int64_t>(8, size[2] - job->z)};
        for (int64_t k = 0; k < n[2]; ++k) {
            for (int64_t j = 0; j < n[1]; ++j) {
                int64_t y_src = src->flip_y ? size[1] - 1 - (job->y + j) : job->y + j;
                for (int64_t i = 0; i < n[0]; ++i) {
                    int64_t texel = ((job->z + k) * size[1] + y_src) * size[0] + job->x + i;
                    const int64_t local[3] = {i, j, k};
                    const int64_t p[3] = {local[src->axis[0]], local[src->axis[1]], local[src->axis[2]]};
                    uint32_t index = leaf_voxel_index(p[0], p[1], p[2]);
                    if (!write(texel, index)) continue;
                    mask_set(leaf->value_mask, index);
                    for (int a = 0; a < 3; ++a) {
                        leaf->bbox_min[a] = std::min(leaf->bbox_min[a], static_cast<int32_t>(p[a]));
                        leaf->bbox_max[a] = std::max(leaf->bbox_max[a], static_cast<int32_t>(p[a]));
                    }
                    ++leaf->active_count;
                }
            }
        }
    }

    taskpool::Lock_Guard held(src->done.mutex);
    --src->pending;
    src->done.cond.signal();
}

// The velocity in grid axes: (V[axis[0]], V[axis[1]], V[axis[2]]), y negated when
// the source is mirrored.
void load_velocity(const Tree_Fill_Source* src, int64_t texel, uint16_t (&out)[3]) {
    uint16_t v[3];
    for (int c = 0; c < 3; ++c) v[c] = load_half(src->velocity_texels, texel, c);
    if (src->flip_y) v[1] ^= 0x8000;
    for (int a = 0; a < 3; ++a) out[a] = v[src->axis[a]];
}

// The jobs write halves only; a grid of another width gets no leaf.
Grid* half_grid(Grid* grid, Grid_Value_Type type) { return grid && grid->type == type ? grid : nullptr; }

}  // namespace

void tree_fill_scalar(void* data, int64_t) {
    auto* job = static_cast<Tree_Fill_Job*>(data);
    Tree_Fill_Source* src = job->source;
    int64_t c = job->channel;
    Grid* grid = c >= 0 && c < 4 ? half_grid(src->scalar_grids[c], Grid_Value_Type::FLOAT_HALF) : nullptr;
    float offset = grid ? half_to_float(src->offset[c]) : 0;
    float scale = grid ? half_to_float(src->scale[c]) : 0;
    fill_block(job, grid, src->scalar_size, src->scalar_texels, [&](int64_t texel, uint32_t index) {
        float v = half_to_float(load_half(src->scalar_texels, texel, c));
        if (v <= offset) return false;  // written this way so that NaN counts as active
        uint16_t stored = float_to_half(half_to_float(float_to_half(v - offset)) * scale);
        store_halves(job->leaf, index, &stored, 1);
        return true;
    });
}

void tree_fill_vec3(void* data, int64_t) {
    auto* job = static_cast<Tree_Fill_Job*>(data);
    Tree_Fill_Source* src = job->source;
    fill_block(job, half_grid(src->velocity_grid, Grid_Value_Type::VEC3_HALF), src->velocity_size, src->velocity_texels,
               [&](int64_t texel, uint32_t index) {
                   uint16_t v[3];
                   load_velocity(src, texel, v);
                   store_halves(job->leaf, index, v, 3);
                   return true;
               });
}

void tree_fill_velocity_component(void* data, int64_t) {
    auto* job = static_cast<Tree_Fill_Job*>(data);
    Tree_Fill_Source* src = job->source;
    int64_t c = job->channel;
    Grid* grid =
        c >= 0 && c < 3 ? half_grid(src->velocity_component_grids[c], Grid_Value_Type::FLOAT_HALF) : nullptr;
    fill_block(job, grid, src->velocity_size, src->velocity_texels, [&](int64_t texel, uint32_t index) {
        uint16_t v[3];
        load_velocity(src, texel, v);
        store_halves(job->leaf, index, &v[c], 1);
        return true;
    });
}

}  // namespace assetry
