#pragma once

// A Main_Ui over a graph of the real node types, with the project's default camera as
// the current one, for tests that draw the main window's panels on the headless harness.

#include <gtest/gtest.h>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/harness/harness.h"
#include "tessel/ids.h"
#include "tessel/state.h"

namespace fumorant2 {

struct Main_Ui_Fixture : ::testing::Test {
    tessel_harness::Harness h;
    test_nodes::Project graph;
    nodes::Node_Camera* default_camera = nullptr;
    App_Settings settings;
    Ui_Project project;
    Main_Ui ui;

    void SetUp() override {
        default_camera = static_cast<nodes::Node_Camera*>(
            graph::new_node(&graph.registry, graph::type_id_of<nodes::Node_Camera>));
        project.graph = graph.ctx;
        project.default_camera = default_camera;
        project.current_camera_id = default_camera->id;
        ui.project = &project;
        ui.settings = &settings;
    }
    void TearDown() override { graph::delete_node(default_camera); }

    // The graph panel runs its editor in the scope of the panel's section header.
    uint64_t graph_editor_scope() const {
        const uint64_t section_scope =
            tessel::hash_label(tessel::hash_label(tessel::FNV_OFFSET_BASIS, "graph"), "#section");
        return tessel::hash_u64(section_scope, graph.ctx->id);
    }
    tessel_graph_graph::Graph_Editor_State* graph_editor() {
        const tessel::Basic stored =
            tessel::get_state(h.ctx(), tessel::hash_label(graph_editor_scope(), "#graph_ctx"), {});
        return static_cast<tessel_graph_graph::Graph_Editor_State*>(std::get<void*>(stored));
    }
};

}  // namespace fumorant2
