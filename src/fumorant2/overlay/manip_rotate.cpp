// Rotate mode: three rings of radius s around the gizmo's centre, picked as tori or, when
// a ring faces the camera, by the silhouette circle it is drawn as; a drag turns the
// gizmo by the mouse's travel along the grabbed point's screen tangent.

#include <array>
#include <numbers>

#include "fumorant2/overlay/gizmo_rotate_scale.h"
#include "fumorant2/overlay/manip_frame.h"
#include "fumorant2/overlay/quat_math.h"

namespace overlay {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TUBE = 0.09;        // ring tube radius, in gizmo units
constexpr double SILHOUETTE = 1.15;  // the sphere whose silhouette plane decides the front half
constexpr int RING_SAMPLES = 100;
constexpr int MAX_FRONT_SAMPLES = 29;
constexpr double GAIN = 6.666 * 0.5;  // radians per unit of scaled NDC
constexpr double SNAP = PI / 12;

// Turns about z by `angle`.
Vec3 turn_z(const Vec3& v, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2]};
}

// The cosines and sines of the full-ring test's sample angles, the same every frame.
struct Ring_Samples {
    std::array<double, RING_SAMPLES> cos{}, sin{};
    Ring_Samples() {
        for (int i = 0; i < RING_SAMPLES; ++i) {
            const double theta = double(i) / 99 * 2 * PI;
            cos[size_t(i)] = std::cos(theta);
            sin[size_t(i)] = std::sin(theta);
        }
    }
};
const Ring_Samples ring_samples;

// The axis ring k turns about, as it is drawn and picked.
Vec3 ring_axis(const Manip& m, int k) {
    if (k == 0) return turned_rings(m.kind) ? Vec3{std::cos(m.angle), std::sin(m.angle), 0} : Vec3{1, 0, 0};
    return k == 1 ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
}

bool has_ring(const Manip& m, int k) { return k != 1 || !turned_rings(m.kind); }

int hot_ring(const Manip& m) { return m.axis_hot[0] ? 0 : m.axis_hot[1] ? 1 : m.axis_hot[2] ? 2 : -1; }

// The ring's plane against the mouse ray; not finite when they are parallel.
Vec3 ring_plane_hit(const Ray& ray, const Vec3& centre, const Vec3& normal) {
    const double t = dot(centre - ray.origin, normal) / dot(ray.direction, normal);
    return ray.origin + ray.direction * t;
}

// The angle of the grabbed point around its ring, where the drawn arc starts.
double grab_angle(const Context& o, const Manip& m, int k, const Vec3& r, const Vec3& eye) {
    double angle = 0;
    if (m.full_ring[size_t(k)]) {
        const Vec3 u = normalise(m.position - eye);
        const Vec3 e1 = normalise(cross(u, o.camera_up)), e2 = normalise(cross(u, e1));
        angle = PI / 2 - std::atan2(dot(r, e1), dot(r, e2));
    } else if (k == 0) {
        angle = PI - std::atan2(r[1], r[2]);
    } else if (k == 1) {
        angle = std::atan2(r[0], r[2]) - PI / 2;
    } else {
        angle = PI / 2 - std::atan2(r[0], r[1]);
    }
    if (turned_rings(m.kind) && k != 2 && m.angle > 0) angle = -angle;
    return std::isfinite(angle) ? angle : 0;
}

}  // namespace

void update_full_rings(const Context& o, Manip& m) {
    const Vec3 eye = ring_eye(o, m, o.view_projection);
    const Vec3 to_centre = m.position - eye;
    const double d = length(to_centre), rho = SILHOUETTE * m.screen_scale;
    const Vec3 n = normalise(to_centre) * ((d * d - rho * rho) / d);
    const double nn = dot(n, n);
    // A sample is in front when (centre + s·(cos θ·u + sin θ·v) - eye) · n < n · n, with u
    // and v the ring's plane axes.
    const double base = dot(to_centre, n) - nn, s = m.screen_scale;
    const Vec3 x_u = turned_rings(m.kind) ? turn_z({0, 1, 0}, m.angle) : Vec3{0, 1, 0};
    using Plane = std::array<Vec3, 2>;
    const std::array<Plane, 3> planes = {Plane{x_u, Vec3{0, 0, 1}}, Plane{Vec3{1, 0, 0}, Vec3{0, 0, 1}},
                                         Plane{Vec3{1, 0, 0}, Vec3{0, 1, 0}}};
    for (size_t k = 0; k < 3; ++k) {
        const double nu = s * dot(planes[k][0], n), nv = s * dot(planes[k][1], n);
        int in_front = 0;
        for (size_t i = 0; i < size_t(RING_SAMPLES); ++i)
            in_front += base + nu * ring_samples.cos[i] + nv * ring_samples.sin[i] < 0;
        m.full_ring[k] = has_ring(m, int(k)) && in_front <= MAX_FRONT_SAMPLES;
    }
}

void pick_rotate(Context& o, const Frame& f, Manip& m) {
    m.axis_hot = {};
    m.center_hot = false;
    m.hovered = false;
    if (!f.inside) return;
    const Ray ray = mouse_ray(o, f.ndc, f.width, f.height);
    const double s = m.screen_scale;
    Vec3 origin = ray.origin - m.position, direction = ray.direction;
    if (turned_rings(m.kind)) {
        origin = turn_z(origin, -m.angle);
        direction = turn_z(direction, -m.angle);
    }
    // Each ring's axis becomes the torus's z.
    const auto torus = [&](int k) {
        Vec3 o2 = origin, d2 = direction;
        if (k == 0) o2 = {origin[1], origin[2], origin[0]}, d2 = {direction[1], direction[2], direction[0]};
        if (k == 1) o2 = {origin[2], origin[0], origin[1]}, d2 = {direction[2], direction[0], direction[1]};
        if (k == 2) d2[2] += 0.001;
        return intersect_ray_torus(o2, d2, s, TUBE * s);
    };
    int best = -1;
    double nearest = NO_HIT;
    for (int k = 0; k < 3; ++k) {
        if (!has_ring(m, k)) continue;
        const double t = torus(k);
        if (!(t > 0) || !std::isfinite(t)) continue;
        const Vec3 hit = ray.origin + ray.direction * t;
        const bool near_side = dot(hit - m.position, o.camera_forward) < 0;
        if ((near_side || m.full_ring[size_t(k)]) && t < nearest) {
            nearest = t;
            best = k;
        }
    }
    if (best >= 0) m.axis_hot[size_t(best)] = true;
    if (m.full_ring[0] || m.full_ring[1] || m.full_ring[2]) {
        // The silhouette circle of the sphere of radius s, in the plane across the view.
        const Vec3 to_centre = m.position - ray.origin;
        const double d = length(to_centre);
        const double rs = s * std::sqrt(d * d - s * s) / d;
        const Vec3 p0 = ray.origin + to_centre * ((d * d - s * s) / (d * d));
        const Vec3& F = o.camera_forward;
        const Vec3 x = ray.origin + ray.direction * (dot(p0 - ray.origin, F) / dot(ray.direction, F));
        const bool circle = std::abs(length(x - p0) - rs) < TUBE * rs;
        for (size_t k = 0; k < 3; ++k) {
            if (!m.full_ring[k]) continue;
            if (circle) m.axis_hot = {};
            m.axis_hot[k] = circle;
        }
    }
    if (o.camera_moving) {
        m.axis_hot = {};
        return;
    }
    m.hovered = any_axis(m);
}

void drag_rotate(Context& o, const Frame& f, const Manip_Input& in, Manip& m) {
    const bool moved = in.mouse_delta[0] != 0 || in.mouse_delta[1] != 0;
    // A drag begun on a centre handle in another mode has no ring to turn.
    const int k = hot_ring(m);
    if (k < 0 || !in.left_held || !(moved || m.dragging)) {
        m.dragging = false;
        return;
    }
    const bool lights = m.kind == Manip_Kind::Dir_Light || m.kind == Manip_Kind::Spot_Light;
    Vec3 axis = ring_axis(m, k);
    const bool facing_away = m.full_ring[size_t(k)] && dot(o.camera_forward, axis) < 0;
    if (facing_away && !lights) axis = axis * -1.0;
    if (!m.dragging) {
        m.start_ndc = scaled(o, f.ndc);
        const Ray ray = mouse_ray(o, f.ndc, f.width, f.height);
        const Vec3 r = ring_plane_hit(ray, m.position, axis) - m.position;
        const Vec3 tangent = normalise(cross(normalise(r), axis));
        const Ndc ahead = project_scaled_ndc(o, m.position + r + tangent);
        const Ndc along{ahead[0] - m.start_ndc[0], ahead[1] - m.start_ndc[1]};
        const double l = std::hypot(along[0], along[1]);
        // Seen edge-on the grabbed point has no screen tangent: the drag turns nothing.
        m.drag_tangent = l > 0 && std::isfinite(l) ? Ndc{-along[0] / l, -along[1] / l} : Ndc{0, 0};
        m.mouse_travel = {};
        m.start_values[0] = grab_angle(o, m, k, r, ring_eye(o, m, o.view_projection));
    }
    m.dragging = true;
    m.mouse_travel[0] += in.mouse_delta[0];
    m.mouse_travel[1] -= in.mouse_delta[1];
    const Ndc g = scaled(o, {2 * m.mouse_travel[0] / f.width, 2 * m.mouse_travel[1] / f.height});
    double n = GAIN * (m.drag_tangent[0] * g[0] + m.drag_tangent[1] * g[1]);
    if (m.modifier_held) n = std::floor(n / SNAP + 0.5) * SNAP;
    if (!std::isfinite(n)) return;
    m.values[0] = lights && facing_away ? -n : n;
    Vec3 turn_axis = normalise(axis);
    if (lights) turn_axis = k == 0 ? Vec3{0, 1, 0} : quat_rotate(m.rotation, {-1, 0, 0});
    m.drag_rotation = quat_multiply(quat_axis_angle(turn_axis, n), m.rotation);
}

}  // namespace overlay
