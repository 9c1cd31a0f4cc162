#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Each live particle writes how much it occludes into the voxel it lies in, for the
// volume's shadows.

#include "shaders/Common/GPU_particles.glinc"
#include "shaders/Simulation/Includes/particle_voxel.glinc"

layout(std430, binding = 0) readonly buffer Particles { GPU_particle particles[]; };
layout(std430, binding = 1) buffer Accumulation { uint accumulation[]; };

uniform uint particles_count;
uniform uint voxel_count;

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= particles_count || i >= uint(particles.length())) return;
    GPU_particle p = particles[i];
    if (p.lifetime <= 0.0) return;
    int n = particle_voxel(p.position);
    if (n < 0) return;
    uint at = 2u * voxel_count + uint(n);
    if (at >= uint(accumulation.length())) return;
    float alpha = abs(unpackHalf2x16(p.display_color_zw).y);
    float occlusion = unpackHalf2x16(p.occlusion_displaysize).x;
    accumulation[at] = uint(int(65536.0 * alpha * occlusion));
}
