#pragma once
// Bringing the four model slots to the frame's pose: key-frame, skeletal and vertex-cache
// animation on the CPU with the blend of cache frames on the GPU, then one pass per mesh
// that writes its world-space vertices, velocities and mask channels into the
// transformed-vertex buffer.

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/model_records.h"

namespace fumorant_simulator {

// Mesh matrices, bone matrices and vertex-cache frames at project time `time`, with the
// frame indices of the context's playback mapping. Every index is clamped to the list it
// selects from.
void do_update_animations(Context& ctx, double time);

void do_transform_models(Context& ctx);

}  // namespace fumorant_simulator
