#pragma once
// The kinds of value a node parameter can hold. Each kind is one small constant
// descriptor; a parameter's kind is the kind of its default, and a descriptor's address
// is its identity.
//
// Generic code treats every kind through its base kind: f64, two to four f64, bool, two
// to four bool, string, an enumeration (`kind_parameter_enum`), or (for the rest) the kind
// itself. `components` is how many f64 the base kind has (1 for everything but the vectors).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "binser/names.h"

namespace graph {

// A count, seed or frame number: an f64 that holds a whole number.
using Integer = double;

struct Min_Max_Float {
    double min = 0;
    double max = 0;
    bool operator==(const Min_Max_Float&) const = default;
};
FUMO_RECORD_FIELDS(Min_Max_Float, min, max)

struct Min_Max_Int {
    Integer min = 0;
    Integer max = 0;
};
FUMO_RECORD_FIELDS(Min_Max_Int, min, max)

struct Image_Dimensions {
    Integer width = 0;
    Integer height = 0;
};
FUMO_RECORD_FIELDS(Image_Dimensions, width, height)

struct Color_Rgb {
    std::array<double, 3> rgb{};
};
FUMO_RECORD_FIELDS(Color_Rgb, rgb)
struct Color_Rgba {
    std::array<double, 4> rgba{};
};
FUMO_RECORD_FIELDS(Color_Rgba, rgba)
// Colours that a gradient node may drive through a pin.
struct Color_Rgb_Gradient {
    std::array<double, 3> rgb{};
};
FUMO_RECORD_FIELDS(Color_Rgb_Gradient, rgb)
struct Color_Rgba_Gradient {
    std::array<double, 4> rgba{};
};
FUMO_RECORD_FIELDS(Color_Rgba_Gradient, rgba)

struct Value_Kind {
    std::string_view name{};
    // The C++ type that holds the value in a node record; a parameter's field must have
    // exactly this type.
    const binser::Type_Info& (*storage)() = nullptr;
    const Value_Kind* base = nullptr;  // itself for a base kind
    uint8_t components = 1;
    std::span<const std::string_view> component_names{};  // empty: those of the base kind
};

constexpr Value_Kind make_kind(std::string_view name, const binser::Type_Info& (*storage)(), const Value_Kind* base,
                               uint8_t components = 1, std::span<const std::string_view> component_names = {}) {
    Value_Kind kind{};
    kind.name = name;
    kind.storage = storage;
    kind.base = base;
    kind.components = components;
    kind.component_names = component_names;
    return kind;
}

namespace detail {
inline constexpr std::string_view names_xy[] = {"X", "Y"};
inline constexpr std::string_view names_xyz[] = {"X", "Y", "Z"};
inline constexpr std::string_view names_wh[] = {"W", "H"};
inline constexpr std::string_view names_rgb[] = {"R", "G", "B"};
inline constexpr std::string_view names_rgba[] = {"R", "G", "B", "A"};
inline constexpr std::string_view names_min_max[] = {"Min", "Max"};
}  // namespace detail

// Base kinds.
inline constexpr Value_Kind kind_bool = make_kind("bool", &binser::type_info<bool>, &kind_bool);
inline constexpr Value_Kind kind_bool2 = make_kind("[2]bool", &binser::type_info<std::array<bool, 2>>, &kind_bool2);
inline constexpr Value_Kind kind_bool3 = make_kind("[3]bool", &binser::type_info<std::array<bool, 3>>, &kind_bool3);
inline constexpr Value_Kind kind_bool4 = make_kind("[4]bool", &binser::type_info<std::array<bool, 4>>, &kind_bool4);
inline constexpr Value_Kind kind_f64 = make_kind("f64", &binser::type_info<double>, &kind_f64);
inline constexpr Value_Kind kind_f64x2 = make_kind("[2]f64", &binser::type_info<std::array<double, 2>>, &kind_f64x2, 2,
                                       detail::names_xy);
inline constexpr Value_Kind kind_f64x3 = make_kind("[3]f64", &binser::type_info<std::array<double, 3>>, &kind_f64x3, 3,
                                       detail::names_xyz);
inline constexpr Value_Kind kind_f64x4 = make_kind("[4]f64", &binser::type_info<std::array<double, 4>>, &kind_f64x4, 4);
inline constexpr Value_Kind kind_string = make_kind("string", &binser::type_info<std::string>, &kind_string);
// The base of every enumeration kind; it holds no value of its own.
inline constexpr Value_Kind kind_parameter_enum = make_kind("graph.Parameter_Enum", nullptr, &kind_parameter_enum);

// Kinds with another base. [2]Integer and [3]Integer share the storage of [2]f64 and
// [3]f64; [4]Integer is used by no table and is left its own base, so that the generic
// operations refuse it.
inline constexpr Value_Kind kind_integer = make_kind("graph.Integer", &binser::type_info<double>, &kind_f64);
inline constexpr Value_Kind kind_integer2 = make_kind("[2]Integer", &binser::type_info<std::array<double, 2>>, &kind_f64x2, 2,
                                          detail::names_xy);
inline constexpr Value_Kind kind_integer3 = make_kind("[3]Integer", &binser::type_info<std::array<double, 3>>, &kind_f64x3, 3);
inline constexpr Value_Kind kind_integer4 = make_kind("[4]Integer", &binser::type_info<std::array<double, 4>>, &kind_integer4);
inline constexpr Value_Kind kind_min_max_int = make_kind("graph.Min_Max_Int", &binser::type_info<Min_Max_Int>, &kind_f64x2, 2,
                                             detail::names_min_max);
inline constexpr Value_Kind kind_min_max_float = make_kind("graph.Min_Max_Float", &binser::type_info<Min_Max_Float>,
                                               &kind_f64x2, 2, detail::names_min_max);
inline constexpr Value_Kind kind_image_dimensions = make_kind("graph.Image_Dimensions", &binser::type_info<Image_Dimensions>,
                                                  &kind_f64x2, 2, detail::names_wh);
inline constexpr Value_Kind kind_color_rgb = make_kind("graph.Color_Rgb", &binser::type_info<Color_Rgb>, &kind_f64x3, 3,
                                           detail::names_rgb);
inline constexpr Value_Kind kind_color_rgba = make_kind("graph.Color_Rgba", &binser::type_info<Color_Rgba>, &kind_f64x4, 4,
                                            detail::names_rgba);
inline constexpr Value_Kind kind_color_rgb_gradient = make_kind("graph.Color_Rgb_Gradient",
                                                    &binser::type_info<Color_Rgb_Gradient>, &kind_f64x3, 3,
                                                    detail::names_rgb);
inline constexpr Value_Kind kind_color_rgba_gradient = make_kind("graph.Color_Rgba_Gradient",
                                                     &binser::type_info<Color_Rgba_Gradient>, &kind_f64x4, 4,
                                                     detail::names_rgba);

// The kind of an enumeration with a name table; its storage gives the members and width.
template <binser::Named_Enum E>
inline constexpr Value_Kind enum_kind =
    make_kind(binser::enum_type_name<E>, &binser::type_info<E>, &kind_parameter_enum);

// The names a value of the kind shows for its components: its own, else its base's;
// empty for a kind neither names.
inline std::span<const std::string_view> kind_component_names(const Value_Kind& kind) {
    return kind.component_names.empty() ? kind.base->component_names : kind.component_names;
}

inline bool is_enum_kind(const Value_Kind& kind) { return kind.base == &kind_parameter_enum; }
inline bool is_numeric_kind(const Value_Kind& kind) {
    return kind.base == &kind_f64 || kind.base == &kind_f64x2 || kind.base == &kind_f64x3 || kind.base == &kind_f64x4;
}
inline bool is_bool_kind(const Value_Kind& kind) {
    return kind.base == &kind_bool || kind.base == &kind_bool2 || kind.base == &kind_bool3 || kind.base == &kind_bool4;
}
inline bool is_color_kind(const Value_Kind& kind) {
    return &kind == &kind_color_rgb || &kind == &kind_color_rgba || &kind == &kind_color_rgb_gradient ||
           &kind == &kind_color_rgba_gradient;
}
inline size_t value_size(const Value_Kind& kind) { return kind.storage().size; }

// Enumerations of the generic node types' parameters.
enum class Combine_Mode : uint8_t { Add, Subtract, Multiply };
FUMO_ENUM_NAMES(Combine_Mode, Add, Subtract, Multiply)
enum class Cycle_Mode : uint8_t { None, Normal, Inverted };
FUMO_ENUM_NAMES(Cycle_Mode, None, Normal, Inverted)
enum class Waveform : uint8_t { None, Sine, Saw, Pulse, Noise, Random_Saw, Random_Pulse, Random_Step, Custom };
FUMO_ENUM_NAMES(Waveform, None, Sine, Saw, Pulse, Noise, Random_Saw, Random_Pulse, Random_Step, Custom)
enum class Ease_Function : uint8_t { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };
FUMO_ENUM_NAMES(Ease_Function, Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce)
enum class Ease_Mode : uint8_t { In, Out, In_Out };
FUMO_ENUM_NAMES(Ease_Mode, In, Out, In_Out)
enum class Ease_Range : uint8_t { Signed, Unsigned };
FUMO_ENUM_NAMES(Ease_Range, Signed, Unsigned)
enum class Midi_Control_Type : uint8_t { Note_Trigger, Control_Change };
FUMO_ENUM_NAMES(Midi_Control_Type, Note_Trigger, Control_Change)
enum class Midi_Control_Width : uint8_t { Single_Channel, Triple_Channel };
FUMO_ENUM_NAMES(Midi_Control_Width, Single_Channel, Triple_Channel)
enum class Curve_Interpolation : uint8_t { Constant, Linear, Cosine, Cubic };
FUMO_ENUM_NAMES(Curve_Interpolation, Constant, Linear, Cosine, Cubic)
enum class Constant_Node_Mode : uint8_t { Single_Component, Unsigned_Single_Component, Multi_Component, Checkbox };
FUMO_ENUM_NAMES(Constant_Node_Mode, Single_Component, Unsigned_Single_Component, Multi_Component, Checkbox)

}  // namespace graph
