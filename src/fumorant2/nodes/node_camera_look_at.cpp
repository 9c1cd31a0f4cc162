/*
 * Builds the description of the "Camera: Look At" node type: its parameter rows, the callback that
 * picks which rows are shown, and one output pin. The callback always lists the focus, field of
 * view and coordinate space, then adds either the spherical radius, yaw and pitch or an explicit
 * camera position, depending on the node's current coordinate space. init_camera_look_at_node_info
 * must run before camera_look_at_node_info is read.
 */
#include "fumorant2/nodes/node_camera_look_at.h"

#include "fumorant2/nodes/node_camera.h"

namespace nodes {

using graph::default_value;
using graph::kind_f64;
using graph::kind_f64x3;

// The tab argument is ignored; this node type sets no tabs, so the list depends only on the
// coordinate space.
static void look_at_get_parameters(graph::Node* node, std::string_view, std::vector<std::string>* res) {
    auto* look_at = graph::node_as<Node_Camera_Utility_Look_At>(node);
    res->insert(res->end(), {"focus_position", "field_of_view", "coordinate_space"});
    // Only the rows of the chosen space are listed; the rows of the other space keep their stored
    // values while hidden.
    if (look_at->coordinate_space == Camera_Coordinate_Space::Fixed_Orientation)
        res->insert(res->end(), {"camera_radius", "yaw", "pitch"});
    else
        res->push_back("camera_position");
}

// Lists only the Camera node type, so the output pin can link to Camera nodes alone.
static constexpr graph::Type_Id camera_types[] = {graph::type_id_of<Node_Camera>};

graph::Node_Info camera_look_at_node_info;

void init_camera_look_at_node_info() {
    graph::Node_Info& info = camera_look_at_node_info;
    // Resetting first leaves every field not set below, such as tabs, input pins and other vtable
    // entries, at its default.
    info = {};
    info.label = "Camera: Look At";
    info.description =
        "This node plugs into a camera to set a specific look at position and is great for achieving smooth panning "
        "shots and orbits around volumes.";
    info.vtable.get_parameters = look_at_get_parameters;
    // Each row name matches a field of Node_Camera_Utility_Look_At. The default camera position
    // lies about 28.83 m from the default focus at the origin (sqrt(14.3386² + 24.0967² + 6.7067²)
    // ≈ 28.831), the same as the default radius. Pitch bounds stop just short of ±90 degrees.
    info.parameters = {
        {.name = "focus_position", .label = "Focus position", .description = "Position of focus for the camera.",
         .unit = "m", .bounds = {-50, 50}, .default_value = default_value(kind_f64x3, {0, 0, 0})},
        {.name = "field_of_view", .label = "Field of view", .description = "Field of view in degrees.", .unit = "°",
         .bounds = {0.0001, 120}, .default_value = default_value(kind_f64, {60})},
        {.name = "coordinate_space", .label = "Coordinate space",
         .description = "The coordinate space in which the camera moves. Fixed position allows for linear movement "
                        "and smooth pans. Fixed orientation is spherical and allows for easy rotation around the "
                        "volume.",
         .default_value = graph::default_enum(Camera_Coordinate_Space::Fixed_Position)},
        {.name = "camera_position", .label = "Camera position",
         .description = "The position of the camera in world space.", .unit = "m", .bounds = {-50, 50},
         .default_value = default_value(kind_f64x3, {14.3386, -24.0967, 6.7067})},
        {.name = "camera_radius", .label = "Camera radius",
         .description = "Distance from focus point for the camera in meters.", .unit = "m", .bounds = {0.001, 100},
         .default_value = default_value(kind_f64, {28.831})},
        {.name = "yaw", .label = "Yaw angle", .description = "Yaw angle, in degrees.", .unit = "°",
         .bounds = {-360, 360}, .default_value = default_value(kind_f64, {30.5})},
        {.name = "pitch", .label = "Pitch angle", .description = "Polar angle, in degrees.", .unit = "°",
         .bounds = {-89.99, 89.99}, .default_value = default_value(kind_f64, {-3.5})},
    };
    // The single output pin is the link the Camera reads this controller through.
    info.output_pins = {{.label = "Camera Control", .description = "Connects to camera data.",
                         .compatible_types = camera_types}};
}

}  // namespace nodes
