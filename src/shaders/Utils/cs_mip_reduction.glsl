#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Each voxel is the mean of the 2 x 2 x 2 texels of the level above. Reads clamp into
// the source, whose extent need not be twice the target's.
layout(binding = 0) uniform sampler3D x_sampler;
layout(binding = 0) writeonly uniform image3D out_image;

void main() {
    ivec3 i = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(i, imageSize(out_image)))) return;
    ivec3 last = textureSize(x_sampler, 0) - 1;
    vec4 sum = vec4(0.0);
    for (int c = 0; c < 8; ++c)
        sum += texelFetch(x_sampler, min(2 * i + ivec3(c & 1, (c >> 1) & 1, (c >> 2) & 1), last), 0);
    imageStore(out_image, i, sum * 0.125);
}
