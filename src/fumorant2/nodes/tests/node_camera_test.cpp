// The Camera's axes, angle wrapping, corrections and Look At control, and copy_camera.

#include <cmath>
#include <limits>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/nodes/node_camera_look_at.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/tests/node_fixture.h"

namespace {

using namespace nodes;
using V3 = std::array<double, 3>;

// Registers the camera and Look At types in the fixture's registry so add() and link() can build
// nodes of both. Every test below makes its own Cameras, so no graph state carries from one test
// into the next.
struct Cameras : node_test::Graph {
    Cameras() {
        add_type<Node_Camera>(nodes::init_camera_node_info, nodes::camera_node_info);
        add_type<Node_Camera_Utility_Look_At>(nodes::init_camera_look_at_node_info, nodes::camera_look_at_node_info);
    }
    // A camera driven by a new Look At node.
    std::pair<Node_Camera*, Node_Camera_Utility_Look_At*> controlled() {
        auto* camera = add<Node_Camera>();
        auto* look_at = add<Node_Camera_Utility_Look_At>();
        // Output 0 of the Look At node goes to the camera input labelled "Control". The tests
        // below rely on this one link to put the camera under control, and unlinking that pin ends
        // the control.
        node_test::link(look_at, 0, camera, "Control");
        return {camera, look_at};
    }
};

// Compares the three components separately within the tolerance, 1e-5 unless one is given, and
// names the failing component index in the message.
void expect_near3(const V3& got, const V3& want, double tolerance = 1e-5) {
    for (int i = 0; i < 3; i++) EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}

TEST(Camera, DefaultAxes) {
    Cameras g;
    auto* camera = g.add<Node_Camera>();
    // Only update turns the default exposed values into the effective position and axes read
    // below. The expected right vector has a z of 0, so it stays level.
    camera->vtable->update(camera);
    expect_near3(camera->position, {14.3386, -24.0967, 6.7067});
    expect_near3(camera->forward, {-0.50659, 0.86002, -0.06105});
    expect_near3(camera->right, {0.86163, 0.50754, 0});
    expect_near3(camera->up, {-0.03098, 0.05260, 0.99814});
}

TEST(Camera, AnglesWrapWithPeriodsJustUnderAFullTurn) {
    struct Case {
        double pitch, yaw, roll, want_pitch, want_yaw, want_roll;
    };
    // Each expected value is the input moved by a fixed period. Pitch moves by 359.998: 180 −
    // 359.998 = −179.998 and −200 + 359.998 = 159.998. Yaw and roll move by 719.998: 400 − 719.998
    // = −319.998, −800 + 719.998 = −80.002 and 720 − 719.998 = 0.002.
    const Case cases[] = {
        {180, 0, 0, -179.998, 0, 0},    {0, 360, 0, 0, -359.998, 0}, {0, 400, 0, 0, -319.998, 0},
        {-200, 0, 0, 159.998, 0, 0},    {0, -800, 0, 0, -80.002, 0}, {0, 0, 720, 0, 0, 0.002},
    };
    Cameras g;
    auto* camera = g.add<Node_Camera>();
    for (const Case& c : cases) {
        camera->pitch = c.pitch;
        camera->yaw = c.yaw;
        camera->roll = c.roll;
        // camera_update_axes wraps the angles in place, so the three fields are read back after
        // the call.
        camera_update_axes(camera);
        EXPECT_NEAR(camera->pitch, c.want_pitch, 1e-9) << c.pitch;
        EXPECT_NEAR(camera->yaw, c.want_yaw, 1e-9) << c.yaw;
        EXPECT_NEAR(camera->roll, c.want_roll, 1e-9) << c.roll;
    }
    // Values a damaged file may hold: huge ones wrap at once, others become 0.
    const double inf = std::numeric_limits<double>::infinity();
    // The magnitudes 1e20 and 1e300 must land in range after a single call. Infinities and NaN
    // have no finite remainder, so they are expected to become exactly 0.
    for (double angle : {-1e20, 1e20, -1e300, inf, -inf, std::nan("")}) {
        camera->pitch = camera->yaw = camera->roll = angle;
        camera_update_axes(camera);
        for (double wrapped : {camera->pitch, camera->yaw, camera->roll}) {
            // Finite inputs must end within ±359.999 for all three angles, and non-finite inputs
            // must equal 0.
            EXPECT_TRUE(std::isfinite(angle) ? wrapped >= -359.999 && wrapped < 359.999 : wrapped == 0)
                << angle << " -> " << wrapped;
        }
        // Pitch also has to meet the tighter lower bound of −179.999, and the forward axis built
        // from the wrapped angles must be finite.
        EXPECT_GE(camera->pitch, -179.999) << angle;
        EXPECT_TRUE(std::isfinite(camera->forward[0])) << angle;
    }
}

TEST(Camera, UpdateCorrectsPlanesAndResolution) {
    Cameras g;
    auto* camera = g.add<Node_Camera>();
    // The camera reads its planes from the exposed block and writes corrected effective values.
    // Here a far plane of 2, which lies below the near plane of 5, is raised to 5.
    camera->exposed.near_plane = 5;
    camera->exposed.far_plane = 2;
    // The expectations show a width of 4 raised to 8, while a height of 300 passes through
    // unchanged.
    camera->display_resolution = {4, 300};
    camera->vtable->update(camera);
    EXPECT_EQ(camera->near_plane, 5);
    EXPECT_EQ(camera->far_plane, 5);
    EXPECT_EQ(camera->display_resolution.width, 8);
    EXPECT_EQ(camera->display_resolution.height, 300);

    // NaN inputs are corrected rather than passed on: the NaN far plane ends at the near plane's
    // 5, and the NaN height ends at 8.
    camera->exposed.far_plane = std::nan("");
    camera->display_resolution.height = std::nan("");
    camera->vtable->update(camera);
    EXPECT_EQ(camera->far_plane, 5);
    EXPECT_EQ(camera->display_resolution.height, 8);
}

TEST(Camera, LookAtFixedOrientationOrbitsTheFocus) {
    Cameras g;
    auto [camera, look_at] = g.controlled();
    // In Fixed_Orientation the camera's pose comes from the Look At node's radius and angles. The
    // Look At node's field of view of 45 ends up in the camera's exposed field of view.
    look_at->coordinate_space = Camera_Coordinate_Space::Fixed_Orientation;
    look_at->camera_radius = 20;
    look_at->yaw = 30;
    look_at->pitch = 10;
    look_at->field_of_view = 45;
    camera->vtable->update(camera);
    // The expected position is radius · (cos pitch · sin yaw, −cos pitch · cos yaw, −sin pitch):
    // 20 · cos10° · sin30° = 9.84808, −20 · cos10° · cos30° = −17.05737 and −20 · sin10° =
    // −3.47296. Forward is that position negated and divided by the radius, for example 9.84808 /
    // 20 = 0.49240.
    expect_near3(camera->position, {9.84808, -17.05737, -3.47296});
    expect_near3(camera->forward, {-0.49240, 0.85287, 0.17365});
    EXPECT_NEAR(camera->pending_distance, 20, 1e-9);
    EXPECT_EQ(camera->exposed.field_of_view, 45);

    // Out-of-range values are wrapped and clamped, and written back into the Look At node.
    look_at->yaw = 400;
    look_at->pitch = 100;
    look_at->camera_radius = 0;
    camera->vtable->update(camera);
    // The corrected values are written back into the Look At node itself. Yaw becomes 400 − 720 =
    // −320, pitch becomes 100 − 179.998 = −79.998, and a radius of zero is clamped to 0.001.
    EXPECT_NEAR(look_at->yaw, -320, 1e-9);
    EXPECT_NEAR(look_at->pitch, -79.998, 1e-9);
    EXPECT_EQ(look_at->camera_radius, 0.001);
}

// Right and up are unit length, so the pitch is the true elevation of the direction.
TEST(Camera, LookAtFixedPositionLooksAtTheFocus) {
    struct Case {
        V3 at;
        double yaw, pitch, distance;
    };
    // Each distance is the length of the camera position: 10 for {10, 0, 0}, and √(10² + 10² +
    // 10²) = √300 for {10, 10, 10}. The pitch of −35.26439° is asin(−1/√3), the elevation of a
    // direction whose three components are equal and negative.
    const Case cases[] = {{{10, 0, 0}, 90, 0, 10}, {{10, 10, 10}, 135, -35.26439, std::sqrt(300.0)}};
    for (const Case& c : cases) {
        // Each case gets a fresh graph, so the previous case's pose cannot carry over.
        Cameras g;
        auto [camera, look_at] = g.controlled();
        look_at->camera_position = c.at;
        camera->vtable->update(camera);
        EXPECT_NEAR(camera->yaw, c.yaw, 1e-4);
        EXPECT_NEAR(camera->pitch, c.pitch, 1e-4);
        EXPECT_NEAR(camera->pending_distance, c.distance, 1e-9);
        // In this mode the camera stands exactly at camera_position, and the check uses no
        // tolerance.
        EXPECT_EQ(camera->position, c.at);
        // The 1e-12 tolerance requires right and up to be normalised, not merely close to unit
        // length.
        EXPECT_NEAR(std::hypot(camera->right[0], camera->right[1], camera->right[2]), 1, 1e-12);
        EXPECT_NEAR(std::hypot(camera->up[0], camera->up[1], camera->up[2]), 1, 1e-12);
    }
}

TEST(Camera, DegenerateDirectionsLeaveNoNan) {
    Cameras g;
    auto* camera = g.add<Node_Camera>();
    camera->yaw = 30;
    camera->pitch = 10;
    // The axes are built from yaw 30 and pitch 10 first, so there is a known forward vector to
    // compare against afterwards.
    camera_update_axes(camera);
    const V3 forward = camera->forward;
    // A zero direction has no angle, so the call must leave yaw, pitch and forward exactly as they
    // were; all three are checked with exact equality.
    camera_look_in_direction(camera, {0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(camera->yaw, 30);
    EXPECT_EQ(camera->pitch, 10);
    EXPECT_EQ(camera->forward, forward);

    // A straight-up direction fixes pitch at 90 but defines no yaw, so the earlier yaw of 30 is
    // kept.
    camera_look_in_direction(camera, {0, 0, 5}, {0, 0, 1});
    EXPECT_EQ(camera->yaw, 30);
    EXPECT_NEAR(camera->pitch, 90, 1e-9);
    expect_near3(camera->forward, {0, 0, 1});
    camera_look_in_direction(camera, {0, 0, -5}, {0, 0, 1});
    EXPECT_NEAR(camera->pitch, -90, 1e-9);
    // Even with the direction parallel to the {0, 0, 1} passed as the third argument, the right
    // axis must hold no NaN.
    for (double v : camera->right) EXPECT_FALSE(std::isnan(v));
}

TEST(Camera, EndOfControlKeepsTheControlledPose) {
    Cameras g;
    auto [camera, look_at] = g.controlled();
    look_at->camera_position = {10, 0, 0};
    camera->vtable->update(camera);
    // had_camera_control reports that this update ran under the Look At node.
    EXPECT_TRUE(camera->had_camera_control);
    // Removing every link on the Control pin ends the control without deleting the Look At node.
    graph::unlink_all(graph::find_input_pin_by_label(camera, "Control"));
    camera->vtable->update(camera);
    EXPECT_FALSE(camera->had_camera_control);
    // On the first update without control, the pose the controller last applied is written into
    // the exposed fields and into distance. The camera therefore stays at {10, 0, 0} with yaw 90
    // instead of returning to its old exposed pose.
    EXPECT_EQ(camera->exposed.position, (V3{10, 0, 0}));
    EXPECT_NEAR(camera->exposed.yaw, 90, 1e-9);
    EXPECT_NEAR(camera->distance, 10, 1e-9);
    EXPECT_EQ(camera->position, (V3{10, 0, 0}));
}

// A link whose relay leads nowhere is no control: the camera keeps its own pose.
TEST(Camera, RelayThatLeadsNowhereIsNoControl) {
    Cameras g;
    auto* camera = g.add<Node_Camera>();
    auto* relay = g.add<Node_Camera>();
    // The relay's output passes through to its own input, which has no link, so following the
    // Control link reaches no controller.
    relay->outputs[0]->passthrough = relay->inputs[0];  // stands for its unlinked input
    node_test::link(relay, 0, camera, "Control");
    camera->vtable->update(camera);
    // Because no controller is found, had_camera_control stays false and the effective position
    // equals the exposed one.
    EXPECT_FALSE(camera->had_camera_control);
    EXPECT_EQ(camera->position, camera->exposed.position);
}

TEST(Camera, CopyCameraTakesTheEffectivePoseAndItsListOnly) {
    Cameras g;
    auto* src = g.add<Node_Camera>();
    auto* dst = g.add<Node_Camera>();
    // The fields set on src are its effective ones. copy_camera writes the position, angles,
    // planes and projection into dst's exposed block, and the other listed fields into the fields
    // of the same name.
    src->position = {1, 2, 3};
    src->yaw = 11;
    src->pitch = 12;
    src->roll = 13;
    src->field_of_view = 14;
    src->near_plane = 0.5;
    src->far_plane = 50;
    src->orthographic_width = 7;
    src->projection = fumorant_simulator::Camera_Projection::Orthographic;
    src->display_resolution = {640, 480};
    src->scale_to_fit = false;
    src->display_scale_multiplier = 42;
    src->distance = 9;
    src->forward = {0, 1, 0};
    src->use_back_plate = true;
    src->backplate_frame_rate = 30;
    src->backplate_first_frame = 5;
    src->backplate_filename = "plate.png";
    // Not copied:
    src->locked = true;
    src->custom_clip_planes = false;
    src->sensor_fit = Camera_Sensor_Fit::Vertical;
    src->yaw_offset = 3;
    src->animated_backplate = true;
    src->backplate_blend_mode = fumorant_simulator::Blend_Mode::Premultiplied_Alpha;

    copy_camera(dst, src);
    EXPECT_EQ(dst->exposed.position, (V3{1, 2, 3}));
    EXPECT_EQ(dst->exposed.yaw, 11);
    EXPECT_EQ(dst->exposed.pitch, 12);
    EXPECT_EQ(dst->exposed.roll, 13);
    EXPECT_EQ(dst->exposed.field_of_view, 14);
    EXPECT_EQ(dst->exposed.near_plane, 0.5);
    EXPECT_EQ(dst->exposed.far_plane, 50);
    EXPECT_EQ(dst->exposed.orthographic_width, 7);
    EXPECT_EQ(dst->exposed.projection, fumorant_simulator::Camera_Projection::Orthographic);
    EXPECT_EQ(dst->display_resolution.width, 640);
    EXPECT_FALSE(dst->scale_to_fit);
    EXPECT_EQ(dst->display_scale_multiplier, 42);
    EXPECT_EQ(dst->distance, 9);
    EXPECT_EQ(dst->forward, (V3{0, 1, 0}));
    EXPECT_TRUE(dst->use_back_plate);
    EXPECT_EQ(dst->backplate_frame_rate, 30);
    EXPECT_EQ(dst->backplate_first_frame, 5);
    EXPECT_EQ(dst->backplate_filename, "plate.png");
    // For the fields that are not copied, dst keeps the values of a new camera: unlocked, custom
    // clip planes on, horizontal sensor fit, zero yaw offset, no animated backplate and straight
    // alpha.
    EXPECT_FALSE(dst->locked);
    EXPECT_TRUE(dst->custom_clip_planes);
    EXPECT_EQ(dst->sensor_fit, Camera_Sensor_Fit::Horizontal);
    EXPECT_EQ(dst->yaw_offset, 0);
    EXPECT_FALSE(dst->animated_backplate);
    EXPECT_EQ(dst->backplate_blend_mode, fumorant_simulator::Blend_Mode::Straight_Alpha);
}

TEST(Camera, TabsFollowTheController) {
    using L = std::vector<std::string>;
    Cameras g;
    auto* free_camera = g.add<Node_Camera>();
    // A free camera lists its exposed fields as editable rows.
    EXPECT_EQ(node_test::entries(free_camera, "Transform"),
              (L{"exposed.position", "exposed.yaw", "exposed.pitch", "exposed.roll", "exposed.near_plane",
                 "exposed.far_plane"}));
    EXPECT_EQ(node_test::entries(free_camera, "Display"),
              (L{"exposed.projection", "exposed.field_of_view", "display_resolution", "sensor_fit"}));
    EXPECT_EQ(node_test::entries(free_camera, "Backplate"), (L{"use_back_plate"}));

    // The controlled camera shares the graph with free_camera, but only the controlled one is
    // linked to a Look At node.
    auto [camera, look_at] = g.controlled();
    look_at->camera_position = {10, 0, 0};
    camera->vtable->update(camera);
    // Under control, position, yaw and pitch become "#text" rows that show the values in force,
    // formatted to three decimals with units, and a "#camera_use" row is appended. Roll and the
    // two planes stay editable.
    EXPECT_EQ(node_test::entries(camera, "Transform"),
              (L{"#text Position: 10.000 m, 0.000 m, 0.000 m", "#text Yaw: 90.000 °", "#text Pitch: 0.000 °",
                 "exposed.roll", "exposed.near_plane", "exposed.far_plane", "#camera_use"}));
    // Index 1 of the Display tab is the field of view, shown as text with the value in force, 60,
    // although this test never sets it.
    EXPECT_EQ(node_test::entries(camera, "Display")[1], "#text Field of view: 60.000 °");

    // With no tab given, the Look At node lists these four rows.
    EXPECT_EQ(node_test::entries(look_at), (L{"focus_position", "field_of_view", "coordinate_space", "camera_position"}));
}

TEST(Camera, SearchesFindTheCameraUpstreamOnly) {
    Cameras g;
    auto [camera, look_at] = g.controlled();
    // The search starts at the node itself, so a camera finds itself.
    EXPECT_EQ(find_connected_camera_node(camera), camera);
    // The camera can only be reached by following the Look At node's output downstream, which the
    // search does not do.
    EXPECT_EQ(find_connected_camera_node(look_at), nullptr);  // the camera is downstream of it
    // No render node lies upstream of the camera.
    EXPECT_EQ(find_connected_render_node(camera), nullptr);
}

}  // namespace
