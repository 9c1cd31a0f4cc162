// The built-in default project, and the new project that opens it or a template.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "fumorant2/default_project/default_project.h"
#include "fumorant2/nodes/graph_errors.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_simulation.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/default_scene.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_hooks.h"
#include "fumorant2/project/project_load.h"
#include "fumorant2/project/project_save.h"
#include "fumorant2/setup/setup_nodes.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_dir.h"
#include "vfsys/startup.h"

namespace fumorant2 {
namespace {

// This is at file scope because the captureless lambda set in SetUp must reach it; SetUp empties
// it before each test.
std::vector<std::string> dialogs_shown;

class New_Project_Test : public ::testing::Test {
protected:
    void SetUp() override {
        // An in-memory file system with a working directory. services carries the built-in bytes,
        // which tests may replace through services.default_project.
        ASSERT_TRUE(vfsys::init(&vfs, {"", vfsys::Init_Flags{vfsys::Init_Flag::MEM, vfsys::Init_Flag::CWD}, nullptr}));
        general.max_undo_history = 128;
        services = {&vfs, &nodes_project.registry, &general, default_project_bytes()};
        dialogs_shown.clear();
        project_hooks.show_dialog = [](const Project_Dialog& d) { dialogs_shown.emplace_back(d.heading); };
    }
    // Deletes the project each test left as current and clears the hooks, so no test sees
    // another's project or dialogs.
    void TearDown() override {
        delete_project(current_project);
        current_project = nullptr;
        project_hooks = {};
        vfsys::fini(&vfs);
    }

    test_nodes::Project nodes_project;
    vfsys::Context vfs;
    General_Settings general;
    Project_Services services;
    testsupport::Temp_Dir dir;
};

TEST_F(New_Project_Test, DefaultProjectLoadsCleanAndComplete) {
    serialize::Reader reader;
    ASSERT_EQ(serialize::reader_init_from_bytes(reader, default_project_bytes()), serialize::Reader_Error::None);
    testsupport::Log_Capture log;
    std::string messages;
    // Loading the built-in bytes must give no messages, no log at Warning or above, and no graph
    // errors.
    const Project_Load load = load_project_internal(services, reader, &messages);
    ASSERT_NE(load.project, nullptr);
    EXPECT_EQ(messages, "");
    for (runtime::Log_Level level : log.levels) EXPECT_LT(level, runtime::Log_Level::Warning) << log.all();
    EXPECT_TRUE(nodes::get_all_graph_errors(load.project->graph, false).empty());
    const graph::Context& g = *load.project->graph;
    size_t links = 0;
    for (const graph::Node* node : g.nodes)
        for (const graph::Input_Pin* pin : node->inputs) links += pin->raw_links.size();
    // The default scene is pinned at 18 nodes, 20 links counted over every input pin, and 6
    // groups; changing the scene means updating these numbers.
    EXPECT_EQ(g.nodes.size(), 18u);
    EXPECT_EQ(links, 20u);
    EXPECT_EQ(g.groups.size(), 6u);
    EXPECT_EQ(get_current_camera(load.project), load.project->camera);
    EXPECT_NEAR(load.project->camera->distance, 59, 1);
    EXPECT_EQ(load.project->camera->exposed.field_of_view, 60);
    // The world is Z-up and the default grid stands centred on the origin's floor, so the
    // camera's pivot must lie inside that box, or the viewport shows nothing at all.
    const nodes::Node_Camera& camera = *load.project->camera;
    std::vector<nodes::Node_Simulation*> simulations;
    graph::get_all_nodes_of_type(load.project->graph, &simulations);
    ASSERT_EQ(simulations.size(), 1u);
    const nodes::Node_Simulation& sim = *simulations[0];
    std::array<double, 3> half{}, pivot{};
    // The half extent is voxel count times voxel size over 2, and the pivot is position plus
    // distance along forward. The pivot must lie within the half extents in x and y, and between 0
    // and the full height in z.
    for (size_t i = 0; i < 3; ++i) {
        half[i] = double(sim.requested_num_voxels[i]) * sim.requested_voxel_size / 2;
        pivot[i] = camera.position[i] + camera.distance * camera.forward[i];
    }
    EXPECT_LT(std::abs(pivot[0]), half[0]);
    EXPECT_LT(std::abs(pivot[1]), half[1]);
    EXPECT_GT(pivot[2], 0);
    EXPECT_LT(pivot[2], 2 * half[2]);
    // Without a Volume node between them the simulation runs but is never drawn.
    const std::optional<Setup_Nodes> found = find_setup_nodes(*load.project->graph);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->vol_connect);
    // get_render_camera reads current_project, so the loaded project becomes current; TearDown
    // then deletes it.
    current_project = load.project;  // the Render node is chosen in the current project
    EXPECT_NE(get_render_camera(load.project), nullptr);
}

// The embedded bytes must equal, byte for byte, a fresh serialisation of make_default_scene, so
// any change to that scene needs new embedded bytes.
TEST_F(New_Project_Test, EmbeddedBytesEqualAFreshGeneration) {
    Project* project = make_default_scene(&nodes_project.registry, General_Settings{});
    const serialize::Bytes fresh = project_to_bytes(project, nullptr);
    delete_project(project);
    EXPECT_TRUE(std::ranges::equal(fresh.span(), default_project_bytes()));
}

TEST_F(New_Project_Test, OpensTheDefaultProjectOrAnEmptyOne) {
    // true opens the 18-node default with no path. false opens an empty graph with camera id 0 and
    // undo cursor -1. Neither shows a dialog.
    new_project(services, true);
    ASSERT_NE(current_project, nullptr);
    EXPECT_EQ(current_project->graph->nodes.size(), 18u);
    EXPECT_EQ(current_project->path, "");

    new_project(services, false);
    EXPECT_TRUE(current_project->graph->nodes.empty());
    EXPECT_EQ(current_project->current_camera_id, 0u);
    EXPECT_EQ(current_project->undo.cursor, -1);
    EXPECT_TRUE(dialogs_shown.empty());
}

TEST_F(New_Project_Test, UnreadableDefaultProjectGivesAnEmptyGraph) {
    // Bytes that do not load as a project leave a project with an empty graph rather than none.
    const std::vector<uint8_t> damaged(100, 0);
    services.default_project = damaged;
    new_project(services, true);
    ASSERT_NE(current_project, nullptr);
    EXPECT_TRUE(current_project->graph->nodes.empty());
}

TEST_F(New_Project_Test, MissingTemplateIsReportedOnceAndFallsBack) {
    // A template path that does not exist gives exactly one dialog with this heading, and the
    // built-in default opens instead.
    general.template_project = dir.file("missing.fumo");
    new_project(services, true);
    ASSERT_NE(current_project, nullptr);
    EXPECT_EQ(current_project->graph->nodes.size(), 18u);
    EXPECT_EQ(dialogs_shown, std::vector<std::string>{"The template project could not be loaded."});
}

TEST_F(New_Project_Test, TemplateProjectOpensWithoutAPath) {
    // The template's content, seen here through its tag, is what opens, yet the new project keeps
    // an empty path and shows no dialog.
    Project* project = new_project_with_graph(graph::new_context(&nodes_project.registry), general);
    project->tags = {"template"};
    general.template_project = dir.file("template.fumo");
    ASSERT_TRUE(dump_project(project, &vfs, general.template_project));
    delete_project(project);
    new_project(services, true);
    ASSERT_NE(current_project, nullptr);
    EXPECT_EQ(current_project->tags, std::vector<std::string>{"template"});
    EXPECT_EQ(current_project->path, "");
    EXPECT_TRUE(dialogs_shown.empty());
}

}  // namespace
}  // namespace fumorant2
