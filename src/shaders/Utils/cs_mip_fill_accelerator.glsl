#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// The half-resolution occupancy grid: 1 where smoke, fuel or flames reach a diagonal
// sample around the voxel's 2 x 2 x 2 source block, so the ray-marchers may skip the rest.
layout(binding = 0) uniform sampler3D x_sampler;
layout(binding = 0) writeonly uniform image3D out_image;

void main() {
    ivec3 i = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(i, imageSize(out_image)))) return;
    vec3 size = vec3(textureSize(x_sampler, 0));
    vec3 corner = (2.0 * vec3(i) + 1.0) / size;
    float densest = 0.0;
    for (int c = 0; c < 8; ++c) {
        vec3 diagonal = vec3(c & 1, (c >> 1) & 1, (c >> 2) & 1) * 2.0 - 1.0;
        vec4 s = texture(x_sampler, corner + diagonal / size);
        densest = max(densest, max(s.x, max(s.z, s.w)));
    }
    imageStore(out_image, i, vec4(densest >= 1e-25 ? 1.0 : 0.0));
}
