// An Import node's animated camera placing a Camera node linked to it.

#include <cmath>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_model.h"
#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_camera_look_at.h"
#include "fumorant2/nodes/node_type_lists.h"
#include "fumorant2/nodes/tests/node_fixture.h"

namespace {

using namespace nodes;

// The frames that the hooked import-model callback returns; each fixture clears it, and a test may
// set it before calling update.
Frame_Pair fake_frames;

// Adds an Import holding a single static camera and a Camera whose "Control" input is linked to a
// camera output added on the import.
struct Imported : node_test::Graph {
    fumorant_simulator::Asset asset{};
    Node_Import* import;
    Node_Camera* camera;
    Imported() {
        // The type lists are set up before any node type is added.
        init_node_type_lists();
        add_type<Node_Camera>(init_camera_node_info, camera_node_info);
        add_type<Node_Camera_Utility_Look_At>(init_camera_look_at_node_info, camera_look_at_node_info);
        add_type<Node_Import>(init_import_node_info, import_node_info);
        fake_frames = {};
        // The hook ignores all of its arguments and returns fake_frames, which lets a test choose
        // the frames directly.
        set_import_model_hooks({nullptr, [](double, bool, bool, float, float, float,
                                            const fumorant_simulator::Animation*) { return fake_frames; }});
        // These film, field-of-view and clip-plane values are the ones the first test expects to
        // reach the Camera node.
        fumorant_simulator::Animated_Camera cam{.film = {36, 24}, .static_fov = 40, .near_plane = 0.5f,
                                                .far_plane = 90};
        cam.static_xform.translation = {1, 2, 3, 0};
        asset.cameras = {cam};
        import = add<Node_Import>();
        import->asset = &asset;
        camera = add<Node_Camera>();
        graph::link_pin(node_import_add_camera_pin(import, "cam"), graph::find_input_pin_by_label(camera, "Control"));
    }
    // Clears the hooks so that the lambda does not outlive the fixture.
    ~Imported() { set_import_model_hooks({}); }
    // Calls the Camera's update directly through its vtable, without updating the rest of the
    // graph.
    void update() { camera->vtable->update(camera); }
};

TEST(CameraImportControl, StaticCameraPlacesTheNode) {
    Imported g;
    // With custom clip planes off, the imported 0.5 and 90 are used.
    g.camera->custom_clip_planes = false;
    g.import->curr_xform.position = {10, 0, 0};
    g.update();
    // The import's x of 10 plus the camera translation's x of 1 gives 11; y and z come from the
    // translation alone.
    EXPECT_NEAR(g.camera->position[0], 11, 1e-5);
    EXPECT_NEAR(g.camera->position[1], 2, 1e-5);
    EXPECT_NEAR(g.camera->position[2], 3, 1e-5);
    EXPECT_NEAR(g.camera->field_of_view, 40, 1e-4);
    EXPECT_FLOAT_EQ(g.camera->near_plane, 0.5);
    EXPECT_FLOAT_EQ(g.camera->far_plane, 90);
    // The imported camera looks along its first column: +X here.
    EXPECT_NEAR(g.camera->yaw, -90, 1e-3);
    EXPECT_NEAR(g.camera->pitch, 0, 1e-3);
}

TEST(CameraImportControl, KeysBlendByTheImportFrames) {
    Imported g;
    auto& cam = g.asset.cameras[0];
    // Two keys, at x 0 and x 4, with field of view 30 and 50.
    cam.key_xforms = {{.translation = {0, 0, 0, 0}}, {.translation = {4, 0, 0, 0}}};
    cam.key_fovs = {30, 50};
    g.asset.animations.resize(1);
    fake_frames = {0, 9, 0.5f};  // frame 9 lies beyond the keys: the last key stands in
    // With custom clip planes on, the near plane is taken from the exposed 0.25 instead of the
    // imported 0.5.
    g.camera->custom_clip_planes = true;
    g.camera->exposed.near_plane = 0.25;
    g.update();
    // A 0.5 blend between the first key and the last gives x 2 and field of view 40; the import's
    // own position is left at its default here.
    EXPECT_NEAR(g.camera->position[0], 2, 1e-5);
    EXPECT_NEAR(g.camera->field_of_view, 40, 1e-4);
    EXPECT_DOUBLE_EQ(g.camera->near_plane, 0.25);
}

}  // namespace
