#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Adds the coarse correction to the fine solution: a copy at even fine indices, linear
// interpolation at odd ones. Coarse fetches stay off blocked faces; beyond an open upper
// face the correction is zero.

layout(binding = 0) uniform sampler3D coarse_sampler;
layout(binding = 1) uniform sampler3D fine_sampler;
layout(binding = 0, r16f) uniform writeonly image3D fine_image;
uniform ivec3 size;  // the coarse size
uniform uint u_bbox_collision_mask;

float coarse_at(ivec3 c) {
    ivec3 lo = ivec3((u_bbox_collision_mask & 4u) != 0u ? 1 : -1000000, (u_bbox_collision_mask & 16u) != 0u ? 1 : -1000000,
                     (u_bbox_collision_mask & 1u) != 0u ? 1 : -1000000);
    ivec3 hi = ivec3((u_bbox_collision_mask & 8u) != 0u ? size.x - 1 : 1000000,
                     (u_bbox_collision_mask & 32u) != 0u ? size.y - 1 : 1000000,
                     (u_bbox_collision_mask & 2u) != 0u ? size.z - 1 : 1000000);
    c = clamp(c, lo, hi);
    if (any(lessThan(c, ivec3(0))) || any(greaterThanEqual(c, size))) return 0.0;
    return texelFetch(coarse_sampler, c, 0).x;
}

// The invocation's eight fine corners all interpolate between the same 2 x 2 x 2 coarse
// corners, from the invocation's own: each is read once.
void main() {
    ivec3 fine_size = imageSize(fine_image);
    ivec3 base = ivec3(gl_GlobalInvocationID);
    float coarse[8];
    for (int c = 0; c < 8; ++c) coarse[c] = coarse_at(base + ivec3(c & 1, (c >> 1) & 1, c >> 2));
    for (int k = 0; k < 8; ++k) {
        ivec3 o = ivec3(k & 1, (k >> 1) & 1, k >> 2);
        ivec3 f = 2 * base + o;
        if (any(greaterThanEqual(f, fine_size)) || any(equal(f, ivec3(0)))) continue;
        float e = 0.0;
        for (int c = 0; c < 8; ++c) e += coarse[(c & 1) * o.x + ((c >> 1) & 1) * o.y * 2 + (c >> 2) * o.z * 4];
        imageStore(fine_image, f, vec4(texelFetch(fine_sampler, f, 0).x + e / 8.0));
    }
}
