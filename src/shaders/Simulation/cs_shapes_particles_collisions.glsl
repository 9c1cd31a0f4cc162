#version 460 core
layout(local_size_x = 32, local_size_y = 1, local_size_z = 1) in;

// Tests each particle of the particle-shape nodes against the colliders and samples the
// fluid velocity under it; the CPU reads the records back for its next step. Particles
// beyond the feedback list get no record.

#define SDF_STACK_SIZE COOL_COMPILE_TIME_CONSTANT0

#include "shaders/Common/particle_gpu.glinc"

struct Particle_GPU_feedback {
    vec3 position;
    float collision;
    vec3 normal_at_collision;
    float dummy1;
    vec3 local_velocity;
    float dummy2;
};

uniform float time_in_seconds;
uniform int particles_count;

layout(binding = 0) uniform sampler3D velocity_texture;
layout(binding = 1) uniform sampler3D pressure_texture;
#include "shaders/Simulation/Includes/particle_animation_samplers.glinc"

#include "shaders/Common/library_SDF_DistanceOp.glinc"

layout(std430, binding = 0) readonly buffer Ops_Collide { DistanceOp ops_collide[]; };
layout(std430, binding = 1) readonly buffer Particles { Particle_GPU part[]; };
layout(std430, binding = 2) writeonly buffer Feedback { Particle_GPU_feedback feedback[]; };

#include "shaders/Common/collider.glinc"
uniform Collider collider[8];
uniform int colliderCount;
#include "shaders/Common/collider_mask.glinc"

void main() {
    int i = int(gl_GlobalInvocationID.x);
    if (i >= particles_count || i >= part.length() || i >= feedback.length()) return;
    Particle_GPU p = part[i];
    Particle_GPU_feedback f;
    f.position = p.position;
    f.collision = 0.0;
    f.normal_at_collision = vec3(0.0);
    f.dummy1 = 0.0;
    f.local_velocity = texture(velocity_texture, (p.position + 0.5) / vec3(textureSize(velocity_texture, 0))).xyz;
    f.dummy2 = 0.0;
    float width = 1.5 + p.size;
    for (int k = 0; k < colliderCount; ++k) {
        int closest;
        vec3 extra_speed;
        float mask;
        float dist = get_collider_mask_closest(p.position + 0.5, k, closest, extra_speed, mask);
        if (dist >= width || collider[k].collider_active <= 0.0 || mask <= 0.1) continue;
        if ((collider[k].flags & COLLIDER_FLAG_DO_COLLISIONS) == 0u) continue;
        f.position = p.position - p.velocity / (length(p.velocity) + 0.0001) * (width - dist);
        f.collision = 1.0;
        float gradient_mask;
        f.normal_at_collision = get_collider_gradient(p.position + 0.5, k, gradient_mask) * mask;
        f.local_velocity = (get_collider_velocity(p.position + 0.5, k, closest) + extra_speed) *
                           collider[k].velocity_transfer_volume;
    }
    feedback[i] = f;
}
