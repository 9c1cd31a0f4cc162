#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// Each live injecting particle writes its velocity and its components into the voxels
// it crossed during the step (at most ten samples along its path). One write per voxel
// survives when particles share one.

#include "shaders/Common/GPU_particles.glinc"
#include "shaders/Common/GPU_particle_emitter.glinc"

layout(std430, binding = 0) readonly buffer Particles { GPU_particle particles[]; };
layout(std430, binding = 1) buffer Accumulation { uint accumulation[]; };
layout(std430, binding = 2) readonly buffer Emitters { GPU_particle_emitter emitters[]; };

layout(binding = 0) uniform sampler2D curve_array_texture;

uniform ivec3 voxel_size;
uniform vec3 min_bounds;
uniform vec3 max_bounds;
uniform int simulation_mode;
uniform uint particles_count;

float fade(int row, float r) {
    float v = (float(row) + 0.5) / float(textureSize(curve_array_texture, 0).y);
    return clamp(texture(curve_array_texture, vec2(r, v)).r, 0.0, 1.0);
}

void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= particles_count || i >= uint(particles.length())) return;
    GPU_particle p = particles[i];
    if (p.lifetime <= 0.0) return;
    if ((p.packed_bounciness_sliding & PARTICLE_INJECT_BIT) == 0u || (p.packed_bounciness_sliding & PARTICLE_FROZEN_BIT) != 0u) return;
    GPU_particle_emitter e = emitters[p.packed_bounciness_sliding & 0xFFu];

    vec3 extent = max_bounds - min_bounds;
    float n = min(10.0, length(p.position - p.previous_position) / extent.x * float(voxel_size.x));
    float ratio = clamp(1.0 / n, 0.0, 1.0);
    float s = clamp(unpackHalf2x16(p.occlusion_displaysize).y * 10.0, 0.0, 1.0);
    vec3 u = (p.position - p.previous_position) * 60.0 * s;
    float r = clamp(p.current_lifetime / p.lifetime, 0.0, 1.0);
    float f0 = fade(e.curve_fade_id, r);
    float f1 = fade(e.curve_fade_id + 1, r);
    float f2 = fade(e.curve_fade_id + 2, r);
    float f3 = fade(e.curve_fade_id + 3, r);
    float f4 = fade(e.curve_fade_id + 4, r);
    vec2 smoke_flames = unpackHalf2x16(p.smoke_flames);
    vec2 temperature_velocityscale = unpackHalf2x16(p.temperature_velocityscale);
    float fuel = unpackHalf2x16(p.velocityz_fuel).y;

    uint velocity_word = packSnorm4x8(vec4(u / (length(u) + 0.001),
                                           clamp(length(u) * temperature_velocityscale.y / 16.0 * f4, -1.0, 1.0)));
    uint component_word;
    if (simulation_mode == SIMULATION_MODE_COMBUSTION) {
        vec4 c = vec4(smoke_flames.x * ratio * f1, temperature_velocityscale.x * f0 / 8000.0, fuel * ratio * f2,
                      smoke_flames.y * ratio * f3) * s;
        component_word = packSnorm4x8(pow(max(c, vec4(0.0)), vec4(0.25)));
    } else {
        vec4 k = particle_color(p);
        k.rgb = max(k.rgb, vec3(0.0));
        k.rgb /= max(k.r, max(k.g, k.b)) + 0.00001;
        float amount = clamp(pow(max(smoke_flames.x * k.a * ratio * s, 0.0), 0.25), 0.0, 1.0);
        component_word = packSnorm4x8(vec4(amount, k.rgb));
    }

    for (float t = 0.0; t < 1.0; t += ratio) {
        vec3 q = (mix(p.position, p.previous_position, t) - min_bounds) / extent;
        vec3 a = abs(q - 0.5);
        if (!any(lessThan(a, vec3(0.5)))) continue;
        ivec3 voxel = ivec3(round(clamp(q, 0.0, 1.0) * vec3(voxel_size - 1)));
        uint index = uint(voxel.x + voxel.y * voxel_size.x + voxel.z * voxel_size.x * voxel_size.y);
        if (2u * index + 1u >= uint(accumulation.length())) continue;
        accumulation[2u * index] = velocity_word;
        accumulation[2u * index + 1u] = component_word;
    }
}
