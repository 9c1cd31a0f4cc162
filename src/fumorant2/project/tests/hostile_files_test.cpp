// Damaged and crafted project files through the project load: a damaged head never
// loads as another project, and records that share one large reference cannot make a
// small file take the memory of a large one.

#include <gtest/gtest.h>

#include <algorithm>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/node_volume.h"
#include "fumorant2/project/tests/project_fixture.h"
#include "fumorant2/serialize/graph_writer.h"
#include "fumorant2/serialize/value_codec.h"
#include "fumorant2/serialize/writer.h"
#include "testsupport/log_capture.h"
#include "testsupport/memory_limit.h"

namespace fumorant2::testing {
namespace {

bool same_bytes(const serialize::Bytes& a, const serialize::Bytes& b) { return std::ranges::equal(a.span(), b.span()); }

// Nodes of one type whose metadata entries, like the project's own entries, all have the
// same string as their key and as their value: one copy of it in the file.
serialize::Bytes entries_sharing_one_string(std::string_view shared, size_t nodes, size_t entries_per_node) {
    return serialize::write_in_two_passes(false, [&](serialize::Writer& w) {
        serialize::Metadata_Entry entry;
        entry.key = serialize::write_string(w, shared);
        entry.value = serialize::write_value(w, graph::Metadata_Entry_Value(std::string(shared)));
        const auto write_entries = [&](size_t count) {
            const auto entries = serialize::reserve_heap_array<serialize::Metadata_Entry>(w, count);
            for (size_t i = 0; i < count; ++i) serialize::set_heap_entry(w, entries, i, entry);
            return entries;
        };
        for (size_t n = 0; n < nodes; ++n) {
            serialize::Node node;
            node.id = n + 1;
            node.type = serialize::write_string(w, "Node_Volume");
            node.metadata = write_entries(entries_per_node);
            serialize::write_record(w, node);
        }
        const auto project_entries = write_entries(entries_per_node);
        if (serialize::is_writing(w)) w.header.project_metadata = project_entries;
    });
}

TEST_F(Project_Test, EveryBitFlipOfTheHeadIsRefusedOrLoadsTheSameProject) {
    add<nodes::Node_Camera>();
    project->current_render_node_id = add<nodes::Node_Render>()->id;
    add<nodes::Node_Volume>();
    project->tags = {"fire", "smoke"};
    project->settings.notes_text = "notes";
    const serialize::Bytes saved = project_to_bytes(project, &vfs);
    ASSERT_FALSE(saved.empty());
    {
        Loaded loaded{load_project_from_bytes(services, saved.span(), nullptr)};
        ASSERT_NE(loaded.load.project, nullptr);
        ASSERT_TRUE(same_bytes(project_to_bytes(loaded.load.project, &vfs), saved));
    }

    std::vector<uint8_t> bytes(saved.span().begin(), saved.span().end());
    size_t refused = 0, other_projects = 0;
    for (size_t bit = 0; bit < serialize::header_bytes * 8; ++bit) {
        bytes[bit / 8] ^= uint8_t(1u << (bit % 8));
        Loaded loaded{load_project_from_bytes(services, bytes, nullptr)};
        if (loaded.load.project == nullptr) ++refused;
        else if (!same_bytes(project_to_bytes(loaded.load.project, &vfs), saved)) ++other_projects;
        bytes[bit / 8] ^= uint8_t(1u << (bit % 8));
    }
    EXPECT_EQ(other_projects, 0u);
    EXPECT_GT(refused, 1000u);
}

// Node records without their parameters or metadata: 56 bytes each.
serialize::Bytes bare_nodes(std::string_view type, size_t nodes) {
    return serialize::write_in_two_passes(false, [&](serialize::Writer& w) {
        for (size_t n = 0; n < nodes; ++n) {
            serialize::Node node;
            node.id = n + 1;
            node.type = serialize::write_string(w, type);
            serialize::write_record(w, node);
        }
    });
}

// Files of half a megabyte that would take gigabytes: each of 1,600 node entries and
// the project's 8 copying one shared string; or 8,000 nodes of about 30 KB each.
TEST_F(Project_Test, CraftedFilesAreRefusedWithinMemory) {
    const struct {
        const char* name;
        serialize::Bytes bytes;
    } cases[] = {
        {"entries sharing one large string", entries_sharing_one_string(std::string(400'000, 'k'), 200, 8)},
        {"bare node records", bare_nodes("Node_Volume", 8000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size, 500'000u);
        EXPECT_TRUE(testsupport::runs_within_memory(256u << 20, [&] {
            testsupport::Log_Capture log;
            const Project_Load load = load_project_from_bytes(services, c.bytes.span(), nullptr);
            return load.project == nullptr && load.error == serialize::Reader_Error::Invalid_Data &&
                   log.contains("refer to more than");
        }));
    }

    // Sharing as the writer does, a short string among many records, is what every file
    // holds.
    const serialize::Bytes ordinary = entries_sharing_one_string("label", 200, 8);
    Loaded loaded{load_project_from_bytes(services, ordinary.span(), nullptr)};
    ASSERT_NE(loaded.load.project, nullptr);
    EXPECT_EQ(loaded->graph->nodes.size(), 200u);
}

// Older files stored a curve as positions and values; each key added one by one sorted
// them all again.
TEST_F(Project_Test, AnOlderCurveOfManyKeysLoadsWhole) {
    std::vector<double> positions(24'000);
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = double(positions.size() - i);
    const graph::Metadata_Bytes stored(std::as_bytes(std::span(positions)));
    const serialize::Bytes bytes = serialize::write_in_two_passes(false, [&](serialize::Writer& w) {
        serialize::Node node;
        node.type = serialize::write_string(w, "Node_Volume");
        const std::vector<graph::Metadata_Entry> entries = {{"curvedata_key_positions_0", stored},
                                                            {"curvedata_key_values_0", stored}};
        node.metadata = serialize::write_metadata_entries(w, entries);
        serialize::write_record(w, node);
    });
    Loaded loaded{load_project_from_bytes(services, bytes.span(), nullptr)};
    ASSERT_NE(loaded.load.project, nullptr);
    ASSERT_EQ(loaded->graph->nodes.size(), 1u);
    const curve::Key_Array& keys = loaded->graph->nodes[0]->curve_datas.at(0).keys;
    ASSERT_EQ(keys.size(), positions.size());
    EXPECT_TRUE(std::ranges::is_sorted(keys, {}, [](const auto& key) { return key->position; }));
    EXPECT_EQ(keys.front()->value, 1.0);
}

}  // namespace
}  // namespace fumorant2::testing
