#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Each live particle writes its display colour, normalised, with its magnitude (up to 64)
// into the voxel it lies in, for the volume lighting to scatter.

#include "shaders/Common/GPU_particles.glinc"
#include "shaders/Simulation/Includes/particle_live_groups.glinc"
#include "shaders/Simulation/Includes/particle_voxel.glinc"

layout(std430, binding = 0) readonly buffer Particles { GPU_particle particles[]; };
layout(std430, binding = 1) buffer Accumulation { uint accumulation[]; };

uniform uint particles_count;

void main() {
    uint i;
    if (!live_slot(gl_GlobalInvocationID.x, i) || i >= particles_count || i >= uint(particles.length())) return;
    GPU_particle p = particles[i];
    if (p.lifetime <= 0.0) return;
    int n = particle_voxel(p.position);
    if (n < 0 || uint(n) >= uint(accumulation.length())) return;
    vec3 display = vec3(unpackHalf2x16(p.display_color_xy), unpackHalf2x16(p.display_color_zw).x);
    float m = max(length(display), 1.0);
    accumulation[n] = packUnorm4x8(vec4(display / m, clamp(m / 64.0, 0.0, 1.0)));
}
