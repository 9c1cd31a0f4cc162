#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// The shadow volume's light scaled by a cached occlusion (its x); alpha kept.
layout(binding = 0) uniform sampler3D shadow_sampler;
layout(binding = 1) uniform sampler3D occlusion_sampler;
layout(binding = 0) writeonly uniform image3D shadow_image;

void main() {
    ivec3 i = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(i, imageSize(shadow_image)))) return;
    vec4 light = texelFetch(shadow_sampler, i, 0);
    float occlusion = texelFetch(occlusion_sampler, i, 0).x;
    imageStore(shadow_image, i, vec4(light.rgb * occlusion, light.a));
}
