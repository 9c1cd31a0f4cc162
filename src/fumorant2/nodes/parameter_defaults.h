/*
 * Wraps graph::default_value so each parameter kind's default is one call, with every component
 * passed as a double: booleans become 0 or 1, and integers travel as doubles. The length of each
 * braced list matches the kind: one value for bool, f64 and integer, two for min_max, three for
 * bool3, f64x3 and rgb, and four for the gradient colour. The Enforce_ names are short aliases for
 * graph::Bounds_Enforcement values used in the same tables.
 */
#pragma once
// Short spellings of the default values that the node parameter tables hold.
//
//   {.name = "radius", .label = "Radius", .bounds = {0, 50}, .default_value = nodes::f64(2.5)}

#include "graph/parameter_info.h"

namespace nodes {

inline graph::Parameter_Default boolean(bool on) { return graph::default_value(graph::kind_bool, {double(on)}); }
inline graph::Parameter_Default bool3(bool x, bool y, bool z) {
    return graph::default_value(graph::kind_bool3, {double(x), double(y), double(z)});
}
inline graph::Parameter_Default f64(double v) { return graph::default_value(graph::kind_f64, {v}); }
inline graph::Parameter_Default f64x3(double x, double y, double z) {
    return graph::default_value(graph::kind_f64x3, {x, y, z});
}
inline graph::Parameter_Default integer(double v) { return graph::default_value(graph::kind_integer, {v}); }
inline graph::Parameter_Default min_max(double min, double max) {
    return graph::default_value(graph::kind_min_max_float, {min, max});
}
inline graph::Parameter_Default rgb(double r, double g, double b) {
    return graph::default_value(graph::kind_color_rgb, {r, g, b});
}
inline graph::Parameter_Default rgba_gradient(double r, double g, double b, double a) {
    return graph::default_value(graph::kind_color_rgba_gradient, {r, g, b, a});
}

inline constexpr auto Enforce_Min = graph::Bounds_Enforcement::Min;
inline constexpr auto Enforce_Both = graph::Bounds_Enforcement::Both;
inline constexpr auto Enforce_Max = graph::Bounds_Enforcement::Max;

}  // namespace nodes
