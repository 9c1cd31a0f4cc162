#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Adds what the particles deposited in a voxel to the fluid: velocity, and smoke,
// temperature, fuel and flames (or coloured smoke), also into the upscaled cells.

#include "shaders/Common/enums.glinc"

layout(std430, binding = 1) readonly buffer Accumulation { uint accumulation[]; };

layout(binding = 0, rgba16f) uniform image3D velocity_image;
layout(binding = 1, rgba16f) uniform image3D advection_image;
layout(binding = 2, rgba16f) uniform image3D advection_upscaled_image;

uniform ivec3 voxel_size;
uniform int upscale;
uniform int simulation_mode;

// The components were stored as fourth roots, so small amounts keep their precision.
vec4 add_components(vec4 a, vec4 d) {
    vec4 amount = d * d * d * d;
    if (simulation_mode == SIMULATION_MODE_COMBUSTION) {
        a += vec4(amount.x, 0.0, amount.z, amount.w);
        a.y = max(a.y, amount.y * 8000.0);
        return a;
    }
    float share = d.x / (a.x + d.x + 0.0001);
    a.yzw = mix(a.yzw, d.yzw, share);
    a.x += amount.x;
    return a;
}

void main() {
    ivec3 g = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(g, voxel_size))) return;
    uint n = uint(g.x + g.y * voxel_size.x + g.z * voxel_size.x * voxel_size.y);
    if (2u * n + 1u >= uint(accumulation.length())) return;
    uint velocity_word = accumulation[2u * n];
    uint component_word = accumulation[2u * n + 1u];
    if (velocity_word == 0u && component_word == 0u) return;

    vec4 dv = unpackSnorm4x8(velocity_word);
    vec4 v = imageLoad(velocity_image, g);
    imageStore(velocity_image, g, vec4(v.xyz + dv.xyz * dv.w * 16.0 * 0.1, v.w));

    vec4 d = unpackSnorm4x8(component_word);
    imageStore(advection_image, g, add_components(imageLoad(advection_image, g), d));
    if (upscale <= 1) return;
    for (int z = 0; z < upscale; ++z)
        for (int y = 0; y < upscale; ++y)
            for (int x = 0; x < upscale; ++x) {
                ivec3 c = g * upscale + ivec3(x, y, z);
                imageStore(advection_upscaled_image, c, add_components(imageLoad(advection_upscaled_image, c), d));
            }
}
