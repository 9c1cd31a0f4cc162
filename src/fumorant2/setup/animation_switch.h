#pragma once
// Choosing which take of an imported file plays: the per-frame tables of the chosen take
// (skeleton tracks, mesh animation indices, camera tracks) are rebuilt when the choice
// changes.

#include "fumorant2/simulator/model_records.h"

namespace fumorant2 {

// Runs when `curr_anim_index` differs from `prev_anim_index`; an index past the last take
// plays the last one, -1 none. `model` is the asset's uploaded model or nullptr.
void switch_animation(fumorant_simulator::Asset& asset, fumorant_simulator::Model* model);

}  // namespace fumorant2
