#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// The coarse velocity: each coarse voxel g holds the mean of the 4 x 4 x 4 block of
// voxels 4g .. 4g + 3. A linear sample at texel coordinate 4g + 1 averages voxels 4g and
// 4g + 1 on every axis, so eight samples two texels apart cover the block.
layout(binding = 0) uniform sampler3D velocity_sampler;
layout(binding = 0, rgba16f) writeonly uniform image3D out_image;
uniform vec3 u_reciprocal_size;

void main() {
    ivec3 g = ivec3(gl_GlobalInvocationID);
    vec3 uvw = (4.0 * vec3(g) + 1.0) * u_reciprocal_size;
    vec4 sum = vec4(0.0);
    sum += textureOffset(velocity_sampler, uvw, ivec3(0, 0, 0));
    sum += textureOffset(velocity_sampler, uvw, ivec3(2, 0, 0));
    sum += textureOffset(velocity_sampler, uvw, ivec3(0, 2, 0));
    sum += textureOffset(velocity_sampler, uvw, ivec3(2, 2, 0));
    sum += textureOffset(velocity_sampler, uvw, ivec3(0, 0, 2));
    sum += textureOffset(velocity_sampler, uvw, ivec3(2, 0, 2));
    sum += textureOffset(velocity_sampler, uvw, ivec3(0, 2, 2));
    sum += textureOffset(velocity_sampler, uvw, ivec3(2, 2, 2));
    imageStore(out_image, g, sum * 0.125);
}
