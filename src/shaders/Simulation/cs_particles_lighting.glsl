#version 460 core
layout(local_size_x = 256, local_size_y = 1, local_size_z = 1) in;

// The display colour of every live particle: its colour under its emitter's modulation,
// lit by the volume's shadow and emissive light (or glowing on its own), faded with age;
// and the sort keys by camera distance, refreshed.

#include "shaders/Common/GPU_particles.glinc"
#include "shaders/Common/math.glinc"
#include "shaders/Common/GPU_particle_emitter.glinc"
#include "shaders/Simulation/Includes/particle_sort_key.glinc"
#include "shaders/Simulation/Includes/particle_live_groups.glinc"

layout(std430, binding = 0) buffer Particles { GPU_particle particles[]; };
layout(std430, binding = 1) writeonly buffer Limited { int particles_limited[]; };
layout(std430, binding = 2) readonly buffer Emitters { GPU_particle_emitter emitters[]; };

layout(binding = 0) uniform sampler3D shadow_texture;
// One gradient per layer.
layout(binding = 1) uniform sampler1DArray gradient_array_texture;
layout(binding = 2) uniform sampler3D mip0_texture;

uniform uint gradient_flags;
uniform vec3 min_bounds;
uniform vec3 max_bounds;
uniform float lighting_quality_multiplier;
uniform float emissive_injection;
uniform int part_trail_group;
uniform int part_trail_folding;
uniform float part_trail_color_attenuation;

// Each trail member, with its folded copies, takes the fading colour of the member before
// it: the leader's is new, the others' are from the previous pass.
void follow_trail_colors(uint index, int group) {
    int folding = max(part_trail_folding, 1);
    int masters = max(1, group / folding);
    for (int i = masters - 1; i >= 1; --i) {
        GPU_particle before = particles[index + uint(i - 1)];
        vec4 color = part_trail_color_attenuation *
                     vec4(unpackHalf2x16(before.display_color_xy), unpackHalf2x16(before.display_color_zw));
        for (int j = 0; j < folding; ++j) {
            uint slot = index + uint(i + j * masters);
            if (slot >= index + uint(group)) break;
            particles[slot].display_color_xy = packHalf2x16(color.xy);
            particles[slot].display_color_zw = packHalf2x16(color.zw);
        }
    }
}

void main() {
    int group = max(part_trail_group, 1);
    uint g;
    if (!live_group(gl_GlobalInvocationID.x, g)) return;
    uint index = g * uint(group);
    if (index >= uint(particles.length())) return;
    GPU_particle p = particles[index];
    bool alive = p.lifetime > 0.0;
    for (int i = 0; i < group; ++i)
        if (index + uint(i) < uint(particles_limited.length()))
            particles_limited[index + uint(i)] = alive ? sort_key(particles[index + uint(i)].position) : -1;
    if (!alive) return;

    uint emitter = p.packed_bounciness_sliding & 0xFFu;
    GPU_particle_emitter e = emitters[emitter];
    vec3 q = (p.position - min_bounds) / (max_bounds - min_bounds);
    vec3 shadow = vec3(1.0);
    vec4 emissive = vec4(0.0);
    if (all(lessThanEqual(abs(q - 0.5), vec3(0.5)))) {
        shadow = texture(shadow_texture, q * lighting_quality_multiplier).rgb;
        emissive = texture(mip0_texture, q);
    }

    float r = clamp(p.current_lifetime / p.lifetime, 0.0, 1.0);
    float display_size = unpackHalf2x16(p.occlusion_displaysize).y;
    float source = 0.0;
    float weight = 1.0;
    if (e.particles_color_filter_type == 0) weight = 0.0;
    else if (e.particles_color_filter_type == 1) source = r;
    else if (e.particles_color_filter_type == 2) source = display_size;
    else source = length(particle_velocity(p));
    source = clamp((source - e.particles_filter_min) / (0.001 + e.particles_filter_max - e.particles_filter_min), 0.0, 1.0);

    vec4 life_color = e.particles_modulation_color;
    if (emitter < 5u && (gradient_flags & (4u << emitter)) != 0u) {
        life_color = texture(gradient_array_texture, vec2(source, float(2u + emitter)));
    }
    bool emissive_emitter = (e.flags & PARTICLES_EMITTER_FLAG_EMISSIVE) != 0;
    float boost = emissive_emitter ? e.particles_color_boost : 1.0;
    vec4 color = particle_color(p) * vec4(vec3(boost), 1.0) * mix(e.particles_modulation_color, life_color, weight);

    vec3 light = (e.flags & PARTICLES_EMITTER_FLAG_LIT) != 0 ? shadow + emissive.yzw * 2.0 : vec3(emissive_injection);
    vec4 display = color * vec4(light, 1.0);
    display.a *= edge_step(1.001, 1.0 - e.alpha_att, r);
    display.rgb *= edge_step(1.001, 1.0 - e.color_att, r);
    display = abs(display);
    if ((e.flags & PARTICLES_EMITTER_FLAG_INJECT_LIGHT) == 0) display = -display;
    p.display_color_xy = packHalf2x16(display.xy);
    p.display_color_zw = packHalf2x16(display.zw);
    p.occlusion_displaysize = packHalf2x16(vec2(e.particles_occlusion, display_size));
    particles[index] = p;
    if (group > 1) follow_trail_colors(index, group);
}
