#pragma once
// The two look-ups an Import pin's transform needs from the simulator's models, set by the
// application (or by tests).

#include <array>
#include <cstdint>
#include <vector>

#include "fumorant2/nodes/transform.h"
#include "fumorant2/simulator/model_records.h"

namespace nodes {

using fumorant_simulator::Frame_Pair;

struct Import_Model_Hooks {
    // The uploaded model in a slot, or nullptr.
    fumorant_simulator::Model* (*find_model)(int64_t model_index) = nullptr;
    fumorant_simulator::Animation_Frame_Indices animation_frame_indices = nullptr;
};

void set_import_model_hooks(const Import_Model_Hooks& hooks);
const Import_Model_Hooks& import_model_hooks();

}  // namespace nodes
