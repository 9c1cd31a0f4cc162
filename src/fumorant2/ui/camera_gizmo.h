#pragma once
// The orientation gizmo in the bottom-left corner of a view: a disc at the tip of each
// world axis as the camera sees it, the positive ones labelled and joined to the centre.
// A click on a disc turns the camera to look along that axis; a drag on the gizmo orbits
// the camera around its pivot with the pointer held in place.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/ui/main_ui.h"
#include "tessel/context.h"

namespace fumorant2 {

// Sizes and centre of the gizmo in a view, in pixels, for the font size of the Font slot.
struct Camera_Gizmo_Geometry {
    float disc_radius = 0;
    float axis_length = 0;
    float disc_hit_radius = 0;
    float hit_radius = 0;  // of the whole gizmo
    std::array<float, 2> centre{};
};
Camera_Gizmo_Geometry camera_gizmo_geometry(double font_size, tessel::Rect view);

struct Camera_Gizmo_Axis {
    int32_t index = 0;                // +X, +Y, +Z, -X, -Y, -Z
    std::array<double, 2> direction{};  // on the screen, right and up
    double depth = 0;                 // towards the viewer
    std::string_view name;            // empty for the negative axes
    std::array<double, 3> color{};    // 0..1
    double pitch = 0, yaw = 0;        // the view along the axis
};

// The six axes as `camera` sees them, farthest first. None when its forward or up vector
// is zero, not finite or the two are parallel (a damaged file): such a camera shows no
// gizmo.
std::optional<std::array<Camera_Gizmo_Axis, 6>> camera_gizmo_axes(const nodes::Node_Camera& camera);

// Draws and handles the gizmo of `camera` (may be null) in `view`, after the view's other
// overlays. A locked camera, or one another node controls, shows it but ignores the mouse.
void camera_gizmo(tessel::Context* ctx, Main_Ui* ui, nodes::Node_Camera* camera, tessel::Rect view);

}  // namespace fumorant2
