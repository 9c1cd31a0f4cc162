// One Alembic sample of the GPU particle pool: which particles, in which axes, under
// which object, at which sample index; read back with our Alembic reader.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assetry/abc/reader.h"
#include "assetry/half.h"
#include "fumorant2/export/export_dumps.h"
#include "fumorant2/export/export_paths.h"
#include "fumorant2/export/tests/export_fixture.h"
#include "fumorant2/simulator/gpu_particle_records.h"
#include "fumorant2/simulator/tests/gl_fixture.h"

namespace fumorant2 {
namespace {

namespace fs = fumorant_simulator;
using alembic::Float3;
using export_test::Export_Fixture;

// Packs two halves into one word: the low value in bits 0 to 15, the high one in bits 16 to 31.
uint32_t half2(float low, float high) {
    return uint32_t(assetry::float_to_half(low)) | uint32_t(assetry::float_to_half(high)) << 16;
}

// A lifetime of 0 marks a dead particle. Size 0.25, fuel 0.75 and colour (0.5, 1, 2, 0.125) are
// the same for every record; the live-particle test expects the colour's fourth half as the
// density and the lifetime as the age.
fs::GPU_particle particle(uint32_t id, Float3 position, Float3 velocity, float lifetime) {
    fs::GPU_particle p;
    p.id = id;
    p.position = position;
    p.velocity_xy = half2(velocity[0], velocity[1]);
    p.velocityz_fuel = half2(velocity[2], 0.75f);
    p.lifetime = lifetime;
    p.size_timeoffset = half2(0.25f, 9);
    p.color_xy = half2(0.5f, 1);
    p.color_zw = half2(2, 0.125f);
    return p;
}

// A particle export over a pool in a storage buffer of our own.
struct Particle_Scene {
    Export_Fixture f;
    GLuint ssbo = 0;

    // The storage is immutable and sized to this pool; GL_DYNAMIC_STORAGE_BIT is what lets replace
    // rewrite it later. The pool size tells the simulator how many records the buffer holds.
    explicit Particle_Scene(const std::vector<fs::GPU_particle>& pool) {
        glCreateBuffers(1, &ssbo);
        glNamedBufferStorage(ssbo, GLsizeiptr(pool.size() * sizeof(fs::GPU_particle)), pool.data(),
                             GL_DYNAMIC_STORAGE_BIT);
        f.sim->gpu_particles_ctx.ssbo = ssbo;
        f.sim->gpu_particles_ctx.pool_size = int64_t(pool.size());
        f.set_output(f.particles, "points_####");
    }
    // The export is cancelled while the buffer still exists; the fixture member outlives this
    // body.
    ~Particle_Scene() {
        export_cancel(&f.ctx);
        glDeleteBuffers(1, &ssbo);
    }
    // The new pool must not be larger than the first one, since the storage cannot grow.
    void replace(const std::vector<fs::GPU_particle>& pool) {
        glNamedBufferSubData(ssbo, 0, GLsizeiptr(pool.size() * sizeof(fs::GPU_particle)), pool.data());
    }
    bool start() {
        f.start({f.particles}, false);
        return f.ctx.state.running;
    }
    // Frame -1 names the single archive of the whole range.
    std::string path(int64_t frame) { return get_export_node_filename(f.ctx.host, f.particles, frame, 0); }
};

// What our reader finds of one object's samples.
struct Read_Sample {
    // Six doubles per sample: the minimum x, y, z, then the maximum.
    std::vector<double> bounds;
    std::vector<uint64_t> ids;
    std::vector<float> positions;
};

// Trailing bytes that do not fill a whole T are dropped; memcpy avoids reading through a
// misaligned pointer and is skipped when empty.
template <typename T>
std::vector<T> values_of(std::span<const uint8_t> bytes) {
    std::vector<T> values(bytes.size() / sizeof(T));
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// The map gives an index into properties; null when the name is absent.
const alembic::Property* find_property(const alembic::Compound_Property_Data& compound, std::string_view name) {
    auto it = compound.property_map.find(name);
    return it == compound.property_map.end() ? nullptr : &compound.properties.at(it->second);
}

// The samples of the archive's one object, which must carry the name.
std::vector<Read_Sample> read_archive(const std::string& path, const std::string& object) {
    const std::string text = testsupport::read_file(path);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    alembic::Archive archive;
    std::vector<Read_Sample> out;
    if (alembic::load_ogawa_archive_from_data(bytes, &archive) != alembic::Error::None) {
        ADD_FAILURE() << "unreadable " << path;
        return out;
    }
    // The top's single child is the transform object, and its first child carries the points under
    // the ".geom" compound.
    if (archive.top->children.size() != 1 || archive.top->children[0].name != object) {
        ADD_FAILURE() << "no single object " << object << " in " << path;
        return out;
    }
    const alembic::Object* xform = archive.top->children[0].object;
    const auto* geom_property = find_property(xform->children[0].object->properties, ".geom");
    const auto& geom = std::get<alembic::Compound_Property_Data>(geom_property->data);
    const auto& bounds = std::get<alembic::Scalar_Property_Data>(find_property(geom, ".selfBnds")->data);
    const auto& ids = std::get<alembic::Array_Property_Data>(find_property(geom, ".pointIds")->data);
    const auto& positions = std::get<alembic::Array_Property_Data>(find_property(geom, "P")->data);
    // One Read_Sample per position sample; bounds and ids must have at least as many samples, or
    // .at throws.
    for (size_t i = 0; i < positions.samples.size(); ++i)
        out.push_back({values_of<double>(bounds.samples.at(i).data), values_of<uint64_t>(ids.samples.at(i).data),
                       values_of<float>(positions.samples.at(i).data)});
    return out;
}

using Dump_Particles = fs::Simulator_Gl_Test;

TEST_F(Dump_Particles, LiveParticlesInTheNodesAxes) {
    // The middle record is dead (lifetime 0), so only ids 7 and 9 are expected.
    const std::vector<fs::GPU_particle> pool = {
        particle(7, {1, 2, 3}, {1, 2, 3}, 4),
        particle(8, {9, 9, 9}, {0, 0, 0}, 0),  // dead
        particle(9, {-1, 0, 0.5f}, {0, -1, 0}, 0.5f),
    };
    // Position and velocity of the first particle are both (1, 2, 3), so one expected vector
    // checks both; for example, Z_Up_Left_Handed swaps y and z to give (1, 3, 2).
    struct Case {
        fs::CoordinateSystem system;
        Float3 first;  // (1, 2, 3) in the node's axes
    } cases[] = {
        {fs::CoordinateSystem::Y_Up_Left_Handed, {1, 2, -3}},
        {fs::CoordinateSystem::Y_Up_Right_Handed, {1, -2, -3}},
        {fs::CoordinateSystem::Z_Up_Left_Handed, {1, 3, 2}},
        {fs::CoordinateSystem::Z_Up_Right_Handed, {1, 3, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.system));
        Particle_Scene s(pool);
        s.f.particles->coordinate_system = c.system;
        // All four optional properties are on, so the colour, density, age and size vectors of the
        // sample are filled.
        s.f.particles->export_colors = s.f.particles->export_densities = true;
        s.f.particles->export_ages = s.f.particles->export_sizes = true;
        ASSERT_TRUE(s.start());
        ASSERT_TRUE(dump_particles(&s.f.ctx, s.f.sim.get(), s.f.particles));
        const alembic::Particles_Sample& sample = s.f.particles->sample;
        EXPECT_EQ(sample.ids, (std::vector<uint64_t>{7, 9}));
        ASSERT_EQ(sample.positions.size(), 2u);
        EXPECT_EQ(sample.positions[0], c.first);
        EXPECT_EQ(sample.velocities[0], c.first);
        EXPECT_EQ(sample.colors[0], (Float3{0.5f, 1, 2}));
        EXPECT_EQ(sample.densities[0], 0.125f);
        EXPECT_EQ(sample.ages[0], 4);
        EXPECT_EQ(sample.sizes[0], 0.25f);
        EXPECT_EQ(s.f.particles->num_exported_frames, 1);
        EXPECT_EQ(s.f.particles->writer.stream, nullptr);  // a per-frame archive is closed

        const std::vector<Read_Sample> read = read_archive(s.path(0), "particles");
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].ids, sample.ids);
        // Two live particles of three floats each.
        EXPECT_EQ(read[0].positions.size(), 6u);
    }
}

TEST_F(Dump_Particles, SamplesGoToTheirArchiveAndIndex) {
    // In frame 1 particle 1 is dead, leaving only id 2; its (3, 4, 5) comes out as (3, 5, 4) in
    // Z_Up_Left_Handed.
    const std::vector<fs::GPU_particle> frames[2] = {
        {particle(1, {1, 1, 1}, {}, 1), particle(2, {2, 2, 2}, {}, 1)},
        {particle(1, {0, 0, 0}, {}, 0), particle(2, {3, 4, 5}, {}, 1)},
    };
    struct Case {
        bool single_file;
        std::string label;
    } cases[] = {{false, ""}, {true, "smoke"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.single_file);
        Particle_Scene s(frames[0]);
        s.f.particles->single_file = c.single_file;
        s.f.particles->label = c.label;
        s.f.particles->num_frames = 2;
        s.f.particles->coordinate_system = fs::CoordinateSystem::Z_Up_Left_Handed;
        ASSERT_TRUE(s.start());
        ASSERT_TRUE(dump_particles(&s.f.ctx, s.f.sim.get(), s.f.particles));
        s.replace(frames[1]);
        ASSERT_TRUE(dump_particles(&s.f.ctx, s.f.sim.get(), s.f.particles));
        // The single archive is still open after both dumps, unlike a per-frame one, and is closed
        // here before it is read.
        if (c.single_file) alembic::particles_close_writer(&s.f.particles->writer);

        const std::string object = c.label.empty() ? "particles" : c.label;
        std::vector<Read_Sample> read;
        if (c.single_file) {
            read = read_archive(s.path(-1), object);
        } else {
            for (int64_t frame : {0, 1}) {
                std::vector<Read_Sample> one = read_archive(s.path(frame), object);
                ASSERT_EQ(one.size(), 1u) << frame;
                read.push_back(one[0]);
            }
        }
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].ids, (std::vector<uint64_t>{1, 2}));
        // The bounds of (1, 1, 1) and (2, 2, 2), which Z_Up_Left_Handed leaves unchanged.
        EXPECT_EQ(read[0].bounds, (std::vector<double>{1, 1, 1, 2, 2, 2}));
        EXPECT_EQ(read[1].ids, (std::vector<uint64_t>{2}));
        EXPECT_EQ(read[1].positions, (std::vector<float>{3, 5, 4}));
    }
}

TEST_F(Dump_Particles, AnEmptyPoolWritesAnEmptySample) {
    // The only particle is dead, so the sample has no points and zero bounds.
    Particle_Scene s({particle(1, {1, 2, 3}, {}, 0)});
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(dump_particles(&s.f.ctx, s.f.sim.get(), s.f.particles));
    const std::vector<Read_Sample> read = read_archive(s.path(0), "particles");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].ids.empty());
    EXPECT_EQ(read[0].bounds, std::vector<double>(6, 0.0));
}

TEST_F(Dump_Particles, ASampleWithNoObjectIsAFailedFrame) {
    Particle_Scene s({particle(1, {1, 2, 3}, {}, 1)});
    s.f.particles->single_file = true;
    ASSERT_TRUE(s.start());
    // The archive was opened at start under the object "particles"; renaming afterwards leaves the
    // dump with no object of that name, and the frame is not counted.
    s.f.particles->label = "renamed";  // the archive declared "particles"
    EXPECT_FALSE(dump_particles(&s.f.ctx, s.f.sim.get(), s.f.particles));
    EXPECT_EQ(s.f.particles->num_exported_frames, 0);
}

}  // namespace
}  // namespace fumorant2
