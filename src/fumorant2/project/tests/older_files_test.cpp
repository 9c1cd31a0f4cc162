// Loading files of older versions: which files get the conversions and seed
// randomizations, and entries of the wrong kind.

#include <gtest/gtest.h>

#include "fumorant2/nodes/node_collider.h"
#include "fumorant2/nodes/node_force_noise.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/project/tests/project_fixture.h"
#include "fumorant2/serialize/graph_writer.h"
#include "graph/parameter.h"
#include "testsupport/log_capture.h"

namespace fumorant2::testing {
namespace {

// map::at throws std::out_of_range for an unknown name, which fails the test. Ids come from the
// node type's info, so one id serves every node of that type.
int64_t parameter_id(graph::Node* node, std::string_view name) {
    return node->info->parameter_name_map.at(name);
}

// The graph alone, written by a version that stored neither project entries nor
// randomizations, nor a check of the head.
class Older_File_Test : public Project_Test {
protected:
    // Serialises only the graph, writes head_version into the four head bytes at offset 12 and
    // zeroes the four bytes before them. The result is then loaded through the same path a file
    // would take.
    Loaded load_graph_only(std::array<uint8_t, 4> head_version) {
        serialize::Bytes bytes = serialize::graph_context_to_bytes(project->graph, false);
        std::copy(head_version.begin(), head_version.end(), bytes.data.get() + 12);
        std::fill(bytes.data.get() + 8, bytes.data.get() + 12, 0);
        serialize::Reader reader;
        EXPECT_EQ(serialize::reader_init_from_bytes(reader, bytes.span()), serialize::Reader_Error::None);
        return Loaded{load_project_internal(services, reader, nullptr)};
    }
};

// The same collider value of 40 becomes 100 when the head says 0.7.5, but stays 40 after a save
// and load by the current writer. The conversion therefore depends on the head's version.
TEST_F(Older_File_Test, OnlyOlderFilesAreConverted) {
    add<nodes::Node_Collider>()->velocity_transfer = 40;
    Loaded older = load_graph_only({0, 7, 5, 0});
    ASSERT_NE(older.load.project, nullptr);
    EXPECT_EQ(static_cast<nodes::Node_Collider*>(older->graph->nodes[0])->velocity_transfer, 100.0);
    Loaded current{round_trip()};
    ASSERT_NE(current.load.project, nullptr);
    EXPECT_EQ(static_cast<nodes::Node_Collider*>(current->graph->nodes[0])->velocity_transfer, 40.0);
}

// Both noise nodes end with a randomization on "seed": the free one gets one added, and the driven
// one keeps the one it had. Other parameters such as "scale" are left as they were, and a current
// save adds nothing to the first node.
TEST_F(Older_File_Test, SeedsGetARandomizationOnlyWhenFree) {
    auto* free_noise = add<nodes::Node_Force_Noise>();
    auto* driven_noise = add<nodes::Node_Force_Noise>();
    // Both nodes are Node_Force_Noise, so the seed id taken from one applies to the other.
    const int64_t seed = parameter_id(free_noise, "seed");
    graph::add_parameter_randomization(driven_noise, seed);
    Loaded loaded = load_graph_only({1, 0, 0, 0});
    ASSERT_NE(loaded.load.project, nullptr);
    for (graph::Node* node : loaded->graph->nodes)
        EXPECT_EQ(graph::get_parameter_override(node, seed), graph::Parameter_Override::Randomization);
    EXPECT_EQ(graph::get_parameter_override(loaded->graph->nodes[0], parameter_id(free_noise, "scale")),
              graph::Parameter_Override::None);

    Loaded saved_by_us{round_trip()};
    ASSERT_NE(saved_by_us.load.project, nullptr);
    EXPECT_EQ(graph::get_parameter_override(saved_by_us->graph->nodes[0], seed), graph::Parameter_Override::None);
}

// Three entries have the wrong value type: an integer version, a string render id and a double
// export config. Each one is skipped and named in the log, while the well-typed frames_per_second
// is still applied.
TEST_F(Older_File_Test, EntriesOfTheWrongKindAreSkipped) {
    const std::vector<graph::Metadata_Entry> entries = {
        {"fumorant_version", int64_t(7)},
        {"current_render_node_id", std::string("twelve")},
        {"variation_export_config", 3.5},
        {"project.frames_per_second", 30.0},
    };
    const serialize::Bytes bytes = serialize::write_in_two_passes(false, [&](serialize::Writer& writer) {
        serialize::write_graph_context(writer, project->graph);
        const auto list = serialize::write_metadata_entries(writer, entries);
        // The lambda runs twice, and the metadata list is stored into the header only on the pass
        // that writes.
        if (serialize::is_writing(writer)) writer.header.project_metadata = list;
    });
    serialize::Reader reader;
    ASSERT_EQ(serialize::reader_init_from_bytes(reader, bytes.span()), serialize::Reader_Error::None);
    testsupport::Log_Capture log;
    Loaded loaded{load_project_internal(services, reader, nullptr)};
    ASSERT_NE(loaded.load.project, nullptr);
    // The integer 7 is not turned into text; the version stays empty.
    EXPECT_EQ(loaded->version, "");
    EXPECT_EQ(loaded->current_render_node_id, 0u);
    EXPECT_EQ(loaded->settings.frames_per_second, 30.0);
    EXPECT_TRUE(log.contains("fumorant_version")) << log.all();
    EXPECT_TRUE(log.contains("current_render_node_id")) << log.all();
    EXPECT_TRUE(log.contains("variation_export_config")) << log.all();
}

}  // namespace
}  // namespace fumorant2::testing
