#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Subtracts the gradient of the corner pressure from the velocity, in place. Voxels in
// colliders keep the collider velocity. A program built with ALL_OPEN serves a grid with
// no closed voxel: it reads no collision masks.

#define ALL_OPEN COOL_COMPILE_TIME_CONSTANT0

layout(binding = 0) uniform sampler3D velocity_sampler;
layout(binding = 1) uniform sampler3D pressure_sampler;
layout(binding = 2) uniform usampler3D collision_sampler;
layout(binding = 3) uniform usampler3D workgroup_mask_8_sampler;
layout(binding = 0, rgba16f) uniform writeonly image3D velocity_image;
uniform ivec3 size;

void main() {
    for (int k = 0; k < 8; ++k) {
        ivec3 i = 2 * ivec3(gl_GlobalInvocationID) + ivec3(k & 1, (k >> 1) & 1, k >> 2);
        if (any(greaterThanEqual(i, size))) continue;
        vec3 upper = vec3(0.0), lower = vec3(0.0);
        for (int c = 0; c < 8; ++c) {
            ivec3 o = ivec3(c & 1, (c >> 1) & 1, c >> 2);
            ivec3 corner = i + o;
            float p = any(greaterThanEqual(corner, size)) ? 0.0 : texelFetch(pressure_sampler, corner, 0).x;
            upper += vec3(o) * p;
            lower += vec3(1 - o) * p;
        }
        float mask = 1.0;
#if !ALL_OPEN
        if (texelFetch(workgroup_mask_8_sampler, i / 8, 0).x != 0u)
            mask = texelFetch(collision_sampler, i, 0).x == 255u ? 1.0 : 0.0;
#endif
        vec3 v = texelFetch(velocity_sampler, i, 0).xyz - (upper - lower) / 4.0 * mask;
        imageStore(velocity_image, i, vec4(v, 0.0));
    }
}
