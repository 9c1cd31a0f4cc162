#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Refills the voxel data of voxels that touch a collider from their open neighbours, so
// that advection does not drag stale values out of colliders.

layout(binding = 0) uniform sampler3D voxel_sampler;
layout(binding = 1) uniform usampler3D collision_sampler;
layout(binding = 2) uniform usampler3D workgroup_mask_sampler;
layout(binding = 0) writeonly uniform image3D voxel_image;
uniform int u_upscale;
uniform float u_fudge;

bool open_voxel(ivec3 g, ivec3 size) {
    if (any(lessThan(g, ivec3(0))) || any(greaterThanEqual(g, size))) return false;
    return texelFetch(collision_sampler, g / u_upscale, 0).x == 255u;
}

void main() {
    ivec3 g = ivec3(gl_GlobalInvocationID);
    ivec3 size = textureSize(voxel_sampler, 0);
    if (any(greaterThanEqual(g, size))) return;
    vec4 value = texelFetch(voxel_sampler, g, 0);
    if (texelFetch(workgroup_mask_sampler, (g / 8) / u_upscale, 0).x == 0u || open_voxel(g, size)) {
        imageStore(voxel_image, g, value);
        return;
    }
    float open = 0.0;
    vec4 sum = vec4(0.0);
    for (int z = -1; z <= 1; ++z)
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
                ivec3 n = g + ivec3(x, y, z);
                if (!open_voxel(n, size)) continue;
                open += 1.0;
                sum += texelFetch(voxel_sampler, n, 0);
            }
    imageStore(voxel_image, g, sum / mix(27.0, max(0.001, open), u_fudge));
}
