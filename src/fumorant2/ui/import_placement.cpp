/*
 * Fits an imported mesh into the simulation domain and re-centres its pivot by editing the node's
 * curr_xform in place. import_scale_and_center_to_fit rotates the eight bounding-box corners,
 * shifted by the pivot, to find the rotated extent. It then picks the largest uniform scale that
 * fits every axis, places the model, and splits the scale into an integer master scale and a
 * percent scale. import_auto_pivot moves the pivot to the bounds' centre and shifts the position
 * by the rotated, scaled pivot change.
 */
#include "fumorant2/ui/import_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "fumorant2/nodes/transform.h"

namespace fumorant2 {

namespace {

nodes::Quat rotation_of(const nodes::Node_Import_Transform& xf) {
    constexpr double to_radians = std::numbers::pi / 180;
    return nodes::quaternion_from_euler(
        {float(xf.rotation[0] * to_radians), float(xf.rotation[1] * to_radians), float(xf.rotation[2] * to_radians)});
}

double scale_factor(const nodes::Node_Import_Transform& xf) {
    // Master scale 4 is 1×, each step one decade, and scale is a percent; e.g. master 5 with scale
    // 100 gives 10.
    return std::pow(10.0, double(xf.master_scale) - 4) * xf.scale / 100;
}

}  // namespace

bool import_scale_and_center_to_fit(nodes::Node_Import* node, const fumorant_simulator::AABB& bounds,
                                    const Import_Domain& domain) {
    nodes::Node_Import_Transform& xf = node->curr_xform;
    const nodes::Quat q = rotation_of(xf);
    constexpr float far = std::numeric_limits<float>::max();
    std::array<float, 3> lo{far, far, far}, hi{-far, -far, -far};
    // Bit a of the corner number picks max or min on axis a, giving all 8 corners.
    for (int corner = 0; corner < 8; ++corner) {
        nodes::Vec3f v;
        for (size_t a = 0; a < 3; ++a)
            v[a] = float(((corner >> a) & 1 ? bounds.max_extent[a] : bounds.min_extent[a]) + xf.pivot[a]);
        const nodes::Vec3f p = nodes::rotate(q, v);
        if (std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2])) continue;
        for (size_t a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
    }
    std::array<double, 3> extent, centre, size;
    double s = std::numeric_limits<double>::infinity();
    for (size_t a = 0; a < 3; ++a) {
        extent[a] = double(hi[a]) - lo[a];
        centre[a] = (double(lo[a]) + hi[a]) / 2;
        size[a] = double(domain.voxel_size) * double(domain.num_voxels[a]);
        const double ratio = size[a] / extent[a];
        // A 0/0 ratio (flat axis in a domain axis of size 0) is skipped; a flat axis in a sized
        // domain gives infinity, which min ignores.
        if (!std::isnan(ratio)) s = std::min(s, ratio);
    }
    // A model without extent, or a domain without size, has no scale to fit; the integer
    // master scale below must never come from an infinite logarithm.
    if (!std::isfinite(s) || s <= 0) return false;
    for (size_t a = 0; a < 3; ++a) {
        const double h = extent[a] * 0.5 * s;
        const double z0 = domain.zero_position[a];
        // The zero position is clamped so the half-extent h fits inside [0, size]; when the model
        // is larger than the domain the bounds swap and it centres instead.
        const double target = std::clamp(z0, std::min(h, size[a] - h), std::max(h, size[a] - h));
        xf.position[a] = target - (z0 + centre[a] * s);
    }
    // E.g. s = 0.25: floor(log10) = −1, so i = 3 and scale = 0.25 / 0.1 × 100 = 250; master scale
    // is clamped to 0..8.
    const auto i = std::clamp<int64_t>(int64_t(std::floor(std::log10(s))) + 4, 0, 8);
    xf.master_scale = fumorant_simulator::Master_Scale(i);
    xf.scale = s / std::pow(10.0, double(i - 4)) * 100;
    return true;
}

void import_auto_pivot(nodes::Node_Import* node, const fumorant_simulator::AABB& bounds) {
    nodes::Node_Import_Transform& xf = node->curr_xform;
    const double k = scale_factor(xf);
    std::array<double, 3> pivot;
    nodes::Vec3f shift;
    for (size_t a = 0; a < 3; ++a) {
        pivot[a] = -(double(bounds.min_extent[a]) + bounds.max_extent[a]) / 2;
        shift[a] = float((xf.pivot[a] - pivot[a]) * k);
    }
    // The pivot change, scaled and rotated like the model, is added to the position.
    const nodes::Vec3f moved = nodes::rotate(rotation_of(xf), shift);
    for (size_t a = 0; a < 3; ++a) xf.position[a] += moved[a];
    xf.pivot = pivot;
}

}  // namespace fumorant2
