#pragma once
// Per-parameter drivers that a node keeps beside its values: keyframe lanes, random
// ranges and modulation windows. All values in them are normalised positions of the
// parameter, so that they survive changes of its bounds.
//
// Drivers exist only for parameters that can be driven: not `fixed`, and of a numeric,
// bool or enumeration kind. The adders refuse any other parameter (and ids that name
// none), so that data from a file never reaches a parameter the generic operations cannot
// handle.

#include <array>
#include <cstdint>
#include <vector>

#include "curve/curve.h"
#include "graph/value_kind.h"

namespace graph {

struct Node;

struct Lane {
    curve::Key_Array keys{};  // position: time on the timeline; value: normalised position
    bool visible = false;
    curve::Key_Loop_Mode loop_mode = curve::Key_Loop_Mode::None;
};

// The keyframe lanes of one automated parameter, one per component.
struct Automation {
    std::array<Lane, 4> lanes{};
    bool disabled = false;  // switched off by the user
    bool ignored = false;   // set by hand while the timeline records
};

// One {min, max} window of normalised positions per component.
using Component_Windows = std::array<Min_Max_Float, 4>;
inline constexpr Component_Windows full_windows = {{{0, 1}, {0, 1}, {0, 1}, {0, 1}}};

// Whether the parameter may get an automation, a pin or a random range.
bool is_parameter_drivable(Node* node, int64_t id);

// The inspector's override switch: None -> Automation -> Pin -> None; `reverse` goes the
// other way. A randomised parameter becomes free (reverse: automated).
void cycle_parameter_override(Node* node, int64_t id, bool reverse);

// A new, empty automation (replacing any). False for a parameter that cannot be driven.
bool add_parameter_automation(Node* node, int64_t id);
// Frees the automation's keys and removes it; false when there is none.
bool remove_parameter_automation(Node* node, int64_t id);
void remove_all_automation(Node* node);
// Appends every key of the parameter's automation, lane 0 first, each lane in key order.
void get_all(Node* node, int64_t id, std::vector<curve::Key*>* list);
// Writes each component whose lane has keys with the lane's value at t, clamped to 0..1.
// The `disabled` and `ignored` flags are the caller's business.
void apply_parameter_automation(Node* node, int64_t id, const Automation& automation, double t);

// The range {0, 1} for every component (replacing any). False for a parameter that cannot
// be driven.
bool add_parameter_randomization(Node* node, int64_t id);
bool remove_parameter_randomization(Node* node, int64_t id);  // false when there is none
// A new position drawn from this thread's generator inside the component's range, lo
// included and hi excluded (exactly lo when they are equal); component -1 draws every
// component in turn. False when the parameter has no range.
bool randomize_parameter(Node* node, int64_t id, int64_t component);

// Sets one component's modulation window; a parameter without windows first gets {0, 1}
// for all four.
void set_component_modulation_bounds(Node* node, int64_t id, int64_t component, Min_Max_Float window);
// The window of a component; {0, 1} when the parameter has none.
Min_Max_Float get_component_modulation_bounds(Node* node, int64_t id, int64_t component);

// Unlinks and deletes the parameter's pin; false when it has none.
bool remove_parameter_pin(Node* node, int64_t id);

}  // namespace graph
