/*
 * Holds the capture preview's size arithmetic. capture_image_rect places the camera's picture in
 * its cell each frame. The crop code calls crop_change to turn a frame offset into a clamped
 * resolution, then apply_crop to give that resolution to the camera while keeping the scene's
 * scale.
 */
#include "fumorant2/ui/capture_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fumorant2/nodes/node_camera.h"

namespace fumorant2 {

namespace {

// Smallest resolution, in pixels per axis, that a crop can leave.
constexpr double MIN_CROP_SIZE = 8;

double degrees(double radians) { return radians * 180 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

// Example: cell (0, 0, 800, 600), resolution 1920×1080 at 50 percent gives 960×540. Without
// fitting the rect is (-80, 30, 960, 540), overflowing the cell. With fitting, the cell aspect
// 1.33 is below 1.78, giving (0, 75, 800, 450).
tessel::Rect capture_image_rect(tessel::Rect cell, std::array<double, 2> resolution, double percent,
                                bool scale_to_fit) {
    // Fractions of a resolution pixel are dropped before sizing.
    const double rw = std::trunc(resolution[0]), rh = std::trunc(resolution[1]);
    const int64_t w = std::max<int64_t>(int64_t(percent * rw * 0.01), 1);
    const int64_t h = std::max<int64_t>(int64_t(percent * rh * 0.01), 1);
    int64_t width = w, height = h;
    if (scale_to_fit) {
        // The max keeps a zero-height cell from dividing by zero.
        const double cell_aspect = double(cell.w) / std::max(cell.h, 1);
        if (cell_aspect > rw / std::max(rh, 1.0)) {
            height = cell.h;
            width = int64_t(double(cell.h) * double(w) / double(h));
        } else {
            width = cell.w;
            height = int64_t(double(cell.w) * double(h) / double(w));
        }
    }
    return {cell.x + int32_t((cell.w - width) / 2), cell.y + int32_t((cell.h - height) / 2), int32_t(width),
            int32_t(height)};
}

// Example: width 1920 shown 960 wide with offset x 10 gives z 40 and width 1960. Height 1080 shown
// 540 tall with offset y 10 gives height 1040.
Crop_Change crop_change(std::array<int32_t, 2> offset, std::array<double, 2> resolution, tessel::Rect image) {
    const std::array<int32_t, 2> shown = {std::max(image.w, 1), std::max(image.h, 1)};
    // Horizontal drags add to the width, vertical ones take from the height.
    const std::array<double, 2> sign = {1, -1};
    Crop_Change out;
    for (size_t i = 0; i < 2; ++i) {
        double z = 2.0 * offset[i] * resolution[i] / shown[i];
        // For width the limit is -(1920-8) = -1912 and z is raised to it. For height the limit is
        // 1080-8 = 1072 and z is lowered to it. Either way the side keeps 8.
        const double limit = (resolution[i] - MIN_CROP_SIZE) * -sign[i];  // the change that leaves 8
        z = sign[i] > 0 ? std::max(z, limit) : std::min(z, limit);
        out.resolution[i] = resolution[i] + sign[i] * z;
        // The offset is rebuilt from the clamped z, truncated toward zero, so the frame matches
        // the size actually allowed.
        out.offset[i] = int32_t(z * shown[i] / std::max(resolution[i], 1.0) / 2);
    }
    return out;
}

// Only the width change drives the view; a change of height alone leaves it as it was. Example:
// width 1920 to 960 gives ratio 0.5, which halves an orthographic width and turns a 90° field of
// view into 2·atan(0.5) ≈ 53.13°.
void apply_crop(nodes::Node_Camera* camera, std::array<double, 2> resolution) {
    const double old_width = std::round(camera->display_resolution.width);
    // A zero old width gives ratio 1 rather than dividing by zero.
    const double ratio = old_width != 0 ? std::round(resolution[0]) / old_width : 1;
    camera->display_resolution.width = resolution[0];
    camera->display_resolution.height = resolution[1];
    nodes::Camera_Exposed& e = camera->exposed;
    if (e.projection == fumorant_simulator::Camera_Projection::Orthographic)
        e.orthographic_width *= ratio;
    else
        e.field_of_view = degrees(2 * std::atan(ratio * std::tan(radians(e.field_of_view) / 2)));
}

}  // namespace fumorant2
