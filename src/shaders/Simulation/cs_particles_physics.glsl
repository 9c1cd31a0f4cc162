#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Advances every particle by one step: damping and gravity, the particle forces, the
// colliders, integration and ageing, the pull of the simulated velocity field, the grid
// bounds and the ground, freezing and unfreezing, the trails, and the sort key by camera
// distance. One invocation per trail group; it writes every member of its group.

#define SDF_STACK_SIZE COOL_COMPILE_TIME_CONSTANT0
#define INCLUDE_FORCE_MASK

#include "shaders/Common/GPU_particles.glinc"
#include "shaders/Common/GPU_particle_emitter.glinc"
#include "shaders/Common/math.glinc"
#include "shaders/Common/library_SDF_DistanceOp.glinc"
#include "shaders/Common/particle_gpu.glinc"
#include "shaders/Simulation/Includes/forces_def.glinc"
#include "shaders/Simulation/Includes/particle_sort_key.glinc"
#include "shaders/Simulation/Includes/particle_live_groups.glinc"

layout(std430, binding = 0) buffer Particles { GPU_particle particles[]; };
layout(std430, binding = 1) writeonly buffer Limited { int particles_limited[]; };
layout(std430, binding = 2) readonly buffer Emitters { GPU_particle_emitter emitters[]; };
layout(std430, binding = 3) readonly buffer Ops_Particles { DistanceOp ops_particles[]; };
layout(std430, binding = 4) readonly buffer Ops_Emit { DistanceOp ops_emit[]; };
layout(std430, binding = 5) readonly buffer Ops_Collide { DistanceOp ops_collide[]; };
layout(std430, binding = 6) readonly buffer Shape_Particles { Particle_GPU part[]; };
layout(std430, binding = 7) readonly buffer Forces { Force forces[]; };

layout(binding = 0) uniform sampler3D velocity_texture;
#include "shaders/Simulation/Includes/particle_animation_samplers.glinc"
layout(binding = 10) uniform sampler3D vectorfield_sampler;
// One curve per layer.
layout(binding = 11) uniform sampler1DArray curve_array_texture;

uniform vec3 min_bounds;
uniform vec3 max_bounds;
uniform float units_scale;
uniform float time_in_seconds;
uniform int part_trail_group;
uniform int part_trail_folding;
uniform float part_trail_inertia;
uniform float part_trail_inverted_ramp;
uniform float part_trail_sphere_radius;
uniform float part_trail_sphere_stretch;
uniform int part_trail_type;
uniform float part_simulation_connected;
uniform int forces_count;
uniform float delta_time;

#include "shaders/Common/collider.glinc"
uniform Collider collider[8];
uniform int colliderCount;
#include "shaders/Common/collider_mask.glinc"
#include "shaders/Simulation/Includes/forces.glinc"
#include "shaders/Common/particle_mask.glinc"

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

vec3 grid_position(vec3 position) {
    return (position - min_bounds) / (max_bounds - min_bounds) * vec3(textureSize(velocity_texture, 0));
}

// Collider response of a live particle; true when a collider with the unfreeze flag set
// touched it.
bool collide(inout GPU_particle p, inout vec3 v, GPU_particle_emitter e, float dt, float mass, float physics,
             float bounciness, float sliding, uint index_rand) {
    bool touched = false;
    vec3 g = grid_position(p.position) + 0.5;
    float size = particle_size(p);
    for (int k = 0; k < colliderCount; ++k) {
        int closest;
        vec3 extra_speed;
        float local_mask;
        float dist = get_collider_mask_closest(g, k, closest, extra_speed, local_mask);
        float depth = (0.75 - dist) / units_scale + 2.0 * size;
        if (collider[k].collider_active <= 0.0 || local_mask <= 0.1) continue;
        if ((collider[k].flags & COLLIDER_FLAG_PARTICLE_COLLIDER) == 0u) continue;
        if (depth + e.part_colliders_repulsion_distance <= 0.0) continue;
        vec3 collider_velocity =
            (get_collider_velocity(g, k, closest) + extra_speed) * collider[k].velocity_transfer_particle;
        float gradient_mask;
        vec3 n = get_collider_gradient(g, k, gradient_mask);
        vec3 target_position = p.position - safe_normalize(v) * depth * 1.25;
        float m = length(v);
        float d = min(0.0, dot(n, v / (m + 0.0001)));
        vec3 bounce = -d * n * m;
        vec3 slide = v + bounce;
        vec3 target = bounce * bounciness + slide * sliding;
        target.z -= e.part_gravity_intensity * dt * mass * physics;
        target += collider_velocity * 0.1;
        touched = true;
        if (depth > 0.0) {
            p.position = target_position;
            v = randomise_direction(target, e.part_bounce_randomization, index_rand, p.lifetime);
        } else {
            v += n * min(abs(depth) / (e.part_colliders_repulsion_distance + 0.0001), 1.0) *
                 e.part_colliders_repulsion_intensity;
        }
    }
    return touched;
}

// The sphere trail: every member but the leader on a Fibonacci sphere around it,
// stretched along its motion.
void place_sphere_trail(uint index, int group, GPU_particle leader, float display_size) {
    float r = part_trail_sphere_radius * display_size;
    vec3 D = leader.position - leader.previous_position;
    float l = length(D);
    vec3 u = D / (l + 0.0001);
    float stretch = r * max(1.0, r > 0.0 ? part_trail_sphere_stretch * l / r : 1.0);
    for (int i = 1; i < group; ++i) {
        GPU_particle member = leader;
        GPU_particle old = particles[index + uint(i)];
        float k = float(i) + 0.5;
        float phi = acos(1.0 - 2.0 * k / float(group));
        float theta = PI * (1.0 + sqrt(5.0)) * k;
        vec3 q = vec3(cos(theta) * sin(phi), sin(theta) * sin(phi), cos(phi));
        member.previous_position = old.position;
        member.position = leader.position + (q - dot(u, q) * u) * r + u * dot(u, q) * stretch;
        member.id = old.id;
        particles[index + uint(i)] = member;
    }
}

// The follow trail: each master takes the place of the one before it, and the folded
// copies fill the gaps between masters.
void follow_trail(uint index, int group, float dt) {
    int folding = max(part_trail_folding, 1);
    int masters = max(1, group / folding);
    for (int i = masters - 1; i >= 0; --i) {
        GPU_particle record = particles[index + uint(i)];
        if (i > 0) {
            record = particles[index + uint(i - 1)];
            float w = part_trail_inverted_ramp + (float(i) / float(masters)) * (1.0 - 2.0 * part_trail_inverted_ramp);
            record.id = particles[index + uint(i)].id;
            record.position += particle_velocity(record) * w * part_trail_inertia * dt;
            particles[index + uint(i)] = record;
        }
        int next = min(i + 1, masters - 1);
        vec3 a = particles[index + uint(next)].position;
        if (i == masters - 1) a -= particle_velocity(record) * dt;
        for (int j = 1; j < folding; ++j) {
            uint slot = index + uint(i + j * masters);
            if (slot >= index + uint(group)) break;
            GPU_particle copy = record;
            copy.id = particles[slot].id;
            copy.position = mix(a, record.position, float(j) / float(folding));
            particles[slot] = copy;
        }
    }
}

void main() {
    int group = max(part_trail_group, 1);
    uint g;
    if (!live_group(gl_GlobalInvocationID.x, g)) return;
    uint index = g * uint(group);
    if (index + uint(group) > uint(particles.length())) return;
    GPU_particle p = particles[index];

    vec2 size_time = unpackHalf2x16(p.size_timeoffset);
    float dt = delta_time * (1.0 - max(0.0, size_time.y));
    float born_share = fract(size_time.y);
    size_time.y = -1.0 + born_share;
    p.size_timeoffset = packHalf2x16(size_time);
    vec3 start_position = p.position;
    vec3 start_previous = p.previous_position;
    p.previous_position = p.position;
    bool trails = group > 1;

    if (p.lifetime <= 0.0) {
        particles[index] = p;
        for (int i = 0; i < group; ++i) particles_limited[index + uint(i)] = -1;
        if (trails && part_trail_type == PARTICLES_TRAIL_TYPE_FOLLOW) follow_trail(index, group, dt);
        for (int i = 1; trails && i < group; ++i) particles[index + uint(i)].lifetime = p.lifetime;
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

    vec3 F = vec3(0.0);
    if (forces_count > 0) {
        float speed = length(v);
        vec3 input_mask = vec3(0.0, 0.0, speed > 0.0 ? log2(speed + 1.0) : 0.0);
        F = sum_forces(grid_position(p.position) + 0.5, 0, forces_count, time_in_seconds + born_share * delta_time,
                       input_mask).xyz;
        v += F * dt * physics * units_scale * (1.0 - e.part_tightness);
        if (length(F) > e.part_unfreeze_min_particles_force) frozen = false;
    }

    if (collide(p, v, e, dt, mass, physics, bounciness, sliding, index_rand) &&
        (e.flags & PARTICLES_EMITTER_FLAG_UNFREEZE_WITH_COLLISION) != 0)
        frozen = false;

    p.position += v * dt + F * dt * e.part_tightness * physics * units_scale;
    p.current_lifetime += dt;
    if (p.current_lifetime >= p.lifetime) p.lifetime = -1.0;

    float life = clamp(p.current_lifetime / start_lifetime, 0.0, 1.0);
    float display_size = size_time.x * texture(curve_array_texture, vec2(life, float(e.size_curve))).r;
    p.occlusion_displaysize = packHalf2x16(vec2(unpackHalf2x16(p.occlusion_displaysize).x, display_size));

    if (trails && part_trail_type == PARTICLES_TRAIL_TYPE_SPHERE) place_sphere_trail(index, group, p, display_size);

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

    if (frozen && (e.flags & PARTICLES_EMITTER_FLAG_UNFREEZE_WITH_MASK) != 0 &&
        get_particles_mask(q * vec3(textureSize(velocity_texture, 0)), e.start_shape, e.num_shapes) < 0.0)
        frozen = false;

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
    if (trails && part_trail_type == PARTICLES_TRAIL_TYPE_FOLLOW) follow_trail(index, group, dt);
    for (int i = 0; i < group; ++i) {
        uint slot = index + uint(i);
        if (i > 0) particles[slot].lifetime = p.lifetime;
        particles_limited[slot] = p.lifetime > 0.0 ? sort_key(particles[slot].position) : -1;
    }
}
