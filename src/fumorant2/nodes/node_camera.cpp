/*
 * Implements the Camera node: its parameter table, its per-update evaluation and the angle and
 * axis math behind them. Each update cleans up the user-facing exposed values and copies them into
 * the effective fields, then derives the right, forward and up axes from yaw, pitch and roll. If
 * the Control pin leads to an Import or Look At node, that node then overwrites position,
 * orientation and field of view. Because controllers write only the effective fields, the stored
 * settings survive; when the link goes away, the last effective pose is written back into exposed
 * so the camera stays put. camera_get_parameters picks each tab's rows and swaps editable fields
 * for read-only text while a controller is in charge.
 */
#include "fumorant2/nodes/node_camera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "fumorant2/nodes/import.h"
#include "fumorant2/nodes/import_pin_transform.h"
#include "fumorant2/nodes/node_camera_look_at.h"
#include "fumorant2/nodes/node_traversal.h"
#include "fumorant2/nodes/render.h"
#include "fumorant2/simulator/model_interpolation.h"
#include "graph/pin.h"

namespace nodes {

using fumorant_simulator::Camera_Projection;
using graph::Bounds_Enforcement;
using graph::default_value;
using graph::kind_bool;
using graph::kind_f64;
using graph::kind_f64x3;
using V3 = std::array<double, 3>;

// 180 / π, used to turn radians into degrees and back.
constexpr double degrees_per_radian = 57.29577951308232;
// Used both in the Control pin's compatible type list and to recognise an Import controller in the
// parameter lists.
constexpr graph::Type_Id import_type = graph::type_id_from_name("Node_Import");

// ---------------------------------------------------------------------------------------
// Vector helpers

static V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
static V3 scale(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
static double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
static double length(const V3& a) { return std::sqrt(dot(a, a)); }
// Right-handed: cross of (1,0,0) and (0,1,0) is (0,0,1).
static V3 cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// ---------------------------------------------------------------------------------------
// Axes

double wrap_camera_angle(double x, double half, double period) {
    // NaN or infinite angles become 0. Otherwise the result lies in [-half, period - half).
    if (!std::isfinite(x)) return 0;
    // Shifts into [0, period) space before folding and back afterwards. Example for yaw (half
    // 359.999, period 719.998): 400 becomes 759.999, rounds off one period to 40.001, and ends as
    // -319.998.
    double v = x + half;
    // fmod keeps the sign of a negative input, so adding one period lands the value in (0,
    // period].
    if (v < 0) v = std::fmod(v, period) + period;  // in one step: no loop for a huge angle
    v -= std::round(v / period) * period;  // std::round takes halves away from zero
    // Rounding can overshoot by one period when v / period rounds up (0.7 of a period becomes
    // -0.3), so one period is added back.
    if (v < 0) v += period;
    return v - half;
}

// Roll shares yaw's range of about ±360 degrees.
static double wrap_roll(double roll) { return wrap_camera_angle(roll, 359.999, 719.998); }

struct Axes {
    V3 right, forward, up;
};

// Angles are in degrees. All zero gives right (1,0,0), forward (0,1,0) and up (0,0,1), so Z is up.
// Yaw 90 turns forward to (-1,0,0) and right to (0,1,0).
static Axes axes_of(double yaw, double pitch, double roll) {
    const double y = yaw / degrees_per_radian, p = pitch / degrees_per_radian, r = roll / degrees_per_radian;
    const double sy = std::sin(y), cy = std::cos(y), sp = std::sin(p), cp = std::cos(p), sr = std::sin(r),
                 cr = std::cos(r);
    return {{cy * cr - sp * sy * sr, sp * cy * sr + sy * cr, -cp * sr},
            {-cp * sy, cp * cy, sp},
            {sy * cr * sp + cy * sr, sy * sr - cy * cr * sp, cp * cr}};
}

// Wraps the angles in place before deriving the axes, so the stored angles and axes always agree
// after this call. Pitch is limited to about ±180 degrees, yaw and roll to about ±360.
void camera_update_axes(Node_Camera* c) {
    c->pitch = wrap_camera_angle(c->pitch, 179.999, 359.998);
    c->yaw = wrap_camera_angle(c->yaw, 359.999, 719.998);
    c->roll = wrap_roll(c->roll);
    const Axes a = axes_of(c->yaw, c->pitch, c->roll);
    c->forward = a.forward;
    c->right = a.right;
    c->up = a.up;
}

// d is the view direction and w is world up; neither needs to be unit length. If either is zero,
// NaN or infinite, only the roll is wrapped and the camera is otherwise left as it was.
void camera_look_in_direction(Node_Camera* c, V3 d, V3 w) {
    c->roll = wrap_roll(c->roll);
    const double d_length = length(d), w_length = length(w);
    if (!(d_length > 0) || !std::isfinite(d_length) || !(w_length > 0) || !std::isfinite(w_length)) return;
    const V3 f = scale(d, 1 / d_length);
    w = scale(w, 1 / w_length);
    // World up turned about forward by the roll (right-hand rule).
    const double r = c->roll / degrees_per_radian, cr = std::cos(r), sr = std::sin(r);
    const V3 fw = cross(f, w);
    const double fd = dot(f, w) * (1 - cr);
    const V3 w_rolled = {w[0] * cr + fw[0] * sr + f[0] * fd, w[1] * cr + fw[1] * sr + f[1] * fd,
                         w[2] * cr + fw[2] * sr + f[2] * fd};
    const V3 right = cross(f, w_rolled);
    const double right_length = length(right);
    // Right vanishes when the view is parallel to world up.
    if (right_length < 1e-9) {
        // Looking along world up: no yaw follows from the direction, so the yaw stays.
        c->pitch = dot(f, w) > 0 ? 90 : -90;
        camera_update_axes(c);
        return;
    }
    c->forward = f;
    c->right = scale(right, 1 / right_length);
    const V3 up = cross(c->right, f);
    c->up = scale(up, 1 / length(up));
    // Yaw comes from the horizontal direction of right, and pitch from forward and up projected
    // into that yaw's frame. Roll is not recomputed and keeps its wrapped input. Example: f =
    // (0,1,0) and w = (0,0,1) with no roll gives right (1,0,0), up (0,0,1), yaw 0 and pitch 0,
    // matching axes_of at zero.
    const double yaw = std::atan2(c->right[1], c->right[0]);
    const double sy = std::sin(yaw), cy = std::cos(yaw);
    const double pitch = std::atan2(sy * c->up[0] - cy * c->up[1], cy * f[1] - sy * f[0]);
    c->yaw = yaw * degrees_per_radian;
    c->pitch = pitch * degrees_per_radian;
}

// ---------------------------------------------------------------------------------------
// Update

static void copy_exposed_to_effective(Node_Camera* c) {
    // Every update starts from the user's stored values; controllers then overwrite the copies.
    const Camera_Exposed& e = c->exposed;
    c->projection = e.projection;
    c->position = e.position;
    c->field_of_view = e.field_of_view;
    c->orthographic_width = e.orthographic_width;
    c->pitch = e.pitch;
    c->roll = e.roll;
    c->yaw = e.yaw;
    c->near_plane = e.near_plane;
    c->far_plane = e.far_plane;
}

// Inverse of copy_exposed_to_effective. Used when control ends and when copying a camera, so the
// current pose, even a driven one, becomes the stored one.
static Camera_Exposed effective_as_exposed(const Node_Camera* c) {
    return {.projection = c->projection, .position = c->position, .orthographic_width = c->orthographic_width,
            .field_of_view = c->field_of_view, .near_plane = c->near_plane, .far_plane = c->far_plane,
            .pitch = c->pitch, .roll = c->roll, .yaw = c->yaw};
}

// The node at the far end of the first link of "Control" that leads to a real pin.
static graph::Node* controller_of(const Node_Camera* c) {
    // Returns null when Control has no link that leads to a pin.
    graph::Pin* far = first_linked_pin(graph::find_input_pin_by_label(c, "Control"));
    return far != nullptr ? far->parent : nullptr;
}

static void follow_look_at(Node_Camera* c, Node_Camera_Utility_Look_At* look_at) {
    // The look-at node's field of view is written to the camera's exposed setting rather than the
    // effective one.
    c->exposed.field_of_view = look_at->field_of_view;
    if (look_at->coordinate_space == Camera_Coordinate_Space::Fixed_Orientation) {
        // In fixed orientation the look-at pitch is kept within about ±90 degrees and its yaw
        // within [-360, 360); the look-at node itself is updated.
        look_at->pitch = wrap_camera_angle(look_at->pitch, 89.999, 179.998);
        look_at->yaw = wrap_camera_angle(look_at->yaw, 360, 720);
        // A radius below 0.001, or a NaN radius, is raised to 0.001.
        if (!(look_at->camera_radius >= 0.001)) look_at->camera_radius = 0.001;
        c->pitch = look_at->pitch;
        c->yaw = look_at->yaw;
        camera_update_axes(c);
        // The camera sits camera_radius behind the focus along its forward axis, so it always
        // looks straight at the focus.
        c->position = sub(look_at->focus_position, scale(c->forward, look_at->camera_radius));
    } else {
        c->position = look_at->camera_position;
        // Otherwise the camera stays at the given position and aims at the focus with +Z as world
        // up.
        camera_look_in_direction(c, sub(look_at->focus_position, look_at->camera_position), {0, 0, 1});
    }
    // Becomes the pivot distance when control ends (see camera_update); in fixed orientation it
    // equals the radius.
    c->pending_distance = length(sub(look_at->focus_position, c->position));
}

// The field of view of an imported camera, refitted to the display's aspect when the
// sensor fits vertically.
static float fitted_fov(const Node_Camera* c, const fumorant_simulator::Animated_Camera& cam, float fov) {
    // Example with vertical fit: 40 degrees on a 16:9 display and a 36×24 film gives half-angle
    // atan(tan 20° × 1.778 / 1.5) ≈ 23.3°, so about 46.7 degrees. Horizontal fit returns the input
    // unchanged.
    if (c->sensor_fit != Camera_Sensor_Fit::Vertical) return fov;
    // Display height and film height are clamped to at least 1 so the ratios never divide by zero.
    const float display = float(c->display_resolution.width) / std::max(float(c->display_resolution.height), 1.0f);
    const float film = cam.film[0] / std::max(cam.film[1], 1.0f);
    const float half = fov / float(degrees_per_radian) / 2;
    return 2 * std::atan(std::tan(half) * display / film) * float(degrees_per_radian);
}

static V3 unit_column(const Mat4f& m, size_t c) {
    // Column c of a column-major 4×4 matrix, keeping only x, y and z; a zero column is returned as
    // it is.
    const V3 v = {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]};
    const double l = length(v);
    return l > 0 ? scale(v, 1 / l) : v;
}

// The Import node's animated camera behind `pin` places this camera, turned by its offsets.
static void follow_import_camera(Node_Camera* c, Node_Import* import, const graph::Pin* pin) {
    // The far pin's position in camera_pins selects the imported camera. A pin that is not listed,
    // a missing asset or a slot past the asset's cameras leaves the camera unchanged.
    const auto found = std::find(import->camera_pins.begin(), import->camera_pins.end(), pin);
    const fumorant_simulator::Asset* asset = import->asset;
    if (found == import->camera_pins.end() || !asset) return;
    const size_t i = size_t(found - import->camera_pins.begin());
    if (i >= asset->cameras.size()) return;
    const fumorant_simulator::Animated_Camera& cam = asset->cameras[i];

    // The static transform and field of view apply unless the camera has keys and an animation is
    // current.
    fumorant_simulator::Keyframe_Transform key = cam.static_xform;
    float fov = fitted_fov(c, cam, cam.static_fov);
    if (!cam.key_xforms.empty() && asset->curr_anim_index >= 0 && !asset->animations.empty()) {
        const Frame_Pair frames = import_frames(import);
        const int64_t last = int64_t(cam.key_xforms.size()) - 1;
        const size_t i0 = size_t(std::clamp<int64_t>(frames.a, 0, last));
        // Frames outside the key list are clamped to its ends.
        const size_t i1 = size_t(std::clamp<int64_t>(frames.b, 0, last));
        key = blend_keyframes(cam.key_xforms[i0], cam.key_xforms[i1], frames.w);
        // A key without its field of view keeps the static one.
        const auto key_fov = [&](size_t k) { return fitted_fov(c, cam, k < cam.key_fovs.size() ? cam.key_fovs[k] : cam.static_fov); };
        // Each key's field of view is fitted first and then blended linearly with the same weight
        // as the transform.
        fov = key_fov(i1) * frames.w + key_fov(i0) * (1 - frames.w);
    }
    Vec3f t{};
    Quat q{};
    // The Import node's own transform is applied after the camera's keyed transform, placing the
    // camera in world space.
    const Vec3f s = transform_parameters_to_matrix(import->curr_xform, &t, &q);
    const Mat4f w =
        fumorant_simulator::multiply(keyframe_transform_to_matrix(t, q, s), fumorant_simulator::keyframe_matrix(key));

    c->position = {w[12], w[13], w[14]};
    // The keyed matrix's columns hold forward, up and right, in that order.
    const V3 forward0 = unit_column(w, 0), up0 = unit_column(w, 1), right0 = unit_column(w, 2);
    const Axes offset = axes_of(c->yaw_offset, c->pitch_offset, c->roll_offset);
    // Expresses an offset axis, given in (right, forward, up) coordinates, in world space; with
    // zero offsets each axis maps to the imported one unchanged.
    const auto turn = [&](const V3& v) {
        V3 out{};
        for (size_t k = 0; k < 3; ++k) out[k] = right0[k] * v[0] + forward0[k] * v[1] + up0[k] * v[2];
        return out;
    };
    const V3 right = turn(offset.right), forward = turn(offset.forward), up = turn(offset.up);
    // The renderer reads the stored axes, not the angles.
    c->right = right;
    c->forward = forward;
    c->up = up;
    // Angles are recovered from the turned axes to match axes_of. Since up.z² + right.z² equals
    // cos² of pitch there, pitch stays within ±90 degrees. These values are only read back,
    // because the axes are already stored.
    const float yaw = std::atan2(-float(forward[0]), float(forward[1]));
    const float pitch = std::atan2(float(forward[2]), std::sqrt(float(up[2] * up[2] + right[2] * right[2])));
    const float roll = std::atan2(float(up[0]) * std::cos(yaw) + float(up[1]) * std::sin(yaw),
                                  float(right[0]) * std::cos(yaw) + float(right[1]) * std::sin(yaw));
    c->yaw = double(yaw) * degrees_per_radian;
    c->pitch = double(pitch) * degrees_per_radian;
    c->roll = double(roll) * degrees_per_radian;
    c->field_of_view = fov;
    // Without custom clip planes the imported planes win; with them, the exposed planes copied
    // earlier stay.
    if (!c->custom_clip_planes) {
        c->near_plane = cam.near_plane;
        c->far_plane = cam.far_plane;
    }
}

static void camera_update(graph::Node* node) {
    auto* c = graph::node_as<Node_Camera>(node);
    // Corrected here rather than only in the editor, so values from files are safe too.
    for (graph::Integer* side : {&c->display_resolution.width, &c->display_resolution.height})
        if (!(*side >= 8)) *side = 8;
    // Far is raised to near when it is smaller or NaN, so the range is never inverted.
    if (!(c->exposed.far_plane >= c->exposed.near_plane)) c->exposed.far_plane = c->exposed.near_plane;

    graph::Node* controller = controller_of(c);
    // Runs only on the first update without a controller after one with a controller.
    if (controller == nullptr && c->had_camera_control) {
        // Control has just ended: the camera stays where the controller left it.
        c->exposed = effective_as_exposed(c);
        // The pivot distance takes the distance to the controller's focus.
        c->distance = c->pending_distance;
    }
    // The base pose must be set before the controllers, which overwrite parts of it; a controller
    // of any other type leaves this base pose in place.
    copy_exposed_to_effective(c);
    camera_update_axes(c);
    if (controller != nullptr && controller->info->type == graph::type_id_of<Node_Import>)
        follow_import_camera(c, static_cast<Node_Import*>(controller),
                             first_linked_pin(graph::find_input_pin_by_label(c, "Control")));
    if (controller != nullptr && controller->info->type == graph::type_id_of<Node_Camera_Utility_Look_At>)
        follow_look_at(c, static_cast<Node_Camera_Utility_Look_At*>(controller));
    // Remembered for the next update's release check.
    c->had_camera_control = controller != nullptr;
}

void copy_camera(Node_Camera* dst, const Node_Camera* src) {
    // dst receives src's effective pose as its stored settings, so a driven camera is copied where
    // it currently is.
    dst->exposed = effective_as_exposed(src);
    dst->display_resolution = src->display_resolution;
    dst->scale_to_fit = src->scale_to_fit;
    dst->display_scale_multiplier = src->display_scale_multiplier;
    dst->distance = src->distance;
    dst->forward = src->forward;
    dst->right = src->right;
    dst->up = src->up;
    dst->use_back_plate = src->use_back_plate;
    dst->backplate_frame_rate = src->backplate_frame_rate;
    dst->backplate_first_frame = src->backplate_first_frame;
    dst->backplate_filename = src->backplate_filename;
}

// ---------------------------------------------------------------------------------------
// Parameter lists

template <typename... Args>
static std::string text_row(const char* format, Args... args) {
    // Output longer than the 160-byte buffer is cut off by snprintf.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return std::string("#text ") + buffer;
}

static void append_transform_entries(const Node_Camera* c, const graph::Node* controller,
                                     std::vector<std::string>* res) {
    // With no controller every pose field is editable.
    if (controller == nullptr) {
        res->insert(res->end(), {"exposed.position", "exposed.yaw", "exposed.pitch", "exposed.roll",
                                 "exposed.near_plane", "exposed.far_plane"});
        return;
    }
    // Import and Look At controllers show the driven position, yaw and pitch as read-only text.
    // Import also shows roll and its offsets; Look At leaves roll and the clip planes editable.
    const bool from_import = controller->info->type == import_type;
    const bool from_look_at = controller->info->type == graph::type_id_of<Node_Camera_Utility_Look_At>;
    if (from_import || from_look_at) {
        res->push_back(text_row("Position: %.3f m, %.3f m, %.3f m", c->position[0], c->position[1], c->position[2]));
        res->push_back(text_row("Yaw: %.3f °", c->yaw));
        res->push_back(text_row("Pitch: %.3f °", c->pitch));
    }
    if (from_import) {
        res->push_back(text_row("Roll: %.3f °", c->roll));
        res->insert(res->end(), {"yaw_offset", "pitch_offset", "roll_offset", "custom_clip_planes"});
        // Imported clip planes become editable only when custom planes are on; otherwise the
        // planes in effect are shown as text.
        if (c->custom_clip_planes) {
            res->insert(res->end(), {"exposed.near_plane", "exposed.far_plane"});
        } else {
            res->push_back(text_row("Near clipping plane: %.3f m", c->near_plane));
            res->push_back(text_row("Far clipping plane: %.3f m", c->far_plane));
        }
    } else if (from_look_at) {
        res->insert(res->end(), {"exposed.roll", "exposed.near_plane", "exposed.far_plane"});
    }
    // Added for any controller, including types this function does not recognise.
    res->push_back("#camera_use");
}

static void camera_get_parameters(graph::Node* node, std::string_view tab, std::vector<std::string>* res) {
    auto* c = graph::node_as<Node_Camera>(node);
    const graph::Node* controller = controller_of(c);
    if (tab == "General") {
        // A tab name not matched below adds no rows.
        res->insert(res->end(), {"#camera_activate_and_copy", "locked"});
    } else if (tab == "Transform") {
        append_transform_entries(c, controller, res);
    } else if (tab == "Display") {
        res->push_back("exposed.projection");
        // Orthographic cameras show width instead of field of view; a driven perspective camera
        // shows its field of view as read-only text.
        if (c->projection == Camera_Projection::Orthographic)
            res->push_back("exposed.orthographic_width");
        else if (controller != nullptr)
            res->push_back(text_row("Field of view: %.3f °", c->field_of_view));
        else
            res->push_back("exposed.field_of_view");
        // The Render node this camera feeds may be watched by another camera: the warning
        // is for the camera whose pictures it exports.
        graph::Node* render = find_connected_render_node(c);
        const Node_Camera* exported = render != nullptr ? find_connected_camera_node(render) : nullptr;
        if (exported != nullptr && camera_aspect_differs(graph::node_as<Node_Render>(render), exported))
            res->emplace_back("#attention display_resolution Camera's aspect ratio does not match Render node's "
                              "aspect ratio");
        else
            res->emplace_back("display_resolution");
        res->emplace_back("sensor_fit");
    } else if (tab == "Preview") {
        res->insert(res->end(), {"scale_to_fit", "display_scale_multiplier"});
    } else if (tab == "Backplate") {
        res->push_back("use_back_plate");
        // With the backplate off, only its toggle is listed.
        if (!c->use_back_plate) return;
        res->insert(res->end(), {"#import_file", "backplate_blend_mode"});
        // The resolution button appears only once a backplate file is named.
        if (!c->backplate_filename.empty()) res->push_back("#set_resolution_from_backplate");
        res->push_back("animated_backplate");
        if (c->animated_backplate) res->insert(res->end(), {"backplate_frame_rate", "backplate_first_frame"});
    }
}

// ---------------------------------------------------------------------------------------
// Description

static constexpr graph::Type_Id controller_types[] = {graph::type_id_of<Node_Camera_Utility_Look_At>, import_type};

// Filled by init_camera_node_info.
graph::Node_Info camera_node_info;

void init_camera_node_info() {
    graph::Node_Info& info = camera_node_info;
    // Reset first so that calling init again starts from defaults instead of mixing in earlier
    // contents.
    info = {};
    info.label = "Camera";
    info.description =
        "This node represents a camera that can be used to render images from a specific vantage point. Cameras can "
        "be imported if needed.";
    info.tabs = {"General", "Transform", "Display", "Preview", "Backplate"};
    info.import_file_ext = {"png", "tga", "jpg", "jpeg", "exr"};
    info.vtable.update = camera_update;
    info.vtable.get_parameters = camera_get_parameters;
    // Only the near plane, display resolution and display scale enforce their minimums here;
    // camera_update also keeps far at or above near and each resolution side at least 8.
    info.parameters = {
        {.name = "locked", .label = "Lock",
         .description = "If checked, locks the camera in place so that it cannot be accidentally moved in the viewport.",
         .default_value = default_value(kind_bool, {0})},
        {.name = "exposed.projection", .label = "Projection",
         .description = "Choose between perspective or orthographic projection modes. Perspective is the most "
                        "commonly used choice.",
         .default_value = graph::default_enum(Camera_Projection::Perspective)},
        {.name = "exposed.position", .label = "Position", .description = "The position of the camera in world space.",
         .unit = "m", .bounds = {-50, 50}, .default_value = default_value(kind_f64x3, {14.3386, -24.0967, 6.7067})},
        {.name = "distance", .label = "Pivot distance", .description = "The distance between the pivot and the camera.",
         .unit = "m", .bounds = {0.001, 100}, .default_value = default_value(kind_f64, {28.831})},
        {.name = "exposed.yaw", .label = "Yaw angle", .description = "Yaw angle, in degrees.", .unit = "°",
         .bounds = {-360, 360}, .default_value = default_value(kind_f64, {30.5})},
        {.name = "exposed.pitch", .label = "Pitch angle", .description = "Pitch angle, in degrees.", .unit = "°",
         .bounds = {-180, 180}, .default_value = default_value(kind_f64, {-3.5})},
        {.name = "exposed.roll", .label = "Roll angle", .description = "Roll angle, in degrees.", .unit = "°",
         .bounds = {-360, 360}, .default_value = default_value(kind_f64, {0})},
        {.name = "exposed.field_of_view", .label = "Field of view", .description = "Field of view in degrees.",
         .unit = "°", .bounds = {0.0001, 120}, .default_value = default_value(kind_f64, {60})},
        {.name = "exposed.orthographic_width", .label = "Orthographic width", .description = "Orthographic width/size.",
         .unit = "m", .bounds = {0, 100}, .default_value = default_value(kind_f64, {100})},
        {.name = "exposed.near_plane", .label = "Near clipping plane",
         .description = "Objects behind the near clipping plane are not rendered.", .unit = "m", .bounds = {0.001, 100},
         .enforced = Bounds_Enforcement::Min, .default_value = default_value(kind_f64, {0.1})},
        {.name = "exposed.far_plane", .label = "Far clipping plane",
         .description = "Objects in front of the far clipping plane are not rendered.", .unit = "m",
         .bounds = {10, 10000}, .default_value = default_value(kind_f64, {1000})},
        {.name = "custom_clip_planes", .label = "Custom clipping planes",
         .description = "If checked, the clipping planes from the imported file will be overriden by custom values.",
         .default_value = default_value(kind_bool, {1})},
        {.name = "yaw_offset", .label = "Yaw offset angle", .description = "Yaw offset angle, in degrees.", .unit = "°",
         .bounds = {-360, 360}, .default_value = default_value(kind_f64, {0})},
        {.name = "pitch_offset", .label = "Pitch offset angle", .description = "Pitch offset angle, in degrees.",
         .unit = "°", .bounds = {-180, 180}, .default_value = default_value(kind_f64, {0})},
        {.name = "roll_offset", .label = "Roll offset angle", .description = "Roll offset angle, in degrees.",
         .unit = "°", .bounds = {-360, 360}, .default_value = default_value(kind_f64, {0})},
        {.name = "display_resolution", .label = "Display resolution",
         .description = "Resolution used in the rendertab preview. This will also dictate it's aspect ratio.",
         .fixed = true, .bounds = {8, 4096}, .enforced = Bounds_Enforcement::Min,
         .default_value = default_value(graph::kind_image_dimensions, {256, 256})},
        {.name = "sensor_fit", .label = "Sensor fit",
         .description = "If checked, use the imported camera's film width or height to determine the field of view.",
         .fixed = true, .default_value = graph::default_enum(Camera_Sensor_Fit::Horizontal)},
        {.name = "scale_to_fit", .label = "Preview scale to fit",
         .description = "If checked, this will scale the displayed image such that it fills the entire viewport "
                        "window while keeping the aspect ratio fixed",
         .fixed = true, .default_value = default_value(kind_bool, {1})},
        {.name = "display_scale_multiplier", .label = "Display scale",
         .description = "This will zoom in or out when displaying in the Preview window. This only works when Preview "
                        "scale to fit is unchecked.",
         .unit = "%", .fixed = true, .bounds = {0, 500}, .enforced = Bounds_Enforcement::Min,
         .default_value = default_value(kind_f64, {100})},
        {.name = "use_back_plate", .label = "Use backplate",
         .description = "If checked, use a backplate as camera background.",
         .default_value = default_value(kind_bool, {0})},
        {.name = "animated_backplate", .label = "Animated backplate",
         .description = "Check this if the backplate consists of a sequence of images rather than a single image.",
         .fixed = true, .default_value = default_value(kind_bool, {0})},
        {.name = "backplate_frame_rate", .label = "Backplate frame rate", .description = "Backplate replay framerate.",
         .fixed = true, .bounds = {1, 120}, .default_value = default_value(graph::kind_integer, {24})},
        {.name = "backplate_first_frame", .label = "First frame", .description = "Backplate starting frame.",
         .fixed = true, .bounds = {0, 500}, .default_value = default_value(graph::kind_integer, {0})},
        {.name = "backplate_filename", .label = "Filename",
         .description = "The backplate image, or the first image of the sequence.", .fixed = true,
         .default_value = graph::default_text("")},
        {.name = "backplate_blend_mode", .label = "Blend mode",
         .description = "How the backplate image's alpha is combined with the render.", .fixed = true,
         .default_value = graph::default_enum(fumorant_simulator::Blend_Mode::Straight_Alpha)},
    };
    // A singleton pin that accepts Look At and Import nodes as controllers.
    info.input_pins = {{.label = "Control", .description = "External control for camera, such as look at.",
                        .singleton = true, .compatible_types = controller_types}};
    info.output_pins = {{.label = "Camera", .description = "Represents camera data."}};
}

}  // namespace nodes
