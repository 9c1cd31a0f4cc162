// Force: Vector Field: its vectors in the project's metadata, loading an FGA file, and its tabs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assetry/assetry.h"
#include "assetry/fga.h"
#include "fumorant2/nodes/vector_field_file.h"
#include "graph/metadata.h"
#include "node_project.h"
#include "taskpool/taskpool.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"
#include "vfsys/mount_kinds.h"

namespace {

using nodes::Node_Force_Vector_Field;
using test_nodes::entries;
using test_nodes::Project;
using Entries = std::vector<std::string>;
using Vector = std::array<float, 4>;
using Vectors = std::vector<Vector>;

// Each vector is 16 bytes, four floats. The extra bytes, filled with 7, make a blob whose length
// is not a multiple of 16. The copy is skipped when there are no vectors.
std::vector<std::byte> bytes_of(const Vectors& vectors, size_t extra) {
    std::vector<std::byte> bytes(vectors.size() * 16 + extra, std::byte{7});
    if (!vectors.empty()) std::memcpy(bytes.data(), vectors.data(), vectors.size() * 16);
    return bytes;
}

// Takes the entries by value, so the handler points at a copy that lives for the whole call.
void read_metadata(graph::Node* node, std::vector<graph::Metadata_Entry> entries) {
    graph::Metadata_Handler handler{.entries = &entries};
    node->info->vtable.read_metadata(node, &handler);
}

// The node is created after p because members initialize in declaration order.
struct Field {
    Project p;
    Node_Force_Vector_Field* node = p.add<Node_Force_Vector_Field>();
};

TEST(VectorField, MetadataKeepsWholeVectors) {
    const Vectors two = {{1, 2, 3, 1}, {0, 3, 4, 0}};
    struct Row {
        std::string_view what;
        size_t vectors;  // of `two`
        size_t extra_bytes;
        size_t expected;
    };
    // 47 bytes are two whole vectors plus 15 leftover, which are dropped. 15 bytes hold no whole
    // vector.
    const Row rows[] = {
        {"32 bytes", 2, 0, 2},
        {"47 bytes", 2, 15, 2},
        {"15 bytes", 0, 15, 0},
    };
    for (const Row& r : rows) {
        Field f;
        // A project's grid parameters are read after the metadata: the node still has the
        // default grid here, which must not cost it its vectors.
        const Vectors given(two.begin(), two.begin() + r.vectors);
        const auto bytes = bytes_of(given, r.extra_bytes);
        testsupport::Log_Capture log;
        read_metadata(f.node, {{"vectors", graph::Metadata_Bytes(bytes)}});
        ASSERT_EQ(f.node->vectors.size(), r.expected) << r.what;
        EXPECT_TRUE(log.lines.empty()) << r.what << log.all();
        // With no vectors, both the hash and the magnitude stay 0.
        if (r.expected == 0) {
            EXPECT_EQ(f.node->vectors_hash, 0) << r.what;
            EXPECT_EQ(f.node->max_magnitude, 0) << r.what;
        } else {
            EXPECT_EQ(f.node->vectors, two) << r.what;
            // 5 is the length of (0, 3, 4, 0). The other vector's length is √15, smaller.
            EXPECT_NEAR(f.node->max_magnitude, 5, 1e-6) << r.what;
            EXPECT_NE(f.node->vectors_hash, 0) << r.what;
        }
    }
}

// The second "vectors" entry replaces the first. The entry with a string value and the one keyed
// "vector" leave the result alone.
TEST(VectorField, LaterEntryWinsAndOthersAreSkipped) {
    Field f;
    const auto first = bytes_of({{1, 0, 0, 0}, {2, 0, 0, 0}}, 0);
    const auto second = bytes_of({{0, 0, 9, 1}}, 0);
    read_metadata(f.node, {{"vectors", graph::Metadata_Bytes(first)},
                           {"vectors", graph::Metadata_Bytes(second)},
                           {"vectors", std::string("not bytes")},
                           {"vector", graph::Metadata_Bytes(first)}});
    EXPECT_EQ(f.node->vectors, (Vectors{{0, 0, 9, 1}}));
}

TEST(VectorField, RefusesMoreVectorsThanAFileMayHold) {
    Field f;
    f.node->vectors = {{1, 1, 1, 1}};
    // Only the length is looked at before the refusal; the span never gets read.
    const graph::Metadata_Bytes huge(reinterpret_cast<const std::byte*>(f.node->vectors.data()),
                                     (size_t(assetry::FGA_MAX_CELLS) + 1) * 16);
    read_metadata(f.node, {{"vectors", huge}});
    // The refusal empties the node rather than keeping its earlier vector.
    EXPECT_TRUE(f.node->vectors.empty());
}

TEST(VectorField, WrittenVectorsReadBack) {
    for (const Vectors& vectors : {Vectors{}, Vectors{{1, 2, 3, 4}, {5, 6, 7, 8}}}) {
        Field f;
        f.node->vectors = vectors;
        // Grid counts match the vector count: 2×1×1, or 1×1×1 for the empty list.
        f.node->num = {double(std::max<size_t>(vectors.size(), 1)), 1, 1};
        std::vector<graph::Metadata_Entry> written;
        graph::Metadata_Handler handler{.entries = &written};
        f.node->info->vtable.write_metadata(f.node, &handler);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].key, "vectors");
        ASSERT_TRUE(std::holds_alternative<graph::Metadata_Bytes>(written[0].value));
        // 16 bytes per vector, so 0 bytes for the empty list.
        EXPECT_EQ(std::get<graph::Metadata_Bytes>(written[0].value).size(), vectors.size() * 16);
        // The entry views the node's vectors: read it back through a copy.
        const std::vector<std::byte> copy(std::get<graph::Metadata_Bytes>(written[0].value).begin(),
                                          std::get<graph::Metadata_Bytes>(written[0].value).end());
        // Overwritten so that the expected result can only come from reading the copy.
        f.node->vectors = {{9, 9, 9, 9}};
        read_metadata(f.node, {{"vectors", graph::Metadata_Bytes(copy)}});
        EXPECT_EQ(f.node->vectors, vectors);
    }
}

// Brings up a task pool, a file system with one read-write "sys" mount, and an asset context on
// both. Teardown goes assets first, then mounts newest first, then the pool.
class VectorFieldFile : public ::testing::Test {
protected:
    void SetUp() override {
        taskpool::init(&pool);
        fs.taskpool_ctx = &pool;
        using MF = vfsys::Mount_Flag;
        fs.sys_mount = vfsys::mount(&fs, "sys", {MF::READ, MF::WRITE}, &vfsys::sys_operations, {});
        ASSERT_NE(fs.sys_mount, nullptr);
        ASSERT_TRUE(assetry::init(&assets, &pool, &fs));
    }
    void TearDown() override {
        assetry::fini(&assets);
        // The iterator is advanced before each unmount call, so each call gets the current mount.
        for (auto it = fs.mounts.rbegin(); it != fs.mounts.rend();) vfsys::unmount(&fs, *it++);
        taskpool::fini(&pool);
    }
    taskpool::Context pool;
    vfsys::Context fs;
    assetry::Context assets;
    testsupport::Temp_Dir dir;
};

TEST_F(VectorFieldFile, LoadsAndMatchesTheMetadataPath) {
    const std::string path = dir.file("field.fga");
    // The first line is the grid counts, then min bounds, then max bounds, then one xyz row per
    // cell.
    ASSERT_TRUE(testsupport::write_file(path, "2, 1, 1\n-50, -50, 0\n50, 50, 100\n3, 4, 0\n0, 0.5, 0\n"));
    Field f;
    testsupport::Log_Capture log;
    nodes::load_vector_field_file(&assets, f.node, path);
    EXPECT_EQ(f.node->filename, path);
    EXPECT_EQ(f.node->num, (std::array<double, 3>{2, 1, 1}));
    EXPECT_EQ(f.node->min_bounds, (std::array<double, 3>{-50, -50, 0}));
    EXPECT_EQ(f.node->max_bounds, (std::array<double, 3>{50, 50, 100}));
    // Loaded vectors get w = 1.
    EXPECT_EQ(f.node->vectors, (Vectors{{3, 4, 0, 1}, {0, 0.5f, 0, 1}}));
    // The magnitude includes w: √(3² + 4² + 0² + 1²) = √26.
    EXPECT_NEAR(f.node->max_magnitude, std::sqrt(26.0), 1e-6);
    EXPECT_TRUE(log.has(runtime::Log_Level::Info, "Read VF file \"" + path +
                                                      "\", [2 1 1] = 2 vectors, min_bounds = [-50 -50 0], "
                                                      "max_bounds = [50 50 100]"))
        << log.all();

    // The project's copy of the same vectors gives the same hash and magnitude.
    const int64_t hash = f.node->vectors_hash;
    const double magnitude = f.node->max_magnitude;
    const auto bytes = bytes_of(f.node->vectors, 0);
    // Zeroed so that matching values afterwards must come from the metadata path recomputing them.
    f.node->vectors_hash = 0;
    f.node->max_magnitude = 0;
    read_metadata(f.node, {{"vectors", graph::Metadata_Bytes(bytes)}});
    EXPECT_NE(hash, 0);
    EXPECT_EQ(f.node->vectors_hash, hash);
    EXPECT_EQ(f.node->max_magnitude, magnitude);
}

TEST_F(VectorFieldFile, FailureResetsTheNode) {
    const std::string bad = dir.file("bad.fga");
    // A grid count of 0 on X makes the parse fail. The second path names a file that does not
    // exist.
    ASSERT_TRUE(testsupport::write_file(bad, "0, 4, 4\n-50, -50, 0\n50, 50, 100\n"));
    for (const std::string& path : {bad, dir.file("missing.fga")}) {
        Field f;
        f.node->filename = "old.fga";
        f.node->vectors = {{1, 0, 0, 1}, {1, 0, 0, 1}};
        f.node->num = {2, 1, 1};
        f.node->max_bounds = {1, 1, 1};
        f.node->vectors_hash = 5;
        testsupport::Log_Capture log;
        nodes::load_vector_field_file(&assets, f.node, path);
        EXPECT_TRUE(log.has(runtime::Log_Level::Error, "Failed to parse VF file: \"" + path + "\"")) << log.all();
        EXPECT_TRUE(f.node->filename.empty());
        EXPECT_TRUE(f.node->vectors.empty());
        // A failed load leaves a 1×1×1 grid, not the earlier 2×1×1.
        EXPECT_EQ(f.node->num, (std::array<double, 3>{1, 1, 1}));
        EXPECT_EQ(f.node->max_bounds, (std::array<double, 3>{}));
        EXPECT_EQ(f.node->vectors_hash, 0);
    }
}

TEST(VectorField, Tabs) {
    Field f;
    EXPECT_EQ(entries(f.node, "Transform"), (Entries{"parent_control", "position", "rotation", "scale"}));
    EXPECT_EQ(entries(f.node, "Info"), (Entries{"#vf_stats"}));
    const Entries asset = entries(f.node, "Asset");
    ASSERT_FALSE(asset.empty());
    EXPECT_EQ(asset[0], "#open_file");
    // Vector_Grid_Vis_Mode{} is the enum's zero value. In both modes the Visual tab lists more
    // than three entries but never visual_voxels_per_arrow.
    for (auto mode : {fumorant_simulator::Vector_Grid_Vis_Mode::_2D_Grid, fumorant_simulator::Vector_Grid_Vis_Mode{}}) {
        f.node->visual_enable = true;
        f.node->visual_mode = mode;
        const Entries visual = entries(f.node, "Visual");
        EXPECT_GT(visual.size(), 3u);
        EXPECT_EQ(std::count(visual.begin(), visual.end(), "visual_voxels_per_arrow"), 0);
    }
}

}  // namespace
