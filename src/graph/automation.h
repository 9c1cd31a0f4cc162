#pragma once
// Per-parameter drivers that a node keeps beside its values: keyframe lanes and named
// curves. All values in them are normalised positions of the parameter, so that they
// survive changes of its bounds.

#include <array>
#include <cstdint>
#include <string>

#include "curve/curve.h"

namespace graph {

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

// A named curve that a node type owns (value over life, falloff), sampled for the GPU.
struct Curve_Data {
    std::string name{};
    curve::Key_Array keys{};  // positions 0 to 1
    uint64_t values_hash = 0;
    std::array<float, 256> values{};
    int64_t unique_id = 0;
    std::string label{};
    curve::Curve_Preset default_preset = curve::Curve_Preset::All_on;
};

}  // namespace graph
