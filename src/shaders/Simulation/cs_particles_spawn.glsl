#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Writes one emitter's new particles of this step into its range of pool slots. Each
// invocation starts one trail group: it places the particle on the emitter's shape,
// gives it a velocity, colour and temperature, and copies it to every slot of the group.

#define SDF_STACK_SIZE COOL_COMPILE_TIME_CONSTANT0

#include "shaders/Common/GPU_particles.glinc"
#include "shaders/Common/constants.glinc"
#include "shaders/Common/math.glinc"
#include "shaders/Common/library_noise.glinc"
#include "shaders/Common/library_SDF_DistanceOp.glinc"
#include "shaders/Common/particle_gpu.glinc"

layout(std430, binding = 0) buffer Particles { GPU_particle particles[]; };
layout(std430, binding = 1) readonly buffer Ops_Particles { DistanceOp ops_particles[]; };
layout(std430, binding = 2) readonly buffer Shape_Particles { Particle_GPU part[]; };
// Transformed model vertices: position, velocity (voxels per step), mask, unused.
layout(std430, binding = 3) readonly buffer Transformed { vec4 transformed[]; };
layout(std430, binding = 4) buffer Id_Counter { uint id_counter; };

layout(binding = 0) uniform sampler3D velocity_texture;
// One gradient, or curve, per layer.
layout(binding = 1) uniform sampler1DArray gradient_array_texture;
layout(binding = 2) uniform sampler1DArray curve_array_texture;
layout(binding = 3) uniform sampler3D animation_sdf_velocity0;
layout(binding = 4) uniform sampler3D animation_sdf_velocity1;
layout(binding = 5) uniform sampler3D animation_sdf_velocity2;
layout(binding = 6) uniform sampler3D animation_sdf_velocity3;
layout(binding = 7) uniform sampler3D animation_mask0;
layout(binding = 8) uniform sampler3D animation_mask1;
layout(binding = 9) uniform sampler3D animation_mask2;
layout(binding = 10) uniform sampler3D animation_mask3;

uniform vec3 spawn_position;
uniform vec3 spawn_previous_position;
uniform vec3 spawn_penultimate_position;
uniform vec4 spawn_rotation;
uniform vec4 spawn_previous_rotation;
uniform vec4 spawn_penultimate_rotation;
uniform int emission_type;
uniform int emission_style;
uniform int entangled_count;
uniform int clumped_count;
uniform float clumped_size;
uniform int triangle_offset;
uniform int triangle_count;
uniform int polygons_emission_mask;
uniform int start_shapes;
uniform int num_shapes;
uniform float emission_box_bevel;
uniform bool emission_surface;
uniform float emission_jitter;
uniform vec3 emission_box_size;
uniform float emission_sphere_radius;
uniform vec3 emission_ellipsoid_size;
uniform float emission_cylinder_radius;
uniform float emission_cylinder_height;
uniform float emission_tube_thickness;
uniform float emission_spiral_radius;
uniform float emission_spiral_revolutions;
uniform float emission_spiral_height;
uniform float emission_spiral_pinching;
uniform float emission_torus_minor_radius;
uniform float emission_torus_major_radius;
uniform int emission_cond;
uniform float reference_velocity;
uniform int part_initial_velocity_type;
uniform vec3 part_cone_direction;
uniform bool part_cone_inherited;
uniform vec3 pos_force_offset;
uniform vec3 part_min_speed;
uniform vec3 part_max_speed;
uniform bool part_extreme_speed;
uniform float part_cone_spread;
uniform float part_cone_filled;
uniform float part_cone_rounding;
uniform float part_emit_min;
uniform float part_emit_max;
uniform float part_speed_scale;
uniform float particles_force_rnd_coherent;
uniform float particles_velocity_transfer;
uniform float part_inject_smoke;
uniform float part_inject_flames;
uniform int part_inject_temperature_ramp;
uniform float part_inject_temperature_min;
uniform float part_inject_temperature_max;
uniform float part_inject_fuel;
uniform float part_inject_velocity;
uniform float particles_bounciness_min;
uniform float particles_bounciness_max;
uniform float particles_friction_min;
uniform float particles_friction_max;
uniform float particles_occlusion;
uniform vec4 particles_initial_color;
uniform int particles_initial_color_type;
uniform int particles_initial_temperature_type;
uniform float particles_max_speed;
uniform float particles_noise_speed;
uniform float particles_alpha;
uniform float particles_time_rnd;
uniform float particles_fading_probability;
uniform float particles_inv_cycle_duration;
uniform float particles_inv_noise_frequency;
uniform float particles_size;
uniform float particles_size_rnd;
uniform float particles_mass;
uniform float particles_mass_rnd;
uniform float particles_physics;
uniform float particles_physics_rnd;
uniform float particles_lifetime;
uniform float particles_lifetime_rnd;
uniform bool inject_components;
uniform bool emit_frozen;
uniform int emitter_index;
uniform int emitter_seed;
uniform int emission_count;
uniform int new_particles_emission_start;
uniform int new_particles_emission_end;
uniform uint new_particles_infinite;
uniform uint pool_size;
uniform int part_trail_group;
// The group the first invocation starts: the dispatch may cover only the new slots.
uniform int first_group;
uniform uint gradient_flags;
uniform float units_scale;
uniform float time_in_seconds;
uniform vec3 min_bounds;
uniform vec3 max_bounds;
uniform float to_voxel_scale;

#include "shaders/Common/particle_mask.glinc"

// A Catmull-Rom spline through four hashed points: neighbouring seeds of one strand give
// points that follow each other.
vec3 catmull_rom(vec3 p0, vec3 p1, vec3 p2, vec3 p3, float t) {
    vec3 k1 = p1;
    vec3 k2 = -0.5 * p0 + 0.5 * p2;
    vec3 k3 = p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3;
    vec3 k4 = -0.5 * p0 + 1.5 * p1 - 1.5 * p2 + 0.5 * p3;
    return ((k4 * t + k3) * t + k2) * t + k1;
}

vec3 continuous(uint n) {
    uint g = uint(max(entangled_count, 1));
    uint base = n / g;
    float t = float(n % g) / float(g);
    return catmull_rom(hash3(base), hash3(base + 1u), hash3(base + 2u), hash3(base + 3u), t);
}

vec3 clump(uint n) {
    uint g = uint(max(clumped_count, 1));
    return mix(hash3(n / g), vec3(0.5), clumped_size) + safe_normalize(hash3(n) - 0.5) * clumped_size * 0.5;
}

// ---- Shapes placed by rejection: a candidate in the shape's bounds, kept when inside ----

bool rejection_shape() {
    return emission_type == PARTICLES_EMISSION_TYPE_ROUNDED_BOX || emission_type == PARTICLES_EMISSION_TYPE_CAPSULE ||
           emission_type == PARTICLES_EMISSION_TYPE_ROUNDED_CYLINDER || emission_type == PARTICLES_EMISSION_TYPE_CONE ||
           emission_type == PARTICLES_EMISSION_TYPE_ROUNDED_CONE;
}

vec3 candidate_point(vec3 rand) {
    vec3 p = (rand - 0.5) * 2.0;
    vec3 b = emission_box_size;
    if (emission_type == PARTICLES_EMISSION_TYPE_ROUNDED_BOX) {
        float M = max(b.x, max(b.y, b.z));
        return p * b * 2.0 * (1.0 - clamp((emission_box_bevel - M) / (3.0 * M), 0.0, 1.0));
    }
    if (emission_type == PARTICLES_EMISSION_TYPE_CAPSULE) return p * vec3(1.5 * b.x, 1.5 * b.x, 1.5 * (b.x + b.y));
    if (emission_type == PARTICLES_EMISSION_TYPE_ROUNDED_CYLINDER) {
        float M = max(b.x, b.y);
        return p * vec3(b.x, b.x, b.x + b.y) * (1.0 - clamp((b.z - M) / (2.0 * M), 0.0, 1.0));
    }
    float r = max(b.x, b.y);
    if (emission_type == PARTICLES_EMISSION_TYPE_CONE) return p * vec3(r, r, b.z);
    return p * (vec3(r, r, b.z) + max(r, b.z));
}

float candidate_distance(vec3 p) {
    vec3 b = emission_box_size;
    float v = emission_box_bevel;
    if (emission_type == PARTICLES_EMISSION_TYPE_ROUNDED_BOX) {
        vec3 d = abs(p) - (b - v * 1.4142135623731);
        return length(max(d, 0.0)) + min(max(d.x, max(d.y, d.z)), 0.0) - 2.0 * v;
    }
    if (emission_type == PARTICLES_EMISSION_TYPE_CAPSULE)
        return sdf_segment(p, vec3(0.0, 0.0, -b.x / 2.0), vec3(0.0, 0.0, b.x / 2.0), b.y);
    if (emission_type == PARTICLES_EMISSION_TYPE_ROUNDED_CYLINDER) return sdf_cylinder(p, b.xy - b.z) - b.z;
    if (emission_type == PARTICLES_EMISSION_TYPE_CONE) return sdf_capped_cone(p, vec4(b, 0.0));
    return sdf_rounded_cone(p, b.x, b.y, b.z);
}

const int REJECTION_TRIES = 1000;

// The first of up to a thousand hashed candidates that lies inside the shape.
bool first_inside(uint seed, uint step, out vec3 rand) {
    for (int i = 0; i < REJECTION_TRIES; ++i) {
        rand = hash3(seed + uint(i) * step);
        if (candidate_distance(candidate_point(rand)) <= 0.0) return true;
    }
    return false;
}

bool rejection_position(uint index_rand, uint time_offset, out vec3 s) {
    bool found = false;
    vec3 c1 = vec3(0.5);
    if (emission_style == PARTICLES_EMISSION_STYLE_ENTANGLED) {
        uint n = index_rand + 20000u + time_offset;
        uint g = uint(max(entangled_count, 1));
        vec3 points[4];
        for (int q = 0; q < 4; ++q) {
            points[q] = hash3(n / g + uint(q));
            for (int i = 0; i < REJECTION_TRIES; ++i) {
                vec3 point = hash3(n / g + 777u * uint(i) + uint(q));
                if (candidate_distance(candidate_point(point)) <= 0.0) {
                    points[q] = point;
                    found = true;
                    break;
                }
            }
        }
        c1 = catmull_rom(points[0], points[1], points[2], points[3], float(n % g) / float(g));
        s = candidate_point(c1);
    } else if (emission_style == PARTICLES_EMISSION_STYLE_CLUMPED) {
        uint g = uint(max(entangled_count, 1));
        found = first_inside(index_rand / g + 20000u + time_offset * 9979u, 7787u, c1);
        s = candidate_point(c1) +
            safe_normalize(hash3((index_rand % g) + 30000u + time_offset * 9979u) - 0.5) * clumped_size * 2.0;
    } else {
        for (int i = 0; i < REJECTION_TRIES && !found; ++i) {
            c1 = hash3(((index_rand * 7129u + time_offset) * 7151u + uint(i)) * 7159u + 20000u);
            found = candidate_distance(candidate_point(c1)) <= 0.0;
        }
        s = candidate_point(c1);
    }
    if (emission_surface) {
        s *= 1.5;
        for (int k = 0; k < 5; ++k) {
            const vec2 e = vec2(0.25, 0.0);
            vec3 gradient = vec3(candidate_distance(s + e.xyy) - candidate_distance(s - e.xyy),
                                 candidate_distance(s + e.yxy) - candidate_distance(s - e.yxy),
                                 candidate_distance(s + e.yyx) - candidate_distance(s - e.yyx));
            s -= safe_normalize(gradient) * candidate_distance(s);
        }
    }
    return found;
}

// A point on a model's triangle with the model's motion over the step; false when the
// emitter has no triangles or the point lies outside the chosen mask channel.
bool polygon_position(vec3 r1, vec3 r2, float relative_pos, out vec3 spawn, out vec3 prev) {
    spawn = vec3(0.0);
    prev = vec3(0.0);
    if (triangle_count <= 0) return false;
    int triangle = min(int(abs(r1.x) * float(triangle_count)), triangle_count - 1) + triangle_offset;
    if (triangle < 0 || (triangle * 3 + 3) * 4 > transformed.length()) return false;
    vec2 xy = r2.xy;
    if (xy.x + xy.y > 1.0) xy = 1.0 - xy;
    vec3 w = vec3(xy, 1.0 - xy.x - xy.y);
    vec3 position = vec3(0.0), velocity = vec3(0.0);
    vec4 mask = vec4(0.0);
    for (int k = 0; k < 3; ++k) {
        int o = (triangle * 3 + k) * 4;
        position += w[k] * transformed[o].xyz;
        velocity += w[k] * transformed[o + 1].xyz;
        mask += w[k] * transformed[o + 2];
    }
    position /= to_voxel_scale;
    velocity /= to_voxel_scale;
    spawn = position - relative_pos * velocity;
    prev = position - velocity - relative_pos * velocity;
    return polygons_emission_mask <= 0 || mask[min(polygons_emission_mask, 4) - 1] > 0.0;
}

// The local position on or in the emission shape; false for a shape not placed here.
bool shape_position(vec3 c1, vec3 c2, out vec3 s) {
    s = vec3(0.0);
    if (emission_type == PARTICLES_EMISSION_TYPE_POINT || emission_type == PARTICLES_EMISSION_TYPE_NOT_ALLOWED) return true;
    if (emission_type == PARTICLES_EMISSION_TYPE_BOX) {
        s = (c1 - 0.5) * 2.0;
        if (emission_surface) {
            vec3 a = abs(s);
            if (a.x > a.y && a.x > a.z) s.x = sign(s.x);
            else if (a.y > a.z) s.y = sign(s.y);
            else s.z = sign(s.z);
        }
        s *= emission_box_size;
        return true;
    }
    if (emission_type == PARTICLES_EMISSION_TYPE_SPHERE || emission_type == PARTICLES_EMISSION_TYPE_ELLIPSOID ||
        emission_type == PARTICLES_EMISSION_TYPE_HEMISPHERE) {
        vec3 n = safe_normalize(c1 - 0.5);
        if (!emission_surface) n *= pow(c2.x, 0.33);
        if (emission_type == PARTICLES_EMISSION_TYPE_HEMISPHERE) n.z = abs(n.z);
        s = emission_type == PARTICLES_EMISSION_TYPE_ELLIPSOID ? n * emission_ellipsoid_size : n * emission_sphere_radius;
        return true;
    }
    if (emission_type == PARTICLES_EMISSION_TYPE_CYLINDER || emission_type == PARTICLES_EMISSION_TYPE_TUBE) {
        vec3 n = safe_normalize(vec3(c1.x - 0.5, c1.y - 0.5, 0.0));
        float r = emission_cylinder_radius;
        if (!emission_surface) {
            n *= emission_type == PARTICLES_EMISSION_TYPE_CYLINDER
                     ? sqrt(c2.x)
                     : c2.x * (emission_tube_thickness / r) + (r - emission_tube_thickness) / r;
        }
        s = n * r;
        s.z = (c1.z - 0.5) * emission_cylinder_height;
        return true;
    }
    if (emission_type == PARTICLES_EMISSION_TYPE_SPIRAL) {
        float t = c1.x;
        float a = TwoPi * emission_spiral_revolutions * t;
        s = vec3(sin(a), cos(a), 0.0) * emission_spiral_radius * mix(1.0, 1.0 - emission_spiral_pinching, t);
        s.z = emission_spiral_height * t;
        return true;
    }
    if (emission_type == PARTICLES_EMISSION_TYPE_TORUS) {
        float theta = TwoPi * c1.x;
        float phi = TwoPi * c1.y;
        float r = emission_surface ? emission_torus_minor_radius : emission_torus_minor_radius * sqrt(c1.z);
        float R = emission_torus_major_radius;
        s = vec3((R + r * cos(phi)) * cos(theta), (R + r * cos(phi)) * sin(theta), r * sin(phi));
        return true;
    }
    return false;
}

vec3 initial_velocity(vec3 r3, vec3 c2b, vec3 injected, vec3 local_pos, vec3 spawn, inout bool keep) {
    int type = part_initial_velocity_type;
    if (type == PARTICLES_EMISSION_VELOCITY_RANGE) {
        vec3 w = mix(r3, c2b, particles_force_rnd_coherent);
        if (part_extreme_speed) w = safe_normalize(w);
        return qrot(spawn_rotation, (part_min_speed + w * (part_max_speed - part_min_speed)) * part_speed_scale);
    }
    float w = mix(r3.x, c2b.y, particles_force_rnd_coherent);
    float speed = part_emit_min + w * (part_emit_max - part_emit_min);
    if (type == PARTICLES_EMISSION_VELOCITY_CONE) {
        float filled = part_cone_filled;
        float z = mix(r3.z, r3.x, part_cone_rounding) * filled * (1.0 - cos(part_cone_spread)) * filled +
                  cos(part_cone_spread);
        float phi = r3.y * 2.0 * TwoPi;
        float side = sqrt(max(0.0, 1.0 - z * z));
        vec3 axis = part_cone_inherited ? injected : part_cone_direction;
        if (length(axis) <= 0.0) {
            keep = false;
            return vec3(0.0);
        }
        vec3 t = cross(axis, vec3(-axis.z, axis.x, axis.y));
        vec3 bt = safe_normalize(cross(axis, t));
        t = cross(axis, bt);
        vec3 d = side * cos(phi) * t + side * sin(phi) * bt + z * axis;
        return qrot(spawn_rotation, d * speed * part_speed_scale);
    }
    if (type == PARTICLES_EMISSION_VELOCITY_FROM_POSITION && spawn != vec3(0.0)) {
        return part_speed_scale * speed * safe_normalize(local_pos - pos_force_offset);
    }
    return vec3(0.0);
}

// Where on a ramp a particle's colour or temperature is read; negative for uniform.
float ramp_index(int type, vec3 u, vec3 r1, vec3 spawn, float mag) {
    float cycle = time_in_seconds * particles_inv_cycle_duration;
    if (type == 1) return u.z;
    if (type == 2) return (r1.y + 1.0) / 2.0;
    if (type == 3) return (r1.x + 1.0) / 2.0;
    if (type == 4)
        return abs(noise_in4D_out1D(vec4(particles_inv_noise_frequency * spawn, time_in_seconds * particles_noise_speed)));
    if (type == 5) return fract(cycle);
    if (type == 6) return abs(mod(cycle, 2.0) - 1.0);
    if (type == 7) return clamp(mag / particles_max_speed, 0.0, 1.0);
    return -1.0;
}

vec3 grid_coordinate(vec3 p) { return (p - min_bounds) / (max_bounds - min_bounds); }

void main() {
    int index = (first_group + int(gl_GlobalInvocationID.x)) * part_trail_group;
    if (index < new_particles_emission_start || index > new_particles_emission_end) return;
    int j = index - new_particles_emission_start;
    if (j < 0) j += int(pool_size);
    float relative_pos = abs(mod(float(j) / float(emission_count), 1.0));

    vec3 prev_pos = mix(spawn_penultimate_position, spawn_previous_position, relative_pos);
    vec4 prev_rot = mix(spawn_penultimate_rotation, spawn_previous_rotation, relative_pos);
    vec3 pos = mix(spawn_previous_position, spawn_position, relative_pos);
    vec4 rot = mix(spawn_previous_rotation, spawn_rotation, relative_pos);

    GPU_particle p = particles[index];

    int time_offset = int(time_in_seconds * 60.0);
    uint index_rand = new_particles_infinite + uint(j) + uint(time_offset) + uint(emitter_seed * 7151);
    vec3 r1 = hash3(index_rand + 10000u);
    vec3 r2 = hash3(index_rand + 15000u);
    vec3 r3 = hash3(index_rand + 25000u);
    vec3 r4 = hash3(index_rand + 35000u);
    vec3 u = r1;
    r1 = (r1 - 0.5) * 2.0;
    vec3 c1, c2, c2b;
    if (emission_style == PARTICLES_EMISSION_STYLE_ENTANGLED) {
        c1 = continuous(index_rand + 20000u + uint(time_offset));
        c2 = c2b = continuous(index_rand + 30000u + uint(time_offset));
    } else if (emission_style == PARTICLES_EMISSION_STYLE_CLUMPED) {
        c1 = clump(index_rand + 20000u + uint(time_offset));
        c2 = c2b = clump(index_rand + 30000u + uint(time_offset));
    } else {
        c1 = hash3(index_rand + 20000u + uint(time_offset));
        c2 = hash3(index_rand + 30000u + uint(time_offset));
        c2b = 0.5 + 0.5 * noise_in3D_out3D(c1 * 4.0);
    }

    vec3 s, local_pos, prev, spawn;
    bool keep;
    if (emission_type == PARTICLES_EMISSION_TYPE_POLYGONS) {
        keep = polygon_position(r1, r2, relative_pos, spawn, prev);
        local_pos = spawn;
    } else {
        keep = rejection_shape() ? rejection_position(index_rand, uint(time_offset), s) : shape_position(c1, c2, s);
        local_pos = qrot(rot, s);
        prev = qrot(prev_rot, s) + prev_pos;
        spawn = local_pos + pos;
    }

    vec3 injected = (spawn - prev) * units_scale;
    vec3 d = (r4 - 0.5) * 2.0;
    float m = fract((r4.x + r4.y + r4.z) * 15.0);
    spawn += safe_normalize(d) * sqrt(m) * emission_jitter;

    vec3 v = initial_velocity(r3, c2b, injected, local_pos, spawn, keep);
    float mag = length(injected);
    if (emission_cond == PARTICLES_EMISSION_COND_VELOCITY_HIGHER_THAN) keep = keep && mag > reference_velocity;
    if (emission_cond == PARTICLES_EMISSION_COND_VELOCITY_LOWER_THAN) keep = keep && mag < reference_velocity;
    if (emission_cond == PARTICLES_EMISSION_COND_INSIDE_MASKING_SHAPE ||
        emission_cond == PARTICLES_EMISSION_COND_OUTSIDE_MASKING_SHAPE) {
        float d = get_particles_mask(grid_coordinate(spawn) * vec3(textureSize(velocity_texture, 0)), start_shapes,
                                     num_shapes);
        keep = emission_cond == PARTICLES_EMISSION_COND_INSIDE_MASKING_SHAPE ? d < 0.0 : d > 0.0;
    }
    v += injected * particles_velocity_transfer;
    if (particles_time_rnd > 0.0)
        spawn += particles_time_rnd * texture(velocity_texture, grid_coordinate(spawn)).xyz * 0.1 * r1.z;

    p.position = spawn;
    p.previous_position = spawn;
    p.size_timeoffset = packHalf2x16(vec2(particles_size * (1.0 + r1.y * particles_size_rnd), relative_pos));
    p.mass_physics = packHalf2x16(vec2(particles_mass * (1.0 + r1.y * particles_mass_rnd),
                                       particles_physics * (1.0 + r1.x * particles_physics_rnd)));
    p.smoke_flames = packHalf2x16(clamp(vec2(part_inject_smoke, part_inject_flames), 0.0, 65000.0));
    p.velocity_xy = packHalf2x16(v.xy);
    p.velocityz_fuel = packHalf2x16(vec2(v.z, clamp(part_inject_fuel, 0.0, 65000.0)));

    float t_index = clamp(max(ramp_index(particles_initial_temperature_type, u, r1, spawn, mag), 0.0), 1.0 / 256.0,
                          255.0 / 256.0);
    float t_value = texture(curve_array_texture, vec2(t_index, float(part_inject_temperature_ramp))).r;
    float temperature = mix(part_inject_temperature_min, part_inject_temperature_max, clamp(t_value, 0.0, 1.0));
    p.temperature_velocityscale = packHalf2x16(vec2(temperature, clamp(part_inject_velocity, 0.0, 65000.0)));

    vec4 color = particles_initial_color;
    float c_index = ramp_index(particles_initial_color_type, u, r1, spawn, mag);
    if (particles_initial_color_type != 0 && emitter_index < 5 && (gradient_flags & (0x80u << emitter_index)) != 0u) {
        color = texture(gradient_array_texture, vec2(c_index, float(7 + emitter_index)));
    }
    set_particle_color(p, vec4(color.rgb, color.a * particles_alpha));

    uint packed_data = uint(emitter_index) & 0xFFu;
    if (u.x >= particles_fading_probability) packed_data |= PARTICLE_FADING_BIT;
    if (inject_components) packed_data |= PARTICLE_INJECT_BIT;
    if (emit_frozen) packed_data |= PARTICLE_FROZEN_BIT;
    float bounciness = mix(particles_bounciness_min, particles_bounciness_max, r2.z);
    float sliding = 1.0 - mix(particles_friction_min, particles_friction_max, r2.y);
    p.packed_bounciness_sliding = packed_data | (uint(clamp(bounciness, 0.0, 1.0) * 255.0) << 16) |
                                  (uint(clamp(sliding, 0.0, 1.0) * 255.0) << 24);

    p.lifetime = keep ? particles_lifetime * (1.0 + r1.x * particles_lifetime_rnd) : -1.0;
    p.current_lifetime = 0.0;
    p.occlusion_displaysize = packHalf2x16(vec2(particles_occlusion, unpackHalf2x16(p.occlusion_displaysize).y));
    p.display_color_xy = 0u;
    p.display_color_zw = 0u;

    for (int k = 0; k < part_trail_group; ++k) {
        uint slot = uint(index + k);
        if (slot >= pool_size) break;
        p.id = 1u + atomicAdd(id_counter, 1u);
        particles[slot] = p;
    }
}
