#pragma once
// Particle caches as Alembic archives: each particle system is a transform object
// holding a points object, with one sample per frame of bounds, ids, positions,
// velocities and the optional colours, densities, ages and sizes. The hierarchy and
// every frame's slots are written at open; frames are then appended in any order; the
// close stamps the archive complete.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assetry/abc/writer.h"
#include "vfsys/bit_set.h"
#include "vfsys/stream.h"

namespace alembic {

enum class Particles_Property : uint8_t {
    COLORS = 0,
    DENSITIES = 1,
    AGES = 2,
    SIZES = 3,
};
using Particles_Properties = vfsys::Bit_Set<Particles_Property>;

// One particle system to write. An empty attribute name selects the default:
// "texture", "density", "age", "size".
struct Particles_System {
    std::string name{};
    Particles_Properties properties{};
    std::string colors_name{};
    std::string densities_name{};
    std::string ages_name{};
    std::string sizes_name{};
};

// The per-frame properties of one system; null when not created.
struct Particles_Writer_Properties {
    Writer_Property* bounds_prop = nullptr;
    Writer_Property* ids_prop = nullptr;
    Writer_Property* positions_prop = nullptr;
    Writer_Property* velocities_prop = nullptr;
    Writer_Property* colors_prop = nullptr;
    Writer_Property* densities_prop = nullptr;
    Writer_Property* ages_prop = nullptr;
    Writer_Property* sizes_prop = nullptr;
};

// A default-constructed writer is closed.
struct Particles_Writer {
    vfsys::Context* vfsys_ctx = nullptr;
    Writer writer;
    vfsys::Stream stream = nullptr;  // also the embedded writer's target
    std::unordered_map<std::string, Particles_Writer_Properties> particles;
    // The open succeeded and no frame failed since: only then is the archive stamped
    // complete at close; otherwise the close removes the file.
    bool complete = false;
};

using Float3 = std::array<float, 3>;

// One frame of one particle system. Lists of unused attributes stay empty.
struct Particles_Sample {
    std::vector<uint64_t> ids;
    std::vector<Float3> positions;
    std::vector<Float3> velocities;
    std::vector<Float3> colors;
    std::vector<float> densities;
    std::vector<float> ages;
    std::vector<float> sizes;
    Particles_Properties properties;  // which optional lists are in use
};

// Creates the file (removed again if the writer fails), writes the header, the time
// samplings (frame_rate, sample_count frames) and the hierarchy of every system with
// all frame slots reserved. False on any failure; the caller then closes the writer.
bool particles_open_writer(Particles_Writer* writer, vfsys::Context* ctx, std::string_view path,
                           double frame_rate, uint32_t sample_count,
                           std::span<const Particles_System> systems);

// Writes frame `index` of the system named `system`: bounds, ids, positions,
// velocities, then the attributes the system has. Every list in use must hold one entry
// per id. Stops at the first failure, which also marks the writer failed.
bool particles_write_frame(Particles_Writer* writer, std::string_view system,
                           const Particles_Sample& sample, uint32_t index);

// The box of a frame: min x, y, z then max x, y, z, taken in f32 with NaN coordinates
// skipped; six zeros without particles.
std::array<double, 6> particles_bounds(std::span<const Float3> positions);

// Stamps a complete archive, closes the stream (removing the file of a writer that
// failed), releases everything and leaves the writer closed. Frames never written
// are first stored as frames without particles, with a warning naming them. A closed
// writer is left as it is.
void particles_close_writer(Particles_Writer* writer);

// Sets ids, positions, velocities and the lists of the sample's attributes to `count`
// entries; new entries are zero.
void particles_resize_sample(Particles_Sample* sample, size_t count);
void particles_destroy_sample(Particles_Sample* sample);

}  // namespace alembic
