#pragma once
// The one entry that advances and draws the simulator each frame, after the setup has
// written this frame's records: texture sizes, resets, model work, the looping and main
// steps, loop capture and blending, masking, and the render unless the mode skips it.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// A frame whose records ask for a grid the volume textures cannot take is neither stepped
// nor rendered; the textures keep the sizes they had (see `refused_volume_sizing`).
void do_simulation(Context& ctx, Draw_Mode mode, double time);

// Exchanges the contents of the current textures of two chains, within the size of `b`.
void do_swap(Context& ctx, Texture_Name a, Texture_Name b);

// Undoes the display swaps of the frame; the caller runs it once the frame's renderers
// and exporters have read the displayed state.
void do_looping_swap_back(Context& ctx);

// The blend weight of the loop at progress t.
float blend_weight(Blending_Curve curve, float t);

}  // namespace fumorant_simulator
