/*
 * Runs one frame of gizmo hover and drag for a viewport. get_manip_hoverinfo refreshes screen
 * scales and builds the Frame from the mouse. It picks in the current mode only when no record of
 * either array is dragging, so a drag keeps the flags set by its press. Picking sets `axis_hot`
 * and `center_hot`, and the drags that follow read them, running only while the viewport is the
 * UI's hot or active item. Move drags rebuild the mouse from accumulated travel and re-project it
 * onto an axis or plane through `start_position`. The node-specific handles are picked and dragged
 * last.
 */
#include "fumorant2/overlay/overlay_manipulate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fumorant2/overlay/manip_frame.h"
#include "fumorant2/overlay/manip_specific.h"

namespace overlay {

namespace {

constexpr double DOT_RADIUS = 15.75;  // pixels
constexpr double MAX_CAMERA_DISTANCE = 10000;

// Makes one of the two target dots the dragged point; the drag then starts from that dot with no
// offset.
void take_dot(Manip& m, const Vec3& point, int64_t part) {
    m.part = part;
    m.position = m.start_position = point;
    m.offset = {};
}

// The dots are found on screen; they keep the gizmo's distance from the camera, so that
// the nearer of two overlapping gizmos keeps the hover.
double pick_move(const Context& overlay, const Frame& f, const Manip_Input& in, Manip& m) {
    // Returns the distance used to settle overlapping gizmos, or NO_HIT.
    m.axis_hot = {};
    m.center_hot = false;
    if (!f.inside) return NO_HIT;
    const Ray ray = mouse_ray(overlay, f.ndc, f.width, f.height);
    const double gizmo_distance = length(m.position - overlay.camera_position);
    double distance = NO_HIT;
    const Arrow_Pick arrows = pick_move_arrows(m, ray, false);
    const Plane_Pick planes = pick_plane_handles(m, ray, false);
    const bool some_arrow = arrows.hit[0] || arrows.hit[1] || arrows.hit[2];
    if (some_arrow && arrows.nearest < planes.nearest) {
        const auto& d = arrows.distance;
        const auto& h = arrows.hit;
        // Axis 0 wins when hit and no farther than the others; then axis 1 when hit and 2 is
        // missed or farther; otherwise axis 2. Hits on 1 and 2 at distances 3 and 2 choose 2.
        const int axis = h[0] && d[0] <= d[1] && d[0] <= d[2] ? 0 : h[1] && (!h[2] || d[1] <= d[2]) ? 1 : 2;
        m.axis_hot[size_t(axis)] = true;
        distance = arrows.nearest;
    } else if (planes.any) {
        // Plane handle 0 holds axes 0 and 1, handle 1 holds axes 1 and 2, and handle 2 holds axes
        // 0 and 2.
        static constexpr std::array<std::array<int, 2>, 3> plane_axes = {{{0, 1}, {1, 2}, {0, 2}}};
        const size_t plane = planes.hit[0] ? 0 : planes.hit[1] ? 1 : 2;
        for (int k : plane_axes[plane]) m.axis_hot[size_t(k)] = true;
        distance = planes.nearest;
    } else if (pick_axis_lines(overlay, m, ray, f.pixels, f.width, f.height, false)) {
        // Axis lines give no distance of their own, so the gizmo's camera distance stands in.
        distance = gizmo_distance;
    }
    if (has_target_dots(m.kind)) {
        const auto dot = [&](const Vec3& point, int64_t part) {
            // A press over a dot makes it the active part; without a press, only the already
            // active dot hovers. `point_a` is tried before `point_b`.
            if (in.left_pressed) {
                take_dot(m, point, part);
            } else if (m.part != part) {
                return;
            }
            m.center_hot = true;
            m.axis_hot = {};
            distance = gizmo_distance;
        };
        if (pixel_distance(overlay, f, m.point_a) <= DOT_RADIUS) dot(m.point_a, 0);
        else if (pixel_distance(overlay, f, m.point_b) <= DOT_RADIUS) dot(m.point_b, 1);
    } else if (pixel_distance(overlay, f, m.position) <= DOT_RADIUS) {
        m.center_hot = true;
        m.axis_hot = {};
        distance = gizmo_distance;
    }
    // Hover is taken before the camera check, but pick_move_all recomputes it from the cleared
    // flags.
    m.hovered = any_flag(m);
    if (overlay.camera_moving) {
        m.axis_hot = {};
        m.center_hot = false;
    }
    return m.hovered ? distance : NO_HIT;
}

void pick_move_all(Context& overlay, const Frame& f, const Manip_Input& in) {
    std::vector<double> distances(overlay.manips.size(), NO_HIT);
    for (size_t i = 0; i < overlay.manips.size(); ++i) distances[i] = pick_move(overlay, f, in, overlay.manips[i]);
    // Only the gizmo or gizmos at the smallest distance keep their flags; ties keep all of them.
    const double nearest = distances.empty() ? NO_HIT : *std::min_element(distances.begin(), distances.end());
    for (size_t i = 0; i < overlay.manips.size(); ++i) {
        Manip& m = overlay.manips[i];
        if (distances[i] != nearest) {
            m.axis_hot = {};
            m.center_hot = false;
        }
        m.hovered = any_flag(m);
    }
}

// The displacement of a drag along one world axis, or zero.
Vec3 axis_displacement(const Context& overlay, const Frame& f, const Manip& m, Ndc mouse) {
    // Takes the single hot axis. The mouse is first snapped onto that axis's projected screen
    // line, so motion across the line is dropped.
    const int k = m.axis_hot[0] ? 0 : m.axis_hot[1] ? 1 : 2;
    Vec3 a{};
    a[size_t(k)] = 1;
    const Ndc ps = project_scaled_ndc(overlay, m.start_position);
    const Ndc pa = project_scaled_ndc(overlay, m.start_position + a);
    const Ndc h{pa[0] - ps[0], pa[1] - ps[1]};
    const double hh = h[0] * h[0] + h[1] * h[1];
    // An axis seen end-on projects to a point, and the mouse is then left as it is.
    if (hh != 0) {
        const double along = ((mouse[0] - ps[0]) * h[0] + (mouse[1] - ps[1]) * h[1]) / hh;
        mouse = {ps[0] + along * h[0], ps[1] + along * h[1]};
    }
    const Ray ray = mouse_ray_scaled(overlay, mouse, f.width, f.height);
    const Vec3& D = ray.direction;
    // Rays that do not point in front of the camera give no displacement.
    if (dot(D, overlay.camera_forward) <= 0) return {};
    // A plane through the start that holds the axis.
    int plane = -1;
    // Picks the world plane x, y or z equal to the start's coordinate that holds the hot axis and
    // that the ray is not parallel to; if there is none, the displacement is zero.
    if (!m.axis_hot[0] && D[0] != 0) plane = 0;
    else if (D[1] == 0 || m.axis_hot[1]) plane = !m.axis_hot[2] && D[2] != 0 ? 2 : -1;
    else plane = 1;
    if (plane < 0) return {};
    const auto p = size_t(plane);
    // The ray through the snapped point meets the axis inside that plane, so the displacement runs
    // along the axis.
    const double t = (m.start_position[p] - ray.origin[p]) / D[p];
    if (!(t > 0)) return {};
    return ray.origin + D * t - m.start_position;
}

// In a plane handle's plane or, for the centre dot, in the view plane.
Vec3 plane_displacement(const Context& overlay, const Frame& f, const Manip& m, Ndc mouse) {
    Vec3 n = overlay.camera_forward;
    // The normal is the world axis the plane handle leaves out: axes 0 and 1 hot give (0, 0, 1).
    if (!m.center_hot)
        n = {m.axis_hot[0] ? 0.0 : 1.0, m.axis_hot[1] ? 0.0 : 1.0, m.axis_hot[2] ? 0.0 : 1.0};
    n = normalise(n);
    const Ray ray = mouse_ray_scaled(overlay, mouse, f.width, f.height);
    const double t = dot(m.start_position - ray.origin, n) / dot(ray.direction, n);
    const Vec3 hit = ray.origin + ray.direction * t;
    // Hits behind the camera give no displacement.
    if (!(dot(normalise(hit - ray.origin), overlay.camera_forward) > 0)) return {};
    Vec3 displacement = hit - m.start_position;
    // Off-plane components are zeroed, so rounding cannot move the gizmo out of its plane.
    if (!m.center_hot)
        for (size_t k = 0; k < 3; ++k)
            if (!m.axis_hot[k]) displacement[k] = 0;
    return displacement;
}

void add_travel(Manip& m, const Manip_Input& in) {
    m.mouse_travel[0] += in.mouse_delta[0];
    m.mouse_travel[1] += in.mouse_delta[1];
}

void drag_move(Context& overlay, const Frame& f, const Manip_Input& in, Manip& m) {
    // The release frame still moves the gizmo by the travel that the frames before it
    // held back, so the drag ends where the mouse was let go.
    const bool releasing = m.dragging && !in.left_held && any_flag(m);
    // Otherwise a drag needs flags and either a press or a continuing hold. When idle, the anchor
    // tracks the mouse.
    if (!releasing && !(any_flag(m) && (in.left_pressed || (m.dragging && in.left_held)))) {
        m.dragging = false;
        m.mouse_anchor = {double(in.mouse[0]), double(in.mouse[1])};
        return;
    }
    // Travel restarts on the drag's first frame.
    if (!m.dragging) m.mouse_travel = {};
    m.dragging = true;
    if (releasing) add_travel(m, in);
    // As if pressed on the start itself: where the handle was grabbed does not matter.
    const Ndc ps = project_scaled_ndc(overlay, m.start_position);
    // Travel becomes scaled-NDC offsets from the start's projection, with y flipped since travel
    // is y down: 40 pixels in an 800-wide viewport with extent 1 gives 0.1.
    const Ndc mouse{ps[0] + 2 * m.mouse_travel[0] / f.width * overlay.ortho_extent[0],
                    ps[1] - 2 * m.mouse_travel[1] / f.height * overlay.ortho_extent[1]};
    const int flags = int(m.axis_hot[0]) + int(m.axis_hot[1]) + int(m.axis_hot[2]);
    const Vec3 displacement = flags == 1 && !m.center_hot ? axis_displacement(overlay, f, m, mouse)
                                                          : plane_displacement(overlay, f, m, mouse);
    // A zero or non-finite displacement keeps the last position.
    if (finite3(displacement) && (displacement[0] != 0 || displacement[1] != 0 || displacement[2] != 0)) {
        m.offset = displacement;
        Vec3 step = displacement;
        // Shift alone truncates each component towards zero, while `offset` keeps the exact value.
        if (m.modifier_held)
            for (double& v : step) v = std::trunc(v);
        m.position = m.start_position + step;
    }
    // This frame's delta joins the travel only after it was used, so motion lags one frame, which
    // the release frame makes up.
    if (!releasing) add_travel(m, in);
    // A gizmo dragged towards the horizon stops at the far plane.
    const Vec3 from_camera = m.position - overlay.camera_position;
    const double distance = length(from_camera);
    // The clamp keeps the direction from the camera and shortens the distance to 10000.
    if (distance > MAX_CAMERA_DISTANCE)
        m.position = overlay.camera_position + from_camera * (MAX_CAMERA_DISTANCE / distance);
    // Releasing ends the drag after its last move.
    if (releasing) {
        m.dragging = false;
        m.mouse_anchor = {double(in.mouse[0]), double(in.mouse[1])};
    }
}

}  // namespace

Manip_Input manip_input(const tessel::Context& ui) {
    using tessel::Modifier_Key;
    using tessel::Mouse_Button;
    const tessel::Io& io = ui.io;
    const auto left = tessel::Mouse_Buttons::bit(Mouse_Button::Left);
    // Left held and left pressed need the left button alone, and Shift must be the only modifier.
    return {io.mouse_pos,
            io.mouse_delta,
            io.mouse_down.bits == left,
            io.mouse_pressed.bits == left,
            io.modifiers.bits == tessel::Modifiers::bit(Modifier_Key::Shift),
            ui.style.scale,
            ui.hover_id,
            ui.active_id};
}

void get_manip_hoverinfo(Context& overlay, uint64_t viewport_id, tessel::Rect viewport, const tessel::Context& ui) {
    get_manip_hoverinfo(overlay, viewport_id, viewport, manip_input(ui));
}

void get_manip_hoverinfo(Context& overlay, uint64_t viewport_id, tessel::Rect viewport, const Manip_Input& in) {
    overlay.ui_scale = in.ui_scale;
    // Screen scales are updated before picking, which measures handles in them.
    update_manip_scale(overlay, viewport, in.ui_scale);
    // Cleared each frame; scale picking ORs into it.
    overlay.transform_hovered = false;
    for (Manip& m : overlay.manips) m.modifier_held = in.shift_only;
    const auto dragging = [](const Manip& m) { return m.dragging; };
    const bool drag_under_way = std::any_of(overlay.manips.begin(), overlay.manips.end(), dragging) ||
                                std::any_of(overlay.specific_manips.begin(), overlay.specific_manips.end(), dragging);
    Frame f{viewport, double(viewport.w), double(viewport.h)};
    f.pixels = viewport_pixels(viewport, {double(in.mouse[0]), double(in.mouse[1])});
    f.ndc = pixels_to_ndc(f.pixels, f.width, f.height);
    // x is tested in viewport pixels, and y against the raw mouse minus the viewport's top.
    f.inside = 0 <= f.pixels[0] && f.pixels[0] < f.width && 0 <= in.mouse[1] - viewport.y &&
               in.mouse[1] - viewport.y < viewport.h;

    if (overlay.mode == Manip_Mode::Rotate)
        for (Manip& m : overlay.manips) update_full_rings(overlay, m);
    // There is no picking while any drag runs, so the pressed handles stay flagged until release.
    if (!drag_under_way) {
        if (overlay.mode == Manip_Mode::Move) pick_move_all(overlay, f, in);
        if (overlay.mode == Manip_Mode::Rotate)
            for (Manip& m : overlay.manips) pick_rotate(overlay, f, m);
        if (overlay.mode == Manip_Mode::Scale)
            for (Manip& m : overlay.manips) pick_scale(overlay, f, m);
    }
    const auto hovered = [](const Manip& m) { return m.hovered; };
    // Scale keeps what its picking gathered: nothing while a drag runs.
    if (overlay.mode != Manip_Mode::Scale)
        overlay.transform_hovered = std::any_of(overlay.manips.begin(), overlay.manips.end(), hovered);
    // Drags and transform flags count only while this viewport is the UI's hot or active item.
    const bool viewport_engaged = viewport_id == in.hot_id || viewport_id == in.active_id;
    if (!viewport_engaged)
        for (Manip& m : overlay.manips) m.axis_hot = {};
    // Specific handles are picked after `transform_hovered` is set, and they yield to it.
    pick_specific_manips(overlay, f, drag_under_way);
    // Once hovered with the left button held, the overlay stays hovered for the rest of the hold.
    if (!(overlay.hovered && in.left_held))
        overlay.hovered = std::any_of(overlay.manips.begin(), overlay.manips.end(), hovered) ||
                          std::any_of(overlay.specific_manips.begin(), overlay.specific_manips.end(), hovered);
    if (!viewport_engaged) {
        for (Manip& m : overlay.specific_manips) m.axis_hot = {};
        // An unengaged viewport runs no drag this frame, and the `dragging` flags remain.
        return;
    }
    // Drags run after picking because they read the flags it set.
    for (Manip& m : overlay.manips) {
        if (overlay.mode == Manip_Mode::Move) drag_move(overlay, f, in, m);
        if (overlay.mode == Manip_Mode::Rotate) drag_rotate(overlay, f, in, m);
        if (overlay.mode == Manip_Mode::Scale) drag_scale(overlay, f, in, m);
    }
    drag_specific_manips(overlay, f, in);
}

}  // namespace overlay
