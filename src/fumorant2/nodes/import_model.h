#pragma once
// The two look-ups an Import pin's transform needs from the simulator's models, set by the
// application (or by tests).

#include <array>
#include <cstdint>
#include <vector>

#include "fumorant2/nodes/transform.h"
#include "fumorant2/simulator/model_records.h"

namespace nodes {

struct Frame_Pair {
    int64_t a = 0, b = 0;
    float w = 0;  // blend from frame a to frame b
};

struct Import_Model_Hooks {
    // The uploaded model in a slot, or nullptr.
    fumorant_simulator::Model* (*find_model)(int64_t model_index) = nullptr;
    // Asset time and playback settings to two frames and a weight; no animation gives 0, 0, 0.
    Frame_Pair (*animation_frame_indices)(double time, bool loop, bool override_fps, float fps, float frame_offset,
                                          float duration_offset, const fumorant_simulator::Animation* animation) =
        nullptr;
};

void set_import_model_hooks(const Import_Model_Hooks& hooks);
const Import_Model_Hooks& import_model_hooks();

}  // namespace nodes
