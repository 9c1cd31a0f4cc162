/*
 * Turns a Burst shape node into one Distance_Op per element for the current frame. The trigger
 * state on the node fixes the burst start t0, and the clock gives the progress through the burst.
 * Each element's seed feeds a random stream that places it and sets its initial radius, start
 * offset and expansion time. Within its window, the expansion curve sampled at the current and
 * next progress gives the radius and the growth speed. Records are appended in element index
 * order.
 */
#include "fumorant2/setup/shape_burst.h"

#include <algorithm>
#include <cmath>

#include "fumorant2/setup/float_convert.h"

namespace fumorant2 {

namespace {

using fumorant_simulator::Burst_Distribution_Shape;
using fumorant_simulator::Burst_Emission_Type;
using fumorant_simulator::Burst_Size_Distribution_Type;
using fumorant_simulator::Burst_Trigger_Order;
using fumorant_simulator::Distance_Op;

// Trigger times are stored shifted by this amount, so the reset value 0 gives t0 = -10000, far
// before any simulation time.
constexpr double trigger_offset = 10000.0;

// The trigger's rising edge since the last time the clock went back; returns t0.
double update_trigger(nodes::Node_Shape_Burst& node, double time) {
    // Only a rising edge (trigger now on, previously off) records a new start. When time runs
    // backwards the state is reset and a trigger still held on starts again at the new time. For
    // example, switching on at time 2 stores 10002 and gives t0 = 2 until the next edge.
    bool evaluate = !node.previous_trigger;
    if (node.previous_time > time) {
        node.previous_trigger = false;
        node.last_trigger_time = 0;
        evaluate = true;
    }
    node.previous_time = time;
    if (evaluate && node.trigger) node.last_trigger_time = time + trigger_offset;
    node.previous_trigger = node.trigger;
    return node.last_trigger_time - trigger_offset;
}

struct Progress {
    int64_t cycle = 0;
    double now = 0;
    double next = 0;
};

// Single burst: progress is the elapsed share of the duration; with d = 2, t0 = 1 and time = 2,
// now is 0.5. Repeated bursts ignore t0: cycle counts whole periods of duration plus interval, and
// now exceeds 1 during the interval.
Progress burst_progress(const nodes::Node_Shape_Burst& node, double time, double t0, double dt) {
    const double d = node.complete_burst_duration;
    if (node.burst_emission_type == Burst_Emission_Type::Single_Burst)
        return {0, (time - t0) / d, (time + dt - t0) / d};
    const double period = d + node.complete_burst_interval;
    const double now = std::fmod(time, period) / d;
    return {saturating_int64(std::floor(time / period)), now, now + dt};
}

// A reproducible stream of values in [0, 1) from a seed; wrapping is unsigned, so it is
// defined and gives the same values on every machine.
std::array<float, 18> random_stream(uint64_t s) {
    // Each value also moves the seed by itself times the seed, so every value depends on all
    // earlier ones. Indices used below are r[3], r[4], r[6..8] and r[15..17].
    std::array<float, 18> r{};
    for (uint64_t k = 0; k < r.size(); ++k) {
        const uint64_t x = (s + 123 * k) * 134775813u;
        const int64_t signed_x = int64_t(x + 1);
        const int64_t rem = signed_x % (int64_t(1) << 32);
        // rem lies strictly between -2^32 and 2^32, so its magnitude over 2^32 falls in [0, 1).
        r[k] = float(double(rem < 0 ? -rem : rem) / 4294967296.0);
        const int64_t signed_s = int64_t(s);
        const int64_t step = saturating_int64(std::trunc(double(r[k]) * double(signed_s)));
        const int64_t nine_s = int64_t(9 * s);
        s = s + uint64_t(step) + (nine_s >= 2 ? 1u : 0u);
    }
    return r;
}

// A ratio that orders the elements by where they lie; `axis_up` for the X, Y, Z orders.
float order_by_place(int which, const std::array<float, 3>& p, const std::array<float, 3>& extent) {
    const float radius = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    const float half_max = 0.5f * std::max({extent[0], extent[1], extent[2]});
    switch (which) {
    case 0: return radius / half_max;
    case 1: return 1 - radius / half_max;
    default: {
        const int axis = (which - 2) / 2;
        const float up = (0.5f * extent[axis] + p[axis]) / extent[axis];
        return (which - 2) % 2 == 0 ? up : 1 - up;
    }
    }
}

// NaN, from a zero extent or duration, counts as 0.
float clamp_unit(float v, float hi = 1) { return v >= 0 ? std::min(v, hi) : 0; }

float curve_at(const nodes::Node_Shape_Burst& node, double q) {
    if (node.curve_datas.empty()) return 0;
    // q is held to [0, 1] and scaled onto indices 0 to 255 of the first curve. Without a curve the
    // factor is 0.
    const double clamped = q >= 0 ? std::min(q, 1.0) : 0.0;
    return node.curve_datas[0].values[size_t(clamped * 255)];
}

std::array<float, 3> local_position(const nodes::Node_Shape_Burst& node, const std::array<float, 18>& r, float t,
                                    const std::array<float, 3>& e) {
    // p is a uniform point in the box of size e centred on the origin. n is a unit direction from
    // the same three randoms, or zero when they give the zero vector.
    std::array<float, 3> p{(r[6] - 0.5f) * e[0], (r[7] - 0.5f) * e[1], (r[8] - 0.5f) * e[2]};
    std::array<float, 3> n{2 * r[6] - 1, 2 * r[7] - 1, 2 * r[8] - 1};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& c : n) c = len > 0 ? c / len : 0;
    switch (node.distribution_shape) {
    case Burst_Distribution_Shape::Box_Random: break;
    // The element index fraction t in [0, 1) spreads elements evenly along the axis, from -e/2 up
    // to just short of +e/2.
    case Burst_Distribution_Shape::Box_Evenly_distributed_on_X: p[0] = (t - 0.5f) * e[0]; break;
    case Burst_Distribution_Shape::Box_Evenly_distributed_on_Y: p[1] = (t - 0.5f) * e[1]; break;
    case Burst_Distribution_Shape::Box_Evenly_distributed_on_Z: p[2] = (t - 0.5f) * e[2]; break;
    case Burst_Distribution_Shape::Ellipsoid_Random:
    case Burst_Distribution_Shape::Ellipsoid_Evenly_Distributed: {
        // The direction is scaled by the half extents and by f. With t = 0.25 the evenly
        // distributed case gives f = 0.5, while the random case raises t to r[3].
        const float f = node.distribution_shape == Burst_Distribution_Shape::Ellipsoid_Random ? std::pow(t, r[3])
                                                                                              : std::sqrt(t);
        for (int a = 0; a < 3; ++a) p[a] = 0.5f * e[a] * n[a] * f;
        break;
    }
    }
    return p;
}

// Orders shared by the size distribution and the trigger order, which number them alike.
float order_value(int order, float t, float random, const std::array<float, 3>& p, const std::array<float, 3>& e) {
    if (order == 0) return t;
    if (order == 1) return random;
    return order_by_place(order - 2, p, e);
}

Op_Transform element_frame(const nodes::Node_Shape_Burst& node, const Op_Transform& parent,
                            const std::array<float, 3>& p, const std::array<float, 18>& r) {
    // The element offset is turned by the node rotation, shifted by the node position, then turned
    // by the parent rotation and added to the parent position. The previous pose is set to the
    // current one.
    const nodes::Quat n = node_rotation(node.transform);
    const auto turned = nodes::rotate(n, p);
    const auto world = nodes::rotate(parent.rot, {turned[0] + float(node.transform.position[0]),
                                                  turned[1] + float(node.transform.position[1]),
                                                  turned[2] + float(node.transform.position[2])});
    nodes::Node_Transform spin{};
    // Each axis gets the shape rotation plus up to ±rotation_randomness, drawn from r[15 + a].
    for (int a = 0; a < 3; ++a)
        spin.rotation[a] = node.shape_rotation[a] + node.rotation_randomness[a] * (2.0 * r[15 + a] - 1.0);
    Op_Transform frame;
    for (int a = 0; a < 3; ++a) frame.pos[a] = parent.pos[a] + world[a];
    frame.rot = nodes::multiply(nodes::multiply(parent.rot, n), node_rotation(spin));
    frame.previous_pos = frame.pos;
    frame.previous_rot = frame.rot;
    return frame;
}

}  // namespace

bool append_burst_elements(nodes::Node_Shape_Burst& node, const Op_Transform& parent, const Shape_Clock& clock,
                           std::vector<Distance_Op>& list) {
    // A count of 0 or less returns before update_trigger runs, so the trigger state is left
    // unchanged in that case.
    const int64_t count = saturating_int64(std::round(node.element_count));
    if (count <= 0) return false;
    const double time = clock.simulation_time;
    const double t0 = update_trigger(node, time);
    // timestep is in steps per second, so dt is seconds per step; a zero timestep gives dt 0.
    const double dt = clock.timestep > 0 ? 1.0 / clock.timestep : 0.0;
    const Progress progress = burst_progress(node, time, t0, dt);
    const std::array<float, 3> extent{float(node.extend_x_axis), float(node.extend_y_axis),
                                      float(node.extend_z_axis)};
    const auto shape = int32_t(node.burst_shape_type);
    const bool repeated = node.burst_emission_type == Burst_Emission_Type::Repeated_Bursts;
    for (int64_t i = 0; i < count; ++i) {
        // Mixes the element index, burst cycle, node seed and t0 in 1/60 steps. A new trigger or a
        // new cycle draws new randoms, while repeating a frame draws the same ones. All arithmetic
        // wraps as unsigned.
        const uint64_t seed = uint64_t(uint32_t(i) * 1234u) + uint64_t(progress.cycle) * 5000u +
                              uint64_t(saturating_int64(node.seed)) * 91273u +
                              uint64_t(saturating_int64(std::trunc(t0 * 60)));
        const auto r = random_stream(seed);
        const float t = float(i) / float(count);
        const auto p = local_position(node, r, t, extent);

        // k in [0, 1] picks the initial radius between the range's min and max.
        const float k = clamp_unit(order_value(int(node.radius_distribution), t, r[3], p, extent));
        const double r0 = node.sphere_initial_radius.min + (node.sphere_initial_radius.max - node.sphere_initial_radius.min) * k;
        // o is the element's start in progress units, capped below 1. Simultaneous starts every
        // element at 0.
        const float o = node.trigger_order == Burst_Trigger_Order::Simultaneous
                            ? 0.0f
                            : clamp_unit(order_value(int(node.trigger_order), t, r[4], p, extent), 0.9999f);
        const double expansion = node.sphere_expansion_duration.min +
                                 (node.sphere_expansion_duration.max - node.sphere_expansion_duration.min) * r[4];
        // For example, an expansion of 0.5 s in a 2 s burst with o = 0.3 gives end = 0.55.
        const double end = expansion / node.complete_burst_duration + o;

        double f_now = -100, f_next = -100, w = -100;
        // Outside its window an element keeps the factors and w at -100, so its radius and
        // absolute thickness and width come out negative.
        if (!(progress.now < o || progress.now > end)) {
            w = 1;
            const auto factor = [&](double pp) {
                // q is the share of the element's window that has passed. With pp = 0.4, o = 0.3
                // and end = 0.55, q is 0.4. Repeated bursts take only the fractional part of pp -
                // o. The curve value then picks a percentage within the expansion range.
                const double q = repeated ? (pp - o + 1 - std::floor(pp - o + 1)) / (end - o) : (pp - o) / (end - o);
                const auto& range = node.sphere_expansion_range;
                return (range.min + (range.max - range.min) * curve_at(node, q)) * 0.01;
            };
            f_now = factor(progress.now);
            f_next = factor(progress.next);
        }
        const double radius = f_now * r0;
        // Relative thickness and width are percentages of the current radius. Absolute ones are
        // multiplied by w, which is 1 inside the window.
        const double thickness = node.shape_relative_thickness_on ? node.shape_relative_thickness * 0.01 * radius
                                                                  : node.shape_thickness * w;
        const double width =
            node.shape_relative_width_on ? node.shape_relative_width * 0.01 * radius : node.shape_width * w;
        // The speed is the radius growth from this step to the next, scaled by voxel size and the
        // node's injection factor.
        const double speed = clock.voxel_size * node.velocity_injection * (f_next * r0 - radius);

        // Index 0 gets code 20 + shape and later elements get 110 + shape; params[3] is left as
        // framed_distance_op set it.
        Distance_Op op = framed_distance_op(element_frame(node, parent, p, r), i == 0 ? 20 + shape : 110 + shape);
        op.params[0] = float(radius);
        op.params[1] = float(thickness);
        op.params[2] = float(width);
        op.params[4] = float(speed);
        list.push_back(op);
    }
    return true;
}

}  // namespace fumorant2
