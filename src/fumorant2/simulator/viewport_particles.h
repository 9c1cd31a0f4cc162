#pragma once
// The particles on the viewport road: whether volume and particles are composited through
// the translucency summary ("hybrid"), the summary's refresh after a camera or time
// change, and the particle draws and merges around the volume ray-march.

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// Particles on, in the hybrid rendering mode, with live particles to draw.
bool hybrid_particles(const Context& ctx);

// What the hybrid road does about the summary this frame.
struct Soit_Refresh {
    bool changed = false;  // camera or simulation time moved since the previous render
    bool refine = false;   // still counting down: the low-resolution summary is refined
};

// Compares the camera and time with the previous render and counts `soit_cooldown` down:
// a change sets it to 10; unchanged frames count it down to 0, refining while it is 2 or
// more. Outside the hybrid mode the view counts as unchanged and the count is untouched.
Soit_Refresh advance_soit_cooldown(Context& ctx, bool hybrid);

// The summary-writing variant of a light-weight volume program; other programs as they are.
Program_Type hybrid_volume_program(Program_Type plain);

// In hybrid mode the sky and ground are drawn behind the merged volume and particles
// instead of behind the volume alone.
struct Deferred_Background {
    bool sky = false;
    bool ground = false;
};

// Before the main ray-march in hybrid mode: the volume's summary pass (when the view
// changed, the quality is High, or the summary is being refined) and the particles drawn
// into `Render_Particles`, dimmed by the volume in front of them.
void render_hybrid_particles(Context& ctx, Program_Type volume_program, const Soit_Refresh& refresh);

// After the main ray-march: in hybrid mode the particle image and the ray-marched image
// are merged, then laid over the deferred sky and ground drawn into `Render_Particles`,
// which then holds the frame; otherwise the particles are drawn over the ray-marched image
// in `Render`. The texture that holds the frame.
Texture_Name composite_viewport_particles(Context& ctx, bool hybrid, Deferred_Background deferred);

}  // namespace fumorant_simulator
