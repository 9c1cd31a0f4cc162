/*
 * Colour linearisation and range remapping, with every divisor first pushed at least
 * min_range_width away from zero.
 */
#include "fumorant2/setup/shading_values.h"

#include <cmath>

namespace fumorant2 {

float linear_channel(double c) { return std::pow(float(c), 2.2f); }

namespace {

// NaN gives +1e-6. A narrower width keeps its sign, so -1e-9 becomes -1e-6.
double guarded_width(double w) {
    if (std::isnan(w)) return min_range_width;
    if (std::fabs(w) >= min_range_width) return w;
    return w < 0 ? -min_range_width : min_range_width;
}

}  // namespace

Remap remap_of(const graph::Min_Max_Float& range) {
    const double width = guarded_width(range.max - range.min);
    return {float(-range.min / width), float(1.0 / width)};
}

float guarded_reciprocal(double x) { return float(1.0 / guarded_width(x)); }

}  // namespace fumorant2
