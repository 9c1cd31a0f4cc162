#pragma once
// Vorticles: a pool of GPU-simulated vortex spheres that stir the velocity field. They
// respawn on an emission shape when their age reaches 1, drift with the flow between
// respawns and add their swirl and push to the voxels inside them.

#include <array>
#include <cstddef>

#include "fumorant2/simulator/context.h"

namespace fumorant_simulator {

// One pool entry as the shaders see it (std430, 12 words).
struct Vorticle {
    std::array<float, 3> position = {};  // voxel units
    float size = 0;                      // radius in voxels
    std::array<float, 3> rotation_axis = {};
    float rotation_velocity = 0;
    float lifetime = 0;          // seconds
    float current_lifetime = 0;  // normalised age
    float advection_intensity = 0;
    float push_velocity = 0;
};
static_assert(sizeof(Vorticle) == 48);
static_assert(offsetof(Vorticle, size) == 12);
static_assert(offsetof(Vorticle, rotation_velocity) == 28);
static_assert(offsetof(Vorticle, lifetime) == 32);
static_assert(offsetof(Vorticle, push_velocity) == 44);

// Empties every slot so that all respawn at the next update; on a hard reset and when
// the resources are made.
void init_vorticles(Context& ctx);
// Advances or respawns every slot of the pool.
void update_vorticles(Context& ctx);
// Adds the vorticles' swirl and push to Velocity in place.
void inject_vorticles(Context& ctx);
// Draws the pool into Render_Opaque as spinning discs with red blades (see
// bind_opaque_target for `cleared`).
void do_render_vorticles(Context& ctx, bool& cleared);

}  // namespace fumorant_simulator
