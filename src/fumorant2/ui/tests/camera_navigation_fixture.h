#pragma once
// A camera node of a registered graph, steered through a headless UI context whose input
// record and clock the tests set by hand.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/ui/camera_actions.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/harness/harness.h"

namespace fumorant2 {

struct Camera_Navigation_Fixture : ::testing::Test {
    tessel_harness::Harness h;
    test_nodes::Project graph;
    App_Settings settings;
    Ui_Project project;
    Main_Ui ui;
    nodes::Node_Camera* cam = nullptr;

    void SetUp() override {
        ui.settings = &settings;
        ui.project = &project;
        project.graph = graph.ctx;
        cam = graph.add<nodes::Node_Camera>();
        place(0, 0, 10);
    }
    tessel::Io& io() { return h.ctx()->io; }
    // Looks from `distance` away at the origin.
    void place(double yaw, double pitch, double distance) {
        cam->exposed.projection = fumorant_simulator::Camera_Projection::Perspective;
        cam->exposed.yaw = yaw;
        cam->exposed.pitch = pitch;
        cam->exposed.roll = 0;
        cam->exposed.field_of_view = 60;
        cam->distance = distance;
        run_camera_update(cam);
        cam->exposed.position = {-cam->forward[0] * distance, -cam->forward[1] * distance,
                                 -cam->forward[2] * distance};
        run_camera_update(cam);
    }
};

inline void expect_near3(const Vec3& a, const Vec3& b, double tolerance = 1e-9) {
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

}  // namespace fumorant2
