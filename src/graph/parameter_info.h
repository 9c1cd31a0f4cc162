#pragma once
// The description of one node parameter. A node type's descriptors form its parameter
// table; a descriptor's index in that table is the parameter's index everywhere (pins,
// automation, overrides, the type's name-to-index map). The value itself is a field of
// the node's record, at the place that `name` designates.
//
//   {.name = "voxel_size", .unit = "m", .bounds = {0.01, 1}, .enforced = Bounds_Enforcement::Min,
//    .default_value = graph::default_value(graph::kind_f64, {0.05})}

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <unordered_map>

#include "binser/names.h"
#include "graph/value_kind.h"

namespace graph {

// Which bounds the parameter widget holds a newly entered value to.
enum class Bounds_Enforcement : int64_t { None, Both, Max, Min };
FUMO_ENUM_NAMES(Bounds_Enforcement, None, Both, Max, Min)

// Bits of `Parameter_Info::display`.
namespace display {
inline constexpr uint8_t Buttons = 1 << 0;      // an enumeration as one button per member
inline constexpr uint8_t Steps = 1 << 1;        // an Integer with minus and plus buttons
inline constexpr uint8_t Owned_Label = 1 << 2;  // registration made the label; the registry owns it
}  // namespace display

// A default value: its kind and up to four numbers (bool components as 0 or 1, an
// enumeration as its member's value), or a constant text for a string.
struct Parameter_Default {
    const Value_Kind* kind = nullptr;  // nullptr: no default
    std::array<double, 4> values{};
    std::string_view text{};
};

inline Parameter_Default default_value(const Value_Kind& kind, std::initializer_list<double> values) {
    Parameter_Default d{};
    d.kind = &kind;
    size_t i = 0;
    for (double v : values)
        if (i < d.values.size()) d.values[i++] = v;
    return d;
}
inline Parameter_Default default_text(std::string_view text) {
    Parameter_Default d{};
    d.kind = &kind_string;
    d.text = text;
    return d;
}
template <binser::Named_Enum E>
Parameter_Default default_enum(E member) {
    Parameter_Default d{};
    d.kind = &enum_kind<E>;
    d.values[0] = double(int64_t(member));
    return d;
}

struct Parameter_Info {
    std::string_view name{};  // path of the value in the node record: "adv.advect_fuel", "mask_modes.2"
    std::string_view label{};  // made from `name` at registration when empty
    std::string_view description{};
    std::string_view unit{};
    int64_t offset = 0;  // of the value in the node record; set at registration
    bool fixed = false;  // cannot be keyframed, driven by a pin or randomized
    const Value_Kind* type = nullptr;  // the kind of `default_value`; set at registration
    Min_Max_Float bounds{};
    Bounds_Enforcement enforced = Bounds_Enforcement::None;
    double exponent = 0;  // slider response; 0 becomes 1 at registration
    std::unordered_map<int64_t, std::string_view> enum_labels{};  // by member position
    std::span<const std::string_view> component_names{};  // empty: those of the kind
    uint8_t display = 0;
    Parameter_Default default_value{};
};

}  // namespace graph
