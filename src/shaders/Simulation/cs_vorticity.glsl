#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// The curl at the corners of the grid: corner i lies between voxels i - 1 and i on every
// axis, and each derivative averages the four voxel pairs that straddle it. Corners on
// the lower faces have no lower neighbours and get no curl.
layout(binding = 0) uniform sampler3D velocity_sampler;
layout(binding = 0, rgba16f) writeonly uniform image3D out_image;

vec3 v(ivec3 i) { return texelFetch(velocity_sampler, i, 0).xyz; }

void main() {
    ivec3 i = ivec3(gl_GlobalInvocationID);
    ivec3 size = textureSize(velocity_sampler, 0);
    if (any(greaterThanEqual(i, size))) return;
    vec3 w = vec3(0.0);
    if (all(greaterThan(i, ivec3(0)))) {
        vec3 c[8];  // c[x + 2y + 4z] is the voxel at i + (x, y, z) - 1
        for (int k = 0; k < 8; ++k) c[k] = v(i + ivec3(k & 1, (k >> 1) & 1, k >> 2) - 1);
        vec3 dx = 0.25 * ((c[1] + c[3] + c[5] + c[7]) - (c[0] + c[2] + c[4] + c[6]));
        vec3 dy = 0.25 * ((c[2] + c[3] + c[6] + c[7]) - (c[0] + c[1] + c[4] + c[5]));
        vec3 dz = 0.25 * ((c[4] + c[5] + c[6] + c[7]) - (c[0] + c[1] + c[2] + c[3]));
        w = vec3(dy.z - dz.y, dz.x - dx.z, dx.y - dy.x);
    }
    imageStore(out_image, i, vec4(w, 0.0));
}
