// Positions 0..1 inside a parameter's bounds, as sliders, automation, modulation and
// randomization use them.

#include <algorithm>
#include <cmath>

#include "graph/parameter.h"
#include "runtime/log.h"

namespace graph {

// NaN gives 0, and infinities clamp to 0 or 1.
double clamp_position(double x) { return std::isnan(x) ? 0 : std::clamp(x, 0.0, 1.0); }

double normalize_value(Min_Max_Float bounds, double exponent, double value) {
    // Values are not clamped here, so a value outside the bounds gives a position outside 0..1.
    const double e = exponent == 0 ? 1 : exponent;
    const double lo = bounds.min, hi = bounds.max;
    if (lo == hi) return 0;  // no range to place the value in
    // For non-negative ranges: {0, 100} with exponent 2 maps 25 to 0.25^(1/2) = 0.5.
    if (lo >= 0) return std::pow((value - lo) / (hi - lo), 1 / e);
    // In a signed range, zero sits at -lo / (hi - lo), and each side is curved against its own
    // end. With {-2, 2} and exponent 3, zero is at 0.5, and -0.25 maps to 0.5 * (1 - 0.125^(1/3))
    // = 0.25.
    const double zero = -lo / (hi - lo);
    if (value < 0) return zero * (1 - std::pow(value / lo, 1 / e));
    if (value > 0) return zero + (1 - zero) * std::pow(value / hi, 1 / e);
    return zero;
}

double denormalize_value(Min_Max_Float bounds, double exponent, double x) {
    const double e = exponent == 0 ? 1 : exponent;
    const double lo = bounds.min, hi = bounds.max;
    // Positions are clamped first, so a NaN or out-of-range position gives a value inside the
    // bounds.
    x = clamp_position(x);
    if (lo == hi) return lo;
    if (lo >= 0) {
        const double y = std::pow(x, e);
        return lo * (1 - y) + hi * y;
    }
    const double zero = -lo / (hi - lo);
    // This is the inverse of the signed branch above: with {-2, 2} and exponent 3, position 0.25
    // gives -2 * (1 - 0.25 / 0.5)^3 = -0.25.
    if (x < zero) return lo * std::pow(1 - x / zero, e);
    if (x > zero) return hi * std::pow((x - zero) / (1 - zero), e);
    return 0;
}

double normalize_parameter_value(Node* node, int64_t id, double value) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return 0;
    // Uses the bounds in force for this node (its override, if any) with the descriptor's
    // exponent.
    return normalize_value(get_parameter_bounds(node, id), ref->info->exponent, value);
}

double denormalize_parameter_value(Node* node, int64_t id, double x) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return 0;
    return denormalize_value(get_parameter_bounds(node, id), ref->info->exponent, x);
}

enum class Component_Access { Numeric, Bool, Enum, Unhandled };

static Component_Access component_access(const Parameter_Ref& ref) {
    const Value_Kind& kind = *ref.info->type;
    if (is_numeric_kind(kind)) return Component_Access::Numeric;
    if (is_bool_kind(kind)) return Component_Access::Bool;
    if (is_enum_kind(kind)) return Component_Access::Enum;
    runtime::log_error("unhandled generic type {} (parameter \"{}\")", kind.base->name, ref.info->name);
    return Component_Access::Unhandled;
}

static int64_t enum_member_count(const Parameter_Ref& ref) {
    return int64_t(ref.info->type->storage().members.size());
}

// Bool arrays count as one component, yet each switch is reachable by its index.
static bool component_in_range(const Parameter_Ref& ref, int64_t component) {
    // A bool array has one slot per switch, counted by `value_size`, while other kinds count their
    // components.
    const size_t slots = is_bool_kind(*ref.info->type) ? value_size(*ref.info->type) : size_t(parameter_component_count(*ref.info));
    return component >= 0 && size_t(component) < slots;
}

double get_component_as_normalized_f64(Node* node, int64_t id, int64_t component) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return 0;
    const Component_Access access = component_access(*ref);
    if (access == Component_Access::Unhandled || !component_in_range(*ref, component)) return 0;
    auto* value = parameter_value(*ref);
    switch (access) {
        case Component_Access::Numeric:
            return normalize_parameter_value(node, id, static_cast<const double*>(value)[component]);
        case Component_Access::Bool: return static_cast<const bool*>(value)[component] ? 1.0 : 0.0;
        case Component_Access::Enum: {
            const double n = double(enum_member_count(*ref));
            // With value v among n members, the position is 1 - (v + 0.5) / n, placing each member
            // at the centre of its band with the first at the top. For n = 4, v = 0 gives 0.875
            // and v = 3 gives 0.125. The component index is not used.
            return n == 0 ? 0 : 1 - (double(get_parameter_enum_value(node, id)) + 0.5) / n;
        }
        case Component_Access::Unhandled: break;
    }
    return 0;
}

void set_component_from_normalized_f64(Node* node, int64_t id, int64_t component, double x) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return;
    const Component_Access access = component_access(*ref);
    if (access == Component_Access::Unhandled || !component_in_range(*ref, component)) return;
    // Clamping before the switch keeps bool and enumeration writes within range, and turns NaN
    // into 0.
    x = clamp_position(x);
    auto* value = parameter_value(*ref);
    switch (access) {
        case Component_Access::Numeric:
            static_cast<double*>(value)[component] = denormalize_parameter_value(node, id, x);
            break;
        // Positions from 0.5 upward switch the bool on.
        case Component_Access::Bool: static_cast<bool*>(value)[component] = x >= 0.5; break;
        case Component_Access::Enum: {
            const int64_t n = enum_member_count(*ref);
            // An enumeration with no members is left unchanged.
            if (n == 0) break;
            // This is the inverse of the read side: for n = 4, x = 0.875 gives trunc(0.5) = 0.
            // Position 0 gives 4, which the cap lowers to member 3.
            const double position = std::trunc(double(n) * (1 - x));
            set_parameter_enum_value(node, id, int64_t(std::min(position, double(n - 1))));
            break;
        }
        case Component_Access::Unhandled: break;
    }
}

std::array<double, 4> get_components_as_normalized_f64(Node* node, int64_t id) {
    std::array<double, 4> result{};
    auto ref = resolve_parameter(node, id);
    if (!ref) return result;
    for (int64_t c = 0; c < parameter_component_count(*ref->info); ++c)
        result[size_t(c)] = get_component_as_normalized_f64(node, id, c);
    return result;
}

void set_components_from_normalized_f64(Node* node, int64_t id, std::span<const double> values) {
    auto ref = resolve_parameter(node, id);
    if (!ref) return;
    // Extra values are ignored. With fewer values, the later components keep their current values.
    const int64_t count = std::min<int64_t>(int64_t(values.size()), parameter_component_count(*ref->info));
    for (int64_t c = 0; c < count; ++c) set_component_from_normalized_f64(node, id, c, values[size_t(c)]);
}

}  // namespace graph
