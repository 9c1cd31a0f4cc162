// The particle archive as it is opened, read back by an independent Ogawa reader.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "fumorant2/export/particles_writer.h"
#include "fumorant2/export/tests/export_fixture.h"
#include "testsupport/command.h"

namespace {

using alembic::Particles_Property;
using export_test::Export_Fixture;

// The peer's facts, one a line.
std::set<std::string> read_with_peer(const std::string& path) {
    // The peer script's exit status must be 0; its lines go into a set, so their order does not
    // matter and repeats collapse.
    const testsupport::Command_Result result =
        testsupport::run_command("/usr/bin/python3 " FUMO_TEST_DATA_DIR "/ogawa_peer.py '" + path + "' 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    std::set<std::string> lines;
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

// Joins the facts back into text for failure messages.
std::string dump(const std::set<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Each expected line must be among the facts; any other lines the peer prints are allowed.
void expect_facts(const std::set<std::string>& facts, std::initializer_list<std::string> expected) {
    for (const std::string& line : expected) EXPECT_TRUE(facts.contains(line)) << line << "\n" << dump(facts);
}

// A whole-run archive, opened for 120 frames with only SIZES, must declare 120 samples on the
// frame time sampling and a single arbGeomParams child named size.
TEST(ParticlesWriter, SingleFileArchiveDeclaresEveryFrame) {
    Export_Fixture f;
    f.particles->num_frames = 120;
    f.sim->sim_ctx.timestep = 0;  // no rate set: 60 frames a second
    // A frame of -1 opens one archive for the whole run, found as points.abc in the fixture's
    // directory.
    ASSERT_TRUE(fumorant2::open_particles_writer(&f.ctx, f.particles, {Particles_Property::SIZES}, {}, -1));
    // Closed before the peer reads it, so the archive is complete on disk.
    alembic::particles_close_writer(&f.particles->writer);

    const std::set<std::string> facts = read_with_peer(f.dir.file("points.abc"));
    const std::string geom = "/particles/particles/.geom";
    expect_facts(facts, {
        "magic Ogawa",
        "frozen 255",
        "version 0 1",
        "root_children 6",
        "file_version 0",
        "library_version 10716",
        "archive FramesPerTimeUnit=60.000000",
        "archive _ai_AlembicVersion=Alembic 1.7.16",
        "time_sampling 0 max=1 per_cycle=1.000000000 times=0.016666667",
        "time_sampling 1 max=120 per_cycle=0.016666667 times=0.016666667",
        "indexed_metadata 0x8000000000000000",
        "object /particles",
        "meta /particles schema=AbcGeom_Xform_v3",
        "object /particles/particles",
        "meta /particles/particles schema=AbcGeom_Points_v1",
        "property " + geom + "/.selfBnds kind=scalar pod=11 extent=6 ts=1 samples=120 slots=120",
        "property " + geom + "/.pointIds kind=array pod=7 extent=1 ts=1 samples=120 slots=240",
        "property " + geom + "/P kind=array pod=10 extent=3 ts=1 samples=120 slots=240",
        "meta " + geom + "/P interpretation=point",
        "property " + geom + "/.velocities kind=array pod=10 extent=3 ts=1 samples=120 slots=240",
        "property " + geom + "/.arbGeomParams kind=compound",
        "property " + geom + "/.arbGeomParams/size kind=array pod=10 extent=1 ts=1 samples=120 slots=240",
    });
    // Counts every property under arbGeomParams, so an unexpected extra parameter fails even
    // though expect_facts allows extra lines.
    int64_t params = 0;
    for (const std::string& line : facts) params += line.starts_with("property " + geom + "/.arbGeomParams/");
    EXPECT_EQ(params, 1) << dump(facts);
}

// With frame 3, the archive is points_3.abc in the node's own directory, and its objects take the
// node's label. A timestep of 24 gives 24 frames per time unit and a single sample spaced 1 / 24 =
// 0.041666667.
TEST(ParticlesWriter, PerFrameArchiveNamesAndRates) {
    Export_Fixture f;
    f.particles->label = "embers";
    f.particles->directory = f.dir.file("cache/embers");  // made with its parents
    f.sim->sim_ctx.timestep = 24;
    ASSERT_TRUE(fumorant2::open_particles_writer(&f.ctx, f.particles,
                                                 {Particles_Property::COLORS, Particles_Property::AGES},
                                                 {"", "", "lifetime", ""}, 3));
    alembic::particles_close_writer(&f.particles->writer);

    const std::set<std::string> facts = read_with_peer(f.dir.file("cache/embers/points_3.abc"));
    const std::string params = "/embers/embers/.geom/.arbGeomParams";
    expect_facts(facts, {
        "archive FramesPerTimeUnit=24.000000",
        "time_sampling 1 max=1 per_cycle=0.041666667 times=0.041666667",
        "property " + params + "/texture kind=array pod=10 extent=3 ts=1 samples=1 slots=2",
        "property " + params + "/lifetime kind=array pod=10 extent=1 ts=1 samples=1 slots=2",
    });
}

// A directory that cannot be opened makes the call return false with no stream left on the writer.
TEST(ParticlesWriter, AFileThatCannotBeOpenedLeavesTheWriterClosed) {
    Export_Fixture f;
    f.particles->directory = "nomount://nowhere";
    EXPECT_FALSE(fumorant2::open_particles_writer(&f.ctx, f.particles, {}, {}, -1));
    EXPECT_EQ(f.particles->writer.stream, nullptr);
}

}  // namespace
