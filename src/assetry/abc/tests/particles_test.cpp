/*
 * Runs the particle cache writer end to end on a real "sys" mount over a temporary directory. Each
 * test opens a writer, writes frames (often out of order), and closes it. It then loads the file
 * with the Ogawa reader and checks the object tree, property order and names, time samplings,
 * sample bytes, bounds and content keys. Helper functions look up properties by name and
 * reinterpret raw sample bytes as typed vectors. The last test covers failing opens and writes,
 * and checks that closing such a writer deletes its file.
 */
#include "assetry/abc/particles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "assetry/abc/reader.h"
#include "assetry/abc/spooky_hash.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"

namespace {

using namespace alembic;

// Each test gets a fresh readable and writable "sys" mount backed by the system operations, plus
// its own temporary directory.
class Particles_Test : public ::testing::Test {
protected:
    void SetUp() override {
        using MF = vfsys::Mount_Flag;
        fs.sys_mount = vfsys::mount(&fs, "sys", {MF::READ, MF::WRITE}, &vfsys::sys_operations, {});
        ASSERT_NE(fs.sys_mount, nullptr);
    }
    void TearDown() override {
        // Unmounts from the last mount back to the first. The iterator is advanced before each
        // `unmount` call, not after it.
        for (auto it = fs.mounts.rbegin(); it != fs.mounts.rend();) vfsys::unmount(&fs, *it++);
    }

    bool exists(const std::string& path) {
        struct stat st;
        // A path counts as existing when `stat` succeeds on it, whether it is a file or a
        // directory.
        return ::stat(path.c_str(), &st) == 0;
    }

    // Loads the file into `archive`; the bytes stay in `file_bytes`.
    void load(const std::string& path, Archive* archive) {
        std::string text = testsupport::read_file(path);
        // The bytes are copied into the fixture rather than a local, so they outlive this call.
        // Tests also inspect them directly, such as header byte 5 and group slots read with
        // `get_group_from_offset`.
        file_bytes.assign(text.begin(), text.end());
        ASSERT_EQ(load_ogawa_archive_from_data(file_bytes, archive), Error::None);
    }

    testsupport::Temp_Dir dir;
    vfsys::Context fs;
    std::vector<uint8_t> file_bytes;
};

const Property& property(const Compound_Property_Data& compound, std::string_view name) {
    // `property_map` maps a name to an index into `properties`. A missing name is reported as a
    // failure that names it.
    auto it = compound.property_map.find(name);
    EXPECT_NE(it, compound.property_map.end()) << name;
    return compound.properties.at(it->second);
}

const Compound_Property_Data& compound(const Compound_Property_Data& parent, std::string_view name) {
    // `std::get` throws `bad_variant_access` if the named property is not a compound.
    return std::get<Compound_Property_Data>(property(parent, name).data);
}

template <typename T>
std::vector<T> values_of(std::span<const uint8_t> bytes) {
    // Any trailing bytes that do not fill a whole T are dropped; for example, 10 bytes read as
    // float give 2 values. The copy is skipped when empty, so a null data pointer is never passed
    // to `memcpy`.
    std::vector<T> values(bytes.size() / sizeof(T));
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

std::vector<float> flat(const std::vector<Float3>& v) {
    // Lays the vectors out as x, y, z, x, y, z, which is how array samples of Float3 are stored
    // and compared below.
    std::vector<float> out;
    for (const Float3& f : v) out.insert(out.end(), f.begin(), f.end());
    return out;
}

// Values depend on both index and base, so each frame can be told apart. For example, frame(2, 1)
// gives ids 100 and 101, positions {1,-1,2} and {2,-2,4}, and sizes 0.01 and 0.02.
// `particles_resize_sample` must run before the loop, because the loop writes through indexes.
Particles_Sample frame(size_t count, float base) {
    Particles_Sample s;
    s.properties = {Particles_Property::COLORS, Particles_Property::SIZES};
    particles_resize_sample(&s, count);
    for (size_t i = 0; i < count; ++i) {
        float f = base + float(i);
        s.ids[i] = uint64_t(100 * base) + i;
        s.positions[i] = {f, -f, 2 * f};
        s.velocities[i] = {0.5f, f, 0};
        s.colors[i] = {f / 10, 0.25f, 1};
        s.sizes[i] = f * 0.01f;
    }
    return s;
}

TEST_F(Particles_Test, ThreeFrameCacheWithColoursAndSizesReadsBack) {
    const std::string path = dir.file("smoke.abc");
    const Particles_System systems[] = {
        {.name = "smoke", .properties = {Particles_Property::COLORS, Particles_Property::SIZES}, .sizes_name = "radius"}};
    const Particles_Sample frames[3] = {frame(2, 1), frame(3, 5), frame(1, 9)};
    Particles_Writer pw;
    ASSERT_TRUE(particles_open_writer(&pw, &fs, path, 24, 3, systems));
    // Writing frames in the order 2, 0, 1 checks that each frame lands in the slot given by its
    // index, not in the order of the calls.
    for (uint32_t f : {2u, 0u, 1u}) ASSERT_TRUE(particles_write_frame(&pw, "smoke", frames[f], f));
    particles_close_writer(&pw);
    // After closing, the writer no longer holds a stream.
    EXPECT_EQ(pw.stream, nullptr);

    Archive archive;
    load(path, &archive);
    // The sixth byte of the file is checked against 0xFF, the same byte `Ogawa_Builder` puts in
    // its header.
    EXPECT_EQ(file_bytes[5], 0xFF);
    ASSERT_EQ(archive.time_samplings.size(), 2u);
    // Time sampling 0 carries the xform's single samples (max 1). Time sampling 1 is 1/24 per
    // frame and holds the 3 frames.
    EXPECT_EQ(archive.max_samples, (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(archive.time_samplings[1].type.time_per_cycle, 1.0 / 24);

    ASSERT_EQ(archive.top->children.size(), 1u);
    const Object_Header& xform_header = archive.top->children[0];
    EXPECT_EQ(xform_header.name, "smoke");
    EXPECT_EQ(*xform_header.metadata,
              (Archive_Metadata{{"schema", "AbcGeom_Xform_v3"}, {"schemaObjTitle", "AbcGeom_Xform_v3:.xform"}}));
    const Compound_Property_Data& xform = compound(xform_header.object->properties, ".xform");
    EXPECT_EQ(xform.properties.size(), 3u);
    // Every xform property is expected to be a scalar with exactly one sample under time sampling
    // 0; the lambda returns that sample's bytes.
    auto single = [&](std::string_view name) {
        const auto& data = std::get<Scalar_Property_Data>(property(xform, name).data);
        EXPECT_EQ(property(xform, name).header.time_sampling, &archive.time_samplings[0]);
        EXPECT_EQ(data.samples.size(), 1u);
        return data.samples.at(0).data;
    };
    EXPECT_EQ(values_of<double>(single(".vals")),
              (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(values_of<uint8_t>(single(".inherits")), std::vector<uint8_t>{1});
    EXPECT_EQ(values_of<uint8_t>(single(".ops")), std::vector<uint8_t>{0x30});

    ASSERT_EQ(xform_header.object->children.size(), 1u);
    const Object_Header& points_header = xform_header.object->children[0];
    EXPECT_EQ(points_header.name, "smoke");
    EXPECT_EQ(points_header.metadata->at("schema"), "AbcGeom_Points_v1");
    EXPECT_EQ(points_header.metadata->at("schemaObjTitle"), "AbcGeom_Points_v1:.geom");
    const Compound_Property_Data& geom = compound(points_header.object->properties, ".geom");
    const char* geom_order[] = {".selfBnds", ".pointIds", "P", ".velocities", ".arbGeomParams"};
    ASSERT_EQ(geom.properties.size(), 5u);
    // The geometry properties must appear in exactly this order, not merely exist.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(geom.properties[i].header.name, geom_order[i]);
    const Compound_Property_Data& params = compound(geom, ".arbGeomParams");
    ASSERT_EQ(params.properties.size(), 2u);
    // COLORS is stored as "texture", and SIZES takes the system's `sizes_name` "radius". The
    // extents of 3 and 1 match Float3 colours and scalar sizes.
    EXPECT_EQ(params.properties[0].header.name, "texture");
    EXPECT_EQ(params.properties[1].header.name, "radius");
    EXPECT_EQ(params.properties[0].header.metadata->at("podExtent"), "3");
    EXPECT_EQ(params.properties[1].header.metadata->at("podExtent"), "1");

    const auto& bounds = std::get<Scalar_Property_Data>(property(geom, ".selfBnds").data);
    const auto& ids = std::get<Array_Property_Data>(property(geom, ".pointIds").data);
    const auto& positions = std::get<Array_Property_Data>(property(geom, "P").data);
    const auto& velocities = std::get<Array_Property_Data>(property(geom, ".velocities").data);
    const auto& colors = std::get<Array_Property_Data>(property(params, "texture").data);
    const auto& sizes = std::get<Array_Property_Data>(property(params, "radius").data);
    // Every non-compound geometry property is sampled per frame on time sampling 1.
    for (const Property& p : geom.properties) {
        if (p.header.type != Property_Type::Compound) {
            EXPECT_EQ(p.header.time_sampling, &archive.time_samplings[1]) << p.header.name;
        }
    }
    for (size_t f = 0; f < 3; ++f) {
        const Particles_Sample& s = frames[f];
        // The stored .selfBnds must equal `particles_bounds` of that frame's positions, as six
        // doubles.
        std::array<double, 6> box = particles_bounds(s.positions);
        EXPECT_EQ(values_of<double>(bounds.samples.at(f).data), std::vector<double>(box.begin(), box.end())) << f;
        EXPECT_EQ(values_of<uint64_t>(ids.samples.at(f).data), s.ids) << f;
        EXPECT_EQ(values_of<float>(positions.samples.at(f).data), flat(s.positions)) << f;
        EXPECT_EQ(values_of<float>(velocities.samples.at(f).data), flat(s.velocities)) << f;
        EXPECT_EQ(values_of<float>(colors.samples.at(f).data), flat(s.colors)) << f;
        EXPECT_EQ(values_of<float>(sizes.samples.at(f).data), s.sizes) << f;
        // The first dimension of P is the particle count, so frames of 2, 3 and 1 particles give
        // dims of 2, 3 and 1.
        EXPECT_EQ(positions.samples.at(f).dims[0], s.ids.size()) << f;
        // Each P sample's key is the 128-bit spooky hash of its bytes with both seeds 0.
        auto digest = spooky_hash128(positions.samples.at(f).data, 0, 0);
        EXPECT_EQ(std::memcmp(positions.samples.at(f).key.digest, digest.data(), 16), 0) << f;
    }
}

TEST_F(Particles_Test, FramesNeverWrittenReadBackEmptyAndAreLogged) {
    const std::string path = dir.file("cancelled.abc");
    const Particles_System systems[] = {{.name = "smoke", .properties = {Particles_Property::SIZES}}};
    Particles_Sample first = frame(2, 1);
    // The sample's property list is narrowed to SIZES to match the system declared above.
    first.properties = {Particles_Property::SIZES};
    Particles_Writer pw;
    ASSERT_TRUE(particles_open_writer(&pw, &fs, path, 24, 3, systems));
    ASSERT_TRUE(particles_write_frame(&pw, "smoke", first, 0));
    {
        testsupport::Log_Capture log;
        particles_close_writer(&pw);
        // Only frame 0 of 3 was written, so the warning names the missing range 1-2 of 3 in this
        // exact text.
        EXPECT_TRUE(log.has(runtime::Log_Level::Warning,
                            "Alembic particle system 'smoke' was closed without frames 1-2 of 3; they are "
                            "stored without particles"))
            << log.all();
    }

    Archive archive;
    load(path, &archive);
    EXPECT_EQ(file_bytes[5], 0xFF);
    const Object* points = archive.top->children.at(0).object->children.at(0).object;
    const Compound_Property_Data& geom = compound(points->properties, ".geom");
    const auto& bounds = std::get<Scalar_Property_Data>(property(geom, ".selfBnds").data);
    const auto& ids = std::get<Array_Property_Data>(property(geom, ".pointIds").data);
    const auto& positions = std::get<Array_Property_Data>(property(geom, "P").data);
    // With no `sizes_name` given, SIZES is stored under "size".
    const auto& sizes = std::get<Array_Property_Data>(property(compound(geom, ".arbGeomParams"), "size").data);
    EXPECT_EQ(values_of<float>(positions.samples.at(0).data), flat(first.positions));
    // Unwritten frames 1 and 2 read back as an all-zero box and as empty arrays whose first
    // dimension is 0.
    for (size_t f : {1, 2}) {
        EXPECT_EQ(values_of<double>(bounds.samples.at(f).data), std::vector<double>(6, 0.0)) << f;
        for (const Array_Property_Data* a : {&ids, &positions, &sizes}) {
            EXPECT_TRUE(a->samples.at(f).data.empty()) << f;
            EXPECT_EQ(a->samples.at(f).dims[0], 0u) << f;
        }
    }
}

TEST_F(Particles_Test, ArchiveWithoutFramesHasDefaultNamesAndEmptyFrames) {
    const std::string path = dir.file("empty.abc");
    Particles_System all{.name = "s"};
    all.properties = {Particles_Property::COLORS, Particles_Property::DENSITIES, Particles_Property::AGES,
                      Particles_Property::SIZES};
    Particles_Writer pw;
    ASSERT_TRUE(particles_open_writer(&pw, &fs, path, 60, 4, std::span(&all, 1)));
    {
        testsupport::Log_Capture log;
        particles_close_writer(&pw);
        // With no frames written, all four frames, 0-3 of 4, are reported as missing.
        EXPECT_TRUE(log.contains("'s' was closed without frames 0-3 of 4")) << log.all();
    }

    Archive archive;
    load(path, &archive);
    EXPECT_EQ(file_bytes[5], 0xFF);
    // The frame rate is stored as text with six decimals, so 60 becomes "60.000000".
    EXPECT_EQ(archive.metadata->at("FramesPerTimeUnit"), "60.000000");
    const Object* points = archive.top->children.at(0).object->children.at(0).object;
    const Compound_Property_Data& geom = compound(points->properties, ".geom");
    const Compound_Property_Data& params = compound(geom, ".arbGeomParams");
    // Without custom names, the four optional properties take these defaults, in the order the
    // system lists them.
    const char* names[] = {"texture", "density", "age", "size"};
    ASSERT_EQ(params.properties.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(params.properties[i].header.name, names[i]);
    // Each non-compound property's group is read back from the file. Every slot must have
    // `data_reference_bit` set, meaning it points to a data block. So a closed writer fills frames
    // that were never written instead of leaving them as 0, the empty group.
    for (const Compound_Property_Data* c : {&geom, &params})
        for (size_t i = 0; i < c->properties.size(); ++i) {
            if (c->properties[i].header.type == Property_Type::Compound) continue;
            U64_List slots;
            ASSERT_EQ(get_group_from_offset(file_bytes, c->group.children[i], &slots), Error::None);
            ASSERT_GT(slots.size(), 0u);
            for (uint64_t k = 0; k < slots.size(); ++k)
                EXPECT_NE(slots[k] & data_reference_bit, 0u) << c->properties[i].header.name;
        }
}

TEST_F(Particles_Test, FrameWithoutParticlesWritesZeroBoxAndEmptyArrays) {
    const std::string path = dir.file("none.abc");
    const Particles_System systems[] = {{.name = "s", .properties = {Particles_Property::AGES}}};
    Particles_Writer pw;
    ASSERT_TRUE(particles_open_writer(&pw, &fs, path, 24, 1, systems));
    Particles_Sample empty;
    empty.properties = {Particles_Property::AGES};
    // A sample with no particles and no resize still counts as a written frame.
    ASSERT_TRUE(particles_write_frame(&pw, "s", empty, 0));
    particles_close_writer(&pw);

    Archive archive;
    load(path, &archive);
    const Object* points = archive.top->children.at(0).object->children.at(0).object;
    const Compound_Property_Data& geom = compound(points->properties, ".geom");
    const auto& bounds = std::get<Scalar_Property_Data>(property(geom, ".selfBnds").data);
    // With no positions, the bounds are all six zeros rather than an inverted or infinite box.
    EXPECT_EQ(values_of<double>(bounds.samples.at(0).data), std::vector<double>(6, 0.0));
    // The expected key is the hash of zero bytes with seeds 0, for comparison with each empty
    // sample's key.
    auto empty_digest = spooky_hash128({}, 0, 0);
    for (const Array_Property_Data* a :
         {&std::get<Array_Property_Data>(property(geom, "P").data),
          &std::get<Array_Property_Data>(property(compound(geom, ".arbGeomParams"), "age").data)}) {
        const Array_Sample& s = a->samples.at(0);
        EXPECT_TRUE(s.data.empty());
        EXPECT_EQ(std::memcmp(s.key.digest, empty_digest.data(), 16), 0);  // a keyed block, not the empty one
        // An empty array still has one dimension, and its value is 0.
        ASSERT_EQ(s.dims.size(), 1u);
        EXPECT_EQ(s.dims[0], 0u);
    }
}

TEST_F(Particles_Test, BoundsSkipNaNCoordinates) {
    const float nan = std::nanf("");
    const Float3 positions[] = {{1, nan, -2}, {-3, 4, nan}, {nan, -5, 6}};
    // NaN components are skipped one axis at a time. The box is laid out as min x, y, z and then
    // max x, y, z. Tracing it: x takes 1 and -3, giving min -3 and max 1; y takes 4 and -5, giving
    // -5 and 4; z takes -2 and 6, giving -2 and 6.
    EXPECT_EQ(particles_bounds(positions), (std::array<double, 6>{-3, -5, -2, 1, 4, 6}));
}

TEST_F(Particles_Test, FailedWriterRemovesItsFileAndLeavesNoStampedArchive) {
    const Particles_System smoke[] = {{.name = "smoke", .properties = {Particles_Property::COLORS}}};
    const Particles_System twice[] = {{.name = "a"}, {.name = "a"}};
    Particles_Sample no_colours = frame(2, 1);
    // The system declares COLORS, but this sample has no colours, so writing it must fail.
    no_colours.colors.clear();

    struct Case {
        const char* what;
        double frame_rate;
        std::span<const Particles_System> systems;
        const Particles_Sample* sample;  // written as frame 0 after a successful open
        uint32_t index;
    };
    const Particles_Sample good = frame(2, 1);
    // The first two cases fail at open. The last two open and then fail on the write: one because
    // colours are missing, one because index 1 lies outside the single reserved frame.
    const Case cases[] = {
        {"frame rate 0", 0, smoke, nullptr, 0},
        {"two systems of one name", 24, twice, nullptr, 0},
        {"frame without its colours", 24, smoke, &no_colours, 0},
        {"frame outside the reserved slots", 24, smoke, &good, 1},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("failed.abc");
        Particles_Writer pw;
        bool opened = particles_open_writer(&pw, &fs, path, c.frame_rate, 1, c.systems);
        // A case has a sample exactly when its open is expected to succeed.
        EXPECT_EQ(opened, c.sample != nullptr) << c.what;
        if (opened) {
            EXPECT_FALSE(particles_write_frame(&pw, "smoke", *c.sample, c.index)) << c.what;
        }
        // The file exists whether the open failed or the write failed; only the close removes it.
        EXPECT_TRUE(exists(path)) << c.what;
        particles_close_writer(&pw);
        EXPECT_FALSE(exists(path)) << c.what;
        // A second close on the same writer must have no effect.
        particles_close_writer(&pw);  // a closed writer is left alone
    }

    Particles_Writer pw;
    // The open fails because the parent directory does not exist. Closing that writer afterwards
    // still leaves `stream` null.
    EXPECT_FALSE(particles_open_writer(&pw, &fs, dir.file("missing/folder.abc"), 24, 1, smoke));
    particles_close_writer(&pw);
    EXPECT_EQ(pw.stream, nullptr);
}

}  // namespace
