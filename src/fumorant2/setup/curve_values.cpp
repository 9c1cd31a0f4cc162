/*
 * Samples key-based curves into 256-entry tables. calculate_curve_values fills the flat ends from
 * the first and last keys and fills each sample between two keys through interpolate.
 * sample_life_curves runs it for the five life curves of a particle shape.
 */
#include "fumorant2/setup/curve_values.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace fumorant2 {

namespace {

using Key = std::pair<double, double>;  // position, value

double interpolate(const std::vector<Key>& keys, size_t i, double t, graph::Curve_Interpolation interpolation) {
    const double v1 = keys[i].second;
    const double v2 = keys[i + 1].second;
    switch (interpolation) {
        case graph::Curve_Interpolation::Constant: return v1;
        case graph::Curve_Interpolation::Linear: return v1 * (1 - t) + v2 * t;
        case graph::Curve_Interpolation::Cosine: {
            const double w = (1 - std::cos(std::numbers::pi * t)) / 2;
            return v1 * (1 - w) + v2 * w;
        }
        case graph::Curve_Interpolation::Cubic: {
            // Cubic is a Catmull-Rom segment: it passes v1 at t = 0 and v2 at t = 1. A missing
            // neighbour at either end is replaced by the segment's own end value.
            const double v0 = i > 0 ? keys[i - 1].second : v1;
            const double v3 = i + 2 < keys.size() ? keys[i + 2].second : v2;
            return v1 + (v2 - v0) * t / 2 + (v0 - 2.5 * v1 + 2 * v2 - 0.5 * v3) * t * t +
                   (1.5 * v1 - 0.5 * v0 - 1.5 * v2 + 0.5 * v3) * t * t * t;
        }
    }
    return 0;
}

}  // namespace

void calculate_curve_values(std::vector<double>& positions, std::vector<double>& values,
                            graph::Curve_Interpolation interpolation, std::array<float, 256>& out) {
    if (positions.empty()) {
        positions.assign({0.0, 1.0});
        values.assign({0.0, 1.0});
    }
    std::vector<Key> keys;
    for (size_t i = 0; i < std::min(positions.size(), values.size()); ++i) keys.emplace_back(positions[i], values[i]);
    if (keys.empty()) {
        out.fill(0);
        return;
    }
    // The sort is stable, so keys at the same position keep their input order.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& l, const Key& r) { return l.first < r.first; });

    constexpr int64_t last = 255;
    const auto a = int64_t(std::floor(keys.front().first * last));
    const auto b = int64_t(std::ceil(keys.back().first * last));
    // Samples up to floor(first * 255) take the first value, and samples from ceil(last * 255) on
    // take the last. min and max keep keys outside [0, 1] inside the table. Keys at 0.25 and 0.75
    // give a = 63 and b = 192.
    for (int64_t j = 0; j <= std::min(a, last); ++j) out[size_t(j)] = float(keys.front().second);
    for (int64_t j = std::max<int64_t>(b, 0); j <= last; ++j) out[size_t(j)] = float(keys.back().second);
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const double p1 = keys[i].first;
        const double p2 = keys[i + 1].first;
        if (p2 <= p1) continue;  // a zero-width segment; its neighbours cover its samples
        const int64_t from = std::max({a + 1, int64_t(std::ceil(p1 * last)), int64_t(0)});
        const int64_t to = std::min({b - 1, int64_t(std::floor(p2 * last)), last});
        for (int64_t j = from; j <= to; ++j) {
            // t is the sample's place within its segment. With values 1 and 3 at positions 0.25
            // and 0.75 and linear interpolation, sample 127 has t ≈ 0.496 and gets ≈ 1.99.
            const double t = (double(j) / last - p1) / (p2 - p1);
            out[size_t(j)] = float(interpolate(keys, i, t, interpolation));
        }
    }
}

void sample_life_curves(nodes::Node_Shape_Particles& shape) {
// Pastes each group name into the four field names of its curve.
#define FUMO_SAMPLE_LIFE_CURVE(group)                                                                          \
    calculate_curve_values(shape.group##_scale_life_key_positions, shape.group##_scale_life_key_values, \
                           shape.group##_scale_life_interpolation, shape.group##_scale_life_values)
    FUMO_SAMPLE_LIFE_CURVE(size);
    FUMO_SAMPLE_LIFE_CURVE(advection);
    FUMO_SAMPLE_LIFE_CURVE(tightness);
    FUMO_SAMPLE_LIFE_CURVE(drag);
    FUMO_SAMPLE_LIFE_CURVE(chaos);
#undef FUMO_SAMPLE_LIFE_CURVE
}

}  // namespace fumorant2
