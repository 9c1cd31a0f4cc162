/*
 * Uploads the vectors of the one vector-field force node into the simulator's Vector_Field
 * texture. setup_vector_field compares an FNV-1 hash of the file name and the node's vectors hash
 * with the pair stored in the context. On a change it checks the grid with vector_field_fits
 * against the GL 3D-texture limit, resizes the texture when it is allocated and uploads the
 * vectors.
 */
#include "fumorant2/setup/vector_field_upload.h"

#include <epoxy/gl.h>

#include <limits>
#include <span>

#include "fumorant2/nodes/node_force_vector_field.h"
#include "fumorant2/setup/chain_uploads.h"
#include "fumorant2/setup/setup_hash.h"
#include "fumorant2/simulator/texture_access.h"
#include "graph/walks.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

// Sides are multiplied as unsigned 64-bit values; a count of 0 passes for any valid grid, so the
// texture can be resized without data.
bool vector_field_fits(std::array<int64_t, 3> num, size_t count, int64_t max_side) {
    uint64_t voxels = 1;
    for (int64_t side : num) {
        if (side < 1 || side > max_side) return false;
        voxels *= uint64_t(side);
    }
    return count == 0 || count == voxels;
}

namespace {

// Before the texture is allocated, GL is not queried and the only limit is the int32 maximum; once
// it is allocated, the driver's GL_MAX_3D_TEXTURE_SIZE applies.
int64_t max_3d_texture_side(const fs::Context& sim) {
    if (!chain_allocated(sim, fs::Texture_Name::Vector_Field)) return std::numeric_limits<int32_t>::max();
    GLint side = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &side);
    return side;
}

}  // namespace

void setup_vector_field(fs::Context& sim, graph::Context& root) {
    auto* field = graph::find_unique_node_of_type<nodes::Node_Force_Vector_Field>(&root);
    if (!field) return;
    fs::Vector_Field_Data& vf = sim.sim_ctx.vf_data;
    const uint64_t name_hash = fnv1_bytes(fnv1_offset_basis, std::as_bytes(std::span(field->filename)));
    const auto vectors_hash = uint64_t(field->vectors_hash);
    if (name_hash == vf.filename_hash && vectors_hash == vf.vectors_hash) return;
    runtime::log_debug("VF Content changed, swapping content.");
    // The hashes are stored before the size check, so a refused field logs its error once and is
    // not tried again until its name or vectors change.
    vf.filename_hash = name_hash;
    vf.vectors_hash = vectors_hash;

    const std::array<int64_t, 3> num = {int64_t(field->num[0]), int64_t(field->num[1]), int64_t(field->num[2])};
    if (!vector_field_fits(num, field->vectors.size(), max_3d_texture_side(sim))) {
        runtime::log_error("Vector field \"{}\" of {} x {} x {} voxels with {} vectors cannot be uploaded",
                           field->filename, num[0], num[1], num[2], field->vectors.size());
        return;
    }
    const std::array<uint32_t, 3> size = {uint32_t(num[0]), uint32_t(num[1]), uint32_t(num[2])};
    // An unallocated texture is only checked, not resized, and the upload follows only when the
    // node holds vectors.
    if (chain_allocated(sim, fs::Texture_Name::Vector_Field))
        fs::texture_change_size(sim, fs::Texture_Name::Vector_Field, size[0], size[1], size[2]);
    if (!field->vectors.empty())
        upload_and_hash(sim, fs::Texture_Name::Vector_Field, 0, size, std::as_bytes(std::span(field->vectors)));
}

}  // namespace fumorant2
