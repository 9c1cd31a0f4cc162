#pragma once
// Named curves that a node type owns (value over life, falloff): keys over positions 0..1
// and the 256 samples that simulation setup uploads as one row of its curve table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "curve/curve.h"

namespace graph {

struct Node;

struct Curve_Data {
    std::string name{};
    curve::Key_Array keys{};  // positions 0 to 1
    uint64_t values_hash = 0;  // of the keys `values` were sampled from; 0 for never
    std::array<float, 256> values{};
    int64_t unique_id = 0;  // row in the simulation's curve table, given by simulation setup
    std::string label{};
    curve::Curve_Preset default_preset = curve::Curve_Preset::All_on;
};

// Appends a curve without keys; node creation fills it from its preset after `init`.
Curve_Data& add_curve(Node* node, std::string_view name, std::string_view label, curve::Curve_Preset default_preset);

// FNV-1a (64 bits) over the field values of every key, in order: equal keys hash equal
// whatever lies in the padding between their fields.
uint64_t curve_keys_hash(const curve::Key_Array& keys);

// Resamples `values` at j / 255 when the keys' hash differs from `values_hash`, and
// stores the new hash. True when the samples changed.
bool refresh_curve_data_values(Curve_Data& curve_data);

}  // namespace graph
