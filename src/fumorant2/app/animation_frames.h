#pragma once
// Playback of imported animations: the two frames of an animation around a time and the
// blend between them, honouring an Import node's loop, frame-rate override and offsets.
// The simulator's model animation, the camera node and the Import pins all read it.

#include "fumorant2/simulator/context.h"
#include "fumorant2/simulator/model_records.h"

namespace fumorant2 {

// Frames a and b, clamped into the animation, and the blend from a to b; an animation of
// nothing gives 0, 0, 0. `frame_offset` and `duration_offset` count frames.
fumorant_simulator::Frame_Pair animation_frame_indices(double time, bool loop, bool override_fps, float fps,
                                                       float frame_offset, float duration_offset,
                                                       const fumorant_simulator::Animation* animation);

// Gives the simulator and the Import node's pins and cameras this playback and the
// simulator's model slots; the context must outlive the installation.
void install_model_playback(fumorant_simulator::Context& ctx);
void remove_model_playback(fumorant_simulator::Context& ctx);

}  // namespace fumorant2
