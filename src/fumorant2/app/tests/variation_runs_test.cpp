// The variation exporter as the program installs it: its configuration in project files
// (saved, loaded, reset by a new project) and the path templates its window shows.

#include "fumorant2/app/variation_runs.h"

#include <gtest/gtest.h>

#include "fumorant2/app/frame_callbacks.h"
#include "fumorant2/app/project_commands.h"
#include "fumorant2/app/tests/app_fixture.h"
#include "fumorant2/nodes/export_particles.h"
#include "fumorant2/nodes/export_vdb.h"
#include "fumorant2/nodes/node_emitter.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/serialize/graph_writer.h"
#include "testsupport/temp_dir.h"
#include "variation_exporter/variation_exporter.h"
#include "vfsys/stream.h"

namespace fumorant2::testing {
namespace {

namespace ve = variation_exporter;

// Fixture that installs the variation exporter and runs its `init`, then points `running_app` at
// this app; `TearDown` undoes both in reverse order before the base fixture tears the app down.
class Variation_Runs : public App_Test {
protected:
    void SetUp() override {
        App_Test::SetUp();
        install_variation_exporter(app);
        app.seams.variation_exporter.init(app);
        running_app = &app;
    }
    void TearDown() override {
        // `fini` runs while the app still exists, before `running_app` is cleared and
        // `App_Test::TearDown` runs.
        app.seams.variation_exporter.fini(app);
        running_app = nullptr;
        App_Test::TearDown();
    }

    // Dumps the current project to `path` through the app's vfsys and reads the file back; a
    // failed read gives an empty vector, and a failed dump is recorded as a test failure.
    std::vector<uint8_t> saved_bytes(const std::string& path) {
        EXPECT_TRUE(dump_project(current_project, &app.services.vfsys, path));
        return vfsys::read_entire_file(&app.services.vfsys, path).value_or(std::vector<uint8_t>{});
    }
    // Returns the loaded project or null; the caller must free it with `delete_project`.
    Project* load(std::span<const uint8_t> bytes) {
        return load_project_from_bytes(project_services(app), bytes, nullptr).project;
    }
};

// The values a new project or a file without exporter settings leaves: 8 variations, randomize
// first, empty copy paths, no excluded nodes; `save_project_copies` is not checked here.
void expect_defaults(const ve::Config& c) {
    EXPECT_EQ(c.total_variations, 8);
    EXPECT_TRUE(c.randomize_first);
    EXPECT_TRUE(c.project_copy_directory.empty());
    EXPECT_TRUE(c.project_copy_filename.empty());
    EXPECT_TRUE(c.excluded_nodes.empty());
}

TEST_F(Variation_Runs, TheConfigurationTravelsWithTheProjectFile) {
    expect_defaults(ve::config);
    EXPECT_EQ(ve::config.project_extension, "fumo");
    ve::Config& c = ve::config;
    c.total_variations = 5;
    c.save_project_copies = true;
    c.randomize_first = false;
    c.project_copy_directory = dir.file("copies");
    c.project_copy_filename = "take_$(variation##)";
    // Given as {9, 3} and compared later as an unordered set {3, 9}, so only membership must
    // survive the file.
    c.excluded_nodes = {9, 3};
    const std::vector<uint8_t> first = saved_bytes(dir.file("a.fumo"));
    // Two saves of the same state must give identical bytes.
    EXPECT_EQ(saved_bytes(dir.file("b.fumo")), first) << "two saves of an unchanged project differ";

    // A new project resets the configuration but not the copy switch.
    new_project(project_services(app), false);
    expect_defaults(c);
    EXPECT_TRUE(c.save_project_copies) << "the copy switch belongs to the program's session";

    // Cleared before the load so that `true` afterwards can only have come from the file.
    c.save_project_copies = false;
    Project* loaded = load(first);
    ASSERT_NE(loaded, nullptr);
    delete_project(loaded);
    EXPECT_EQ(c.total_variations, 5);
    EXPECT_TRUE(c.save_project_copies);
    EXPECT_FALSE(c.randomize_first);
    EXPECT_EQ(c.project_copy_directory, dir.file("copies"));
    EXPECT_EQ(c.project_copy_filename, "take_$(variation##)");
    EXPECT_EQ(c.excluded_nodes, (std::unordered_set<uint64_t>{3, 9}));

    // A file that keeps only its graph.
    const serialize::Bytes graph_only = serialize::graph_context_to_bytes(current_project->graph, false);
    // Bytes holding only the graph carry no exporter settings, so loading them puts the defaults
    // back.
    loaded = load(graph_only.span());
    ASSERT_NE(loaded, nullptr);
    delete_project(loaded);
    expect_defaults(c);
}

// `get_node_path_template` joins directory and filename with a slash: "$(projectdir)/img" and
// "beauty_####" give "$(projectdir)/img/beauty_####", and an empty directory gives "/p"; the
// emitter, which is not an export node, and null both give "".
TEST_F(Variation_Runs, PathTemplatesOfExportNodesOnly) {
    auto* render = static_cast<nodes::Node_Render*>(graph::new_node(&app.node_registry, graph::type_id_of<nodes::Node_Render>));
    auto* vdb = static_cast<nodes::Node_Export_VDB*>(graph::new_node(&app.node_registry, graph::type_id_of<nodes::Node_Export_VDB>));
    auto* particles = static_cast<nodes::Node_Export_Particles*>(
        graph::new_node(&app.node_registry, graph::type_id_of<nodes::Node_Export_Particles>));
    graph::Node* emitter = graph::new_node(&app.node_registry, graph::type_id_of<nodes::Node_Emitter>);
    render->directory = "$(projectdir)/img";
    render->filename = "beauty_####";
    vdb->directory = "/vol";
    vdb->filename = "vol_$(variation##)_####";
    particles->directory = "";
    particles->filename = "p";
    const struct {
        graph::Node* node;
        std::string path;
    } cases[] = {{render, "$(projectdir)/img/beauty_####"},
                 {vdb, "/vol/vol_$(variation##)_####"},
                 {particles, "/p"},
                 {emitter, ""},
                 {nullptr, ""}};
    for (const auto& c : cases) EXPECT_EQ(ve::config.get_node_path_template(ve::config, c.node), c.path);
    // These nodes were never added to a graph, so each is deleted directly.
    for (graph::Node* node : {static_cast<graph::Node*>(render), static_cast<graph::Node*>(vdb),
                              static_cast<graph::Node*>(particles), emitter})
        graph::delete_node(node);
}

// A run between two exports when another project is opened: its nodes went with the old
// project, so it ends there and the new project keeps its own graph.
TEST_F(Variation_Runs, OpeningAnotherProjectEndsTheRun) {
    const std::string other = saved_project("other.fumo");
    auto* vdb = graph::new_node(&app.node_registry, graph::type_id_of<nodes::Node_Export_VDB>);
    graph::add_node_without_selecting(current_project->graph, vdb);
    ve::Config& c = ve::config;
    c.total_variations = 3;
    // A run in progress is set up by hand: running at index 0, the node list from the config, and
    // a snapshot of the graph that holds the VDB node.
    c.variation_running = true;
    c.variation_index = 0;
    c.nodes_to_export = ve::get_nodes_to_export(c);
    const serialize::Bytes snapshot = serialize::graph_context_to_bytes(current_project->graph, false);
    c.project_snapshot.assign(snapshot.span().begin(), snapshot.span().end());
    // The VDB node is the graph's only export node.
    ASSERT_EQ(c.nodes_to_export.size(), 1u);

    ASSERT_TRUE(open_project_internal(app, other));
    EXPECT_FALSE(c.variation_running);
    EXPECT_TRUE(c.nodes_to_export.empty());
    // A step and the deferred restore after the open must not bring the old snapshot into the new
    // project, whose graph the test expects to stay empty.
    app.seams.variation_exporter.step(app);
    run_deferred_graph_restore(app);
    EXPECT_TRUE(current_project->graph->nodes.empty()) << "the old graph came into the new project";
}

}  // namespace
}  // namespace fumorant2::testing
