#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Moves every vorticle with the flow and turns its axis toward the local curl; one whose
// age reached 1 respawns on the emission shape with fresh random parameters.
#include "shaders/Common/vorticles.glinc"
#include "shaders/Common/library_noise.glinc"
#include "shaders/Common/math.glinc"

layout(binding = 0) uniform sampler3D velocity_sampler;

uniform vec3 sim_size;
uniform float frame_duration;
uniform int frame_count;
uniform int vorticles_count;
uniform float vorticles_min_size;
uniform float vorticles_max_size;
uniform float vorticles_min_velocity;
uniform float vorticles_max_velocity;
uniform float vorticles_min_push_velocity;
uniform float vorticles_max_push_velocity;
uniform float vorticles_min_life;
uniform float vorticles_max_life;
uniform float vorticles_advection;
uniform float vorticles_damping;
uniform int vorticles_spawn_position_type;   // FillVolume, Box, Sphere, Line, Spiral
uniform int vorticles_spawn_rotation_type;   // Constant, ShapeAligned, PointToCenter, Random
uniform int vorticles_spawn_rotation_axis;   // Primary, Secondary, Tertiary
uniform vec3 vorticles_orientation_const;
uniform bool vorticles_invert_rotation_axis;
uniform bool vorticles_randomize_rotation_axis;
uniform vec3 vorticles_randomize_position;
uniform float vorticles_randomize_orientation;
uniform int vorticles_size_spreading;        // Random, RampUp, RampDown, RampUpDown, RampDownUp
uniform float vorticles_param0;
uniform float vorticles_param1;
uniform float vorticles_param2;
uniform float vorticles_param3;
uniform vec3 vorticles_position;
uniform vec4 vorticles_rotation;
uniform bool vorticles_surface;

struct Frame {
    vec3 p, s, t;
};

// The frame whose primary axis points along v.
Frame frame_along(vec3 v) {
    Frame f;
    f.p = normalize(v);
    f.s = cross(vec3(0.0, 0.0, 1.0), f.p);
    f.t = cross(f.p, f.s);
    return f;
}

Frame normalized_frame_along(vec3 v) {
    Frame f;
    f.p = normalize(v);
    f.s = normalize(cross(vec3(0.0, 0.0, 1.0), f.p));
    f.t = normalize(cross(f.p, f.s));
    return f;
}

float spread(float t, float random) {
    switch (vorticles_size_spreading) {
        case 1: return t;
        case 2: return 1.0 - t;
        case 3: return 1.0 - abs(2.0 * t - 1.0);
        case 4: return abs(2.0 * t - 1.0);
    }
    return random;
}

vec3 position_jitter(vec3 r4) {
    return any(notEqual(vorticles_randomize_position, vec3(0.0))) ? r4 * vorticles_randomize_position * 2.0 : vec3(0.0);
}

void respawn(inout Vorticle v, uint i, vec3 r1, vec3 r2, vec3 r3, vec3 r4, vec3 r5) {
    Frame f = Frame(vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1));
    vec3 local_position = vec3(1.0);
    float size = mix(vorticles_min_size, vorticles_max_size, r2.x);
    float count = float(max(vorticles_count, 1));
    float t = float(i) / count;
    switch (vorticles_spawn_position_type) {
        case 0: {  // FillVolume
            v.position = r1 * sim_size;
            local_position = v.position;
            f = frame_along(local_position);
            break;
        }
        case 1: {  // Box
            vec3 p = (r1 - 0.5) * 2.0;
            f = frame_along(p);
            if (vorticles_surface) {
                vec3 a = abs(p);
                if (a.x > a.y && a.x > a.z) {
                    float s = sign(p.x);
                    p.x = s;
                    f = Frame(vec3(s, 0, 0), vec3(0, s, 0), vec3(0, 0, s));
                } else if (a.y > a.x && a.y > a.z) {
                    float s = sign(p.y);
                    p.y = s;
                    f = Frame(vec3(0, s, 0), vec3(0, 0, s), vec3(s, 0, 0));
                } else if (a.z > a.x && a.z > a.y) {
                    float s = sign(p.z);
                    p.z = s;
                    f = Frame(vec3(0, 0, s), vec3(s, 0, 0), vec3(0, s, 0));
                }
            }
            p = p * vec3(vorticles_param0, vorticles_param1, vorticles_param2) + position_jitter(r4);
            local_position = p;
            v.position = qrot(vorticles_rotation, p) + vorticles_position;
            break;
        }
        case 2: {  // Sphere
            vec3 n = normalize((r1 - 0.5) * 2.0);
            if (!vorticles_surface) n *= pow(r3.x, 0.33);
            local_position = n * vorticles_param0;
            f = normalized_frame_along(local_position);
            v.position = qrot(vorticles_rotation, local_position) + vorticles_position + position_jitter(r4);
            break;
        }
        case 3: {  // Line
            local_position = vec3(0.0, 0.0, t * vorticles_param0);
            f = Frame(vec3(0, 0, 1), vec3(0, 1, 0), vec3(1, 0, 0));
            size = mix(vorticles_min_size, vorticles_max_size, spread(t, r2.x));
            v.position = qrot(vorticles_rotation, local_position) + vorticles_position + position_jitter(r4);
            break;
        }
        default: {  // Spiral
            float a = TwoPi * vorticles_param1 * t;
            float a_before = TwoPi * vorticles_param1 * (float(i) - 1.0) / count;
            float radius = vorticles_param0 * mix(1.0, 1.0 - vorticles_param3, t);
            vec3 p = vec3(sin(a), cos(a), 0.0) * radius;
            vec3 p_before = vec3(sin(a_before), cos(a_before), 0.0) * radius;
            f = normalized_frame_along(p - p_before);
            p.z = vorticles_param2 * t;
            p += position_jitter(r4);
            local_position = p;
            v.position = qrot(vorticles_rotation, p) + vorticles_position;
            size = mix(vorticles_min_size, vorticles_max_size, spread(t, r2.x));
            break;
        }
    }

    switch (vorticles_spawn_rotation_type) {
        case 0: {
            vec3 c = vorticles_orientation_const / (length(vorticles_orientation_const) + 0.01);
            f = Frame(c, c, c);
            break;
        }
        case 2: {
            f.p = local_position / (length(local_position) + 0.01);
            vec3 s = cross(vec3(0.0, 0.0, 1.0), f.p);
            f.s = s / (length(s) + 0.01);
            vec3 t3 = cross(f.p, f.s);
            f.t = t3 / (length(t3) + 0.01);
            break;
        }
        case 3: {
            vec3 r = (r3 - 0.5) / (length(r3 - 0.5) + 0.01);
            f = Frame(r, r, r);
            break;
        }
        default: break;  // ShapeAligned keeps the shape's axes
    }
    vec3 axis = vorticles_spawn_rotation_axis == 1 ? f.s : vorticles_spawn_rotation_axis == 2 ? f.t : f.p;
    if (vorticles_invert_rotation_axis) axis = -axis;
    if (vorticles_randomize_rotation_axis && r1.x + r1.y + r1.z < 1.5) axis = -axis;
    if (vorticles_randomize_orientation > 0.0) axis = normalize(axis - vorticles_randomize_orientation * 2.0 * r5);
    axis = qrot(vorticles_rotation, axis);

    v.size = size;
    v.rotation_axis = axis;
    v.rotation_velocity = mix(vorticles_min_velocity, vorticles_max_velocity, r2.y) / (size + 0.01);
    v.push_velocity = mix(vorticles_min_push_velocity, vorticles_max_push_velocity, 0.333 * (r3.x + r3.y + r3.z)) /
                      (size + 0.01);
    v.lifetime = mix(vorticles_min_life, vorticles_max_life, r2.z);
    v.current_lifetime = 0.0;
    v.advection_intensity = vorticles_advection;
}

vec3 velocity_at(ivec3 q) {
    ivec3 last = textureSize(velocity_sampler, 0) - 1;
    return texelFetch(velocity_sampler, clamp(q, ivec3(0), last), 0).xyz;
}

void advance(inout Vorticle v) {
    ivec3 q = ivec3(v.position + 0.5);
    int h = max(1, int(v.size / 2.0));
    vec3 e = velocity_at(q + ivec3(h, 0, 0)), w = velocity_at(q - ivec3(h, 0, 0));
    vec3 n = velocity_at(q + ivec3(0, h, 0)), s = velocity_at(q - ivec3(0, h, 0));
    vec3 u = velocity_at(q + ivec3(0, 0, h)), d = velocity_at(q - ivec3(0, 0, h));
    v.position += (e + w + n + s + u + d) / 6.0 * vorticles_advection * frame_duration * 60.0;
    vec3 curl = vec3((n.z - s.z) - (u.y - d.y), (u.x - d.x) - (e.z - w.z), (e.y - w.y) - (n.x - s.x));
    v.rotation_axis = mix(v.rotation_axis, curl, 1.0 - vorticles_damping);
    v.current_lifetime += frame_duration / v.lifetime;
}

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= uint(vorticles.length())) return;
    int s = ((frame_count * 64 + int(i)) % 50000 + 50000) % 50000;
    Vorticle v = vorticles[i];
    if (v.current_lifetime >= 1.0)
        respawn(v, i, hash3(s), hash3(50001 + s), hash3(100001 + s), hash3(150001 + s) - 0.5,
                hash3(200001 + s) - 0.5);
    else
        advance(v);
    vorticles[i] = v;
}
