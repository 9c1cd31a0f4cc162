#pragma once

// A Main_Ui over a graph of the real node types, with the project's default camera as
// the current one, for tests that draw the main window's panels on the headless harness.

#include <gtest/gtest.h>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/harness/harness.h"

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
};

}  // namespace fumorant2
