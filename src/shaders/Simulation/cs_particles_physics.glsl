#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Advances every particle by one step: damping and gravity, integration and ageing, the
// pull of the simulated velocity field, the grid bounds and the ground, freezing, and
// the sort key by camera distance. One invocation per trail group leader.

#include "shaders/Common/GPU_particles.glinc"
#include "shaders/Common/GPU_particle_emitter.glinc"
#include "shaders/Common/math.glinc"
#include "shaders/Simulation/Includes/particle_sort_key.glinc"
#include "shaders/Common/library_noise.glinc"

layout(std430, binding = 0) buffer Particles { GPU_particle particles[]; };
layout(std430, binding = 1) writeonly buffer Limited { int particles_limited[]; };
layout(std430, binding = 2) readonly buffer Emitters { GPU_particle_emitter emitters[]; };

layout(binding = 0) uniform sampler3D velocity_texture;
layout(binding = 11) uniform sampler2D curve_array_texture;

uniform vec3 min_bounds;
uniform vec3 max_bounds;
uniform float units_scale;
uniform float time_in_seconds;
uniform int part_trail_group;
uniform float part_simulation_connected;
uniform float delta_time;

// The direction turned by a random share, keeping the speed; a particle at rest stays
// at rest.
vec3 randomise_direction(vec3 v, float amount, uint seed, float lifetime) {
    float s = length(v);
    vec3 r = 2.0 * (hash3(seed + 7000u + uint(int(lifetime * 4096.0))) - 0.5);
    return s * safe_normalize(v + amount * s * r);
}

void kill(inout GPU_particle p) {
    p.lifetime = -1.0;
    p.position = vec3(1000000.0);
}

void main() {
    int group = max(part_trail_group, 1);
    uint index = gl_GlobalInvocationID.x * uint(group);
    if (index >= uint(particles.length())) return;
    GPU_particle p = particles[index];

    vec2 size_time = unpackHalf2x16(p.size_timeoffset);
    float dt = delta_time * (1.0 - max(0.0, size_time.y));
    size_time.y = -1.0 + fract(size_time.y);
    p.size_timeoffset = packHalf2x16(size_time);
    vec3 start_position = p.position;
    vec3 start_previous = p.previous_position;
    p.previous_position = p.position;

    if (p.lifetime <= 0.0) {
        particles[index] = p;
        for (int i = 0; i < group; ++i)
            if (index + uint(i) < uint(particles_limited.length())) particles_limited[index + uint(i)] = -1;
        return;
    }

    GPU_particle_emitter e = emitters[p.packed_bounciness_sliding & 0xFFu];
    bool frozen = (p.packed_bounciness_sliding & PARTICLE_FROZEN_BIT) != 0u;
    uint index_rand = index + hash11u(uint(int(time_in_seconds * 999.0) + e.seed * 7151));
    vec2 mass_physics = unpackHalf2x16(p.mass_physics);
    float mass = mass_physics.x;
    float physics = mass_physics.y;
    float bounciness = float((p.packed_bounciness_sliding >> 16) & 0xFFu) / 255.0;
    float sliding = float((p.packed_bounciness_sliding >> 24) & 0xFFu) / 255.0;
    vec3 start_velocity = particle_velocity(p);
    vec3 v = start_velocity;
    float start_age = p.current_lifetime;
    float start_lifetime = p.lifetime;

    v *= 1.0 - min(1.0, e.part_velocity_damping * dt);
    v.z -= e.part_gravity_intensity * dt * mass * physics;

    p.position += v * dt;
    p.current_lifetime += dt;
    if (p.current_lifetime >= p.lifetime) p.lifetime = -1.0;

    float life = clamp(p.current_lifetime / start_lifetime, 0.0, 1.0);
    float row = (float(e.size_curve) + 0.5) / float(textureSize(curve_array_texture, 0).y);
    float display_size = size_time.x * texture(curve_array_texture, vec2(life, row)).r;
    p.occlusion_displaysize = packHalf2x16(vec2(unpackHalf2x16(p.occlusion_displaysize).x, display_size));

    vec3 q = (p.position - min_bounds) / (max_bounds - min_bounds);
    vec3 a = abs(q - 0.5);
    if (all(lessThanEqual(a, vec3(0.5)))) {
        vec4 s = texture(velocity_texture, q) * part_simulation_connected;
        if (length(s.xyz) > e.part_unfreeze_min_simulation_force) frozen = false;
        float follow = 1.0 - physics;
        v = mix(v, s.xyz * units_scale, follow * follow * follow);
    } else {
        bool ground = q.z < 0.0;
        int type = ground ? e.part_ground_type : e.part_bound_type;
        bool newborn = start_age == 0.0;
        if (type == PARTICLES_BOUND_TYPE_KILL || ((type == PARTICLES_BOUND_TYPE_STOP || type == PARTICLES_BOUND_TYPE_BOUNCE) && newborn)) {
            kill(p);
        } else if (type == PARTICLES_BOUND_TYPE_STOP) {
            if (ground) p.position.z = min_bounds.z;
            else p.position = clamp(p.position, min_bounds, max_bounds);
            v = vec3(0.0);
        } else if (type == PARTICLES_BOUND_TYPE_BOUNCE) {
            if (ground) {
                p.position.z = min_bounds.z;
                v *= vec3(sliding, sliding, -bounciness);
            } else {
                p.position = clamp(p.position, min_bounds, max_bounds);
                for (int axis = 0; axis < 3; ++axis) {
                    if (a[axis] <= 0.5) continue;
                    vec3 flip = vec3(bounciness);
                    flip[axis] = -bounciness;
                    v *= flip;
                }
            }
            v = randomise_direction(v, e.part_bounce_randomization, index_rand, start_lifetime);
        }
    }

    if (frozen) {
        p.position = start_position;
        p.previous_position = start_previous;
        v = start_velocity;
        if ((e.flags & PARTICLES_EMITTER_FLAG_PAUSE_UNTIL_UNFREEZE) != 0) {
            p.current_lifetime = start_age;
            p.lifetime = start_lifetime;
        }
    } else {
        p.packed_bounciness_sliding &= ~PARTICLE_FROZEN_BIT;
    }

    set_particle_velocity(p, v);
    particles[index] = p;
    if (index < uint(particles_limited.length()))
        particles_limited[index] = p.lifetime > 0.0 ? sort_key(p.position) : -1;
}
