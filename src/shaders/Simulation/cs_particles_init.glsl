#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

#include "shaders/Common/GPU_particles.glinc"

layout(std430, binding = 0) buffer Particles { GPU_particle particles[]; };

// Every slot dead; the words no pass reads before a spawn writes them stay as they are.
void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= uint(particles.length())) return;
    GPU_particle p = particles[i];
    p.position = vec3(0.0);
    set_particle_size(p, 1.0);
    set_particle_color(p, vec4(1.0));
    set_particle_velocity(p, vec3(0.0));
    p.lifetime = -1.0;
    p.current_lifetime = 1.0;
    p.id = 0u;
    particles[i] = p;
}
