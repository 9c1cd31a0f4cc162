/*
 * Draws an orientation gizmo in the viewport's lower-left corner and turns its input into camera
 * moves. camera_gizmo_axes expresses the six world axis directions in the camera's screen basis
 * and sorts them back to front. camera_gizmo_geometry sizes everything from the font height.
 * gizmo_input turns a click on an axis disc into an animated move to that axis's preset view, and
 * a drag on the gizmo into an orbit. draw_gizmo then paints the sorted axes so nearer discs cover
 * farther ones. Drag travel is kept in Main_Ui between frames, so a release after a drag is not
 * taken as a click.
 */
#include "fumorant2/ui/camera_gizmo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "fumorant2/ui/camera_actions.h"
#include "fumorant2/ui/camera_commands.h"
#include "tessel/control_text.h"
#include "tessel/draw.h"
#include "tessel/ids.h"
#include "tessel/interaction.h"
#include "tessel/options.h"
#include "tessel/renderer/font.h"
#include "tessel/style_stack.h"

namespace fumorant2 {

namespace {

struct Axis_Row {
    Vec3 axis;
    std::string_view name;
    std::array<double, 3> color;
    double pitch, yaw;
};
// pitch and yaw are the preset view a disc click animates to; Y's (0, 180) is the same view as
// "camera-front". The negative axes have empty names, so they get neither a line nor a label.
constexpr Axis_Row AXIS_TABLE[6] = {
    {{1, 0, 0}, "X", {1.0, 0.0, 0.24}, 0, 90},   {{0, 1, 0}, "Y", {0.0, 0.9, 0.0}, 0, 180},
    {{0, 0, 1}, "Z", {0.0, 0.54, 1.0}, -90, 0},  {{-1, 0, 0}, "", {1.0, 0.0, 0.24}, 0, -90},
    {{0, -1, 0}, "", {0.0, 0.9, 0.0}, 0, 0},     {{0, 0, -1}, "", {0.0, 0.54, 1.0}, 90, 0},
};

constexpr tessel::Color LABEL_COLOR{0x20, 0x22, 0x24, 255};
constexpr double CLICK_TRAVEL = 2;  // pixels of drag below which a release is a click
constexpr float AXIS_LINE_WIDTH = 3;

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

std::optional<Vec3> normalised(const Vec3& v) {
    const double length = std::sqrt(dot3(v, v));
    // A zero, tiny, NaN or infinite length gives none instead of a division.
    if (!std::isfinite(length) || length < 1e-12) return std::nullopt;
    return Vec3{v[0] / length, v[1] / length, v[2] / length};
}

std::array<float, 2> disc_centre(const Camera_Gizmo_Geometry& g, const Camera_Gizmo_Axis& a) {
    // y is subtracted, so a positive view-space up component is drawn above the centre.
    return {g.centre[0] + float(a.direction[0]) * g.axis_length, g.centre[1] - float(a.direction[1]) * g.axis_length};
}

bool within(std::array<int32_t, 2> point, std::array<float, 2> centre, float radius) {
    const float dx = float(point[0]) - centre[0], dy = float(point[1]) - centre[1];
    return dx * dx + dy * dy <= radius * radius;
}

using Axes = std::array<Camera_Gizmo_Axis, 6>;
using Disc_Ids = std::array<uint64_t, 6>;  // by axis index

// The discs' clicks and the drag; true while a drag orbits the camera.
bool gizmo_input(tessel::Context* ctx, Main_Ui* ui, nodes::Node_Camera* camera, const Axes& axes,
                 const Disc_Ids& ids, const Camera_Gizmo_Geometry& g, uint64_t gizmo_id) {
    const Camera_Settings& settings = ui->settings->camera;
    tessel::Io& io = ctx->io;
    // The sign comes from the zoom inversion setting and applies to both delta axes.
    const double sign = settings.zoom_invert_direction_mouse ? -1 : 1;
    const std::array<double, 2> d{sign * io.mouse_delta[0], sign * io.mouse_delta[1]};

    bool disc_hovered = false, disc_active = false;
    // The axes are sorted far to near, so this reverse walk visits the nearest disc first.
    for (auto a = axes.rbegin(); a != axes.rend(); ++a) {
        const uint64_t id = ids[size_t(a->index)];
        const uint32_t result = tessel::update_control_circle(ctx, id, disc_centre(g, *a), g.disc_hit_radius);
        // A click counts only if the pointer travelled less than 2 pixels since the press. The
        // disc's preset is reached with roll 0.
        if ((result & tessel::Clicked) && ui->camera_gizmo_drag_distance < CLICK_TRAVEL && ui->project != nullptr)
            animate_camera_to_angles(ctx, ui->project, *camera, a->pitch, a->yaw, 0, 0);
        // Hover and active states are collected over all six discs.
        disc_hovered |= ctx->hover_id == id;
        disc_active |= ctx->active_id == id;
    }
    bool gizmo_active = false;
    // The gizmo's own circle is updated only when no disc is hovered, so a disc's hit area takes
    // precedence.
    if (!disc_hovered) {
        tessel::update_control_circle(ctx, gizmo_id, g.centre, g.hit_radius);
        gizmo_active = ctx->active_id == gizmo_id;
    }
    // Travel is reset and no orbit happens when a disc is hovered but not held, or when nothing is
    // held. The orbit goes on while a disc or the gizmo stays active.
    if ((disc_hovered && !disc_active) || (!disc_hovered && !gizmo_active && !disc_active)) {
        ui->camera_gizmo_drag_distance = 0;
        return false;
    }
    // Travel adds up the pointer's path length. Deltas of (3, 4) add 5, which already passes
    // CLICK_TRAVEL and suppresses the click.
    ui->camera_gizmo_drag_distance += std::hypot(d[0], d[1]);
    hold_pointer_at_press(&io);
    camera_orbit(camera, settings.orbit_sensitivity_degrees, {d[0], settings.orbit_invert_y ? -d[1] : d[1]});
    return true;
}

tessel::Color disc_color(const Camera_Gizmo_Axis& a, bool far) {
    const auto channel = [far](double c) {
        // Example: channel 0.54 becomes 137 near and 68 far. Far discs also get alpha 215.
        return uint8_t(std::clamp(c * 255, 0.0, 255.0) * (far ? 0.5 : 1.0));  // far: HSV value halved
    };
    return {channel(a.color[0]), channel(a.color[1]), channel(a.color[2]), uint8_t(far ? 215 : 255)};
}

void draw_gizmo(tessel::Context* ctx, const Axes& axes, const Disc_Ids& ids, const Camera_Gizmo_Geometry& g,
                bool dragging) {
    const tessel::Io& io = ctx->io;
    // The hover ring needs the pointer over the current window and inside the current clip, unless
    // a drag is running.
    const bool over_window = !ctx->window_stack.empty() && ctx->window_stack.back() == ctx->hover_window;
    const bool in_clip = ctx->clip_stack.empty() ||
                         tessel::rect_contains(ctx->clip_stack.back(), io.mouse_pos[0], io.mouse_pos[1]);
    if (dragging || (within(io.mouse_pos, g.centre, g.hit_radius) && in_clip && over_window))
        tessel::draw_circle(ctx, g.centre, g.hit_radius, {255, 255, 255, 100});

    for (size_t i = 0; i < axes.size(); ++i) {
        const Camera_Gizmo_Axis& a = axes[i];
        // The first three sorted axes are the farthest ones, and they are dimmed.
        tessel::Color color = disc_color(a, i < 3);
        // A hovered disc turns white but keeps its alpha; no disc is highlighted during a drag.
        if (!dragging && ctx->hover_id == ids[size_t(a.index)]) color = {255, 255, 255, color.a};
        const std::array<float, 2> q = disc_centre(g, a);
        if (!a.name.empty()) tessel::draw_line_thick(ctx, g.centre, q, AXIS_LINE_WIDTH, color);
        tessel::draw_circle(ctx, q, g.disc_radius, color);
        if (a.name.empty()) continue;
        const auto r = int32_t(std::ceil(g.disc_radius));
        // The label box is 4r wide and 2r tall, centred on the disc.
        const tessel::Rect around{int32_t(std::lround(q[0])) - 2 * r, int32_t(std::lround(q[1])) - r, 4 * r, 2 * r};
        tessel::draw_control_text(ctx, around, a.name, {LABEL_COLOR.r, LABEL_COLOR.g, LABEL_COLOR.b, color.a},
                                  tessel::Font_Id::Font, tessel::TEXT_CENTER | tessel::TEXT_NO_ELLIPSIS);
    }
}

double font_size(const tessel::Context* ctx) {
    const tessel_renderer::Font* font = ctx->style.fonts[size_t(tessel::Font_Id::Font)];
    // If the font is not loaded, the size configured for it is used instead.
    return font != nullptr ? font->character_height : double(ctx->style.font_sizes[size_t(tessel::Font_Id::Font)]);
}

}  // namespace

Camera_Gizmo_Geometry camera_gizmo_geometry(double size, tessel::Rect view) {
    // Example: size 16 gives f = 9, so the values are 9, 36, 13.5 and 49.5, with the centre 54 px
    // right of the left edge and 54 px above the bottom.
    const auto f = float(std::floor(0.6 * size));
    return {f, 4 * f, 1.5f * f, 5.5f * f, {float(view.x) + 6 * f, float(view.y + view.h) - 6 * f}};
}

std::optional<std::array<Camera_Gizmo_Axis, 6>> camera_gizmo_axes(const nodes::Node_Camera& camera) {
    const std::optional<Vec3> f = normalised(camera.forward);
    // A zero or non-finite forward or up, or a forward parallel to up, leaves no basis, and no
    // gizmo is drawn.
    if (!f || !normalised(camera.up)) return std::nullopt;
    const std::optional<Vec3> s = normalised(cross(*f, camera.up));
    if (!s) return std::nullopt;
    // u is rebuilt from s and f, so the basis is orthonormal even when up is not exactly
    // perpendicular to forward.
    const Vec3 u = cross(*s, *f);
    Axes axes;
    for (size_t i = 0; i < axes.size(); ++i) {
        const Axis_Row& row = AXIS_TABLE[i];
        // x is the right component and y the up component; z, the negated forward component, is
        // the depth. A unit axis in an orthonormal basis keeps length 1, so the dereference holds.
        const Vec3 seen = *normalised({dot3(*s, row.axis), dot3(u, row.axis), -dot3(*f, row.axis)});
        axes[i] = {int32_t(i), {seen[0], seen[1]}, seen[2], row.name, row.color, row.pitch, row.yaw};
    }
    // Ascending depth puts axes pointing away from the viewer first. The stable sort keeps the
    // table order for ties.
    std::stable_sort(axes.begin(), axes.end(),
                     [](const Camera_Gizmo_Axis& a, const Camera_Gizmo_Axis& b) { return a.depth < b.depth; });
    return axes;
}

void camera_gizmo(tessel::Context* ctx, Main_Ui* ui, nodes::Node_Camera* camera, tessel::Rect view) {
    if (camera == nullptr || !ui->settings->viewport.show_viewport_camera_gizmo) return;
    const std::optional<Axes> axes = camera_gizmo_axes(*camera);
    if (!axes) return;
    const Camera_Gizmo_Geometry g = camera_gizmo_geometry(font_size(ctx), view);
    tessel::push_clip_rect(ctx, view, true, tessel::Square_Corners);
    const uint64_t gizmo_id = tessel::push_id_raw(ctx, "##camera-gizmo-widget");
    Disc_Ids ids{};
    // Disc ids are made while the gizmo's id is pushed, so they belong to this gizmo.
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = tessel::get_id(ctx, "axis-" + std::to_string(i));
    bool dragging = false;
    // A locked or controlled camera still shows the gizmo but takes no input from it.
    if (!camera->locked && !camera_controlled(*camera))
        dragging = gizmo_input(ctx, ui, camera, *axes, ids, g, gizmo_id);
    draw_gizmo(ctx, *axes, ids, g, dragging);
    tessel::pop_id(ctx);
    tessel::pop_clip_rect(ctx);
}

}  // namespace fumorant2
