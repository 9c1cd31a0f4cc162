#version 460 core
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

// Each voxel takes the w of its neighbour one step in -x (the first column its own),
// over a zero vector.
layout(binding = 0) uniform sampler3D input_sampler;
layout(binding = 0) writeonly uniform image3D output_image;

void main() {
    ivec3 p = ivec3(gl_GlobalInvocationID);
    if (any(greaterThanEqual(p, imageSize(output_image)))) return;
    ivec3 q = clamp(p - ivec3(1, 0, 0), ivec3(0), textureSize(input_sampler, 0) - 1);
    imageStore(output_image, p, vec4(0.0, 0.0, 0.0, texelFetch(input_sampler, q, 0).w));
}
