#pragma once
// The translucent particle pass: sorts the pool by camera distance and draws every live
// particle as a quad into a target texture, back to front with premultiplied alpha. With
// the translucency summary on, each particle is dimmed by the volume in front of it and
// writes its own opacity into four occlusion textures for the next volume ray-march.

#include <cstdint>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

struct Translucent_Particles_Options {
    bool exporting = false;
    bool show_distance_fields = false;  // not read by the draw
    bool soit = false;                  // the translucency summary
    bool lowres_soit = false;
    bool force_high_quality = false;
    bool soit_occluded = false;  // dim by the volume in front
    bool render_volume = false;  // not read by the draw
    bool render_particles = true;
};

// The render-layer mode ("advanced_mode") of a capture type.
int32_t particle_render_mode(Capture_Type capture);

// Draws into texture `target_offset` of `target` (from its current index); the distance-field
// image is texture `distance_field_index` of `distance_field`, its alpha the hit distance.
// Only the target set-up (and its clear with the summary on) happens without particles;
// nothing at all in Volumetric mode.
void do_render_translucent_particles(Context& ctx, Capture_Type capture, Texture_Name distance_field,
                                     Texture_Name target, int64_t distance_field_index, int64_t target_offset,
                                     const Translucent_Particles_Options& options);

}  // namespace fumorant_simulator
