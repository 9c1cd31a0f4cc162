/*
 * Computes where gizmo pieces go on screen, mostly as matrix and vector arithmetic; only the dot
 * set-up touches GL state and uniforms. Matrices are column-major, m[4*c + r], so adding a
 * multiple of row w into row x, y or z shifts NDC x, y or z by a constant at every vertex. The
 * jitter, the depth pull and the dot matrix all rely on that. Segment clipping gathers candidate
 * points from the side planes and the segment's ends, then keeps the first two that pass the
 * on-screen and in-front tests.
 */
#include "fumorant2/overlay/gizmo_placement.h"

#include <epoxy/gl.h>

#include <cmath>
#include <numbers>

#include "fumorant2/overlay/vertex_shapes_manip.h"

namespace overlay {

namespace {

// The camera's field of view is given in degrees; this is pi/180.
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;

std::array<double, 4> clip_of(const Mat4& m, const Vec3& p) { return transform_point(m, p); }

// A clip point with w of zero divides to non-finite coordinates.
Ndc screen_of(const Mat4& m, const Vec3& p) {
    const auto c = clip_of(m, p);
    return {c[0] / c[3], c[1] / c[3]};
}

bool is_zero(const Vec3& v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

}  // namespace

Mat4 jittered_view_projection(const Mat4& view_projection, int64_t sample, double width, double height) {
    static constexpr std::array<std::array<double, 2>, 4> offsets = {{{-0.25, -0.75}, {0.75, -0.25}, {-0.75, 0.25}, {0.25, 0.75}}};
    // The double modulo keeps negative samples in 0..3: sample -1 gives ((-1 % 4) + 4) % 4 = 3.
    const auto& o = offsets[size_t(((sample % 4) + 4) % 4)];
    // NDC spans 2 across `width` pixels, so an offset o moves the image o/2 pixels: o = -0.25 at
    // width 800 gives dx = -0.0003125, an eighth of a pixel.
    const double dx = o[0] / width, dy = o[1] / height;
    Mat4 m = view_projection;
    // Adding dx times row w to row x gives clip x' = x + dx·w, so after the divide NDC x moves by
    // exactly dx at any depth.
    for (size_t c = 0; c < 4; ++c) {
        m[4 * c] += dx * m[4 * c + 3];
        m[4 * c + 1] += dy * m[4 * c + 3];
    }
    return m;
}

std::array<Vec3, 4> side_plane_normals(const Context& camera, double width, double height) {
    if (camera.orthographic) return {};
    // t is the view's half-width at unit distance; a scales it by height/width to the half-height,
    // so field_of_view is taken across the width.
    const double t = std::tan(camera.field_of_view / 2 * RADIANS_PER_DEGREE), a = t * height / width;
    const Vec3 r = camera.camera_right * t, u = camera.camera_up * a, f = camera.camera_forward;
    // The corner directions at unit depth; the cross of neighbouring corners gives each side
    // plane's normal, in the order bottom, right, top, left.
    const Vec3 bl = normalise(f - r - u), br = normalise(f + r - u), tr = normalise(f + r + u), tl = normalise(f - r + u);
    return {normalise(cross(bl, br)), normalise(cross(br, tr)), normalise(cross(tr, tl)), normalise(cross(tl, bl))};
}

Screen_Segment clip_segment_to_screen(const Vec3& a, const Vec3& b, const Mat4& view_projection,
                                      const Context& camera, const Vec3& eye, double width, double height) {
    struct Candidate {
        double t;
        Vec3 point;
    };
    // Room for four plane crossings and the two ends.
    std::array<Candidate, 6> candidates{};
    size_t count = 0;
    for (const Vec3& n : side_plane_normals(camera, width, height)) {
        if (is_zero(n)) continue;
        // Solves n·(a + (b-a)t - eye) = 0; for a segment parallel to the plane the non-finite t
        // fails the range test below.
        const double t = dot(n, eye - a) / dot(n, b - a);
        candidates[count++] = {t, a + (b - a) * t};
    }
    // The ends carry t = 0 so they pass the range test; coming after the crossings, they are used
    // only when fewer than two crossings qualify.
    candidates[count++] = {0, a};
    candidates[count++] = {0, b};
    Screen_Segment out;
    size_t found = 0;
    for (size_t i = 0; i < count && found < 2; ++i) {
        const Candidate& c = candidates[i];
        const Ndc s = screen_of(view_projection, c.point);
        // The 0.001 tolerances keep points that fall exactly on a view edge, where rounding can
        // put them a hair outside.
        const bool counts = c.t >= -0.001 && c.t <= 1.001 && std::abs(s[0]) <= 1.001 && std::abs(s[1]) <= 1.001 &&
                            dot(camera.camera_forward, c.point - eye) > 0;
        if (!counts) continue;
        out.screen[found] = s;
        out.world[found] = c.point;
        ++found;
    }
    if (found < 2) return {};
    out.found = true;
    return out;
}

std::array<Vec3, 2> clip_segment_in_front(const Vec3& a, const Vec3& b, const Context& camera, const Vec3& plane_point,
                                          const Vec3& plane_normal, const Vec3& eye) {
    // The -0.01 lets a point marginally behind the eye plane still count as in front.
    const auto in_front = [&](const Vec3& p) { return dot(camera.camera_forward, p - eye) > -0.01; };
    std::array<Vec3, 2> kept{};
    size_t count = 0;
    // Counts past two so the total decides the result, while only the first two are stored.
    const auto keep = [&](const Vec3& p) {
        if (count < 2) kept[count] = p;
        ++count;
    };
    if (in_front(b)) keep(b);
    if (in_front(a)) keep(a);
    // The same plane crossing as above; a parallel segment gives a non-finite t, which the range
    // test rejects.
    const double t = dot(plane_point - a, plane_normal) / dot(b - a, plane_normal);
    const Vec3 x = a + (b - a) * t;
    if (t >= -0.001 && t <= 1.001 && in_front(x)) keep(x);
    return count < 2 ? std::array<Vec3, 2>{} : kept;
}

Mat4 arrow_head_matrix(const Context& camera, const Manip& manip, const Vec3& axis) {
    // k is 0 when the axis points along the view and 1 when it lies across it.
    const double k = 1 - std::abs(dot(axis, normalise(camera.camera_forward)));
    const double b = manip.screen_scale * (1 - 0.1 * k);
    const double half_turn = std::numbers::pi / 2;
    // The head is modelled along local z: a quarter turn about y points it along x, back about x
    // along y, and any other axis keeps z. The tests need exactly 1 in x or y.
    const Mat4 turn = axis[0] == 1   ? rotation(half_turn, {0, 1, 0})
                      : axis[1] == 1 ? rotation(-half_turn, {1, 0, 0})
                                     : uniform_scale(1);
    // At k = 1 the head sits 0.9·1.135 ≈ 1.02 gizmo sizes out, scaled 0.522 sizes; at k = 0 it
    // sits 1 size out, scaled 0.58.
    return multiply(multiply(translation(manip.position), turn),
                    multiply(translation({0, 0, b * (1 + 0.135 * k)}), uniform_scale(0.58 * b)));
}

Mat4 depth_offset_pvm(const Context& camera, const Manip& manip, const Mat4& model) {
    const Vec3 o = normalise(camera.camera_position - manip.position) * manip.screen_scale;
    const Mat4 pvm = multiply(camera.view_projection, model);
    const auto z0 = clip_of(pvm, {0, 0, 0});
    const auto z1 = clip_of(multiply(camera.view_projection, multiply(translation(o), model)), {0, 0, 0});
    // dz is measured at the model's origin only and added to every vertex as dz·w in row z, so
    // depth shifts uniformly in NDC.
    const double dz = z1[2] / z1[3] - z0[2] / z0[3];
    Mat4 m = pvm;
    for (size_t c = 0; c < 4; ++c) m[4 * c + 2] += dz * m[4 * c + 3];
    return m;
}

int32_t move_hover_mask(const Manip& m) {
    const bool x = m.axis_hot[0], y = m.axis_hot[1], z = m.axis_hot[2];
    const int n = int(x) + int(y) + int(z);
    int32_t mask = 0;
    // With one hot axis its own bit is set; with none and no centre, the idle bit. Two or more hot
    // axes take a pair bit, and all three fall into the first test (x and z). A hot centre with no
    // axis gets no base bit.
    if (n == 1) mask = x ? MANIP_MASK_HOVER_X : y ? MANIP_MASK_HOVER_Y : MANIP_MASK_HOVER_Z;
    else if (n == 0 && !m.center_hot) mask = MANIP_MASK_HOVER_NONE;
    else if (n >= 2) mask = x && z ? MANIP_MASK_HOVER_YZ : y && z ? MANIP_MASK_HOVER_XY : MANIP_MASK_HOVER_XZ;
    // An N bit is set for each pair not both hot, so with one or no axis hot all three are set.
    if (!(y && z)) mask |= MANIP_MASK_HOVER_NXY;
    if (!(x && z)) mask |= MANIP_MASK_HOVER_NYZ;
    if (!(x && y)) mask |= MANIP_MASK_HOVER_NXZ;
    if (m.center_hot) mask |= MANIP_MASK_HOVER_HIGHLIGHT;
    return mask;
}

Mat4 manipdot_pvm(const Context& overlay, const Vec3& point, double width, double height, bool big) {
    const Ndc p = screen_of(overlay.view_projection, point);
    const double s = big ? 77.777 : 35;
    // The template's x and y scale by s/width and s/height and shift by the point's NDC; w stays
    // 1, so the dot keeps its pixel size at any depth.
    return {s / width, 0, 0, 0, 0, s / height, 0, 0, 0, 0, 1, 0, p[0], p[1], 1, 1};
}

void draw_manipdot(Context& overlay, const Vec3& point, double width, double height, bool big) {
    // The depth test stays off after this call for whatever is drawn next.
    glDisable(GL_DEPTH_TEST);
    const Mat4 m = manipdot_pvm(overlay, point, width, height, big);
    std::array<float, 16> pvm{};
    for (size_t i = 0; i < 16; ++i) pvm[i] = float(m[i]);
    shader::Render_Program& program = *overlay.programs[size_t(Overlay_Program::Manipdot)];
    shader::set_uniform_mat44_matrix(program, "PVM", pvm);
    shader::set_uniform_i32x1(program, "mode", big ? 3 : 0);
    shader::set_uniform_f32x4(program, "color", {1, 1, 1, 1});
}

}  // namespace overlay
