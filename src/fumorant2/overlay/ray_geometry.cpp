/*
 * Turns mouse positions into camera rays and world points into screen positions. It also
 * intersects rays with the primitives gizmos are made of: triangles, capped cones and a torus. The
 * pick functions model each arrow as two capped cones per axis, each plane handle as one triangle
 * and each axis line as a segment. They scale these by the manipulator's screen_scale and, when
 * local, turn them by its rotation. Misses are reported as NO_HIT, the largest double, so std::min
 * over several tests keeps the nearest hit. pick_axis_lines is the only function here that writes
 * to its manipulator.
 */
#include "fumorant2/overlay/ray_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fumorant2/overlay/quat_math.h"

namespace overlay {

namespace {

constexpr double NO_HIT = std::numeric_limits<double>::max();
// Distance of the arrow tip from the centre in gizmo units; the head cone runs from 1 to this.
constexpr double ARROW_TIP = 1.18864;

// Möller–Trumbore; -1 outside the triangle or along its plane.
double intersect_triangle(const Ray& ray, const Vec3& v0, const Vec3& v1, const Vec3& v2) {
    const Vec3 e1 = v1 - v0, e2 = v2 - v0;
    const Vec3 p = cross(ray.direction, e2);
    const double det = dot(e1, p);
    // A near-zero determinant means the ray runs along the triangle's plane.
    if (std::abs(det) < 1e-300) return -1;
    const double inv = 1 / det;
    const Vec3 s = ray.origin - v0;
    const double b1 = dot(s, p) * inv;
    const Vec3 q = cross(s, e1);
    const double b2 = dot(ray.direction, q) * inv;
    if (b1 < 0 || b2 < 0 || b1 + b2 > 1 || b1 > 1) return -1;
    // The distance along the ray; it is negative for a triangle behind the origin, which callers
    // reject with t > 0.
    return dot(e2, q) * inv;
}

}  // namespace

// k must be 0, 1 or 2; the unit vector along that axis, turned when local.
Vec3 gizmo_axis(const Manip& manip, int k, bool local) {
    Vec3 a{};
    a[size_t(k)] = 1;
    return local ? quat_rotate(manip.rotation, a) : a;
}

// Flips y to count from the bottom: mouse (10, 20) in a viewport at (0, 0) of height 600 becomes
// (10, 580).
Ndc viewport_pixels(tessel::Rect viewport, std::array<double, 2> mouse) {
    return {mouse[0] - viewport.x, double(viewport.h) - (mouse[1] - viewport.y)};
}

// Maps 0..width onto -1..1, e.g. x 600 of width 800 gives 0.5.
Ndc pixels_to_ndc(Ndc pixels, double width, double height) {
    return {2 * pixels[0] / width - 1, 2 * pixels[1] / height - 1};
}

Ray mouse_ray_scaled(const Context& c, Ndc s, double width, double height) {
    // Orthographic rays all share the forward direction; only the origin moves across the view
    // plane by s times orthographic_width along right and up.
    if (c.orthographic) {
        const double w = c.orthographic_width;
        return {c.camera_position + c.camera_right * (s[0] * w) + c.camera_up * (s[1] * w), c.camera_forward};
    }
    // field_of_view is in degrees, converted by π/180; k is the tangent of half the angle. With
    // 90°, k is 1.
    const double k = std::tan(c.field_of_view / 2 * 0.017453292519943295);
    // y is scaled by height/width, so the angle spans the width; with 90°, 800 × 600 and s (1, 1),
    // d is forward + right + 0.75·up before normalising.
    const Vec3 d = c.camera_forward + c.camera_right * (k * s[0]) + c.camera_up * (k * (height / width) * s[1]);
    return {c.camera_position, normalise(d)};
}

Ray mouse_ray(const Context& c, Ndc ndc, double width, double height) {
    // Scales the NDC by ortho_extent before building the ray, as project_scaled_ndc does in the
    // other direction.
    return mouse_ray_scaled(c, {ndc[0] * c.ortho_extent[0], ndc[1] * c.ortho_extent[1]}, width, height);
}

Ndc project_ndc(const Context& c, const Vec3& point) {
    const auto clip = transform_point(c.view_projection, point);
    return {clip[0] / clip[3], clip[1] / clip[3]};
}

Ndc project_scaled_ndc(const Context& c, const Vec3& point) {
    const Ndc n = project_ndc(c, point);
    return {n[0] * c.ortho_extent[0], n[1] * c.ortho_extent[1]};
}

Ndc project_pixels(const Context& c, const Vec3& point, double width, double height) {
    const Ndc n = project_ndc(c, point);
    // The inverse of pixels_to_ndc: NDC 0 at width 800 gives pixel 400.
    return {(n[0] * 0.5 + 0.5) * width, (n[1] * 0.5 + 0.5) * height};
}

// First tests the cap facing the origin. m1 < 0 puts the origin behind a's plane and m2 > 0 beyond
// b's plane. That cap is hit when the ray crosses its plane within the radius. Otherwise it solves
// k2·t² + 2·k1·t + k0 = 0 for the slanted side. It takes the nearer root and keeps it only when
// its position y along the axis lies between the two ends, 0 and m0.
double intersect_ray_capped_cone(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, double ra, double rb) {
    const Vec3 ba = b - a, oa = o - a, ob = o - b;
    const double m0 = dot(ba, ba), m1 = dot(oa, ba), m2 = dot(ob, ba), m3 = dot(d, ba);
    const auto sq = [](const Vec3& v) { return dot(v, v); };
    if (m1 < 0) {
        // Since m1 + t·m3 is zero on a's plane, the crossing is at t = -m1/m3; the radius test is
        // multiplied through by m3² to avoid dividing.
        if (sq(oa * m3 - d * m1) < ra * ra * m3 * m3) return -m1 / m3;
    } else if (m2 > 0) {
        if (sq(ob * m3 - d * m2) < rb * rb * m3 * m3) return -m2 / m3;
    }
    const double m4 = dot(d, oa), m5 = dot(oa, oa), rr = ra - rb, hy = m0 + rr * rr;
    const double k2 = m0 * m0 - m3 * m3 * hy;
    const double k1 = m0 * m0 * m4 - m1 * m3 * hy + m0 * ra * rr * m3;
    const double k0 = m0 * m0 * m5 - m1 * m1 * hy + m0 * ra * (2 * rr * m1 - m0 * ra);
    const double h = k1 * k1 - k2 * k0;
    if (h < 0) return -1;
    const double t = (-k1 - std::sqrt(h)) / k2;
    const double y = m1 + t * m3;
    return y > 0 && y < m0 ? t : -1;
}

// Solves the torus quartic in t for a ring around the z axis centred at the origin. When the first
// test below is near zero, it solves for the reciprocal root instead. In that case the
// coefficients are swapped and divided by k0, and po = -1 tells consider to map each root back.
double intersect_ray_torus(const Vec3& o, const Vec3& d, double R, double r) {
    double po = 1;
    const double Ra2 = R * R, ra2 = r * r;
    const double m = dot(o, o), n = dot(o, d);
    const double k = (m - ra2 - Ra2) / 2;
    double k3 = n;
    double k2 = n * n + Ra2 * d[2] * d[2] + k;
    double k1 = k * n + Ra2 * o[2] * d[2];
    double k0 = k * k + Ra2 * o[2] * o[2] - Ra2 * ra2;
    if (std::abs(k3 * (k3 * k3 - k2) + k1) < 0.01) {
        po = -1;
        std::swap(k1, k3);
        k0 = 1 / k0;
        k1 *= k0;
        k2 *= k0;
        k3 *= k0;
    }
    // c2, c1 and c0 define the resolvent cubic; z is one of its real roots.
    const double c2 = (2 * k2 - 3 * k3 * k3) / 3;
    const double c1 = 2 * (k3 * (k3 * k3 - k2) + k1);
    const double c0 = (k3 * (k3 * (-3 * k3 * k3 + 4 * k2) - 8 * k1) + 4 * k0) / 3;
    const double Q = c2 * c2 + c0;
    const double Rr = 3 * c0 * c2 - c2 * c2 * c2 - c1 * c1;
    double h = Rr * Rr - Q * Q * Q;
    double z;
    // h < 0 means three real roots, found with the trigonometric form; otherwise the single real
    // root comes from cube roots.
    if (h < 0) {
        const double sQ = std::sqrt(Q);
        z = 2 * sQ * std::cos(std::acos(Rr / (sQ * Q)) / 3);
    } else {
        const double sQ = std::cbrt(std::sqrt(h) + std::abs(Rr));
        z = std::copysign(std::abs(sQ + Q / sQ), Rr);
    }
    z = c2 - z;
    double d1 = z - 3 * c2, d2 = z * z - 3 * c0;
    // A d1 near zero takes d2 from z² - 3·c0 directly instead of dividing c1 by d1.
    if (std::abs(d1) < 1e-4) {
        if (d2 < 0) return -1;
        d2 = std::sqrt(d2);
    } else {
        if (d1 < 0) return -1;
        d1 = std::sqrt(d1 / 2);
        d2 = c1 / d1;
    }
    // 1e20 marks no root yet; consider keeps the smallest positive one.
    double result = 1e20;
    const auto consider = [&](double t) {
        if (po < 0) t = 2 / t;
        if (t > 0) result = std::min(result, t);
    };
    // Each of the two quadratic factors gives up to two roots when its discriminant is positive.
    h = d1 * d1 - z + d2;
    if (h > 0) {
        h = std::sqrt(h);
        consider(-d1 - h - k3);
        consider(-d1 + h - k3);
    }
    h = d1 * d1 - z - d2;
    if (h > 0) {
        h = std::sqrt(h);
        consider(d1 - h - k3);
        consider(d1 + h - k3);
    }
    // Callers take any positive distance for a hit.
    return result < 1e20 ? result : -1;
}

Arrow_Pick pick_move_arrows(const Manip& manip, const Ray& ray, bool local) {
    const double s = manip.screen_scale;
    const Vec3& p0 = manip.position;
    Arrow_Pick pick{{NO_HIT, NO_HIT, NO_HIT}, {}, NO_HIT};
    for (int k = 0; k < 3; ++k) {
        const Vec3 a = gizmo_axis(manip, k, local);
        const auto hit = [](double t) { return t > 0 ? t : NO_HIT; };
        const double shaft = hit(intersect_ray_capped_cone(ray.origin, ray.direction, p0, p0 + a * s, 0.03 * s, 0.03 * s));
        const double head =
            hit(intersect_ray_capped_cone(ray.origin, ray.direction, p0 + a * s, p0 + a * (ARROW_TIP * s), 0.072 * s, 0));
        pick.distance[size_t(k)] = std::min(shaft, head);
        // An axis counts as hit exactly when either cone gave a positive distance.
        pick.hit[size_t(k)] = pick.distance[size_t(k)] != NO_HIT;
        pick.nearest = std::min(pick.nearest, pick.distance[size_t(k)]);
    }
    return pick;
}

// Each handle is one triangle in gizmo units, scaled by screen_scale, optionally rotated, then
// moved to the position. Every handle whose distance equals the nearest is flagged, so an exact
// tie flags more than one.
Plane_Pick pick_plane_handles(const Manip& manip, const Ray& ray, bool local) {
    // Corners in gizmo units: the far corner, then the two on the sides.
    static const std::array<std::array<Vec3, 3>, 3> triangles = {{
        {{{0.49, 0.49, 0}, {0.49, 0.25, 0}, {0.25, 0.49, 0}}},
        {{{0, 0.49, 0.49}, {0, 0.49, 0.25}, {0, 0.25, 0.49}}},
        {{{0.49, 0, 0.49}, {0.49, 0, 0.25}, {0.25, 0, 0.49}}},
    }};
    const double s = manip.screen_scale;
    const auto place = [&](const Vec3& v) {
        const Vec3 scaled = v * s;
        return manip.position + (local ? quat_rotate(manip.rotation, scaled) : scaled);
    };
    std::array<double, 3> t{};
    Plane_Pick pick{NO_HIT, {}, false};
    for (size_t i = 0; i < 3; ++i) {
        t[i] = intersect_triangle(ray, place(triangles[i][0]), place(triangles[i][1]), place(triangles[i][2]));
        if (t[i] > 0) pick.nearest = std::min(pick.nearest, t[i]);
    }
    // With no hit, any stays false and every hit flag stays false.
    if (pick.nearest == NO_HIT) return pick;
    pick.any = true;
    for (size_t i = 0; i < 3; ++i) pick.hit[i] = t[i] == pick.nearest;
    return pick;
}

// For each axis segment from the centre to the arrow tip, finds the segment point closest to the
// ray. That point is clamped to the segment, projected to pixels and measured against the mouse.
// An axis nearly parallel to the ray, where the denominator vanishes, is skipped.
bool pick_axis_lines(const Context& camera, Manip& manip, const Ray& ray, Ndc mouse, double width, double height,
                     bool local) {
    const Vec3& p0 = manip.position;
    const Vec3& D = ray.direction;
    int best = -1;
    double best_distance = NO_HIT;
    for (int k = 0; k < 3; ++k) {
        const Vec3 d1 = gizmo_axis(manip, k, local) * (ARROW_TIP * manip.screen_scale);
        const double dd = dot(D, D), d1d1 = dot(d1, d1), dd1 = dot(D, d1);
        const double denominator = dd * d1d1 - dd1 * dd1;
        if (d1d1 < 1e-9 || dd < 1e-9 || std::abs(denominator) < 1e-9) continue;
        const Vec3 w0 = ray.origin - p0;
        // tr is the ray parameter and sc the segment parameter of the closest points, sc from 0 at
        // the centre to 1 at the tip.
        const double tr = (dot(w0, d1) * dd1 - dot(D, w0) * d1d1) / denominator;
        const double sc = std::clamp((tr * dd1 + dot(w0, d1)) / d1d1, 0.0, 1.0);
        const Ndc q = project_pixels(camera, p0 + d1 * sc, width, height);
        const double distance = std::hypot(q[0] - mouse[0], q[1] - mouse[1]);
        if (distance < best_distance) {
            best_distance = distance;
            best = k;
        }
    }
    // Cleared first, so a miss leaves no axis hot.
    manip.axis_hot = {};
    // The negated comparison also rejects a NaN distance.
    if (best < 0 || !(best_distance < 30)) return false;
    manip.axis_hot[size_t(best)] = true;
    return true;
}

// Projects the centre-to-start and centre-to-current offsets onto g, the screen direction of the
// axis end, and returns the ratio of their sizes. E.g. g = (1, 0), a start 0.1 past the centre and
// a current 0.3 past give 3. abs drops the sign, so the ratio is never negative.
double axis_drag_ratio(const Context& camera, const Manip& manip, const Vec3& axis, Ndc start, Ndc current,
                       Ndc centre) {
    const Ndc end = project_scaled_ndc(camera, manip.position + axis * manip.screen_scale);
    const Ndc g{end[0] - centre[0], end[1] - centre[1]};
    const double from = (start[0] - centre[0]) * g[0] + (start[1] - centre[1]) * g[1];
    const double to = (current[0] - centre[0]) * g[0] + (current[1] - centre[1]) * g[1];
    return std::abs(to) / std::abs(from);
}

}  // namespace overlay
