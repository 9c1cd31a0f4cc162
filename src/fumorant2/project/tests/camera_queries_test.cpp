// The two camera queries of the open project, with cameras and Render nodes wired in a
// real graph of the program's node types.

#include <gtest/gtest.h>

#include "fumorant2/nodes/render.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/project.h"

namespace {

using fumorant2::get_current_camera;
using fumorant2::get_render_camera;
using nodes::Node_Camera;
using nodes::Node_Light_Directional;
using nodes::Node_Render;

// The project borrows the fixture's graph and registry; it is made current for the
// Render node choice, which reads the current project.
struct Camera_Project {
    test_nodes::Project nodes_project;
    fumorant2::Project project;

    // The default camera is made through the registry rather than the fixture's add, and the
    // queries fall back to it.
    Camera_Project() {
        project.graph = nodes_project.ctx;
        project.camera = static_cast<Node_Camera*>(
            graph::new_node(&nodes_project.registry, graph::type_id_of<Node_Camera>));
        fumorant2::current_project = &project;
    }
    // current_project is cleared so the global does not point at a project that is about to be
    // destroyed.
    ~Camera_Project() {
        fumorant2::current_project = nullptr;
        project.graph = nullptr;  // the fixture frees it
    }

    // Adds a Render node and a new camera, then links the camera's output 0 to the Render node's
    // first input. The camera comes back through the out parameter.
    Node_Render* render_with_camera(Node_Camera** camera) {
        auto* render = nodes_project.add<Node_Render>();
        *camera = nodes_project.add<Node_Camera>();
        test_nodes::link(*camera, 0, render->inputs[0]);
        return render;
    }
};

// Covers an id of 0, an id no node has, and a light's id; all three fall back to the project's
// default camera, and only a camera node's id selects that node.
TEST(CameraQueries, CurrentCameraIsTheNamedCameraNodeElseTheDefaultOne) {
    Camera_Project p;
    auto* camera = p.nodes_project.add<Node_Camera>();
    auto* light = p.nodes_project.add<Node_Light_Directional>();
    const struct {
        const char* what;
        uint64_t id;
        Node_Camera* expected;
    } cases[] = {
        {"a new project", 0, p.project.camera},
        {"a camera of the graph", camera->id, camera},
        {"an id no node has", camera->id + 1, p.project.camera},
        {"a light's id", light->id, p.project.camera},
    };
    // The one project is reused across cases, with only current_camera_id changing between them.
    for (const auto& c : cases) {
        p.project.current_camera_id = c.id;
        EXPECT_EQ(get_current_camera(&p.project), c.expected) << c.what;
    }
}

// The cases show the order: an active camera node wins. Otherwise the Render node named by
// current_render_node_id is used. When that id is 0 or names a non-Render node, the later-added
// Render node is used. An active light is ignored.
TEST(CameraQueries, RenderCameraPrefersTheActiveCameraThenTheChosenRenderNode) {
    Camera_Project p;
    Node_Camera* first_camera = nullptr;
    Node_Camera* second_camera = nullptr;
    Node_Render* first = p.render_with_camera(&first_camera);
    p.render_with_camera(&second_camera);
    auto* active_camera = p.nodes_project.add<Node_Camera>();
    auto* light = p.nodes_project.add<Node_Light_Directional>();
    const struct {
        const char* what;
        uint64_t active_node_id;
        uint64_t render_node_id;
        Node_Camera* expected;
    } cases[] = {
        {"no choice: the later Render node", 0, 0, second_camera},
        {"the first Render node chosen", 0, first->id, first_camera},
        {"an active camera beats the Render node", active_camera->id, first->id, active_camera},
        {"an active light is passed over", light->id, 0, second_camera},
        {"a light chosen as Render node: the later one", 0, light->id, second_camera},
    };
    for (const auto& c : cases) {
        p.project.graph->active_node_id = c.active_node_id;
        p.project.current_render_node_id = c.render_node_id;
        EXPECT_EQ(get_render_camera(&p.project), c.expected) << c.what;
    }
}

// A camera that is neither wired to a Render node nor active is not returned, and there is no
// fallback to the default camera here.
TEST(CameraQueries, RenderCameraIsNullWithoutRenderNodeOrActiveCamera) {
    Camera_Project p;
    auto* light = p.nodes_project.add<Node_Light_Directional>();
    p.nodes_project.add<Node_Camera>();
    p.project.graph->active_node_id = light->id;
    EXPECT_EQ(get_render_camera(&p.project), nullptr);
}

// Without a choice the later Render node would win, but switching it off makes the earlier one's
// camera the answer.
TEST(CameraQueries, ADisabledRenderNodeIsPassedOver) {
    Camera_Project p;
    Node_Camera* first_camera = nullptr;
    Node_Camera* second_camera = nullptr;
    p.render_with_camera(&first_camera);
    Node_Render* second = p.render_with_camera(&second_camera);
    second->on = false;
    EXPECT_EQ(get_render_camera(&p.project), first_camera);
}

}  // namespace
