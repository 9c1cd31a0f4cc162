/*
 * Exports the GPU particle pool as one frame of a particle archive. read_pool copies the whole
 * pool out of its storage buffer, and dump_particles keeps the indices of particles with a
 * positive lifetime. fill_sample then writes their ids, positions, velocities and the optional
 * properties the node selected, transformed by the node's axis change and the linked import
 * inverse. The sample and the writer live on the node. In per-frame mode a writer is opened and
 * closed around each frame; in single-file mode the open writer is reused and the frame index is
 * the count of frames already exported.
 */
#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "assetry/half.h"
#include "fumorant2/export/export.h"
#include "fumorant2/export/export_dumps.h"
#include "fumorant2/export/import_inverse.h"
#include "fumorant2/export/particles_writer.h"
#include "spanprof/spanprof.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/gpu_particle_records.h"
#include "runtime/log.h"

namespace fumorant2 {

namespace fs = fumorant_simulator;

namespace {

using alembic::Particles_Property;

// Texture fetch, buffer update, shader storage and query buffer: the simulation's
// compute passes on the pool are done before it is read, and nothing reads ahead of it.
constexpr GLbitfield pool_barrier = GL_TEXTURE_FETCH_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT |
                                    GL_SHADER_STORAGE_BARRIER_BIT | GL_QUERY_BUFFER_BARRIER_BIT;
static_assert(pool_barrier == 0xA208);

// A negative pool_size becomes 0. An empty pool or a missing buffer returns an empty vector
// without touching GL, and then no particle counts as alive.
std::vector<fs::GPU_particle> read_pool(const fs::GPU_Particles_Context& particles) {
    std::vector<fs::GPU_particle> pool(size_t(std::max<int64_t>(particles.pool_size, 0)));
    if (pool.empty() || particles.ssbo == 0) return {};
    glMemoryBarrier(pool_barrier);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, particles.ssbo);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, GLsizeiptr(pool.size() * sizeof(fs::GPU_particle)), pool.data());
    glMemoryBarrier(pool_barrier);
    return pool;
}

// Velocity, color, density and size are packed two halves per 32-bit word: the low 16 bits hold
// the first value and the high 16 bits the second.
float low_half(uint32_t word) { return assetry::half_to_float(uint16_t(word & 0xFFFF)); }
float high_half(uint32_t word) { return assetry::half_to_float(uint16_t(word >> 16)); }

// How a particle's position or velocity is written in the node's axes; x always stays x.
// Particles live in world axes, not in the grid's, so this is not the volume export's change.
Mat4d axis_change(fs::CoordinateSystem system) {
    // The matrices are column-major, as apply reads them. For Y_Up_Right_Handed, a world point
    // (1,2,3) becomes (1,-2,-3); for Z_Up_Left_Handed, y and z swap, giving (1,3,2).
    switch (system) {
        case fs::CoordinateSystem::Y_Up_Left_Handed: return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
        case fs::CoordinateSystem::Y_Up_Right_Handed: return {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
        case fs::CoordinateSystem::Z_Up_Left_Handed: return {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
        case fs::CoordinateSystem::Z_Up_Right_Handed: return {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    }
    // Reached only for a value outside the four cases, which then exports world axes unchanged.
    return mat4_identity();
}

struct Export_Matrix {
    float m[16];
    // A column-major product: w = 1 keeps the translation for positions, and w = 0 drops it for
    // velocities, so directions are only rotated and scaled.
    alembic::Float3 apply(float x, float y, float z, float w) const {
        return {m[0] * x + m[4] * y + m[8] * z + m[12] * w, m[1] * x + m[5] * y + m[9] * z + m[13] * w,
                m[2] * x + m[6] * y + m[10] * z + m[14] * w};
    }
};

Export_Matrix export_matrix(nodes::Node_Export_Particles* node) {
    // With no linked import inverse the object transform is identity; the axis change is the left
    // operand of the product.
    const Mat4d object = linked_import_inverse(node).value_or(mat4_identity());
    const Mat4d m = mat4_multiply(axis_change(node->coordinate_system), object);
    Export_Matrix out;
    for (size_t i = 0; i < 16; ++i) out.m[i] = float(m[i]);
    return out;
}

void fill_sample(alembic::Particles_Sample& sample, const std::vector<fs::GPU_particle>& pool,
                 const std::vector<size_t>& alive, const Export_Matrix& m) {
    // The sample is sized to the alive count, so k runs over alive particles only and dead pool
    // slots are skipped. The velocity's z sits in the low half of velocityz_fuel.
    alembic::particles_resize_sample(&sample, alive.size());
    const alembic::Particles_Properties used = sample.properties;
    for (size_t k = 0; k < alive.size(); ++k) {
        const fs::GPU_particle& p = pool[alive[k]];
        sample.ids[k] = p.id;
        sample.positions[k] = m.apply(p.position[0], p.position[1], p.position[2], 1);
        sample.velocities[k] = m.apply(low_half(p.velocity_xy), high_half(p.velocity_xy), low_half(p.velocityz_fuel), 0);
        if (used.has(Particles_Property::COLORS))
            sample.colors[k] = {low_half(p.color_xy), high_half(p.color_xy), low_half(p.color_zw)};
        // Density is the high half of color_zw, whose low half holds the color's third channel.
        if (used.has(Particles_Property::DENSITIES)) sample.densities[k] = high_half(p.color_zw);
        if (used.has(Particles_Property::AGES)) sample.ages[k] = p.lifetime;
        if (used.has(Particles_Property::SIZES)) sample.sizes[k] = low_half(p.size_timeoffset);
    }
}

// The custom names of the properties the node writes; the others take the defaults.
Particles_Property_Names property_names(const nodes::Node_Export_Particles& node) {
    const alembic::Particles_Properties used = node.sample.properties;
    auto name = [&](Particles_Property property, const std::string& custom) {
        // An unused property gets an empty name, so a custom name set on an unselected property
        // never reaches the writer.
        return used.has(property) ? custom : std::string{};
    };
    return {name(Particles_Property::COLORS, node.export_colors_custom_name),
            name(Particles_Property::DENSITIES, node.export_densities_custom_name),
            name(Particles_Property::AGES, node.export_ages_custom_name),
            name(Particles_Property::SIZES, node.export_sizes_custom_name)};
}

}  // namespace

bool dump_particles(Export_Context* ctx, fs::Context* simulator, nodes::Node_Export_Particles* node) {
    const spanprof::Zone zone("Export: Dump Particles");
    // Without a simulator nothing is read and no frame is counted.
    if (simulator == nullptr) return false;
    const std::vector<fs::GPU_particle> pool = read_pool(simulator->gpu_particles_ctx);
    std::vector<size_t> alive;
    for (size_t i = 0; i < pool.size(); ++i)
        if (pool[i].lifetime > 0) alive.push_back(i);
    const Export_Matrix m = export_matrix(node);

    // In per-frame mode each frame opens its own writer, numbered by the current count.
    // Single-file mode relies on the archive opened when the run started.
    if (!node->single_file &&
        !open_particles_writer(ctx, node, node->sample.properties, property_names(*node), node->num_exported_frames))
        return false;
    fill_sample(node->sample, pool, alive, m);

    // An unlabeled node writes its object under the name "particles".
    const std::string object = node->label.empty() ? "particles" : node->label;
    // A single file stores every frame under its own index counted from 0; a per-frame file holds
    // only index 0.
    const uint32_t index = node->single_file ? uint32_t(node->num_exported_frames) : 0;
    // A sample that is not written whole is a failed frame, not one counted as exported.
    const bool written = alembic::particles_write_frame(&node->writer, object, node->sample, index);
    if (!written) runtime::log_error("Cannot write particle frame {} of \"{}\"", node->num_exported_frames, object);
    // The per-frame writer is closed even after a failed write, so no file stays open. The counter
    // only advances after a complete write.
    if (!node->single_file) alembic::particles_close_writer(&node->writer);
    if (!written) return false;
    node->num_exported_frames += 1;
    return true;
}

}  // namespace fumorant2
