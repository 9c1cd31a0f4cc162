#pragma once
// Node parameters read and written through their descriptors, without knowing the node
// type. A parameter of a node is addressed by (node, id): ids 0 to 99999 are indices into
// the type's parameter table; ids from 100000 name parameters exposed on a subgraph node.
// An id that resolves to no descriptor (out of range, say from a damaged file) makes
// readers answer zero or empty and writers do nothing.
//
// Normalised positions 0..1 stand for values inside the parameter's bounds, through its
// exponent; a signed range keeps zero at a fixed position with a power curve on each side.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graph/node.h"

namespace graph {

inline constexpr int64_t first_exposed_parameter_id = 100000;

// The node and index that hold a parameter's value, with its descriptor.
struct Parameter_Ref {
    Node* node = nullptr;
    int64_t index = 0;
    const Parameter_Info* info = nullptr;
};
std::optional<Parameter_Ref> resolve_parameter(Node* node, int64_t id);

// The value's bytes inside the node record.
void* parameter_value(const Parameter_Ref& ref);

// Value access.
int64_t get_parameter_enum_value(Node* node, int64_t id);
void set_parameter_enum_value(Node* node, int64_t id, int64_t value);  // truncated to the width
bool is_parameter_enum(Node* node, int64_t id);
bool is_parameter_enum_or_bool(Node* node, int64_t id);
bool is_parameter_numeric(Node* node, int64_t id);
bool is_parameter_default(Node* node, int64_t id);
bool is_parameter_automation_visible(Node* node, int64_t id);
void set_parameter_to_default(Node* node, int64_t id);
void copy_parameter(Node* source, Node* destination, int64_t id);  // both of one type

// A position clamped to 0..1; NaN (a damaged key, a signal gone wrong) gives 0.
double clamp_position(double x);

// Normalised access. The component operations accept numeric, bool and enumeration kinds;
// any other kind logs an error and reads 0 or changes nothing. Positions written are
// clamped with clamp_position.
double normalize_parameter_value(Node* node, int64_t id, double value);
double denormalize_parameter_value(Node* node, int64_t id, double x);
double get_component_as_normalized_f64(Node* node, int64_t id, int64_t component);
void set_component_from_normalized_f64(Node* node, int64_t id, int64_t component, double x);
std::array<double, 4> get_components_as_normalized_f64(Node* node, int64_t id);
void set_components_from_normalized_f64(Node* node, int64_t id, std::span<const double> values);

// The mapping itself, for a range and an exponent (0 counts as 1). Bounds with min = max
// map every value to position 0 and every position to min.
double normalize_value(Min_Max_Float bounds, double exponent, double value);
double denormalize_value(Min_Max_Float bounds, double exponent, double x);

// Names and labels.
std::string_view get_parameter_label(Node* node, int64_t id);
std::vector<std::string_view> get_parameter_enum_names(Node* node, int64_t id);
std::vector<std::string> get_parameter_enum_strings(Node* node, int64_t id);
std::string get_parameter_enum_string(Node* node, int64_t id, int64_t position);
std::span<const std::string_view> get_parameter_component_names(Node* node, int64_t id);
const Value_Kind* parameter_base_type(const Parameter_Info& info);
int64_t parameter_component_count(const Parameter_Info& info);
// "advect_fuel" -> "Advect Fuel": underscores become blanks (leading ones vanish) and
// each word's first letter is upper-cased; nothing is lowered.
std::string prettify_identifier(std::string_view text);

// Bounds. An override is refused (and the bounds in force returned) when an end is not
// finite.
Min_Max_Float get_parameter_bounds(Node* node, int64_t id);
Min_Max_Float set_parameter_bounds(Node* node, int64_t id, std::optional<Min_Max_Float> bounds, bool clamp);
void clamp_parameter_to_bounds(Node* node, int64_t id, Min_Max_Float bounds);
void fit_parameter_bounds_to_values(Node* node);

// Drivers and lists.
enum class Parameter_Override : int64_t { None, Automation, Pin, Randomization };
FUMO_ENUM_NAMES(Parameter_Override, None, Automation, Pin, Randomization)
Parameter_Override get_parameter_override(Node* node, int64_t id);
// The node's tab names; one empty name for a node without tabs when `add_empty`.
std::vector<std::string> get_node_tabs(Node* node, bool add_empty);
// The parameter name of a tab entry ("#attention name message", "#hidden name", "name").
std::string_view parameter_key_from_entry(std::string_view entry);

}  // namespace graph
