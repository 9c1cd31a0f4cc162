#pragma once
// The per-frame export step. The frame's render calls it right after each simulation
// step (with `state.stepped` set); it never waits for the GPU frame it has just rendered
// nor for a file write. One call:
//
//   collect finished writes -> read back the slot captured three calls ago
//   -> advance every node's progress, retire finished nodes
//   -> all retired: finish once every slot is read and every write collected
//   -> otherwise capture this frame: volumes, particles, images
//
// Any failure tears the run down first and then raises one popup.

#include <string_view>

#include "fumorant2/export/export.h"

namespace tessel {
struct Context;
}

namespace fumorant2 {

// `ui` may be nullptr (a run without a window); the finish then only tears down.
void export_update(Export_Context* ctx, fumorant_simulator::Context* sim, tessel::Context* ui);

}  // namespace fumorant2
